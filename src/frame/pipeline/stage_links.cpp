// The pipeline's links to its stage modules. The engine links each module here as it
// gains it; until then the pipeline holds no context for it, a reset has nothing of it
// to forget, and its stage body has nothing to run and succeeds.
#include "frame/pipeline/stage_links.h"

#include "layout/block_tree.h"

namespace qx {

// ---- page pre-processing ----------------------------------------------------------
// Not part of the engine yet: no pre-processing context, and the rotation check and the
// pre-processing stage leave the page as it is.

bool createPreprocessingContext(PipelineContext&) { return true; }

int runRotationCheck(PipelineContext&) { return 1; }

int runPreprocessing(PipelineContext&) { return 1; }

// ---- layout -------------------------------------------------------------------------
// Not part of the engine yet: no layout context, so there is neither a tree nor a line
// table to hand to recognition.

bool createLayoutContext(PipelineContext&) { return true; }

void giveLayoutTheOptions(PipelineContext&) {}

int runLayout(PipelineContext&) { return 1; }

// ---- recognition --------------------------------------------------------------------
// Not part of the engine yet: no recognition context, so the configuration is read at
// start only for what the engine itself needs, and no text line is recognised.

bool createRecognitionContext(PipelineContext&, int) { return true; }

void clearRecognitionText(PipelineContext&) {}

const char* lastRecognisedLine(const PipelineContext&) { return nullptr; }

int runRecognition(PipelineContext&) { return 1; }

// ---- field identification -----------------------------------------------------------
// Not part of the engine yet: no identification context and no result set.

bool createIdentificationContext(PipelineContext&, int) { return true; }

void releaseIdentificationResults(PipelineContext& pipeline) { pipeline.fidResults = nullptr; }

int runIdentification(PipelineContext&) { return 1; }

// ---- what several stages share ------------------------------------------------------

void forgetComponents(PipelineContext&) {}

void forgetLineCount(PipelineContext&) {}

// The tree carries no recognition records while recognition is not part of the engine,
// so the layout tree's own release frees all of it.
void freePageTree(PipelineContext& pipeline) {
    RGN_Free(pipeline.tree);
    pipeline.tree = nullptr;
}

void freeStageContexts(PipelineContext& pipeline) {
    pipeline.pre = nullptr;
    pipeline.lyt = nullptr;
    pipeline.ocr = nullptr;
    pipeline.fid = nullptr;
}

// The code conversion is not part of the engine yet, so no table is ever loaded.
void releaseCodeTables(PipelineContext&) {}

}  // namespace qx
