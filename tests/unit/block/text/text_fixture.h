// A hand-built block for the line assembly tests: a drawn block image with its column
// profiles, one word, and boxes placed with their codes and sizes.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "block/block_object.h"
#include "block/line_context.h"
#include "drawn_page.h"
#include "image/block_tree.h"

namespace qxtest {

// The row table has the 256 null entries past the last row that a block image has.
struct DrawnBlock : OwnedPicture {
    std::unique_ptr<qx::BlockObject> block = std::make_unique<qx::BlockObject>();
    std::vector<int32_t> profiles;
    std::unique_ptr<qx::LrcContext> context = std::make_unique<qx::LrcContext>();
    qx::LytBlock node{};

    DrawnBlock(const DrawnBlock&) = delete;
    DrawnBlock& operator=(const DrawnBlock&) = delete;

    DrawnBlock(int width, int height, int charHeight, int language = 1) : OwnedPicture(width, height, 256) {
        qx::BlockObject& b = *block;
        std::memset(&b, 0, sizeof b);
        std::memset(context.get(), 0, sizeof *context);
        b.width = static_cast<int16_t>(width);
        b.height = static_cast<int16_t>(height);
        b.charHeight = static_cast<int16_t>(charHeight);
        b.wordGap = 10;
        b.language = static_cast<int16_t>(language);
        b.latinPassSwitch = 1;
        b.image = &image;
        profiles.assign(static_cast<size_t>(width) * 4, 0);
        b.colInk = profiles.data();
        b.colRuns = b.colInk + width;
        b.colTop = b.colRuns + width;
        b.colBottom = b.colTop + width;
        b.wordCount = 1;
        b.words[0] = {0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1), 0, 0, 0, 0};
        context->curNode = &node;
        updateProfiles();
    }

    // Sets the pixels of the rectangle (inclusive) to value.
    void fill(int x0, int y0, int x1, int y1, unsigned char value = 1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) rows[y][x] = value;
        updateProfiles();
    }

    void updateProfiles() { drawnProfiles(*block, rows.data()); }

    // Appends a box with its code and rectangle (inclusive) and returns it.
    qx::CharBoxRecord& add(const char* code, int x0, int y0, int x1, int y1, int word = 0) {
        qx::BlockObject& b = *block;
        qx::CharBoxRecord& box = b.boxes[b.boxCount];
        std::memset(&box, 0, sizeof box);
        box.x0 = static_cast<int16_t>(x0);
        box.y0 = static_cast<int16_t>(y0);
        box.x1 = static_cast<int16_t>(x1);
        box.y1 = static_cast<int16_t>(y1);
        box.w = static_cast<int16_t>(x1 - x0 + 1);
        box.h = static_cast<int16_t>(y1 - y0 + 1);
        box.cx = static_cast<int16_t>((x0 + x1) / 2);
        box.cy = static_cast<int16_t>((y0 + y1) / 2);
        box.owner = b.boxCount;
        box.label = 1;
        box.wordIndex = static_cast<int16_t>(word);
        std::strncpy(box.code, code, qx::kBoxCodeBytes - 1);
        std::strncpy(box.cands.codes[0], code, qx::kCandCodeBytes - 1);
        box.cands.count = 1;
        ++b.boxCount;
        return box;
    }

    std::string text() const { return block->text; }
};

// Sets a box's candidate list.
inline void setCandidates(qx::ShortCandidates& cands, std::initializer_list<const char*> codes) {
    std::memset(&cands, 0, sizeof cands);
    for (const char* code : codes) std::strncpy(cands.codes[cands.count++], code, qx::kCandCodeBytes - 1);
}

}  // namespace qxtest
