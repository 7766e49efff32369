// Nearest-pixel resampling of a rectangle of one image into the whole of another.
#pragma once

#include "card/line_geometry.h"
#include "image/image_record.h"

namespace qx {

// Resamples the rectangle (x0, y0)..(x1, y1) of source into the whole of target by
// nearest pixels; 0 unless both have the same kind.
int IMG_ScaleRectInto(const TMastImage* source, TMastImage* target, const Rect16& rect);

}  // namespace qx
