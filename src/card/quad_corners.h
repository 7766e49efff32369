// The four corners of a card in an image, the record that the border searches fill
// and the perspective warp reads.
#pragma once

namespace qx {

// x and y of the top-left, top-right, bottom-left and bottom-right corners.
struct QuadCorners {
    int tlX, tlY;
    int trX, trY;
    int blX, blY;
    int brX, brY;
};

}  // namespace qx
