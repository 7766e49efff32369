// Drawn pictures for the node tests: a byte or packed page with filled rectangles, and
// a block work object over a drawn page.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/memory.h"
#include "block/block_object.h"
#include "block/line_context.h"
#include "engine/options.h"
#include "image/image_record.h"

namespace nodetest {

// A page of the given kind with nothing drawn; freed with the fixture.
class DrawnPage {
public:
    DrawnPage(int width, int height, int kind = QX_IMAGE_BINARY) {
        TMastImage* image = nullptr;
        qx::IMG_Create(&image, width, height, kind, 0, nullptr);
        image_.reset(image);
    }
    TMastImage* get() { return image_.get(); }
    TMastImage& operator*() { return *image_; }

    // Inks the inclusive rectangle.
    DrawnPage& fill(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, true);
        return *this;
    }
    void set(int x, int y, bool ink) {
        if (qx::IMG_IsPacked(image_.get())) qx::IMG_SetPackedPixel(*image_, x, y, ink);
        else image_->rows[y][x] = ink ? 1 : 0;
    }
    bool ink(int x, int y) const {
        if (qx::IMG_IsPacked(image_.get())) return qx::IMG_PackedPixel(*image_, x, y);
        return image_->rows[y][x] != 0;
    }

private:
    qx::ImagePtr image_;
};

inline bool inkAt(const TMastImage& image, int x, int y) { return image.rows[y][x] != 0; }

// A block over the whole drawn page, made the way the block driver makes it.
class DrawnBlock {
public:
    explicit DrawnBlock(DrawnPage& page, int charHeight, int language = 1) {
        options_.language = static_cast<uint16_t>(language);
        context_.options = &options_;
        context_.inputImage = page.get();
        block_ = qx::BLK_CreateBlock(&context_, 0, 0, page.get()->width, page.get()->height);
        EXPECT_NE(block_, nullptr);
        block_->charHeight = static_cast<int16_t>(charHeight);
        qx::BLK_SetSizeThresholds(block_);
    }
    ~DrawnBlock() { qx::BLK_FreeBlock(&block_); }
    qx::BlockObject& operator*() { return *block_; }
    qx::BlockObject* operator->() { return block_; }
    qx::BlockObject* get() { return block_; }

private:
    qx::OcrOptions options_{};
    qx::LrcContext context_{};
    qx::BlockObject* block_ = nullptr;
};

}  // namespace nodetest
