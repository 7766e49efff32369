// A drawn block for the splitter and shape tests: a byte image painted with stems and
// bars, and a block work object whose column profiles are counted from the painting
// here, so that expected readings follow from the picture alone.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "block/block_object.h"

namespace stemtest {

class StemBlock {
public:
    StemBlock(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * height, 0), rows_(size_t(height) + 256, nullptr),
          ink_(width), runs_(width), top_(width), bottom_(width), block_(std::make_unique<qx::BlockObject>()) {
        for (int y = 0; y < height; ++y) rows_[y] = pixels_.data() + size_t(y) * width;
        image_.width = int16_t(width);
        image_.height = int16_t(height);
        image_.rows = rows_.data();
        qx::BlockObject& b = *block_;
        b.width = int16_t(width);
        b.height = int16_t(height);
        b.image = &image_;
        b.colInk = ink_.data();
        b.colRuns = runs_.data();
        b.colTop = top_.data();
        b.colBottom = bottom_.data();
        setCharHeight(height * 2 / 3);
        count();
    }

    // Sets the pixels of the inclusive rectangle.
    void paint(int x0, int y0, int x1, int y1, unsigned char value = 1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) rows_[y][x] = value;
        count();
    }
    unsigned char at(int x, int y) const { return rows_[y][x]; }

    // The reference height and the thresholds that the tests read (halfH for dots).
    void setCharHeight(int h) {
        block_->charHeight = int16_t(h);
        block_->halfH = int16_t(h >> 1);
        block_->quarterH = int16_t(h >> 2);
    }

    qx::BlockObject* get() { return block_.get(); }
    qx::BlockObject& operator*() { return *block_; }
    qx::BlockObject* operator->() { return block_.get(); }

    // Appends a box record with the given rectangle and owner.
    qx::CharBoxRecord& addBox(int x0, int y0, int x1, int y1, int owner = 0, const char* code = "") {
        qx::CharBoxRecord& box = block_->boxes[block_->boxCount++];
        box = qx::CharBoxRecord{};
        box.x0 = int16_t(x0), box.y0 = int16_t(y0), box.x1 = int16_t(x1), box.y1 = int16_t(y1);
        box.w = int16_t(x1 - x0 + 1), box.h = int16_t(y1 - y0 + 1);
        box.owner = int16_t(owner);
        box.label = int16_t(owner);
        std::copy(code, code + std::char_traits<char>::length(code), box.code);
        return box;
    }

private:
    // The column profiles as the block work object defines them: ink pixels, runs (a run
    // starts at an ink pixel with no ink above it), the first run's row (height - 1 when
    // empty) and the rows below the lowest ink (height - 1 when empty).
    void count() {
        for (int x = 0; x < width_; ++x) {
            int ink = 0, runs = 0, top = -1, lowest = -1;
            for (int y = 0; y < height_; ++y) {
                if (!rows_[y][x]) continue;
                ++ink;
                if (y == 0 || !rows_[y - 1][x]) ++runs;
                if (top < 0) top = y;
                lowest = y;
            }
            ink_[x] = ink;
            runs_[x] = runs;
            top_[x] = ink ? top : height_ - 1;
            bottom_[x] = ink ? height_ - 1 - lowest : height_ - 1;
        }
    }

    int width_, height_;
    std::vector<unsigned char> pixels_;
    std::vector<unsigned char*> rows_;
    std::vector<int32_t> ink_, runs_, top_, bottom_;
    TMastImage image_{};
    std::unique_ptr<qx::BlockObject> block_;
};

// Stems of touching letters drawn on the x-height band: stem k is two columns wide at
// x + the sum of the pitches before it, and each joint is drawn across the gap after a
// stem: 'a' an arch at the top (n, m), 'c' a cup at the bottom (u), 'f' both (a filled,
// bridged joint), 'o' nothing.
struct StemRow {
    int x = 5;
    int top = 10;  // first row of the x-height band
    int h = 12;    // rows of the band
    std::string joints;          // one per gap
    std::vector<int> pitches;    // column distance from each stem to the next; 5 when absent
    std::vector<int> rise;       // rows a stem reaches above the band; 0 when absent

    int stems() const { return int(joints.size()) + 1; }
    int pitch(int k) const { return k < int(pitches.size()) ? pitches[k] : 5; }
    int start(int k) const {
        int s = x;
        for (int j = 0; j < k; ++j) s += pitch(j);
        return s;
    }
    int riseOf(int k) const { return k < int(rise.size()) ? rise[k] : 0; }
    int boxTop() const {
        int r = 0;
        for (int k = 0; k < stems(); ++k) r = std::max(r, riseOf(k));
        return top - r;
    }
    // The box: from the first stem to one empty column after the last.
    int boxX() const { return x; }
    int boxW() const { return start(stems() - 1) + 2 + 1 - x; }
    int boxY() const { return boxTop(); }
    int boxH() const { return top + h - boxTop(); }
    // The middle of the gap after stem k.
    int cut(int k) const { return (start(k) + 2 + start(k + 1)) >> 1; }

    void drawOn(StemBlock& block) const {
        const int bottom = top + h - 1;
        for (int k = 0; k < stems(); ++k) block.paint(start(k), top - riseOf(k), start(k) + 1, bottom);
        for (int k = 0; k + 1 < stems(); ++k) {
            const int from = start(k) + 2, to = start(k + 1) - 1;
            const char j = joints[k];
            if (j == 'a' || j == 'f') block.paint(from, top, to, top + 1);
            if (j == 'c' || j == 'f') block.paint(from, bottom - 1, to, bottom);
        }
    }
};

}  // namespace stemtest
