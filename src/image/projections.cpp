// Row and column ink counts of byte rasters, and the statistics the layout passes take
// of them.
#include "image/projections.h"

#include <algorithm>

#include "image/block_tree.h"

namespace qx {
namespace {

// Counts stop here where only "none, one, two or more" matters.
constexpr int kCountCap = 3;

// Scanning stops once cap is reached, so the result is the smaller of the row's ink and cap: bytes
// 1 0 1 1 1 with cap 3 end at the fourth byte and give 3. An empty column range gives 0. The row
// pointer is read without a null check.
int rowInk(unsigned char** rows, int y, int left, int right, int cap) {
    const unsigned char* row = rows[y];
    int count = 0;
    for (int x = left; x <= right && count < cap; ++x)
        if (row[x]) ++count;
    return count;
}

int columnInk(unsigned char** rows, int x, int top, int bottom, int cap) {
    int count = 0;
    for (int y = top; y <= bottom && count < cap; ++y)
        if (rows[y][x]) ++count;
    return count;
}

// Rectangle coordinates are 16-bit, so no row or column holds more than 65536 cells and a count
// can't reach this cap.
constexpr int kNoCap = 1 << 30;

// Entry 0 belongs to r.top, so array needs bottom - top + 1 entries, whatever the rectangle's
// position on the page.
void rowCounts(unsigned char** rows, const ImageRect& r, int* array, int cap) {
    for (int y = r.top; y <= r.bottom; ++y) array[y - r.top] = rowInk(rows, y, r.left, r.right, cap);
}

void columnCounts(unsigned char** rows, const ImageRect& r, int* array, int cap) {
    for (int x = r.left; x <= r.right; ++x) array[x - r.left] = columnInk(rows, x, r.top, r.bottom, cap);
}

// Both divisions round down: entries 1 and 3 give 10 / 2 - 2 * 2 = 1, while 1 and 2 give 5 / 2 - 1
// * 1 = 1. The rounded mean is never above the true one, so the subtraction can't go below zero.
uint32_t profileVariance(const int* profile, int first, int last) {
    if (last < first) return 0;
    const uint64_t n = static_cast<uint64_t>(last - first + 1);
    uint64_t sum = 0;
    uint64_t squares = 0;
    for (int i = first; i <= last; ++i) {
        const uint64_t v = static_cast<uint32_t>(profile[i]);
        sum += v;
        squares += v * v;  // zero entries add nothing
    }
    const uint64_t mean = sum / n;
    return static_cast<uint32_t>(squares / n - mean * mean);
}

}  // namespace

// Coordinates are narrowed to 16 bits, so they must lie within -32768 .. 32767 to survive.
ImageRect rectOf(int left, int top, int right, int bottom) {
    return ImageRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                     static_cast<int16_t>(bottom)};
}

// A block at x 10 with w 5 ends at column 14; a w or h of 0 puts the end before the start, which
// the counting loops take as empty.
ImageRect boxOf(const LytBlock& block) {
    return rectOf(block.x, block.y, block.x + block.w - 1, block.y + block.h - 1);
}

int* LYT_RowProjection(unsigned char** rows, int* array, const ImageRect& rect) {
    if (rows && array) rowCounts(rows, rect, array, kNoCap);
    return array;
}

int* LYT_RowProjectionB(unsigned char** rows, int* array, const ImageRect& rect) {
    return LYT_RowProjection(rows, array, rect);
}

// An empty row range still sets every column's entry to 0, unlike the row projection, which then
// writes nothing.
int* LYT_ColumnProjection(unsigned char** rows, int* array, const ImageRect& rect) {
    if (!rows || !array) return array;
    if (rect.right >= rect.left) std::fill_n(array, rect.right - rect.left + 1, 0);
    columnCounts(rows, rect, array, kNoCap);
    return array;
}

// The 1 is no sign of success: it comes back for null arguments too.
int LYT_ColumnProjectionB(unsigned char** rows, int* array, const ImageRect& rect) {
    LYT_ColumnProjection(rows, array, rect);
    return 1;
}

int* LYT_BlockColumnProjection(int* array, const LytBlock& block, unsigned char** rows) {
    return LYT_ColumnProjection(rows, array, boxOf(block));
}

int RGN_RowProfile(unsigned char** rows, const LytBlock* block, int* array) {
    if (!rows || !block || !array) return 0;
    rowCounts(rows, boxOf(*block), array, kNoCap);
    return 1;
}

int RGN_ColumnProfile(unsigned char** rows, const LytBlock* block, int* array) {
    if (!rows || !block || !array) return 0;
    columnCounts(rows, boxOf(*block), array, kNoCap);
    return 1;
}

void IMG_RowInkCounts(unsigned char** rows, const ImageRect& rect, int* array) {
    if (rows && array) rowCounts(rows, rect, array, kCountCap);
}

void IMG_ColInkCounts(unsigned char** rows, const ImageRect& rect, int* array) {
    if (rows && array) columnCounts(rows, rect, array, kCountCap);
}

int LYT_InkPercent(const ImageRect& rect, unsigned char** rows, int W, int H) {
    if (!rows) return 0;
    // A rectangle that touches the page's last column or row is not measured.
    const bool outside = rect.left < 0 || rect.top < 0 || rect.right >= W - 1 || rect.bottom >= H - 1;
    const bool empty = rect.right < rect.left || rect.bottom < rect.top;
    // Past this test the area is at least 1, so the division below can't be by zero. With W 100, a
    // right edge of 98 is measured and 99 gives 0.
    if (outside || empty) return 0;
    long ink = 0;
    for (int y = rect.top; y <= rect.bottom; ++y) ink += rowInk(rows, y, rect.left, rect.right, kNoCap);
    const long area = static_cast<long>(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
    // Multiplying first keeps the fraction: 13 ink bytes in an area of 50 give 26, where 13 / 50
    // would already be 0.
    return static_cast<int>(100 * ink / area);
}

// The rectangle's top and bottom index profile directly, with no offset taken off, so entry 0 must
// stand for row 0.
uint32_t RGN_ProfileVarianceY(const int* profile, const ImageRect& rect) {
    return profile ? profileVariance(profile, rect.top, rect.bottom) : 0;
}

uint32_t RGN_ProfileVarianceX(const int* profile, const ImageRect& rect) {
    return profile ? profileVariance(profile, rect.left, rect.right) : 0;
}

// A null row counts as no ink, so y may name a spare null entry of the table, but y itself is not
// checked against the table's size.
int IMG_CountRowInk(const unsigned char* const* rows, int y, int x0, int x1) {
    if (!rows || x0 > x1 || !rows[y]) return 0;
    int ink = 0;
    for (int x = x0; x <= x1; ++x)
        if (rows[y][x]) ++ink;
    return ink;
}

// Null rows within the range are skipped and the rows after them still count.
int IMG_CountColumnInk(const unsigned char* const* rows, int x, int y0, int y1) {
    if (!rows || y0 > y1) return 0;
    int ink = 0;
    for (int y = y0; y <= y1; ++y)
        if (rows[y] && rows[y][x]) ++ink;
    return ink;
}

}  // namespace qx
