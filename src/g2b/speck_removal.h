// The last step of the local binariser: specks and one-pixel lines removed from a
// binarised rectangle.
#pragma once

#include <cstdint>

#include "g2b/clip_rect.h"
#include "image/image_record.h"

namespace qx {

// The values a pass writes for ink and background.
struct PixelValues {
    uint8_t ink;
    uint8_t background;
};

// Clears ink with no ink in the ring two pixels around it (with its 3 x 3 neighbourhood),
// and ink without a stroke through it, inside the rectangle less a 2-pixel margin.
void removeSpecks(TMastImage& image, const ClipRect& rect, PixelValues values);

}  // namespace qx
