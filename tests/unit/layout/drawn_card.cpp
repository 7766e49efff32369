/*
 * Draws test pages from filled rectangles, runs the layout stage over them and returns the lines
 * it finds as inclusive pixel boxes. Characters and text lines all end in fill, which sets the
 * single pixels. A layout run builds a pipeline context of its own, reads the line table into
 * plain boxes and frees what the run used, so one page can be laid out again. Drawing has to come
 * before the run whose result should show it.
 */
#include "drawn_card.h"

#include <algorithm>
#include <vector>

#include "base/memory.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "g2b/components.h"
#include "image/block_tree.h"
#include "layout/layout_context.h"
#include "pipeline/layout_stage.h"

namespace layouttest {

std::string describe(const Box& box) {
    return "(" + std::to_string(box.x0) + "," + std::to_string(box.y0) + ")-(" + std::to_string(box.x1) + "," +
           std::to_string(box.y1) + ")";
}

DrawnPage::DrawnPage(int width, int height) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_PACKED, 0, nullptr);
    image_.reset(image);
}

void DrawnPage::fill(int x, int y, int w, int h) {
    // Parts outside the page are skipped pixel by pixel, so a shape may hang over an edge.
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c)
            if (r >= 0 && c >= 0 && r < image_->height && c < image_->width)
                qx::IMG_SetPackedPixel(*image_, c, r, true);
}

// The top bar spans the full width and the stem the full height, so the ink box is exactly w x h.
// The bars cross the stem, which makes the character one connected piece. At 40 x 40 with stroke 5
// the legs are 30 rows high.
void DrawnPage::glyph(int x, int y, int w, int h, int stroke) {
    fill(x, y, w, stroke);                                       // top bar
    fill(x, y, stroke, 3 * h / 4);                               // left and right legs
    fill(x + w - stroke, y, stroke, 3 * h / 4);
    fill(x + w / 6, y + h / 2 - stroke / 2, w - w / 3, stroke);  // middle bar
    fill(x + w / 8, y + h - stroke, w - w / 4, stroke);          // bottom bar
    fill(x + w / 2 - stroke / 2, y, stroke, h);                  // stem
}

Box DrawnPage::line(int x, int y, int n, int w, int h, int gap, int stroke) {
    for (int i = 0; i < n; ++i) glyph(x + i * (w + gap), y, w, h, stroke);
    // There is one gap fewer than characters: ten of 40 pixels, 12 apart, from x = 40 end at 40 +
    // 400 + 108 - 1 = 547.
    return Box{x, y, x + n * w + (n - 1) * gap - 1, y + h - 1};
}

namespace {

// The components of the page on its byte cells, as pre-processing hands them on.
qx::ComponentList* cellComponents(const TMastImage& page) {
    const int W = qx::IMG_RowBytes(&page);
    std::vector<std::vector<unsigned char>> cells(page.height, std::vector<unsigned char>(W));
    std::vector<unsigned char*> rows;
    for (int y = 0; y < page.height; ++y) {
        // Any ink among a byte's 8 pixels marks the whole cell, so characters stay apart only
        // where a full byte between them is blank.
        for (int x = 0; x < W; ++x) cells[y][x] = page.rows[y][x] ? 1 : 0;
        rows.push_back(cells[y].data());
    }
    return qx::SEG_ExtractComponents(rows.data(), W, page.height, 1);
}

}  // namespace

std::vector<Box> DrawnPage::layout(unsigned cardType, int language) {
    qx::PipelineContext pipeline{};
    qx::OcrOptions* options = qx::CFG_CreateOptions();
    options->cardType = cardType;
    options->language = static_cast<uint16_t>(language);
    pipeline.options = options;
    pipeline.lyt = qx::LYT_Create(nullptr);
    pipeline.image = image_.get();
    pipeline.comps = cellComponents(*image_);

    std::vector<Box> found;
    // The width is put back after the run because fill clips by it.
    const int16_t width = image_->width;
    if (qx::SP_LYT_Perform(&pipeline)) {
        for (uint32_t i = 0; i < pipeline.lineCount; ++i) {
            const qx::LytBlock& b = *pipeline.lines[i];
            if (!b.active || b.w == 0 || b.h == 0) continue;
            found.push_back(Box{b.x, b.y, b.x + b.w - 1, b.y + b.h - 1});
        }
    }
    // This counts the whole line table, including the inactive and empty blocks skipped above, so
    // it can exceed the number of boxes returned.
    lastLeaves_ = static_cast<int>(pipeline.lineCount);
    image_->width = width;

    qx::MEM_Free(pipeline.lines);
    qx::RGN_Free(pipeline.tree);
    // The tree has just been freed, so the context must not keep a root pointer when it is freed
    // itself.
    pipeline.lyt->root = nullptr;
    qx::LYT_Free(&pipeline.lyt);
    qx::SEG_FreeComponents(pipeline.comps);
    qx::CFG_FreeOptions(&options);
    return found;
}

int holder(const std::vector<Box>& found, const Box& drawn, int slack) {
    // The first match in table order wins, which lets the tests compare the index with a line's
    // place in reading order.
    for (size_t i = 0; i < found.size(); ++i)
        if (drawn.inside(found[i], slack)) return static_cast<int>(i);
    return -1;
}

}  // namespace layouttest
