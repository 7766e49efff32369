// Box-array edits shared by the text correction and the box passes.
#include "block/box_edits.h"

#include <algorithm>
#include <cstring>

#include "base/char_classes.h"

namespace qx {

// The run must stand in left-to-right order: y0 and y1 are folded over all its boxes, but x1 comes
// from the last one alone. The code of the first box is left for the caller to set.
void BLK_MergeBoxRange(CharBoxRecord* boxes, int first, int last, int16_t& count) {
    if (boxes == nullptr || first < 0 || last <= first || last >= count) return;
    CharBoxRecord& box = boxes[first];
    for (int k = first + 1; k <= last; ++k) {
        box.y0 = std::min(box.y0, boxes[k].y0);
        box.y1 = std::max(box.y1, boxes[k].y1);
    }
    box.x1 = boxes[last].x1;
    box.w = static_cast<int16_t>(box.x1 - box.x0 + 1);
    box.h = static_cast<int16_t>(box.y1 - box.y0 + 1);
    if (box.cands.count > 0) {
        for (int k = 0; k < std::min<int>(box.cands.count, kShortCands); ++k) box.cands.codes[k][0] = 0;
        // The merged box keeps only its own first character as its one candidate.
        const bool doubleByte = GBK_IsLeadByte(static_cast<unsigned char>(box.code[0])) && box.code[1] != 0;
        // The slot is wiped whole, so a one-byte code leaves no second byte of the old candidate
        // behind it.
        std::memset(box.cands.codes[0], 0, kCandCodeBytes);
        box.cands.codes[0][0] = box.code[0];
        if (doubleByte) box.cands.codes[0][1] = box.code[1];
        box.cands.count = 1;
    }
    // With count 6, first 1 and last 3, boxes 4 and 5 move to 2 and 3 and count becomes 4.
    std::memmove(&boxes[first + 1], &boxes[last + 1], sizeof(CharBoxRecord) * (count - last - 1));
    count = static_cast<int16_t>(count - (last - first));
}

void BLK_ClearBoxCode(CharBoxRecord& box) {
    box.code[0] = 0;
    box.cands.codes[0][0] = 0;
}

int32_t* BLK_ColumnProjection(const unsigned char* const* rows, int32_t* out, int width, int height) {
    if (out == nullptr || width <= 0) return out;
    // Clearing comes before the test of rows, so a null rows still gives a projection of zeros.
    std::fill(out, out + width, 0);
    if (rows == nullptr) return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[y][x] != 0) ++out[x];
    return out;
}

}  // namespace qx
