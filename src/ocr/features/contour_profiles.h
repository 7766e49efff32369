// Contour profiles of a character image: how far the ink lies from each side, line by
// line, where the second ink run from each side begins and how often a line crosses the
// ink. Every feature extractor summarises these same profiles.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qx {

// The profiles keep one byte per line, so a side may hold at most this many pixels.
constexpr int kMaxProfileLines = 255;

// The eight margin profiles. Left and right ones have a value per row, measured along
// the row; top and bottom ones a value per column.
enum Contour {
    kLeft1, kTop1, kRight1, kBottom1,   // first ink from each side
    kLeft2, kTop2, kRight2, kBottom2,   // start of the second ink run from each side
    kContourCount
};

constexpr bool isRowProfile(Contour c) {
    return c == kLeft1 || c == kRight1 || c == kLeft2 || c == kRight2;
}

// First-layer margins are clamped at this many pixels wherever they are summed or
// compared along the profile: a deeper margin says no more about the shape.
constexpr int kMarginClamp = 20;
constexpr int clampMargin(int v) { return v < kMarginClamp ? v : kMarginClamp; }

constexpr uint8_t capByte(int v) { return v > 255 ? 255 : uint8_t(v); }

struct ContourProfiles {
    int width = 0;
    int height = 0;
    std::array<std::array<uint8_t, kMaxProfileLines>, kContourCount> margin{};
    std::array<uint8_t, kMaxProfileLines> rowCrossings{};
    std::array<uint8_t, kMaxProfileLines> columnCrossings{};

    // Number of values of the profile: rows for row profiles, columns otherwise.
    int lines(Contour c) const { return isRowProfile(c) ? height : width; }
    // Length of the scan line that one value is measured on.
    int lineLength(Contour c) const { return isRowProfile(c) ? width : height; }
    std::span<const uint8_t> operator[](Contour c) const {
        return std::span<const uint8_t>(margin[c].data(), size_t(lines(c)));
    }
};

// Scans every column top to bottom and every row left to right once. Sides above
// kMaxProfileLines pixels are not supported.
ContourProfiles measureContours(const uint8_t* const* rows, int width, int height);
// The same, one pixel at a time; measureContours must give the same profiles.
ContourProfiles measureContoursPlain(const uint8_t* const* rows, int width, int height);

// Sum of |c(P[i]) - c(P[i-1])| over the first count values, starting from the clamp
// value; c clamps at kMarginClamp.
int clampedVariation(std::span<const uint8_t> profile, int count);
// Sum of values first .. first + count - 1, clamped to kMarginClamp when clamp is set.
int profileSum(std::span<const uint8_t> profile, int first, int count, bool clamp);
// Number of lines from first to first + count - 1 crossed at most five times.
int countSimpleLines(std::span<const uint8_t> crossings, int first, int count);

// Rises and falls of a raw first-layer profile in five groups of nine lines (3 to 11,
// 12 to 20, ... 39 to 47), compared against the previous line from line 2 on.
struct GroupChanges {
    std::array<int, 5> rises{};
    std::array<int, 5> falls{};
};
GroupChanges groupChanges(std::span<const uint8_t> profile);

// Sums over seven bands of side / 7 lines that skip the two outermost lines.
struct SevenBands {
    int first;  // 2
    int size;   // side / 7
};
constexpr SevenBands sevenBandsFor(int side) { return {2, side / 7}; }

}  // namespace qx
