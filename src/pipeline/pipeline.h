// The recognition pipeline of an engine: its creation with the stage contexts, the
// per-request reset of stage results, and the stage runner that takes the prepared card
// image through pre-processing, layout, recognition and field identification.
#pragma once

#include <cstdint>

#include "engine/progress.h"
#include "pipeline/pipeline_context.h"

namespace qx {

// Bits of the keep mask of SP_ResetStageResults: what the reset leaves in place.
enum KeepMask : int {
    kKeepRecognitionText = 0x1,
    kKeepComponents = 0x2,
    kKeepLines = 0x4,
    kKeepBinaryCopy = 0x8,
};

// Hand-over record of the runner variant that ends after recognition.
struct AuxRecord {
    LytBlock* tree;
    TMastImage* image;
};

// A new pipeline with its stage contexts for the recogniser kind (1 to 17, anything
// else is 1), or null; records error 41 or 81 when recognition or identification cannot
// be set up.
PipelineContext* SP_CreatePipeline(int kind, EngineContext* engine);
// Frees the pipeline (with the working image it still holds) and nulls the variable;
// 0 for a null address or pipeline, else 1.
int SP_FreePipeline(PipelineContext** pipeline);
// Frees the results of the last request's stages except those the keep mask names; 1.
int SP_ResetStageResults(PipelineContext* pipeline, int keep);
// Resets the stage results and makes the image the working image of a new request.
int SP_BeginRequest(PipelineContext* pipeline, TMastImage* image);
// Runs the stages on the image; 1, 0, 3 (cancelled) or 4 (stopped after recognition).
int SP_AnalyzeImage_BCR(PipelineContext* pipeline, TMastImage* image);
// The runner variant without identification: pre-processing on a fresh copy of the
// image, layout and recognition, then the layout and the copy go to the aux record when
// there is one; 1, 0, 3 or 4.
int analyzeForAux(PipelineContext* pipeline, TMastImage* image);

}  // namespace qx
