// The text region that the binary deskew measures: the leaf of a region split of the page
// with the most text lines. Rows are packed bits; rectangle x coordinates are byte
// columns.
#pragma once

#include <optional>

#include "image/image_record.h"

namespace qx {

struct LytBlock;

// Lines counted in a rectangle.
struct TextLines {
    int lines = 0;
    int inkPercent = 0;  // ink bytes of the sampled rows, text rows twice, per 100 bytes of area
    int oversize = 0;    // bands too tall for a text line
};

// The best region found so far.
struct TextRegion {
    ImageRect rect{0, 0, -1, -1};
    TextLines count;
};

// Walks the tree and keeps in best the leaf wider than minWidth bytes with the most text
// lines; among equals the one with fewer oversize bands, then the larger one with no
// less ink.
void SKW_FindTextRegion(unsigned char** rows, const LytBlock* block, int minWidth, TextRegion& best);
// The text lines of the rectangle, found as bands of text rows among every second row;
// none for an empty rectangle.
std::optional<TextLines> SKW_CountTextLines(unsigned char** rows, const ImageRect& rect);
// True when the band holds many short runs of ink and no more than 40 percent ink in its
// sampled rows: the look of a line of text.
bool SKW_IsTextBand(unsigned char** rows, const ImageRect& rect);
// Narrows the rectangle past dark rows at its top and bottom (a quarter of the pixels
// set) and dark byte columns at its sides (a quarter of the bytes set); 1, or 0 for null
// rows.
int SKW_TrimDarkBorders(unsigned char** rows, ImageRect& rect);

}  // namespace qx
