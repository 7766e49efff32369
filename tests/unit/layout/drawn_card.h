// Small drawn pages for the layout tests: packed binary pages with block "characters"
// (bars across a stem between two short legs) at known places, their byte-cell components, and a
// run of the layout stage that returns the line table in pixels.
#pragma once

#include <string>
#include <vector>

#include "image/image_record.h"

namespace layouttest {

// Inclusive pixel box.
struct Box {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    bool inside(const Box& outer, int slack) const {
        return x0 >= outer.x0 - slack && x1 <= outer.x1 + slack && y0 >= outer.y0 - slack && y1 <= outer.y1 + slack;
    }
};

// The ink extent of a drawn text line.
std::string describe(const Box& box);

class DrawnPage {
public:
    DrawnPage(int width, int height);

    // One character of w x h pixels, strokes `stroke` pixels thick.
    void glyph(int x, int y, int w, int h, int stroke);
    // A line of n characters of size w x h, `gap` pixels apart; its ink box.
    Box line(int x, int y, int n, int w, int h, int gap, int stroke);
    // A filled rectangle.
    void fill(int x, int y, int w, int h);

    TMastImage& image() { return *image_; }

    // Runs the layout stage with the card-type code and language code; the boxes of the
    // line table in pixels, in table order. Only active blocks are returned.
    std::vector<Box> layout(unsigned cardType, int language = 2);
    // The card-type code's tree of the last run, flattened to its leaves (pixels).
    int lastLeafCount() const { return lastLeaves_; }

private:
    qx::ImagePtr image_;
    int lastLeaves_ = 0;
};

// The found line that holds most of the drawn box, or -1: a line holds the box when
// the box lies within it, give or take `slack` pixels.
int holder(const std::vector<Box>& found, const Box& drawn, int slack);

}  // namespace layouttest
