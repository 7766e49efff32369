// The pipeline's links to its stage modules. The engine links each module here as it
// gains it; until then the pipeline holds no context for it, a reset has nothing of it
// to forget, and its stage body has nothing to run and succeeds.
#include "pipeline/stage_links.h"

#include "block/line_context.h"
#include "block/node_side.h"
#include "base/code_convert.h"
#include "g2b/preprocess_context.h"
#include "layout/block_tree.h"
#include "layout/layout_context.h"

namespace qx {

// ---- page pre-processing ----------------------------------------------------------
// The context lives with the pipeline; the rotation check and the pre-processing stage
// are not linked yet and leave the page as it is.

bool createPreprocessingContext(PipelineContext& pipeline) {
    pipeline.pre = PRE_Create(pipeline.engine);
    return pipeline.pre != nullptr;
}

int runRotationCheck(PipelineContext&) { return 1; }

int runPreprocessing(PipelineContext&) { return 1; }

// ---- layout -------------------------------------------------------------------------
// The layout context lives with the pipeline. The stage body (SP_LYT_Perform) needs the
// component list that pre-processing hands over, so it is linked together with the
// pre-processing stage; until then the layout stage leaves the page as it is.

bool createLayoutContext(PipelineContext& pipeline) {
    pipeline.lyt = LYT_Create(pipeline.engine);
    return pipeline.lyt != nullptr;
}

void giveLayoutTheOptions(PipelineContext& pipeline) {
    if (pipeline.lyt) pipeline.lyt->options = pipeline.options;
}

int runLayout(PipelineContext&) { return 1; }

// ---- recognition --------------------------------------------------------------------
// The line-recognition context lives with the pipeline and reads the configuration's
// recognition resources while it is created; no text line is recognised yet.

bool createRecognitionContext(PipelineContext& pipeline, int kind) {
    return LRC_CreateContext(&pipeline.ocr, kind, pipeline.engine) != 0;
}

void clearRecognitionText(PipelineContext& pipeline) {
    if (pipeline.ocr && pipeline.ocr->lastText.text) pipeline.ocr->lastText.text[0] = '\0';
}

const char* lastRecognisedLine(const PipelineContext& pipeline) {
    return pipeline.ocr ? pipeline.ocr->lastText.text : nullptr;
}

int runRecognition(PipelineContext&) { return 1; }

// ---- field identification -----------------------------------------------------------
// Not part of the engine yet: no identification context and no result set.

bool createIdentificationContext(PipelineContext&, int) { return true; }

void releaseIdentificationResults(PipelineContext& pipeline) { pipeline.fidResults = nullptr; }

int runIdentification(PipelineContext&) { return 1; }

// ---- what several stages share ------------------------------------------------------

void forgetComponents(PipelineContext& pipeline) {
    if (pipeline.pre) pipeline.pre->comps = nullptr;
    if (pipeline.lyt) pipeline.lyt->comps = nullptr;
}

void forgetLineCount(PipelineContext&) {}

// The tree goes with the recognition records hung on its nodes.
void freePageTree(PipelineContext& pipeline) {
    NODE_Free(&pipeline.tree);
    if (pipeline.ocr) pipeline.ocr->inputNode = nullptr;
    // The layout context's root is the same tree.
    if (pipeline.lyt) pipeline.lyt->root = nullptr;
}

void freeStageContexts(PipelineContext& pipeline) {
    PRE_Free(&pipeline.pre);
    LYT_Free(&pipeline.lyt);
    LRC_FreeContext(&pipeline.ocr);
    pipeline.fid = nullptr;
}

// The set itself belongs to the engine record, which frees it at close.
void releaseCodeTables(PipelineContext& pipeline) { CODEC_Free(pipeline.codeTables); }

}  // namespace qx
