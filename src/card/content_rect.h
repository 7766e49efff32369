// The rectangle of a gray photograph that holds the document, from its straight
// border lines: the nearest lines around the image centre (and around the content's
// centre when that lies elsewhere) that can be borders on each side.
#pragma once

#include <vector>

#include "card/line_geometry.h"
#include "image/image_record.h"

namespace qx {

// Border lines of one orientation, at most 20, with their sort keys (y0 of horizontal
// lines, x of vertical ones) and the index list that orders them.
struct KeyedLines {
    std::vector<Segment> lines;
    std::vector<int> keys;
    std::vector<int> index;  // index[k]: the line with the k-th smallest key
    int count() const { return static_cast<int>(index.size()); }
    const Segment& nth(int k) const { return lines[index[k]]; }
};

// Finds the document's rectangle in the rows of a width x height gray image. Images
// below 500 pixels on both sides get (1, 1, width - 2, height - 2) without analysis.
// 0 for null rows or rectangle or a negative size, else 1.
int GEO_DetectLines(unsigned char* const* rows, int width, int height, ImageRect* rect);
// The content rectangle of border lines found in a width x height image.
void GEO_ContentRectFromLines(const SegmentList& horizontal, const SegmentList& vertical, int width, int height,
                              ImageRect& rect);
// The rectangle of the border lines nearest around (cx, cy) that can be borders.
ImageRect GEO_RectAroundPoint(int cx, int cy, const KeyedLines& horizontal, const KeyedLines& vertical, int width,
                              int height);
// 1 when a vertical line at x from yTop to yBottom can be a left (mode 0) or right
// (mode 1) border: it does not cut through the inside of a horizontal line near cy.
int GEO_VLineIsBorder(const KeyedLines& horizontal, int x, int yTop, int yBottom, int cy, int height, int mode);
// The same for a horizontal line from x0 to x1 at ya / yb as a top (mode 0) or bottom
// (mode 1) border, against the vertical lines near cx.
int GEO_HLineIsBorder(const KeyedLines& vertical, int ya, int yb, int x0, int x1, int cx, int width, int mode);

}  // namespace qx
