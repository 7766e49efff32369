// Brightness compression and top clip of the card binarisers.
#include "g2b/card_levels.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>

#include "g2b/histogram_threshold.h"

namespace qx {
namespace {

constexpr int kVectorPixels = 16;

int64_t pixelCount(const TMastImage& image) { return static_cast<int64_t>(image.width) * image.height; }

// Of two peaks of nearly equal height (within 7 %) the brighter one is the background.
struct Peak {
    int level;
    int64_t height;
};

Peak backgroundPeak(const int32_t* h) {
    Peak peak{16, 0};
    for (int v = 16; v <= 249; ++v) {
        const bool higher = h[v] >= peak.height;
        const bool nearlyAsHighLocalTop = h[v] * 100LL > peak.height * 93 && h[v] > h[v - 2] &&
                                          h[v] > h[v - 1] && h[v] > h[v + 1] && h[v] > h[v + 2];
        if (higher || nearlyAsHighLocalTop) peak = {v, h[v]};
    }
    return peak;
}

bool isLocalTop(const int32_t* h, int v) {
    return h[v] > h[v - 2] && h[v] > h[v - 1] && h[v] > h[v + 1] && h[v] > h[v + 2];
}

// The level to compress above on a card whose background peak is dark compared with
// most of the image: a brighter second peak, or the foot of the bright part; -1 for
// none.
int brightPartLevel(const int32_t* h, Peak peak, int64_t below, int64_t total) {
    const int64_t start = below + h[peak.level + 1] + h[peak.level + 2];
    int64_t acc = start;
    int level = -1;
    for (int v = peak.level + 3; v <= 253; ++v) {
        acc += h[v];
        if (isLocalTop(h, v) && h[v] * 100LL > peak.height * 55 && acc * 100 > total * 60) level = v;
    }
    if (level >= 0) return level;
    acc = start;
    for (int v = peak.level + 3; v <= 253; ++v) {
        acc += h[v];
        if (h[v] * 10LL < peak.height * 3 && acc * 100 > total * 65) return v;
    }
    return -1;
}

// On a card back whose bulk lies at the peak, a darker secondary peak pulls the level
// down toward it.
int backSidePeakLevel(const int32_t* h, Peak peak, int64_t below, int64_t total) {
    int64_t acc = below + h[peak.level - 2] - h[peak.level - 1];
    for (int v = peak.level - 3; v > peak.level / 2; --v) {
        acc -= h[v];
        if (isLocalTop(h, v) && h[v] * 100LL > peak.height * 55 && acc * 100 > total * 60)
            return acc * 100 <= total * 75 ? (v + 2 * peak.level) / 3 : v;
    }
    return peak.level;
}

unsigned char compressedLevel(unsigned char p, int level) {
    return p > level ? static_cast<unsigned char>((p + level) / 2) : p;
}

}  // namespace

// Sixteen pixels at a time: a pixel above the level (a saturating difference that is
// not 0) takes the mean with it rounded down, the rounded-up mean of the bytes less the
// odd bit of their sum.
void compressAbove(TMastImage& image, int level) {
    if (level < 0 || level > 255) {
        compressAbovePlain(image, level);
        return;
    }
    const __m128i levels = _mm_set1_epi8(static_cast<char>(level));
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    const int width = image.width, height = image.height;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.rows[y];
        int x = 0;
        for (; x + kVectorPixels <= width; x += kVectorPixels) {
            __m128i* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i p = _mm_loadu_si128(at);
            const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(p, levels), _mm_and_si128(_mm_xor_si128(p, levels), ones));
            const __m128i notAbove = _mm_cmpeq_epi8(_mm_subs_epu8(p, levels), zero);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(notAbove, p), _mm_andnot_si128(notAbove, mean)));
        }
        for (; x < width; ++x) row[x] = compressedLevel(row[x], level);
    }
}

void compressAbovePlain(TMastImage& image, int level) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.rows[y][x] = compressedLevel(image.rows[y][x], level);
}

void G2B_SmoothHistogram(int32_t* hist, int n, int k, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < n; ++i) {
            int64_t sum = 0;
            for (int j = i - k; j <= i + k; ++j)
                if (j >= 0 && j < n) sum += hist[j];
            hist[i] = static_cast<int32_t>(sum / (2 * k + 1));
        }
    }
}

void cardGrayHistogram(const TMastImage& image, int32_t* hist) {
    // Four partial counts, as a card's background repeats one level pixel after pixel
    // and a single count would wait on its own last increment.
    constexpr int kPartials = 4;
    std::array<std::array<int32_t, kLevels>, kPartials> partial{};
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = image.rows[y];
        int x = 0;
        for (; x + kPartials <= image.width; x += kPartials)
            for (int k = 0; k < kPartials; ++k) ++partial[k][row[x + k]];
        for (; x < image.width; ++x) ++partial[0][row[x]];
    }
    for (int v = 0; v < kLevels; ++v) hist[v] = partial[0][v] + partial[1][v] + partial[2][v] + partial[3][v];
    G2B_SmoothHistogram(hist, kLevels - 1, 3, 2);
}

void compressBrightLevels(TMastImage& image, const int32_t* h, int cardType) {
    const int64_t total = pixelCount(image);
    const Peak peak = backgroundPeak(h);
    int64_t above = 0;
    for (int v = peak.level + 1; v < kLevels; ++v) above += h[v];
    const int64_t below = total - above;
    // Share of the image at or below the peak under which the peak counts as dark.
    const int darkShare = cardType == kCardTypeBoxLayoutB ? 58 : cardType == kCardTypeBack ? 30 : 57;

    if (below * 100 <= darkShare * total) {
        if (below * 100 <= 25 * total) {
            compressAbove(image, peak.level);
            return;
        }
        // A level of 80 or less would darken the text itself.
        const int level = brightPartLevel(h, peak, below, total);
        if (level >= 81) compressAbove(image, level);
        return;
    }
    int level = peak.level;
    if (below * 100 >= 85 * total && cardType == kCardTypeBack) level = backSidePeakLevel(h, peak, below, total);
    compressAbove(image, level);
}

void clipBrightestLevels(TMastImage& image, const int32_t* h) {
    const int64_t total = pixelCount(image);
    int64_t cumulative = 0;
    int clip = -1;
    for (int v = kLevels - 1; v >= 1; --v) {
        cumulative += h[v];
        if (cumulative * 100 > total * 5) {
            clip = v;
            break;
        }
    }
    if (clip < 0) return;
    // The clip level is a byte (1..255), so the test is a byte minimum, which the
    // compiler takes many pixels at a time.
    const unsigned char top = static_cast<unsigned char>(clip);
    const int width = image.width, height = image.height;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.rows[y];
        for (int x = 0; x < width; ++x) row[x] = std::min(row[x], top);
    }
}

}  // namespace qx
