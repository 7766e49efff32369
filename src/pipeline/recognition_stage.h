// The recognition stage: the per-line loop that cuts, straightens and recognises every
// text line of the line table, and the rotation decision that runs it on the page as it
// stands and turned, until the page reads right.
#pragma once

namespace qx {

struct LrcContext;
struct PipelineContext;

// Cases of SP_RerunAfterRotate.
enum RerunCase : int {
    kRerunRedoAll = 0,
    kRerunTurn180 = 1,      // keeps the components and lines
    kRerunTurn270 = 2,
    kRerunTurn90 = 3,
    kRerunKeepComponents = 4,
    kRerunKeepBinaryCopy = 5,
    kRerunAsItStands = 6,
};

// A rerun whose pre-processing or layout failed.
constexpr int kRerunStagesFailed = 2;

// Resets the trial table to the order the trials are tried in and clears the trial and
// resume indices and the orientation votes.
void SP_ResetOcrCtx(LrcContext* context);
// The recognition stage body: 1, 0, 3 (cancelled) or 4 (stopped after recognition).
int SP_OCR_Perform(PipelineContext* pipeline);
// Recognises the page, turned through the trials until it reads right when try is set
// and the steps allow it; 1, 0, 3 or 4.
int SP_DecideRotation(PipelineContext* pipeline, int tryRotations);
// Turns or resets what the case says, runs pre-processing and layout again where needed
// and recognises the lines; the loop's result, kRerunStagesFailed, 3, or 0 when a turn
// failed.
int SP_RerunAfterRotate(PipelineContext* pipeline, int rerunCase);
// The per-line loop; 1 when every line was worked through, 0 when it stopped on a
// failure, 3 or 4.
int SP_RecognizeLines(PipelineContext* pipeline, int keep);
// The field-identification stage body (identification_stage.cpp); 1 or 0.
int SP_FID_Perform(PipelineContext* pipeline);

}  // namespace qx
