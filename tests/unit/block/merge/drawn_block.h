// Drawn blocks for the merge tests: a page painted from rows of text ('#' is ink), a
// block over the whole page with its column profiles worked out from the picture, and
// character boxes set by hand as the first reading would leave them.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "block/block_object.h"
#include "block/line_context.h"
#include "engine/options.h"
#include "image/image_record.h"

namespace mergetest {

struct ImageFree {
    void operator()(TMastImage* image) const { qx::IMG_Free(&image); }
};
struct BlockFree {
    void operator()(qx::BlockObject* block) const { qx::BLK_FreeBlock(&block); }
};

class DrawnBlock {
public:
    // rows: the picture, all rows of one width; charHeight: the block's H.
    DrawnBlock(const std::vector<std::string>& rows, int charHeight, int language = 1) {
        const int height = int(rows.size());
        const int width = int(rows.front().size());
        TMastImage* image = nullptr;
        qx::IMG_Create(&image, width, height, QX_IMAGE_BINARY, 0, nullptr);
        page_.reset(image);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image->rows[y][x] = rows[y][x] == '#' ? 1 : 0;
        options_.language = uint16_t(language);
        context_.options = &options_;
        context_.inputImage = image;
        block_.reset(qx::BLK_CreateBlock(&context_, 0, 0, width, height));
        block_->charHeight = int16_t(charHeight);
        qx::BLK_SetSizeThresholds(block_.get());
        block_->language = int16_t(language);
        computeProfiles();
    }

    qx::BlockObject& block() { return *block_; }
    qx::LrcContext& pageContext() { return context_; }

    // Appends a box as the first reading leaves it.
    qx::CharBoxRecord& addBox(int x0, int y0, int x1, int y1, const char* code, int score, int owner,
                              int label = 1) {
        qx::CharBoxRecord& box = block_->boxes[block_->boxCount++];
        box = qx::CharBoxRecord{};
        box.x0 = int16_t(x0), box.y0 = int16_t(y0), box.x1 = int16_t(x1), box.y1 = int16_t(y1);
        box.w = int16_t(x1 - x0 + 1), box.h = int16_t(y1 - y0 + 1);
        box.cx = int16_t((x0 + x1) / 2), box.cy = int16_t((y0 + y1) / 2);
        std::strncpy(box.code, code, sizeof box.code - 1);
        box.score = uint16_t(score);
        box.owner = int16_t(owner);
        box.label = int16_t(label);
        return box;
    }

private:
    // The profiles as their definitions give them, from the picture alone.
    void computeProfiles() {
        qx::BlockObject& b = *block_;
        for (int x = 0; x < b.width; ++x) {
            int ink = 0, runs = 0, top = -1, last = -1;
            for (int y = 0; y < b.height; ++y) {
                const bool set = b.image->rows[y][x] != 0;
                if (!set) continue;
                ++ink;
                if (y == 0 || b.image->rows[y - 1][x] == 0) {
                    ++runs;
                    if (top < 0) top = y;
                }
                last = y;
            }
            b.colInk[x] = ink;
            b.colRuns[x] = runs;
            b.colTop[x] = top < 0 ? b.height - 1 : top;
            b.colBottom[x] = last < 0 ? b.height - 1 : b.height - 1 - last;
        }
    }

    std::unique_ptr<TMastImage, ImageFree> page_;
    qx::OcrOptions options_{};
    qx::LrcContext context_{};
    std::unique_ptr<qx::BlockObject, BlockFree> block_;
};

}  // namespace mergetest
