// Italic correction of a text line before it is read: the line is copied into an image
// of its own, its slant is estimated from how long its vertical strokes become under
// trial shears, and the rows are shifted so that the strokes stand upright. A second,
// search-based shear over run lists is kept beside it.
#include "block/italic.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/clocks.h"
#include "base/memory.h"
#include "block/node_recognition.h"
#include "engine/options.h"
#include "g2b/preprocess_line_regions.h"
#include "block/script_languages.h"
#include "image/block_tree.h"

namespace qx {
namespace {

bool inkAt(const TMastImage& image, int x, int y) { return image.rows[y][x] != 0; }

Clock* italicClock = nullptr;

// ---- slant estimate ------------------------------------------------------------------

// Vertical runs in pixels: a long one is a stem, a medium one a short stroke.
constexpr int kLongRun = 12;
constexpr int kMediumRun = 3;

// The counts of one profile column.
struct ColumnRuns {
    int ink = 0;
    int run = 0;
    int longSum = 0;
    int longCount = 0;
    int mediumCount = 0;

    void pixel(bool set, bool countMedium) {
        if (set) {
            ++ink;
            ++run;
        } else if (run > 0) {
            end(countMedium);
        }
    }
    void end(bool countMedium) {
        if (run > kLongRun) {
            longSum += run;
            ++longCount;
        } else if (countMedium && run > kMediumRun) {
            ++mediumCount;
        }
        run = 0;
    }
    // Ink plus the mean stem length: long upright stems raise a column far above the rest.
    int profile() const { return ink + (longCount ? longSum / longCount : 1); }
};

struct Region {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// Every second column, read straight down.
std::vector<ColumnRuns> uprightRuns(const TMastImage& line, const Region& r) {
    std::vector<ColumnRuns> columns(static_cast<size_t>(r.width()));
    for (int y = r.y0; y <= r.y1; ++y)
        for (int c = 0; c < r.width(); c += 2) columns[c].pixel(inkAt(line, r.x0 + c, y), true);
    for (int c = 0; c < r.width(); c += 2) columns[c].end(true);
    return columns;
}

// Every second column read along a slant of class k: the reading column moves one to
// the left after every k + 1 rows.
std::vector<ColumnRuns> slantedRuns(const TMastImage& line, const Region& r, int k) {
    const int W = r.width();
    std::vector<ColumnRuns> columns(static_cast<size_t>(W));
    int shift = 0;
    for (int y = r.y0, row = 0; y <= r.y1; ++y, ++row) {
        if (row > 0 && row % (k + 1) == 0) shift = std::min(shift + 1, W);
        for (int c = shift + (shift & 1); c < W; c += 2) columns[c].pixel(inkAt(line, r.x0 + c - shift, y), false);
    }
    for (int c = shift + (shift & 1); c < W; c += 2) columns[c].end(false);
    return columns;
}

int64_t profileSum(const std::vector<ColumnRuns>& columns) {
    int64_t sum = 0;
    for (size_t c = 0; c < columns.size(); c += 2) sum += columns[c].profile();
    return sum;
}

// Spread of the profile over all columns (the columns between samples count as 0).
int64_t variance(const std::vector<ColumnRuns>& columns, int64_t mean) {
    int64_t sum = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        const int64_t value = c % 2 == 0 ? columns[c].profile() : 0;
        sum += (value - mean) * (value - mean);
    }
    return sum;
}

// Many upright stems over two thirds of the height: the text stands upright.
bool hasUprightStems(const std::vector<ColumnRuns>& columns, int height) {
    int inked = 0;
    int stems = 0;
    for (size_t c = 0; c < columns.size(); c += 2) {
        if (columns[c].ink == 0) continue;
        ++inked;
        if (3 * columns[c].ink > 2 * height && columns[c].longCount == 1) ++stems;
    }
    return stems > inked / 10;
}

// More columns cross three or more short strokes than exactly two.
bool hasManyShortStrokes(const std::vector<ColumnRuns>& columns) {
    int three = 0;
    int two = 0;
    for (size_t c = 0; c < columns.size(); c += 2) {
        if (columns[c].mediumCount >= 3) ++three;
        else if (columns[c].mediumCount == 2) ++two;
    }
    return three > two;
}

bool columnHasInk(const TMastImage& line, int x, int y0, int yEnd) {
    for (int y = y0; y < yEnd; ++y)
        if (inkAt(line, x, y)) return true;
    return false;
}

// Short-stroke text with gaps in a fifth of its columns: a slant would be a guess.
bool isGappy(const TMastImage& line, const Region& r) {
    constexpr int kGapPercent = 19;
    int x = r.x0;
    while (x < r.x1 && !columnHasInk(line, x, r.y0, r.y1)) ++x;
    int total = 0;
    int empty = 0;
    for (; x < r.x1; ++x) {
        ++total;
        if (!columnHasInk(line, x, r.y0, r.y1)) ++empty;
    }
    return total > 0 && 100 * empty / total >= kGapPercent;
}

// ---- stroke density ------------------------------------------------------------------

// Each nonzero inner entry takes the median of itself and its neighbours; nonzero end
// entries take the new value of their neighbour.
void smoothByMedian(int32_t* runs, int w) {
    const std::vector<int32_t> original(runs, runs + w);
    for (int i = 1; i + 1 < w; ++i) {
        if (original[i] == 0) continue;
        int32_t three[] = {original[i - 1], original[i], original[i + 1]};
        std::sort(three, three + 3);
        runs[i] = three[1];
    }
    if (runs[0] != 0) runs[0] = runs[1];
    if (runs[w - 1] != 0) runs[w - 1] = runs[w - 2];
}

// Sixteen columns a step with SSE2, which every x86-64 processor has: the pixels become
// bytes of 1 for ink and 0 for clear, which are widened to the counts' 32 bits and added.
#if defined(__SSE2__)
namespace sse2 {

constexpr int kColumns = 16;

// Adds sixteen bytes of 0 or 1 to the sixteen 32-bit counts from `counts` on.
void addColumnBytes(int32_t* counts, __m128i bytes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    const __m128i words[] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                             _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
    for (int k = 0; k < 4; ++k) {
        auto* at = reinterpret_cast<__m128i*>(counts + 4 * k);
        _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), words[k]));
    }
}

__m128i clearMask(const unsigned char* pixels) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), _mm_setzero_si128());
}

// The columns after the last whole step are left to the plain form; the first of them
// is returned.
int countColumnRuns(const unsigned char* row, const unsigned char* above, int w, int32_t* inkCounts,
                    int32_t* runCounts) {
    const __m128i one = _mm_set1_epi8(1);
    int c = 0;
    for (; c + kColumns <= w; c += kColumns) {
        const __m128i ink = _mm_andnot_si128(clearMask(row + c), one);
        const __m128i starts = above ? _mm_and_si128(ink, clearMask(above + c)) : ink;
        addColumnBytes(inkCounts + c, ink);
        addColumnBytes(runCounts + c, starts);
    }
    return c;
}

}  // namespace sse2
#endif

// ---- run lists -----------------------------------------------------------------------

// A row's shift for the offset d at the top, falling evenly to 0 at the bottom (fixed
// point with 20 fraction bits, as the shear applies it).
constexpr int kFractionBits = 20;

int64_t shearStep(int offset, int rows) { return rows > 0 ? (static_cast<int64_t>(offset) << kFractionBits) / rows : 0; }

int rowShift(int offset, int64_t step, int row) {
    const int64_t accumulator = (static_cast<int64_t>(offset) << kFractionBits) - row * step;
    return static_cast<int>(accumulator / (int64_t{1} << kFractionBits));
}

// 2^30 minus the sum of squared vertical run lengths after shifting every row; the
// lower, the more upright the strokes.
int64_t shearScore(const RunRow* head, int offset, int rows, int x0, int x1) {
    const int reach = std::abs(offset) + 1;
    const int firstColumn = x0 - reach;
    const size_t columns = static_cast<size_t>(x1 - x0 + 1 + 2 * reach);
    std::vector<int> lastRow(columns, -2);
    std::vector<int64_t> length(columns, 0);
    int64_t sum = 0;
    const int64_t step = shearStep(offset, rows);
    for (const RunRow* row = head ? head->next : nullptr; row; row = row->next) {
        const int shift = rowShift(offset, step, row->row);
        for (const RunPixel* pixel = row->first; pixel; pixel = pixel->next) {
            const int column = pixel->column - shift - firstColumn;
            if (column < 0 || column >= static_cast<int>(columns)) continue;
            if (row->row - lastRow[column] < 2) {
                ++length[column];
            } else {
                sum += length[column] * length[column];
                length[column] = 1;
            }
            lastRow[column] = row->row;
        }
    }
    for (int64_t run : length) sum += run * run;
    return (int64_t{1} << 30) - sum;
}

void freePixels(RunPixel* pixel) {
    while (pixel) {
        RunPixel* next = pixel->next;
        MEM_Free(pixel);
        pixel = next;
    }
}

}  // namespace

void ITL_CountColumnRunsPlain(const unsigned char* row, const unsigned char* above, int from, int w,
                              int32_t* inkCounts, int32_t* runCounts) {
    for (int c = from; c < w; ++c) {
        if (!row[c]) continue;
        ++inkCounts[c];
        if (!above || !above[c]) ++runCounts[c];
    }
}

void ITL_CountColumnRuns(const unsigned char* row, const unsigned char* above, int w, int32_t* inkCounts,
                         int32_t* runCounts) {
    int from = 0;
#if defined(__SSE2__)
    from = sse2::countColumnRuns(row, above, w, inkCounts, runCounts);
#endif
    ITL_CountColumnRunsPlain(row, above, from, w, inkCounts, runCounts);
}

// ---- stroke record -------------------------------------------------------------------

StrokeRecord* ITL_NewStrokeRecord(int x, int y, int w, int h) {
    if (w < 1) return nullptr;
    auto* record = MEM_New<StrokeRecord>();
    if (!record) return nullptr;
    record->x = static_cast<int16_t>(x);
    record->y = static_cast<int16_t>(y);
    record->w = static_cast<int16_t>(w);
    record->h = static_cast<int16_t>(h);
    record->inkCounts = MEM_New<int32_t>(w);
    record->runCounts = MEM_New<int32_t>(w);
    if (!record->inkCounts || !record->runCounts) ITL_FreeStrokeRecord(&record);
    return record;
}

void ITL_FreeStrokeRecord(StrokeRecord** record) {
    if (!record || !*record) return;
    MEM_Free((*record)->inkCounts);
    MEM_Free((*record)->runCounts);
    MEM_FreeAndNull(*record);
}

int ITL_IsDenseStrokeLine(const TMastImage* image, int x0, int y0, int x1, int y1) {
    constexpr int kDenseStatistic = 2500;
    constexpr int kMaxRunsPerColumn = 10;
    if (!image || !image->rows || x1 < x0 || y1 < y0) return 0;
    StrokeRecord* record = ITL_NewStrokeRecord(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    if (!record) return 0;
    const int w = record->w;
    // The counts are sums, so the rows are read one after another, each along its bytes.
    ITL_CountColumnRuns(image->rows[y0] + x0, nullptr, w, record->inkCounts, record->runCounts);
    for (int y = y0 + 1; y <= y1; ++y)
        ITL_CountColumnRuns(image->rows[y] + x0, image->rows[y - 1] + x0, w, record->inkCounts, record->runCounts);
    if (w >= 3) smoothByMedian(record->runCounts, w);
    int64_t cubes = 0;
    int entries = 0;
    for (int c = 0; c < w; ++c) {
        const int64_t runs = record->runCounts[c];
        if (runs == 0) continue;
        ++entries;
        cubes += runs * runs * runs;
        record->maxRuns = std::max<int32_t>(record->maxRuns, static_cast<int32_t>(runs));
    }
    record->statistic = entries ? static_cast<int32_t>(std::min<int64_t>(100 * cubes / entries, INT32_MAX)) : 0;
    const int dense = record->statistic > kDenseStatistic && record->maxRuns <= kMaxRunsPerColumn;
    ITL_FreeStrokeRecord(&record);
    return dense;
}

int ITL_EstimateSlant(const TMastImage* line, int x0, int y0, int x1, int y1, int, int latin) {
    if (!line || !line->rows || x1 < x0 || y1 < y0) return 0;
    const Region r{x0, y0, x1, y1};
    const int W = r.width();
    const int Hh = r.height();

    const std::vector<ColumnRuns> upright = uprightRuns(*line, r);
    if (hasUprightStems(upright, Hh)) return 0;
    const bool manyShortStrokes = hasManyShortStrokes(upright);

    const int64_t uprightMean = profileSum(upright) / W;
    int64_t variances[kSlantClasses];
    variances[0] = variance(upright, uprightMean);
    for (int k = 1; k < kSlantClasses; ++k) {
        const std::vector<ColumnRuns> slanted = slantedRuns(*line, r, k);
        // A region at least k + 1 times as high as wide leaves no columns to average.
        const int sampled = std::max(W - Hh / (k + 1), 1);
        variances[k] = variance(slanted, profileSum(slanted) / sampled);
        if (variances[k] < variances[0] / 2) return 0;
    }
    // Upright reading wins a near tie outside Latin text.
    if (!latin) variances[0] = 11 * variances[0] / 10;
    int slant = 0;
    for (int k = 1; k < kSlantClasses; ++k)
        if (variances[k] > variances[slant]) slant = k;
    if (slant != 0 && manyShortStrokes && isGappy(*line, r)) slant = 0;
    return slant;
}

int ITL_ShearRows(TMastImage* line, int x0, int y0, int x1, int y1, int slant) {
    if (!line || !line->rows || slant <= 0 || x1 < x0 || y1 < y0) return 0;
    const int Hh = y1 - y0 + 1;
    if (slant < kSlantClasses) {
        const int k = slant;
        const int right = std::min(x1 + Hh / (2 * k), line->width - 1);
        for (int y = y0, row = 0; y <= y1; ++y, ++row) {
            unsigned char* pixels = line->rows[y];
            pixels[x0] = 0;
            const int shift = std::min(row / (k + 1), right - x0);
            const int moved = right - shift - x0;  // columns x0 + 1 .. right - shift
            if (shift == 0) continue;
            if (moved > 0) std::memmove(pixels + x0 + 1 + shift, pixels + x0 + 1, static_cast<size_t>(moved));
            std::memset(pixels + x0 + 1, 0, static_cast<size_t>(shift));
        }
        return right;
    }
    // Classes 5 and up lean the other way and shift the rows to the left.
    const int k = slant - 4;
    const int left = std::max(x0 - Hh / (2 * k), 0);
    for (int y = y0; y <= y1; ++y) line->rows[y][x1] = 0;
    if (left > x1) return -left;
    for (int y = y0, row = 0; y <= y1; ++y, ++row) {
        unsigned char* pixels = line->rows[y];
        const int take = row / (slant - 3);
        for (int c = left; c <= x1; ++c) pixels[c] = pixels[std::min(c + take, x1)];
    }
    return -left;
}

int ITL_DeItalicStep(LytBlock* node, TMastImage* line, int, int mode, int latin) {
    if (!node || !line || !line->rows) return 0;
    const int x0 = node->x;
    const int y0 = node->y;
    const int x1 = node->x + node->w - 1;
    const int y1 = node->y + node->h - 1;
    if (x0 < 0 || y0 < 0 || x1 >= line->width || y1 >= line->height || x1 < x0 || y1 < y0) return 0;
    const int slant = ITL_EstimateSlant(line, x0, y0, x1, y1, mode, latin);
    if (mode != 0 && ITL_CheckBottomRule(line, x0, y0, x1, y1, 0) == -1) ITL_RemoveUnderline(line, x0, y0, x1, y1);
    if (slant == 0) return 0;
    node->italic = 1;
    if (ITL_IsWavyProfile(line, x0, y0, x1, y1)) return 0;
    const int emptyBefore = ITL_CountEmptyColumns(line, x0, y0, x1, y1);
    ITL_ShearRows(line, x0, y0, x1, y1, slant);
    const int emptyAfter = ITL_CountEmptyColumns(line, x0, y0, x1, y1);
    // Upright strokes leave more empty columns between characters, not fewer.
    if (emptyAfter < emptyBefore || (slant == 1 && emptyAfter - emptyBefore < emptyAfter / 10)) return -1;
    return slant;
}

int DeItalic(const TMastImage* page, TMastImage** out, LytBlock* node, const OcrOptions* options, int mode,
             int enable) {
    constexpr int kSparseDensity = 10;      // per cent of ink
    constexpr int kTallDenseDensity = 15;
    constexpr int kTallBlockRows = 45;
    if (!out || !page || !node) return 0;
    const int w = node->w;
    const int h = node->h;
    const long ink = ExtractLine(out, page, node, options, 1);
    if (ink == 0) return 0;
    if (h > 2 * w) enable = 0;

    const int language = options ? options->language : kLatinLanguage;
    const int latin = isLatinScript(language) ? 1 : 0;
    if (!latin && node->slantKnown == 0) {
        const long density = 100 * ink / (static_cast<long>(w) * h);
        const bool dense = ITL_IsDenseStrokeLine(*out, 0, 0, (*out)->width - 1, (*out)->height - 1) != 0;
        node->type = dense ? kBlockDenseChinese : 0;
        node->oneLine = density < kSparseDensity && w <= page->width / 2 && dense && w > 2 * h;
        if (density < kTallDenseDensity && dense && h >= std::max(page->height / 20, kTallBlockRows)) {
            node->slant = 0;
            return 0;
        }
    }
    int slant = 0;
    if (enable) {
        const int stepMode = node->slantKnown ? 0 : (shearsLeftward(language) ? -1 : mode);
        {
            const ScopedClock clock("DeItalic", &italicClock);
            slant = ITL_DeItalicStep(node, *out, page->width, stepMode, latin);
        }
        if (slant < 0) {
            slant = 0;
            // A fresh copy undoes the shear that made the line worse.
            if (!node->slantKnown) ExtractLine(out, page, node, options, 1);
        }
    }
    node->slant = static_cast<uint8_t>(slant);
    return slant;
}

// ---- run lists and the searched shear ------------------------------------------------

RunRow* ITL_BuildRunLists(unsigned char* const* rows, int width, int height, int columnOffset) {
    if (!rows) return nullptr;
    auto* head = MEM_New<RunRow>();
    if (!head) return nullptr;
    head->row = -1;
    RunRow* tail = head;
    for (int y = 0; y < height; ++y) {
        RunPixel* first = nullptr;
        RunPixel** link = &first;
        for (int x = 0; x < width; ++x) {
            if (!rows[y][x]) continue;
            auto* pixel = MEM_New<RunPixel>();
            if (!pixel) {
                freePixels(first);
                ITL_FreeRunLists(&head);
                return nullptr;
            }
            pixel->column = x + columnOffset;
            *link = pixel;
            link = &pixel->next;
        }
        if (!first) continue;
        auto* row = MEM_New<RunRow>();
        if (!row) {
            freePixels(first);
            ITL_FreeRunLists(&head);
            return nullptr;
        }
        row->row = y;
        row->first = first;
        tail->next = row;
        tail = row;
    }
    return head;
}

void ITL_FreeRunLists(RunRow** head) {
    if (!head) return;
    RunRow* row = *head;
    while (row) {
        RunRow* next = row->next;
        freePixels(row->first);
        MEM_Free(row);
        row = next;
    }
    *head = nullptr;
}

int ITL_ShearImage(unsigned char** source, unsigned char** destination, int x0, int y0, int x1, int y1, int margin,
                   int offset) {
    if (offset == 0) return 0;
    if (!source || !destination || y1 <= y0 || x1 <= x0) return 1;
    const bool inPlace = source == destination;
    // Destination columns run from 0 to x1 + 2 margin - 1; anything shifted beyond them
    // is dropped rather than written outside the row.
    const int limit = x1 + 2 * margin;
    if (!inPlace)
        for (int y = y0; y < y1; ++y) std::memset(destination[y] + x0, 0, static_cast<size_t>(limit - x0));
    const int64_t step = shearStep(offset, y1 - y0);
    for (int y = y0, row = 0; y < y1; ++y, ++row) {
        const int shift = rowShift(offset, step, row);
        const auto move = [&](int c) {
            const unsigned char value = source[y][c];
            if (!value) return;
            if (inPlace) source[y][c] = 0;
            const int to = c - shift + margin;
            if (to >= 0 && to < limit) destination[y][to] = value;
        };
        if (offset < 0)
            for (int c = x1 - 1; c >= x0; --c) move(c);
        else
            for (int c = x0; c < x1; ++c) move(c);
    }
    return 1;
}

int ITL_DeslantBySearch(TMastImage* image, int x0, int y0, int x1, int y1) {
    if (!image || !image->rows || x1 < x0 || y1 < y0) return 0;
    const int rows = y1 - y0 + 1;
    std::vector<unsigned char*> region(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) region[i] = image->rows[y0 + i] + x0;
    RunRow* head = ITL_BuildRunLists(region.data(), x1 - x0 + 1, rows, x0);
    if (!head) return 0;

    const auto score = [&](int offset) { return shearScore(head, offset, rows, x0, x1); };
    int best = 0;
    int64_t bestScore = score(0);
    const int stride = std::max(rows / 4, 1);
    for (int direction : {1, -1}) {
        bool moved = false;
        for (int d = best + direction * stride;; d += direction * stride) {
            const int64_t s = score(d);
            if (s >= bestScore) break;
            best = d;
            bestScore = s;
            moved = true;
        }
        if (moved) break;
    }
    // Halve the interval around the best offset while it can be split.
    int lo = best - stride;
    int hi = best + stride;
    while (hi - lo > 2) {
        const int left = (lo + best) / 2;
        const int right = (best + hi) / 2;
        const int64_t leftScore = left != best ? score(left) : bestScore;
        const int64_t rightScore = right != best ? score(right) : bestScore;
        if (leftScore < bestScore && leftScore <= rightScore) {
            hi = best;
            best = left;
            bestScore = leftScore;
        } else if (rightScore < bestScore) {
            lo = best;
            best = right;
            bestScore = rightScore;
        } else {
            lo = left;
            hi = right;
        }
    }
    if (best != 0) ITL_ShearImage(image->rows, image->rows, x0, y0, x1 + 1, y1 + 1, 0, best);
    ITL_FreeRunLists(&head);
    return 1;
}

}  // namespace qx
