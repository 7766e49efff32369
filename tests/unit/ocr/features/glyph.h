// Small drawn 0/1 character images for the feature and normalisation tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace qxtest {

constexpr int kSide = 48;

// A 48 x 48 image of 0/1 bytes with its row table, as the work image holds it.
struct Glyph {
    std::array<std::array<uint8_t, kSide>, kSide> px{};
    std::array<uint8_t*, kSide> rowTable{};

    Glyph() {
        for (int y = 0; y < kSide; ++y) rowTable[y] = px[y].data();
    }
    Glyph(const Glyph& other) : Glyph() { px = other.px; }
    Glyph& operator=(const Glyph& other) {
        px = other.px;
        return *this;
    }

    uint8_t* const* rows() { return rowTable.data(); }
    // Sets the inclusive rectangle of rows y0..y1 and columns x0..x1 to v.
    Glyph& fill(int y0, int y1, int x0, int x1, uint8_t v = 1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) px[y][x] = v;
        return *this;
    }
    Glyph& set(int y, int x, uint8_t v = 1) {
        px[y][x] = v;
        return *this;
    }
    int ink() const {
        int n = 0;
        for (const auto& row : px)
            for (uint8_t v : row) n += v ? 1 : 0;
        return n;
    }
    bool operator==(const Glyph& other) const { return px == other.px; }
};

// The horizontal bar of rows 20 to 27 and columns 8 to 39.
inline Glyph horizontalBar() { return Glyph().fill(20, 27, 8, 39); }

}  // namespace qxtest
