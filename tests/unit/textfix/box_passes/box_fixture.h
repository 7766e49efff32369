// A hand-built block for the box passes: a drawn image with its column profiles and
// working boxes placed with both readings and their sizes.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "block/block_object.h"
#include "block/line_context.h"
#include "drawn_page.h"

namespace tfxtest {

// Holds one block in memory with everything it points to. The constructor clears the block and its
// context, stores the sizes, then links the block to the picture and to the column profiles.
// Drawing rewrites pixels and profiles, while both append methods take the next free slot by its
// counter and fill it through put. The block keeps plain pointers into this object, so it is
// usable only while the fixture stays alive and in place.
struct Block : qxtest::OwnedPicture {
    std::unique_ptr<qx::BlockObject> block = std::make_unique<qx::BlockObject>();
    std::unique_ptr<qx::LrcContext> context = std::make_unique<qx::LrcContext>();
    std::vector<int32_t> profiles;

    Block(int width, int height, int charHeight) : qxtest::OwnedPicture(width, height) {
        qx::BlockObject& b = *block;
        // Clearing comes first because it wipes the whole structure; it also leaves boxCount and
        // outCount at 0, so the first append lands in slot 0.
        std::memset(&b, 0, sizeof b);
        std::memset(context.get(), 0, sizeof *context);
        b.width = static_cast<int16_t>(width);
        b.height = static_cast<int16_t>(height);
        b.charHeight = static_cast<int16_t>(charHeight);
        b.charWidth = static_cast<int16_t>(charHeight);
        b.wordGap = 10;
        b.language = 2;
        // Receives nothing but the block, so the sizes it works from have to be stored before the
        // call.
        qx::BLK_SetSizeThresholds(&b);
        b.image = &image;
        // One vector carries three arrays of width entries: at width 120, colRuns starts at 120
        // and colTop at 240. Resizing it later would leave the block's pointers dangling.
        profiles.assign(static_cast<size_t>(width) * 3, 0);
        b.colInk = profiles.data();
        b.colRuns = b.colInk + width;
        b.colTop = b.colRuns + width;
        context->block = &b;
    }
    qx::BlockObject& operator*() { return *block; }
    qx::BlockObject* operator->() { return block.get(); }

    // Ink in the rectangle (inclusive); the profiles follow.
    void fill(int x0, int y0, int x1, int y1) {
        // Pixels are only set, never cleared, so successive calls add up, and the profiles are
        // taken again from the whole picture.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) rows[y][x] = 1;
        qxtest::drawnProfiles(*block, rows.data());
    }

    // Appends a working box with its re-reading (alt) and first reading.
    qx::CharBoxRecord& add(const std::string& alt, int altScore, const std::string& first, int score, int x0,
                           int y0, int x1, int y1) {
        qx::BlockObject& b = *block;
        return put(b.boxes[b.boxCount++], alt, altScore, first, score, x0, y0, x1, y1);
    }
    // Appends a final box (kept from the first recognition).
    qx::CharBoxRecord& addFinal(const std::string& code, int score, int x0, int y0, int x1, int y1) {
        qx::BlockObject& b = *block;
        return put(b.outBoxes[b.outCount++], code, score, code, score, x0, y0, x1, y1);
    }

    static qx::CharBoxRecord& put(qx::CharBoxRecord& box, const std::string& alt, int altScore,
                                  const std::string& first, int score, int x0, int y0, int x1, int y1) {
        std::memset(&box, 0, sizeof box);
        box.x0 = static_cast<int16_t>(x0);
        box.y0 = static_cast<int16_t>(y0);
        box.x1 = static_cast<int16_t>(x1);
        box.y1 = static_cast<int16_t>(y1);
        // Both edges belong to the box: columns 0 to 29 give a width of 30.
        box.w = static_cast<int16_t>(x1 - x0 + 1);
        box.h = static_cast<int16_t>(y1 - y0 + 1);
        // At most size - 1 bytes are copied, so the zero left by the clearing above ends even a
        // code that is cut.
        std::strncpy(box.code2, alt.c_str(), qx::kCandCodeBytes - 1);
        std::strncpy(box.code, first.c_str(), qx::kBoxCodeBytes - 1);
        box.score2 = static_cast<uint16_t>(altScore);
        box.score = static_cast<uint16_t>(score);
        std::strncpy(box.cands.codes[0], first.c_str(), qx::kCandCodeBytes - 1);
        box.cands.count = 1;
        return box;
    }
};

// Sets a box's long candidate list: codes with their scores, best first.
inline void setLong(qx::CharBoxRecord& box, std::initializer_list<std::pair<std::string, int>> list) {
    // Resets the count too, so a second call replaces the list instead of extending it.
    std::memset(&box.candsLong, 0, sizeof box.candsLong);
    for (const auto& [code, score] : list) {
        const int k = box.candsLong.count++;
        std::strncpy(box.candsLong.codes[k], code.c_str(), qx::kCandCodeBytes - 1);
        box.candsLong.scores[k] = static_cast<uint16_t>(score);
    }
}

}  // namespace tfxtest
