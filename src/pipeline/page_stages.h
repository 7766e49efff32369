// The bodies of the page stages before layout: the quarter-turn check and page
// pre-processing (reverse bands, non-text removal, deskew); and a test over the line
// table that no stage asks.
#pragma once

namespace qx {

struct PipelineContext;

// Turns the working image by a quarter when the orientation test asks for it and the
// options allow automatic turning; always 1.
int SP_BIN_CheckRotate(PipelineContext* pipeline);
// Inverts reverse-video bands, removes the non-text components, deskews the page when
// the steps ask for it and takes over the components; 1 or 0.
int SP_PRE_Perform(PipelineContext* pipeline);
// Over the lines at least 15 high and not wider than high: 1 when the mean height of
// those in the upper half of the page, times 8/7, does not exceed that of the lower half.
int SP_UpperLinesNotTaller(const PipelineContext* pipeline);

}  // namespace qx
