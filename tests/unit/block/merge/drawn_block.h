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
#include "drawn_page.h"
#include "engine/options.h"
#include "image/image_record.h"

namespace mergetest {

class DrawnBlock {
public:
    // rows: the picture, all rows of one width; charHeight: the block's H.
    DrawnBlock(const std::vector<std::string>& rows, int charHeight, int language = 1) {
        const int height = int(rows.size());
        const int width = int(rows.front().size());
        page_ = qxtest::paintPage(rows);
        TMastImage* const image = page_.get();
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
        qxtest::setBoxRect(box, x0, y0, x1, y1);
        std::strncpy(box.code, code, sizeof box.code - 1);
        box.score = uint16_t(score);
        box.owner = int16_t(owner);
        box.label = int16_t(label);
        return box;
    }

private:
    // The profiles as their definitions give them, from the picture alone.
    void computeProfiles() { qxtest::drawnProfiles(*block_, block_->image->rows); }

    qxtest::PageImage page_;
    qx::OcrOptions options_{};
    qx::LrcContext context_{};
    qxtest::BlockPointer block_;
};

}  // namespace mergetest
