// Drawn pages for the block tests: a byte-per-pixel binary page to paint rectangles
// into, and a line-recogniser context that hands it to the block code.
#pragma once

#include <memory>

#include "block/block_object.h"
#include "block/line_context.h"
#include "engine/options.h"
#include "image/image_record.h"

namespace blocktest {

struct ImageFree {
    void operator()(TMastImage* image) const { qx::IMG_Free(&image); }
};
using PagePtr = std::unique_ptr<TMastImage, ImageFree>;

struct BlockFree {
    void operator()(qx::BlockObject* block) const { qx::BLK_FreeBlock(&block); }
};
using BlockPtr = std::unique_ptr<qx::BlockObject, BlockFree>;

inline PagePtr blankPage(int width, int height) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_BINARY, 0, nullptr);
    return PagePtr(image);
}

// Sets the pixels of the inclusive rectangle to value.
inline void paint(TMastImage& image, int x0, int y0, int x1, int y1, unsigned char value = 1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image.rows[y][x] = value;
}

inline int inkIn(const TMastImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += image.rows[y][x] != 0;
    return n;
}

// A context with a page and options but no recognition resources.
class PageContext {
public:
    PageContext(int width, int height, int language = 1) : page_(blankPage(width, height)) {
        options_.language = uint16_t(language);
        context_.options = &options_;
        context_.inputImage = page_.get();
    }
    qx::LrcContext& context() { return context_; }
    qx::OcrOptions& options() { return options_; }
    TMastImage& page() { return *page_; }
    BlockPtr block(int x, int y, int w, int h) { return BlockPtr(qx::BLK_CreateBlock(&context_, x, y, w, h)); }
    // A block over the whole page.
    BlockPtr wholeBlock() { return block(0, 0, page_->width, page_->height); }

private:
    PagePtr page_;
    qx::OcrOptions options_{};
    qx::LrcContext context_{};
};

}  // namespace blocktest
