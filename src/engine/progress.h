// Progress reports to the host's callback, which can also cancel the running request.
#pragma once

namespace qx {

struct OcrOptions;

// Results of the stage runner, and of a stage the host cancelled, besides 1 and 0.
constexpr int kRunCancelled = 3;
constexpr int kRunStopped = 4;

// The progress value 0: the poll between blocks and lines that lets the host cancel.
constexpr int kProgressPoll = 0;

// Reports a step (a negative step reports its absolute value as a per-line share) to the
// host's callback and returns its answer; a 0 answer marks the request as cancelled.
// 1 when nothing is reported.
int SP_ReportProgress(OcrOptions* options, int step);
// True once the host asked to cancel the running request.
bool isCancelled(const OcrOptions& options);

}  // namespace qx
