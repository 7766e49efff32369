// The ink band below a box: a speck that sits just above a dark band (a rule, a line of
// heavy print) or under other ink is part of something and is kept.
#include "g2b/preprocess_ink_band.h"

#include <algorithm>

#include "g2b/preprocess_cells.h"

namespace qx {
namespace {

bool moreThanHalfInk(const CellPage& page, const CellWindow& band) {
    return 2 * page.inkIn(band) > band.area();
}

bool lessThanHalfInk(const CellPage& page, const CellWindow& band) {
    return 2 * page.inkIn(band) < band.area();
}

}  // namespace

int LYT_TestInkBandBelow(int x, int y, int w, int h, unsigned char** rows, int W, int H, int mode) {
    if (!rows || W < 1 || H < 1) return 0;
    const CellPage page{rows, W, H};
    const int r0 = std::min(y + 2 * h, H - 1);
    const int r1 = std::min(r0 + 10 * h, H - 1);
    if (r0 > r1) return 0;
    // The box's own columns; a box reaching past the page is cut to it.
    const CellWindow centre = page.clip(x, r0, x + w - 1, r1);
    if (centre.area() == 0) return 0;

    if (!moreThanHalfInk(page, centre)) {
        if (mode != kInkBandAbove) return 0;
        const CellWindow above = page.clip(x, std::max(y - 1 - 10 * h, 0), x + w - 1, std::max(y - 1, 0));
        return page.inkIn(above) > 0 ? 1 : 0;
    }
    if (mode == kInkBandAbove) return 1;
    const CellWindow left{std::max(x - w, 0), r0, std::max(x - 1, 0), r1};
    const CellWindow right{std::min(x + w, W - 1), r0, std::min(x + 2 * w - 1, W - 1), r1};
    return lessThanHalfInk(page, left) && lessThanHalfInk(page, right) ? 1 : 0;
}

}  // namespace qx
