// Turning a picture of one character into what the character readers take: a binary
// image (1 = ink) and the box of its ink. The command-line reader and the data builder
// both go through here, so templates are made from exactly the images that are read.
#pragma once

#include <memory>

#include "qxbcr.h"

namespace qxtools {

struct ImageDeleter {
    void operator()(TMastImage* image) const;
};
using ImagePtr = std::unique_ptr<TMastImage, ImageDeleter>;

// The character's binary image and the inclusive box of its ink.
struct CharImage {
    ImagePtr binary;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};

// Which box the character is read in.
enum class BoxPolicy {
    // The box of the ink, grown about its middle to a square as far as the picture
    // allows: stretched to the square work image, a dash, a bar and a dot, or a narrow
    // zero and a round O, would otherwise all fill it alike.
    Square,
    // The box of the ink itself, as block recognition cuts characters out of a line.
    Ink,
};

// A gray or colour picture of one dark character on light paper, binarised at the split
// level of its gray histogram, with the character's box. An image without ink gives an
// empty box.
CharImage prepareCharImage(const TMastImage& picture, BoxPolicy policy = BoxPolicy::Square);

}  // namespace qxtools
