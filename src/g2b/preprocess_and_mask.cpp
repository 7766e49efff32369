// The cell copy and the page have one byte for each 8 pixels: a cell erased in the copy
// erases those 8 pixels of the page.
#include "g2b/preprocess_and_mask.h"

#include <algorithm>

#include "image/image_record.h"

namespace qx {

int IMG_AndBinary(const TMastImage* mask, TMastImage* image) {
    if (!mask || !image) return 0;
    if (!mask->rows || !image->rows) return 1;
    const int bytes = std::min(IMG_RowBytes(mask), IMG_RowBytes(image));
    const int rows = std::min(mask->height, image->height);
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < bytes; ++i)
            if (mask->rows[y][i] == 0) image->rows[y][i] = 0;
    return 1;
}

}  // namespace qx
