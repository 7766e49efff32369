// Pieces of the drawn-block fixtures: a binary page painted from rows of text ('#' is
// ink, anything else background) or a blank picture the test owns, owners that free the
// engine's image and block records, the column profiles worked out from a picture, and
// the rectangle of a box set with its size and centre.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "block/block_object.h"
#include "image/image_record.h"

namespace qxtest {

struct ImageFree {
    void operator()(TMastImage* image) const { qx::IMG_Free(&image); }
};
struct BlockFree {
    void operator()(qx::BlockObject* block) const { qx::BLK_FreeBlock(&block); }
};
using PageImage = std::unique_ptr<TMastImage, ImageFree>;
using BlockPointer = std::unique_ptr<qx::BlockObject, BlockFree>;

// rows: the picture, all rows of one width.
inline PageImage paintPage(const std::vector<std::string>& rows) {
    const int height = int(rows.size());
    const int width = int(rows.front().size());
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_BINARY, 0, nullptr);
    PageImage page(image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image->rows[y][x] = rows[y][x] == '#' ? 1 : 0;
    return page;
}

// A blank picture: its pixels, its row pointers (with spareRows null entries after the
// last row) and the image record over them.
struct OwnedPicture {
    std::vector<unsigned char> pixels;
    std::vector<unsigned char*> rows;
    TMastImage image{};

    OwnedPicture(int width, int height, int spareRows = 0) {
        pixels.assign(static_cast<size_t>(width) * height, 0);
        rows.resize(height + spareRows, nullptr);
        for (int y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width;
        image.width = static_cast<int16_t>(width);
        image.height = static_cast<int16_t>(height);
        image.rows = rows.data();
    }
};

// The block's ink, run, top and (where the block has it) bottom profiles from the
// picture alone: an empty column's top and bottom are the block's last row.
inline void drawnProfiles(qx::BlockObject& b, unsigned char* const* rows) {
    for (int x = 0; x < b.width; ++x) {
        int ink = 0, runs = 0, top = b.height - 1, lowest = -1;
        for (int y = 0; y < b.height; ++y) {
            if (rows[y][x] == 0) continue;
            ++ink;
            if (y == 0 || rows[y - 1][x] == 0) {
                if (runs == 0) top = y;
                ++runs;
            }
            lowest = y;
        }
        b.colInk[x] = ink;
        b.colRuns[x] = runs;
        b.colTop[x] = top;
        if (b.colBottom != nullptr) b.colBottom[x] = lowest < 0 ? b.height - 1 : b.height - 1 - lowest;
    }
}

// The rectangle is inclusive.
inline void setBoxRect(qx::CharBoxRecord& box, int x0, int y0, int x1, int y1) {
    box.x0 = int16_t(x0), box.y0 = int16_t(y0), box.x1 = int16_t(x1), box.y1 = int16_t(y1);
    box.w = int16_t(x1 - x0 + 1), box.h = int16_t(y1 - y0 + 1);
    box.cx = int16_t((x0 + x1) / 2), box.cy = int16_t((y0 + y1) / 2);
}

}  // namespace qxtest
