// The two layouts that work at pixel resolution (card-type codes 64 and 65): the page is
// unpacked to one byte per pixel, its components become word and line boxes by grouping
// passes, and each box becomes a child of the root. Their trees stay in pixels: the
// dispatcher returns right after them, without margins, scaling or empty-block removal.
#pragma once

#include <span>

#include "g2b/rect_components.h"

namespace qx {

struct LytContext;

// Label values of a pixel box besides the group labels 1, 2, ...
constexpr int kBoxNoLabel = -1;
constexpr int kBoxAbsorbed = -4;  // taken into another box; dropped at the end of the pass
constexpr int kBoxSetAside = -5;  // a stacked line or a wide rule: kept out of later joins

// A box of components in pixels; right and bottom are its last column and row.
struct PixelBox {
    int left = 0, right = 0, top = 0, bottom = 0;
    int height = 0, width = 0;  // bottom - top + 1, right - left + 1
    int label = kBoxNoLabel;

    void fitSizes() {
        height = bottom - top + 1;
        width = right - left + 1;
    }
};

// Groups the components of a code-64 page: tall character parts, containment, line
// labels, cuts between overlapping boxes and small neighbours. The root gets one child
// per box when more than one box remains.
void LYT_LayoutPixelBoxesA(LytContext* ctx);
// The same frame with the grouping passes of code 65: stacked parts, neighbours of
// like height, line labels and wide-and-narrow neighbours, components of at most 5 x 5
// pixels left out.
void LYT_LayoutPixelBoxesB(LytContext* ctx);

// Joins the first count boxes: one inside the other; overlapping by more than percent %
// of a height or a width; or level within 5 rows with more than 3mh/2 columns in common.
// With honourMarks, set-aside boxes take no part. The new count; the vacated slots are
// cleared.
int LYT_MergeBoxRecords(std::span<PixelBox> boxes, int count, ComponentSize mean, bool honourMarks, int percent);
// 1 when the left edge of one box lies strictly between the left and right edges of the
// other; equal left edges give 0.
int LYT_SpansOverlap(const PixelBox& a, const PixelBox& b);

}  // namespace qx
