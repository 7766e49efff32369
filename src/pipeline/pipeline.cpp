// The pipeline context's life and the stage runner. Each stage runs under its clock,
// is traced in the log, and is followed by a progress report that lets the host cancel.
#include "pipeline/pipeline.h"

#include "fid/field_records.h"
#include "base/char_classes.h"
#include "base/clocks.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/memory.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "engine/progress.h"
#include "pipeline/stage_links.h"
#include "g2b/components.h"
#include "image/image_crop.h"
#include "image/image_record.h"

namespace qx {

namespace {

constexpr int kDefaultKind = 1;

// Progress steps reported after the stages.
constexpr int kStepAfterRotationCheck = 2;
constexpr int kStepAfterPreprocessing = 5;
constexpr int kStepAfterLayout = 6;
constexpr int kStepAfterRecognition = 11;
constexpr int kStepAfterIdentification = 12;
constexpr int kStepDone = 13;

int clampedKind(int kind) { return kind < 1 || kind > kRecogniserKindMax ? kDefaultKind : kind; }

void recordStageError(PipelineContext& pipeline, uint32_t code, const char* tag) {
    ERR_Report(pipeline.engine, code, tag, 0, nullptr, 0);
}

// The stages' clocks, one per stage name; the rotation check counts as pre-processing.
Clock* preClock = nullptr;
Clock* layoutClock = nullptr;
Clock* recognitionClock = nullptr;
Clock* identificationClock = nullptr;

struct Stage {
    const char* name;        // clock tag
    Clock** clock;
    const char* trace;       // log line, or null
    int (*body)(PipelineContext&);
    const char* errorTag;    // tag of the error 2 recorded on failure, or null
};

constexpr Stage kRotationCheck{"SP_PRE", &preClock, nullptr, runRotationCheck, "SP_BIN_CheckRotate"};
// A failing pre-processing stage records nothing: its own steps say what failed.
constexpr Stage kPreprocessing{"SP_PRE", &preClock, "PRE\n", runPreprocessing, nullptr};
constexpr Stage kLayout{"SP_LYT", &layoutClock, "LYT\n", runLayout, "SP_LYT_Perform"};
constexpr Stage kRecognition{"SP_OCR", &recognitionClock, "OCR\n", runRecognition, "SP_OCR_Perform"};
constexpr Stage kIdentification{"SP_FID", &identificationClock, "FID\n", runIdentification, "SP_FID_Perform"};

// Runs the stage body; 0 after recording the stage's error, else the body's result.
int runStage(PipelineContext& pipeline, const Stage& stage) {
    CLK_Start(nullptr, stage.name, stage.clock);
    if (stage.trace) LOG_Printf("%s", stage.trace);
    const int result = stage.body(pipeline);
    CLK_Stop(*stage.clock);
    if (result == 0 && stage.errorTag) recordStageError(pipeline, kErrNoMemory, stage.errorTag);
    return result;
}

// Reports the step; true when the host has asked to cancel.
bool cancelledAt(PipelineContext& pipeline, int step) {
    SP_ReportProgress(pipeline.options, step);
    return isCancelled(*pipeline.options);
}

bool skipsCardSteps(const OcrOptions& options) { return (options.skipMask & kSkipCardSteps) != 0; }

void freeIdentificationFields(PipelineContext& pipeline) {
    FLD_FreeList(pipeline.fidFields, 0);
    pipeline.fidFields = nullptr;
}

// Pre-processing, layout and recognition with their progress reports; 1 when the run
// goes on, else the run's result.
int runUpToRecognition(PipelineContext& p) {
    const OcrOptions& options = *p.options;
    if (cancelledAt(p, kStepAfterRotationCheck)) return kRunCancelled;
    if (!runStage(p, kPreprocessing)) return 0;
    if (cancelledAt(p, kStepAfterPreprocessing)) return kRunCancelled;
    if (!runStage(p, kLayout)) return 0;
    if (cancelledAt(p, kStepAfterLayout)) return kRunCancelled;
    if (!runStage(p, kRecognition)) return 0;
    if (isCancelled(options) || cancelledAt(p, kStepAfterRecognition)) return kRunCancelled;
    if (options.stopMark == kStopAfterRecognition) return kRunStopped;
    return 1;
}

void startRun(PipelineContext& pipeline) {
    pipeline.options->stageState = kStageRunning;
    pipeline.options->stopMark = kStageRunning;
}

}  // namespace

PipelineContext* SP_CreatePipeline(int kind, EngineContext* engine) {
    if (!engine || !engine->options) return nullptr;
    auto* pipeline = MEM_New<PipelineContext>();
    if (!pipeline) return nullptr;
    pipeline->engine = engine;
    pipeline->options = engine->options;
    kind = clampedKind(kind);

    const auto fail = [&](uint32_t code, const char* tag) -> PipelineContext* {
        if (code) ERR_Report(engine, code, tag, 0, nullptr, 0);
        SP_FreePipeline(&pipeline);
        return nullptr;
    };
    if (!createPreprocessingContext(*pipeline) || !createLayoutContext(*pipeline)) return fail(0, nullptr);
    if (!createRecognitionContext(*pipeline, kind)) return fail(kErrOcrInit, "LRC_CreateContext");
    giveLayoutTheOptions(*pipeline);
    if (pipeline->options->docKind == kDocIdCard && !createIdentificationContext(*pipeline, kind))
        return fail(kErrFidInit, "FID_CreateContext");

    startRun(*pipeline);
    // Only the double-byte languages read text in more than one orientation.
    if (!isDoubleByteKind(pipeline->options->language)) pipeline->options->orientation = 1;
    return pipeline;
}

int SP_FreePipeline(PipelineContext** pipeline) {
    if (!pipeline || !*pipeline) return 0;
    PipelineContext& doomed = **pipeline;
    IMG_Free(&doomed.image);
    SP_ResetStageResults(&doomed, 0);
    freeIdentificationFields(doomed);
    releaseCodeTables(doomed);
    freeStageContexts(doomed);
    MEM_Free(*pipeline);
    *pipeline = nullptr;
    return 1;
}

int SP_ResetStageResults(PipelineContext* pipeline, int keep) {
    if (!pipeline) return 0;
    if (!(keep & kKeepBinaryCopy)) IMG_Free(&pipeline->binCopy);
    if (!(keep & kKeepComponents)) {
        SEG_FreeComponents(pipeline->comps);
        pipeline->comps = nullptr;
        forgetComponents(*pipeline);
    }
    freePageTree(*pipeline);
    if (!(keep & kKeepRecognitionText)) clearRecognitionText(*pipeline);
    if (!(keep & kKeepLines)) {
        MEM_FreeAndNull(pipeline->lines);
        pipeline->lineCount = 0;
        forgetLineCount(*pipeline);
    }
    releaseIdentificationResults(*pipeline);
    return 1;
}

int SP_BeginRequest(PipelineContext* pipeline, TMastImage* image) {
    if (!pipeline) return 0;
    SP_ResetStageResults(pipeline, 0);
    pipeline->image = image;
    pipeline->angle = 0;
    pipeline->pageKind = 1;
    if (pipeline->options) pipeline->options->orientationRun = pipeline->options->orientation;
    return 1;
}

int SP_AnalyzeImage_BCR(PipelineContext* pipeline, TMastImage* image) {
    if (!pipeline || !pipeline->options || !image) return 0;
    PipelineContext& p = *pipeline;
    const OcrOptions& options = *p.options;
    startRun(p);
    SP_BeginRequest(pipeline, image);

    if (!skipsCardSteps(options) && !runStage(p, kRotationCheck)) return 0;
    const int recognised = runUpToRecognition(p);
    if (recognised != 1) return recognised;
    if (options.docKind == kDocIdCard && !runStage(p, kIdentification)) return 0;
    if (cancelledAt(p, kStepAfterIdentification)) return kRunCancelled;
    SP_ReportProgress(p.options, kStepDone);
    return 1;
}

int analyzeForAux(PipelineContext* pipeline, TMastImage* image) {
    if (!pipeline || !pipeline->options || !image) return 0;
    PipelineContext& p = *pipeline;
    startRun(p);
    SP_BeginRequest(pipeline, image);
    p.binCopy = IMG_Crop(image, nullptr);
    if (!p.binCopy) return 0;
    // The stages work on the copy; the caller's image stays the working image after.
    p.image = p.binCopy;
    const int result = runUpToRecognition(p);
    p.image = image;
    if (result != 1) return result;
    if (p.aux) {
        p.aux->tree = p.tree;
        p.aux->image = p.binCopy;
    }
    SP_ReportProgress(p.options, kStepDone);
    return 1;
}

}  // namespace qx
