// Edge statistics of the card binariser: a first gradient threshold from the raw
// histogram, an edge image at that threshold cleaned of shapes that are not text, the
// sampled gradients corrected by it, and the final threshold from their percentiles.
#include "g2b/card_edge_threshold.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>

#include "g2b/component_tests.h"
#include "g2b/card_levels.h"
#include "g2b/components.h"
#include "g2b/histogram_threshold.h"
#include "g2b/percentile_scan.h"

namespace qx {
namespace {

constexpr int kMaxCardThreshold = 100;
constexpr int kRows = 0;
constexpr int kColumns = 1;
constexpr int kSolidParts = 8;

int firstEdgeThreshold(const int32_t* g, int samples) {
    const int64_t entries = 2LL * samples;
    Percentile lo{90, 100};
    const int hi = scanPercentiles(g, entries, {&lo, 1}, {95, 100});
    return std::max(gradientValley(g, lo.level) + 2, std::max(hi, 0));
}

unsigned char byteDistance(unsigned char a, unsigned char b) { return static_cast<unsigned char>(a > b ? a - b : b - a); }

unsigned char edgeMark(const unsigned char* above, const unsigned char* row, const unsigned char* below, int x,
                       unsigned char t) {
    return static_cast<unsigned char>((byteDistance(above[x], below[x]) > t) | (byteDistance(row[x - 1], row[x + 1]) > t));
}

// Sixteen pixels at a time: a byte distance is the larger of the two saturating
// differences (the other is 0), and it passes the threshold where its saturating
// difference from it is not 0.
void markEdgeSpan(const unsigned char* above, const unsigned char* row, const unsigned char* below, unsigned char* out,
                  int x, __m128i threshold) {
    auto load = [](const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto distance = [](__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); };
    const __m128i zero = _mm_setzero_si128();
    const __m128i vertical = distance(load(above + x), load(below + x));
    const __m128i horizontal = distance(load(row + x - 1), load(row + x + 1));
    const __m128i neither = _mm_and_si128(_mm_cmpeq_epi8(_mm_subs_epu8(vertical, threshold), zero),
                                          _mm_cmpeq_epi8(_mm_subs_epu8(horizontal, threshold), zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_andnot_si128(neither, _mm_set1_epi8(1)));
}

}  // namespace

// The threshold is brought to a byte first (a gradient is never below 0 nor above
// 255), so the pixels compare bytes.
void markEdgeRow(const unsigned char* above, const unsigned char* row, const unsigned char* below, unsigned char* out,
                 int width, int threshold) {
    if (threshold < 0 || threshold >= 255) {
        markEdgeRowPlain(above, row, below, out, width, threshold);
        return;
    }
    const unsigned char t = static_cast<unsigned char>(threshold);
    const __m128i vectorThreshold = _mm_set1_epi8(static_cast<char>(t));
    constexpr int kVectorPixels = 16;
    int x = 1;
    // The span reads one pixel past its last, which must still be inside the row.
    for (; x + kVectorPixels <= width - 1; x += kVectorPixels) markEdgeSpan(above, row, below, out, x, vectorThreshold);
    for (; x < width - 1; ++x) out[x] = edgeMark(above, row, below, x, t);
}

void markEdgeRowPlain(const unsigned char* above, const unsigned char* row, const unsigned char* below,
                      unsigned char* out, int width, int threshold) {
    if (threshold < 0 || threshold >= 255) {
        std::fill(out + 1, out + width - 1, threshold < 0 ? 1 : 0);
        return;
    }
    const unsigned char t = static_cast<unsigned char>(threshold);
    for (int x = 1; x < width - 1; ++x) out[x] = edgeMark(above, row, below, x, t);
}

namespace {

// The border rows and columns have no pixel on one side and are never edges.
void markEdges(const TMastImage& image, TMastImage& edges, int threshold) {
    const int w = image.width, h = image.height;
    for (int y = 0; y < h; ++y) {
        unsigned char* out = edges.rows[y];
        if (y == 0 || y == h - 1 || w < 3) {
            std::fill(out, out + w, 0);
            continue;
        }
        const unsigned char* above = image.rows[y - 1];
        const unsigned char* row = image.rows[y];
        const unsigned char* below = image.rows[y + 1];
        out[0] = 0;
        markEdgeRow(above, row, below, out, w, threshold);
        out[w - 1] = 0;
    }
    IMG_SetKindByteBinary(&edges);
}

struct Percentiles {
    int p85, p98, p985, p99, p995;
};

Percentiles correctedPercentiles(const int32_t* g, int64_t entries) {
    Percentile probes[] = {{85, 100}, {98, 100}, {985, 1000}, {99, 100}};
    const int p995 = scanPercentiles(g, entries, probes, {995, 1000});
    return {probes[0].level, probes[1].level, probes[2].level, probes[3].level, std::max(p995, 0)};
}

int decideThreshold(const Percentiles& p, int u, bool cardBack, ThresholdTable table) {
    const int dd = p.p99 - p.p98;
    const bool cardFree = table == ThresholdTable::CardFree;
    // A narrow top of the histogram: the back of the card (every card without card rules).
    if (dd < 6 && (cardBack || cardFree)) return u > p.p99 ? (p.p99 + u) >> 1 : p.p99;
    // A clean image with few strong gradients.
    if (p.p98 <= 12 && p.p99 <= 17) return p.p99 + 2;
    if (p.p98 <= 14 && p.p99 >= 19) return u > p.p99 ? (p.p99 + u) >> 1 : p.p99 + 1;
    if (u < p.p98) return p.p985;
    if (u >= p.p99) return cardBack && !cardFree ? u + 1 : p.p99 + 1;
    if (cardBack && !cardFree) return p.p99;
    return u > dd / 2 - 1 + p.p98 ? p.p99 : p.p985;
}

}  // namespace

int G2B_FilterEdgeComponents(TMastImage* edges) {
    if (!edges || !edges->rows) return 0;
    const int W = edges->width, H = edges->height;
    ComponentList* list = SEG_ExtractComponents(edges->rows, W, H, 1);
    if (!list) return 0;

    // The typical character: a box between 0.7 and 2 times as high as wide.
    int64_t sumH = 0, sumW = 0, n = 0;
    for (const ComponentEntry& e : list->entries) {
        const int h = e.height, w = e.width;
        if (h >= 11 && w >= 9 && 8 * h < H && 8 * w < W && 7 * w < 10 * h && 10 * h < 20 * w) {
            sumH += h;
            sumW += w;
            ++n;
        }
    }
    if (n == 0) {
        SEG_FreeComponents(list);
        return 1;
    }
    const int avgH = static_cast<int>(sumH / n), avgW = static_cast<int>(sumW / n);
    auto fillAbove = [](const ComponentEntry& e, int percent) {
        return static_cast<int64_t>(e.count) * 100 > static_cast<int64_t>(percent) * e.width * e.height;
    };

    // The text box: where the character-sized, moderately filled components lie.
    int boxLeft = W - 1, boxRight = 0, boxTop = H - 1, boxBottom = 0;
    for (const ComponentEntry& e : list->entries) {
        const int h = e.height, w = e.width;
        if (10 * h < 35 * w && 2 * h > avgH && h < 2 * avgH && fillAbove(e, 20) &&
            static_cast<int64_t>(e.count) * 100 < 80LL * w * h) {
            boxLeft = std::min<int>(boxLeft, e.x0);
            boxRight = std::max<int>(boxRight, e.x1);
            boxTop = std::min<int>(boxTop, e.y0);
            boxBottom = std::max<int>(boxBottom, e.y1);
        }
    }
    auto solid = [](const ComponentEntry& e, int axis) { return IMG_HistThresholdCheck(&e, axis, kSolidParts) == 1; };
    auto notText = [&](const ComponentEntry& e) {
        const int h = e.height, w = e.width;
        const bool outsideTextBox = e.x1 + 3 < boxLeft || e.x0 - 3 > boxRight || e.y1 + 3 < boxTop || e.y0 - 3 > boxBottom;
        if (outsideTextBox) return true;
        const bool oversized = (h > 2.2 * avgH && w > 2.2 * avgW) || h > 3.7 * avgH || w > 4.0 * avgW;
        if (oversized) return true;
        if (2 * h > avgH && 2 * w > avgW && fillAbove(e, 80) && (solid(e, kRows) || solid(e, kColumns))) return true;
        if (10 * h > 16 * avgH && 10 * w > 15 * avgW && (solid(e, kRows) || solid(e, kColumns)) && fillAbove(e, 30))
            return true;
        if (h > avgH && w > avgW && fillAbove(e, 85)) return true;
        return e.count < 10;
    };
    for (ComponentEntry& e : list->entries)
        if (!e.removed && notText(e)) SEG_EraseComponent(&e, edges->rows);
    SEG_FreeComponents(list);
    return 1;
}

int edgeStatisticsThreshold(const TMastImage& image, TMastImage& edges, ThresholdGrid& grid, int samples,
                            int cardType, ThresholdTable table) {
    int32_t* g = grid.histogram();
    const int first = firstEdgeThreshold(g, samples);
    markEdges(image, edges, first);
    G2B_FilterEdgeComponents(&edges);

    // A strong gradient with no text edge under it leaves the statistics; a sample whose
    // larger gradient is exactly the threshold goes too, since its edge needs more.
    int64_t entries = 2LL * samples;
    grid.forEachSample(image, [&](int x, int y, int, int, int dv, int dh) {
        if ((dv >= first || dh >= first) && edges.rows[y][x] == 0) {
            --g[dv];
            --g[dh];
            entries -= 2;
        }
    });

    const Percentiles p = correctedPercentiles(g, entries);
    const int valley = gradientValley(g, p.p85);
    int u = valley + 4 > p.p995 + 5 ? p.p99 : valley + 4;
    const int split = G2B_HistSplitLevel(g, p.p85);
    if (split <= p.p995 + 5) u = (split + u + 1) / 2;
    const bool cardBack = cardType == kCardTypeBack;
    return std::min(decideThreshold(p, u, cardBack, table), kMaxCardThreshold);
}

}  // namespace qx
