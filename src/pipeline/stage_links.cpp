// The pipeline's links to its stage modules. The engine links each module here as it
// gains it; until then the pipeline holds no context for it, a reset has nothing of it
// to forget, and its stage body has nothing to run and succeeds.
#include "pipeline/stage_links.h"

#include "block/line_context.h"
#include "block/node_side.h"
#include "codes/code_convert.h"
#include "g2b/preprocess_context.h"
#include "image/block_tree.h"
#include "fid/fid_stage.h"
#include "layout/layout_context.h"
#include "pipeline/layout_stage.h"
#include "pipeline/page_stages.h"
#include "pipeline/recognition_stage.h"
#include "textfix/correction_table.h"

namespace qx {

// ---- page pre-processing ----------------------------------------------------------

bool createPreprocessingContext(PipelineContext& pipeline) {
    pipeline.pre = PRE_Create(pipeline.engine);
    return pipeline.pre != nullptr;
}

int runRotationCheck(PipelineContext& pipeline) { return SP_BIN_CheckRotate(&pipeline); }

int runPreprocessing(PipelineContext& pipeline) { return SP_PRE_Perform(&pipeline); }

// ---- layout -------------------------------------------------------------------------

bool createLayoutContext(PipelineContext& pipeline) {
    pipeline.lyt = LYT_Create(pipeline.engine);
    return pipeline.lyt != nullptr;
}

void giveLayoutTheOptions(PipelineContext& pipeline) {
    if (pipeline.lyt) pipeline.lyt->options = pipeline.options;
}

int runLayout(PipelineContext& pipeline) { return SP_LYT_Perform(&pipeline); }

// ---- recognition --------------------------------------------------------------------
// The line-recognition context lives with the pipeline and reads the configuration's
// recognition resources while it is created.

// The context reaches the line-correction passes through the table it is handed here.
bool createRecognitionContext(PipelineContext& pipeline, int kind) {
    if (!LRC_CreateContext(&pipeline.ocr, kind, pipeline.engine)) return false;
    pipeline.ocr->passes = &lineCorrectionPasses();
    return true;
}

void clearRecognitionText(PipelineContext& pipeline) {
    if (pipeline.ocr && pipeline.ocr->lastText.text) pipeline.ocr->lastText.text[0] = '\0';
}

const char* lastRecognisedLine(const PipelineContext& pipeline) {
    return pipeline.ocr ? pipeline.ocr->lastText.text : nullptr;
}

int runRecognition(PipelineContext& pipeline) { return SP_OCR_Perform(&pipeline); }

// ---- field identification -----------------------------------------------------------

bool createIdentificationContext(PipelineContext& pipeline, int kind) {
    pipeline.fid = FID_CreateContext(kind, pipeline.engine);
    return pipeline.fid != nullptr;
}

void releaseIdentificationResults(PipelineContext& pipeline) {
    if (pipeline.fid) FID_ReleaseResults(pipeline.fid);
    pipeline.fidResults = nullptr;
}

int runIdentification(PipelineContext& pipeline) { return SP_FID_Perform(&pipeline); }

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
    FID_FreeContext(&pipeline.fid);
}

// The set itself belongs to the engine record, which frees it at close.
void releaseCodeTables(PipelineContext& pipeline) { CODEC_Free(pipeline.codeTables); }

}  // namespace qx
