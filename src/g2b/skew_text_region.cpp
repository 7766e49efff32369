// Finding the region of the page that holds the most text lines. A text row is a sampled
// row with more than a tenth of its bytes inked; a run of such rows is a band, and a
// band of plausible height that looks like text (SKW_IsTextBand) is a line.
#include "g2b/skew_text_region.h"

#include <algorithm>
#include <cstdint>

#include "base/bytes.h"
#include "image/block_tree.h"

namespace qx {
namespace {

// Bands of more sampled rows than this are too tall to be text, and so are long bands of
// more than kLongBandRows.
constexpr int kOversizeBandRows = 100;
constexpr int kLongBandRows = 50;
// The tests are strict and count sampled rows, so a band needs at least 11 of them, which span 21
// image rows.
constexpr int kMinBandRows = 10;
// Runs of ink shorter than this count as strokes.
constexpr int kStrokeRunPixels = 50;

// Columns here are packed bytes, so one count stands for 1 to 8 ink pixels. Both ends are
// inclusive; `to` below `from` gives 0.
int inkedBytes(const unsigned char* row, int from, int to) {
    int count = 0;
    for (int x = from; x <= to; ++x)
        if (row[x]) ++count;
    return count;
}

int64_t areaOf(const ImageRect& r) {
    if (r.right < r.left || r.bottom < r.top) return 0;
    return static_cast<int64_t>(r.right - r.left + 1) * (r.bottom - r.top + 1);
}

ImageRect bandRect(const ImageRect& rect, int top, int bottom) {
    return {rect.left, static_cast<int16_t>(top), rect.right, static_cast<int16_t>(bottom)};
}

// The line count of one walk; the band bookkeeping between its rows.
struct LineWalk {
    const ImageRect& rect;
    unsigned char** rows;
    TextLines result;
    // `band` counts sampled rows, two image rows apart, while `bandStart` is an image row.
    int band = 0, bandStart = 0;
    // `mean` stays 0 until a line is confirmed, so the first band passes the tests relative to it.
    int total = 0, mean = 0;

    void confirm(int length, bool longBand) {
        ++result.lines;
        total += length;
        mean = total / result.lines;
        if (longBand && length >= kLongBandRows) ++result.oversize;
    }

    // At the first non-text row after a band.
    void closeBand(int row) {
        // Once two lines are known, a band over four times their mean is dropped without counting
        // as oversize: with a mean of 20, 81 rows or more.
        if (result.lines > 1 && band > 4 * mean) band = 0;
        if (band > kMinBandRows && 2 * band > mean) {
            if (band >= kOversizeBandRows) {
                ++result.oversize;
            } else if (SKW_IsTextBand(rows, bandRect(rect, bandStart, row))) {
                // The long test uses the mean before this band joins it. With a mean of 40, a band
                // of 61 rows counts both as a line and as oversize; one of 60 is only a line.
                confirm(band, 2 * band > 3 * mean);
            }
        }
        band = 0;
    }

    // Handles a band that reaches the rectangle's bottom, where no gap row closed it. It is not
    // compared with the mean, and 50 rows or more count as oversize whether or not they look like
    // text.
    void finish() {
        if (band > kMinBandRows && band < kOversizeBandRows && SKW_IsTextBand(rows, bandRect(rect, bandStart, rect.bottom))) {
            ++result.lines;
            total += band;
        }
        if (band >= kLongBandRows) ++result.oversize;
    }
};

}  // namespace

bool SKW_IsTextBand(unsigned char** rows, const ImageRect& rect) {
    if (!rows || rect.right < rect.left || rect.bottom < rect.top) return false;
    int64_t total = 0, strokes = 0, strokePixels = 0;
    for (int y = rect.top; y <= rect.bottom; y += 2) {
        int run = 0;
        for (int x = rect.left; x <= rect.right; ++x) {
            const unsigned char byte = rows[y][x];
            // A blank byte may be skipped only when no run is open; otherwise its zero bits must
            // end the run that came from the byte before.
            if (byte == 0 && run == 0) continue;
            for (int b = 0; b < 8; ++b) {
                if (byte & (0x80 >> b)) {
                    ++run;
                    continue;
                }
                if (run == 0) continue;
                total += run;
                if (run < kStrokeRunPixels) {
                    ++strokes;
                    strokePixels += run;
                }
                run = 0;
            }
        }
    }
    // Short runs must average at most 16 pixels; longer runs weigh only in `total`.
    if (strokes < 1 || strokePixels > 16 * strokes) return false;
    const int64_t rowsOfBand = rect.bottom - rect.top + 1, cols = rect.right - rect.left + 1;
    // Ink may fill about 80% of the sampled pixels. For 20 rows of 10 bytes, 800 pixels are
    // sampled and the limit is 200 * 16 / 5 = 640.
    return total * 5 <= rowsOfBand * cols * 16;
}

std::optional<TextLines> SKW_CountTextLines(unsigned char** rows, const ImageRect& rect) {
    const int cols = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
    if (!rows || cols < 1 || height < 1) return std::nullopt;
    // Below 110 byte columns the floor of 10 applies, so a text row needs at least 11 inked bytes.
    const int textRowBytes = std::max(cols / 10, 10);
    LineWalk walk{rect, rows, TextLines{}};
    int64_t ink = 0;
    bool inGap = false;
    for (int y = rect.top; y < rect.bottom; y += 2) {
        const int inked = inkedBytes(rows[y], rect.left, rect.right - 1);
        ink += inked;
        if (inked > textRowBytes) {
            if (walk.band++ == 0) walk.bandStart = y;
            // Text rows enter the ink sum twice and other rows once, so `inkPercent` is a weighted
            // figure for ranking regions rather than plain coverage.
            ink += inked;
            inGap = false;
        } else if (!inGap) {
            walk.closeBand(y);
            inGap = true;
        }
    }
    walk.finish();
    walk.result.inkPercent = static_cast<int>(ink * 100 / (static_cast<int64_t>(cols) * height));
    return walk.result;
}

// Only leaf blocks are measured. `best` is carried through the recursion, so its starting value
// sets what the first leaf has to beat.
void SKW_FindTextRegion(unsigned char** rows, const LytBlock* block, int minWidth, TextRegion& best) {
    if (!rows || !block) return;
    if (block->childCount > 0 && block->children) {
        for (int i = 0; i < block->childCount; ++i) SKW_FindTextRegion(rows, block->children[i], minWidth, best);
        return;
    }
    if (block->w <= minWidth) return;
    const ImageRect r{block->x, block->y, static_cast<int16_t>(block->x + block->w - 1),
                      static_cast<int16_t>(block->y + block->h - 1)};
    const std::optional<TextLines> found = SKW_CountTextLines(rows, r);
    if (!found) return;
    const TextLines& c = *found;
    // More lines win, then fewer oversize bands; on a full tie a larger area wins if its ink share
    // is no lower.
    if (c.lines > best.count.lines || (c.lines == best.count.lines && c.oversize < best.count.oversize)) {
        best = {r, c};
    } else if (c.lines == best.count.lines && c.oversize == best.count.oversize && areaOf(r) > areaOf(best.rect) &&
               c.inkPercent >= best.count.inkPercent) {
        best.rect = r;
        best.count.inkPercent = c.inkPercent;
    }
}

int SKW_TrimDarkBorders(unsigned char** rows, ImageRect& rect) {
    if (!rows) return 0;
    int left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
    const auto rowBits = [&](int y) {
        return static_cast<int>(MEM_CountBits(rows[y] + left, right - left + 1));
    };
    // Two bits per byte column is a quarter of the row's pixels: 80 of 320 for 40 bytes.
    const int darkRow = 2 * (right - left + 1);
    while (top <= bottom && rowBits(top) >= darkRow) ++top;
    while (bottom >= top && rowBits(bottom) >= darkRow) --bottom;
    const auto columnBytes = [&](int x) {
        int bytes = 0;
        for (int y = top; y <= bottom; ++y)
            if (rows[y][x]) ++bytes;
        return bytes;
    };
    // Taken after the rows are trimmed, so dark top and bottom edges don't count against the
    // columns. With fewer than 4 rows left it is 0: every column is trimmed and the rectangle
    // comes back empty, still with result 1.
    const int darkColumn = (bottom - top + 1) / 4;
    while (left <= right && columnBytes(left) >= darkColumn) ++left;
    while (right >= left && columnBytes(right) >= darkColumn) --right;
    rect = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
    return 1;
}

}  // namespace qx
