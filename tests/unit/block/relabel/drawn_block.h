// Drawn blocks for the relabel tests: a page painted from rows of text ('#' is ink,
// '.' background), a block over the whole page with its profiles, and components set
// by hand as labelling and the first reading leave them. An engine on the shipped
// recognition data reads boxes where a test needs real readings.
#pragma once

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../ocr/ocr_fixtures.h"
#include "block/block_object.h"
#include "block/block_prepare.h"
#include "block/line_context.h"
#include "drawn_page.h"
#include "engine/options.h"
#include "image/image_record.h"

namespace relabeltest {

struct ContextFree {
    void operator()(qx::LrcContext* context) const { qx::LRC_FreeContext(&context); }
};

// The shipped data folder, or an empty string when it is absent.
inline std::string shippedData() {
    const std::string dir = QX_SOURCE_DIR "/data/";
    return std::filesystem::exists(dir + "qxbcr.cfg") ? dir : std::string();
}

// A line-recogniser context started on the shipped data for a Latin language.
class Reader {
public:
    explicit Reader(int language = 1) : engine_(folder_, language) {
        const std::string dir = shippedData();
        if (dir.empty()) return;
        engine_.setConfig(dir + "qxbcr.cfg");
        std::strcpy(engine_.context()->dataDir, dir.c_str());
        qx::LrcContext* context = nullptr;
        if (qx::LRC_CreateContext(&context, 1, engine_.context()) == 1) context_.reset(context);
    }
    qx::LrcContext* context() { return context_.get(); }

private:
    ocrtest::ScratchDir folder_;
    ocrtest::Engine engine_;
    std::unique_ptr<qx::LrcContext, ContextFree> context_;
};

class DrawnBlock {
public:
    // rows: the picture, all rows of one width; charHeight: the block's H. With a
    // reader the block reads through it; without, it cannot read.
    DrawnBlock(const std::vector<std::string>& rows, int charHeight, int language = 1,
               qx::LrcContext* reader = nullptr) {
        const int height = int(rows.size());
        const int width = int(rows.front().size());
        page_ = qxtest::paintPage(rows);
        TMastImage* const image = page_.get();
        options_.language = uint16_t(language);
        own_.options = &options_;
        context_ = reader ? reader : &own_;
        qx::LrcContext& c = *context_;
        TMastImage* const previous = c.inputImage;
        c.inputImage = image;
        block_.reset(qx::BLK_CreateBlock(&c, 0, 0, width, height));
        c.inputImage = previous;
        block_->language = int16_t(language);
        block_->compCount = qx::kFirstComponent;
        setCharHeight(charHeight);
        qx::BLK_ColumnProfiles(block_.get());
    }

    qx::BlockObject& block() { return *block_; }
    qx::LrcContext* context() { return context_; }
    TMastImage& image() { return *page_; }

    void setCharHeight(int h) {
        block_->charHeight = int16_t(h);
        qx::BLK_SetSizeThresholds(block_.get());
    }

    // Appends a component with its first reading; its pixels take its label.
    qx::CharBoxRecord& addComponent(int x0, int y0, int x1, int y1, const char* code, int score) {
        const int index = block_->compCount++;
        qx::CharBoxRecord& c = block_->compBoxes[index];
        c = qx::CharBoxRecord{};
        qxtest::setBoxRect(c, x0, y0, x1, y1);
        std::strncpy(c.code, code, sizeof c.code - 1);
        c.score = uint16_t(score);
        c.label = int16_t(index);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (page_->rows[y][x] != 0) page_->rows[y][x] = uint8_t(index);
        return c;
    }

    // Appends a working box.
    qx::CharBoxRecord& addBox(int x0, int y0, int x1, int y1, const char* code, int score, int owner) {
        qx::CharBoxRecord& box = block_->boxes[block_->boxCount++];
        box = qx::CharBoxRecord{};
        qxtest::setBoxRect(box, x0, y0, x1, y1);
        std::strncpy(box.code, code, sizeof box.code - 1);
        box.score = uint16_t(score);
        box.owner = int16_t(owner);
        box.label = 1;
        return box;
    }

private:
    qxtest::PageImage page_;
    qx::OcrOptions options_{};
    qx::LrcContext own_{};
    qx::LrcContext* context_;
    qxtest::BlockPointer block_;
};

}  // namespace relabeltest
