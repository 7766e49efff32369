// Tests on the region of one text line in a byte image (ink where not 0), for the italic
// correction of block recognition: empty columns, rules along the bottom or top, an
// underline to remove, a wavy baseline. Regions run from x0, y0 (inclusive) to x1, y1
// (exclusive unless said otherwise) and are cut to the image.
#pragma once

#include "qxbcr.h"

namespace qx {

// Columns x0 .. x1-1 without ink in the rows y0, y0+2, ... below y1.
int ITL_CountEmptyColumns(const TMastImage* image, int x0, int y0, int x1, int y1);
// With y1 inclusive: -1 when a long run (in every second column) lies in the bottom
// third, 0 when a run below the bottom third's first row is longer than an eighth of
// the width (or 150), else 1 when a long run lies in the top third, else 0. With
// clearTop >= 1, first clears everything above the first blank row over the top quarter.
int ITL_CheckBottomRule(TMastImage* image, int x0, int y0, int x1, int y1, int clearTop);
// With y1 inclusive: erases an underline (a horizontal run more than 1.5 times the
// region's height in its bottom half that the characters sit on) and returns 1, or
// returns 0 when none qualifies.
int ITL_RemoveUnderline(TMastImage* image, int x0, int y0, int x1, int y1);
// With x1 and y1 inclusive: 1 when the line's lowest ink goes up and down like a wave
// (six changes of direction early in the line), else 0.
int ITL_IsWavyProfile(const TMastImage* image, int x0, int y0, int x1, int y1);
// 1 when, in every sixth column, those crossing three or more ink runs of at least 4
// rows are no more than those crossing two, else 0.
int ITL_FewTripleStrokes(const TMastImage* image, int x0, int y0, int x1, int y1);
// Clears everything above the first blank row over the top third, then every long run
// (longer than 7/10 of the height, single gaps bridged) of the top third with what lies
// above it and the ink hanging below it. 1.
int ITL_RemoveTopRule(TMastImage* image, int x0, int y0, int x1, int y1);
// The longest run of the top third: 1 when it is longer than 2.5 times the height, else
// 0; a run of 83 pixels or more is cleared with what lies above it, down to the first
// row below it that holds no ink from its start to x1.
int ITL_TopRunTest(TMastImage* image, int x0, int y0, int x1, int y1);

}  // namespace qx
