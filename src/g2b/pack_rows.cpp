// Row packing of the binarisers that hand on a packed page.
#include "g2b/pack_rows.h"

#include "image/image_record.h"

namespace qx {

void packInkRows(TMastImage& image) {
    for (int y = 0; y < image.height; ++y) {
        unsigned char* row = image.rows[y];
        // Byte i is built from pixels 8i..8i+7, which lie at or after it, so the row
        // can be packed onto itself from the left.
        for (int i = 0; 8 * i < image.width; ++i) {
            unsigned char bits = 0;
            for (int b = 0; b < 8 && 8 * i + b < image.width; ++b)
                if (row[8 * i + b] == 0) bits |= static_cast<unsigned char>(0x80 >> b);
            row[i] = bits;
        }
    }
    IMG_SetKindPacked(&image);
}

}  // namespace qx
