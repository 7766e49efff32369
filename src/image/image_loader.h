// Reading image files of the common formats into new image records: BMP through the
// engine's own reader, JPEG through libjpeg, PNG through libpng.
#pragma once

#include "image/image_record.h"

namespace qx {

// A new image (tag null) from a BMP, JPEG or PNG file, told apart by their first
// bytes: gray files give gray images, colour files colour ones (transparent pixels
// over white). Null for any other file and for one that does not decode.
TMastImage* loadImageFile(const char* path);

}  // namespace qx
