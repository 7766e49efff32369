// A byte-cell page as pre-processing sees it: rows of cells (one byte of a packed row
// each), ink where the byte is not 0, with ink counts over windows cut to the page.
#pragma once

#include <algorithm>

namespace qx {

// An inclusive window of cells.
struct CellWindow {
    int x0, y0, x1, y1;
    bool empty() const { return x1 < x0 || y1 < y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1); }
};

struct CellPage {
    unsigned char** rows;
    int width, height;

    CellWindow clip(int x0, int y0, int x1, int y1) const {
        return {std::max(x0, 0), std::max(y0, 0), std::min(x1, width - 1), std::min(y1, height - 1)};
    }
    // Ink cells of the window after it is cut to the page.
    long inkIn(int x0, int y0, int x1, int y1) const { return inkIn(clip(x0, y0, x1, y1)); }
    long inkIn(const CellWindow& window) const {
        long ink = 0;
        for (int y = window.y0; y <= window.y1; ++y)
            for (int x = window.x0; x <= window.x1; ++x)
                if (rows[y][x]) ++ink;
        return ink;
    }
};

}  // namespace qx
