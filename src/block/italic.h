// Italic correction: before a node is recognised its text is measured for a slant to
// the right and the line image is sheared so that the strokes stand upright. Slant
// class k (1 to 4) means the strokes move one column right for every k + 1 rows going
// up; 0 is upright.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct LytBlock;
struct OcrOptions;

constexpr int kSlantClasses = 5;

// Copies the node into a new line image (*out), decides whether it is a dense Chinese
// line and, when enable is set, shears it upright. The slant class applied (also the
// node's slant byte), 0 when none or on failure.
int DeItalic(const TMastImage* page, TMastImage** out, LytBlock* node, const OcrOptions* options, int mode,
             int enable);
// Measures and removes the slant of the node's region of the line image: the class
// applied, 0 for none, -1 when the shear left fewer empty columns (to be undone).
int ITL_DeItalicStep(LytBlock* node, TMastImage* line, int pageWidth, int mode, int latin);
// The slant class 0 to 4 of the region (inclusive corners) from its vertical runs.
int ITL_EstimateSlant(const TMastImage* line, int x0, int y0, int x1, int y1, int mode, int latin);
// Shears the region's rows in place: classes 1 to 4 to the right (the new right edge
// returned), 5 and up to the left (minus the new left edge), 0 untouched (0).
int ITL_ShearRows(TMastImage* line, int x0, int y0, int x1, int y1, int slant);
// 1 when the region's columns cross many strokes, as Chinese text does, else 0.
int ITL_IsDenseStrokeLine(const TMastImage* image, int x0, int y0, int x1, int y1);
// Adds one row of w columns to the ink counts and the run counts of its columns: a run
// starts at ink whose pixel above is clear, or at any ink when there is no row above
// (null). Sixteen columns a step where the processor allows.
void ITL_CountColumnRuns(const unsigned char* row, const unsigned char* above, int w, int32_t* inkCounts,
                         int32_t* runCounts);
// The same a column at a time, from column `from` on: the plain form of the above.
void ITL_CountColumnRunsPlain(const unsigned char* row, const unsigned char* above, int from, int w,
                              int32_t* inkCounts, int32_t* runCounts);

// Per-column stroke statistic of a region.
struct StrokeRecord {
    int16_t x, y, w, h;
    int32_t* inkCounts;      // w entries
    int32_t* runCounts;      // w entries
    int32_t statistic;       // 100 x mean cube of the run counts
    int32_t maxRuns;
};
// A record for the region with zeroed columns; null without memory or for w < 1.
StrokeRecord* ITL_NewStrokeRecord(int x, int y, int w, int h);
// Frees the record and nulls the pointer.
void ITL_FreeStrokeRecord(StrokeRecord** record);

// Run lists of a raster: one row record per row with ink, chained in row order behind
// the head (row -1), each with its pixels chained in column order.
struct RunPixel {
    int32_t column;
    RunPixel* next;
};
struct RunRow {
    int32_t row;             // -1 in the head
    RunPixel* first;
    RunRow* next;
};
// The run lists of the rows (columns shifted by columnOffset); null without memory.
RunRow* ITL_BuildRunLists(unsigned char* const* rows, int width, int height, int columnOffset);
// Frees the lists and nulls the head pointer.
void ITL_FreeRunLists(RunRow** head);
// Shifts row y by the integer part of an accumulator that starts at offset and falls
// evenly to 0 at y1 (fixed point), into the destination rows (which may be the source
// rows) with the given margin; 1, 0 for offset 0.
int ITL_ShearImage(unsigned char** source, unsigned char** destination, int x0, int y0, int x1, int y1, int margin,
                   int offset);
// Searches the shear offset that makes the vertical runs of the region longest and
// applies it in place; 1, 0 without memory.
int ITL_DeslantBySearch(TMastImage* image, int x0, int y0, int x1, int y1);

}  // namespace qx
