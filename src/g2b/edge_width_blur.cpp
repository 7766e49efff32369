// Edge-width blur test. A map cell (r, c) stands for the image point ((r + 1) k,
// (c + 1) k), and the ramp walk starts there: from any other point of the grid the walk
// would begin on the flat beside the edge and measure nothing.
#include "g2b/edge_width_blur.h"

#include <algorithm>
#include <cstdlib>

#include "base/clocks.h"
#include "base/memory.h"
#include "image/image_record.h"

namespace qx {
namespace {

// Strips whose map threshold is below this hold too little contrast to be measured.
constexpr int kWeakThreshold = 601;
// A mean threshold below this means the image has hardly any edges: blurred.
constexpr int kFlatImage = 1000;
// What an isolated edge of a map must not have within this many cells on its line.
constexpr int kIsolation = 2;

// A line of pixels the ramp walk follows: a row (across) or a column (down).
struct RampLine {
    const TMastImage& image;
    bool down;
    int fixed;  // the row of a row walk, the column of a column walk
    int P(int pos) const {
        const int h = image.height - 2, w = image.width - 2;
        return down ? IMG_SampleSmoothed(image.rows, pos, fixed, kFetchRaw, h, w)
                    : IMG_SampleSmoothed(image.rows, fixed, pos, kFetchRaw, h, w);
    }
};

int signOf(int v) { return (v > 0) - (v < 0); }

// The end of the monotone ramp through pos in direction dir (-1 or +1); first or last
// when the walk runs into them.
int rampEnd(const RampLine& line, int pos, int dir, int first, int last) {
    int trend = 0;
    for (;;) {
        if (dir < 0 ? pos <= first : pos >= last) return dir < 0 ? first : last;
        const int step = signOf(line.P(pos + dir) - line.P(pos));
        if (step == 0 || (trend != 0 && step != trend)) return pos;
        trend = step;
        pos += dir;
    }
}

struct WidthSum {
    long sum = 0;
    long count = 0;
};

// Walks both ways from pos; the width counts only when both ends lie inside and apart
// from pos.
void measureRamp(const RampLine& line, int pos, int last, WidthSum& acc) {
    const int start = rampEnd(line, pos, -1, 1, last);
    const int end = rampEnd(line, pos, +1, 1, last);
    if (end == last || start == 1 || start == pos || end == pos) return;
    acc.sum += std::abs(end - start);
    ++acc.count;
}

struct Margins {
    int height, width, border;
    bool inside(int y, int x) const {
        const bool rows = height / border + 1 < y && y < (height - 2) - height / border - 2;
        const bool cols = width / border + 1 < x && x < (width - 2) - width / border - 2;
        return rows && cols;
    }
};

void finish(const WidthSum& acc, const EdgeMap& map, EdgeWidth& out) {
    if (acc.count == 0) return;
    out.width = static_cast<int32_t>(acc.sum * 1000 / acc.count);
    out.threshold = map.threshold;
}

using StripMapBuilder = EdgeMap* (*)(const TMastImage*, int, int, int);
using StripWidth = int (*)(const TMastImage*, const EdgeMap*, int, int, int, EdgeWidth*);

int stripWidth(const TMastImage* strip, StripResults results, int index, StripMapBuilder build, StripWidth measure) {
    if (!strip || !results || index < 0 || index >= kBlurStrips) return -1;
    const int k = EDG_GridStep(strip->width, strip->height);
    EdgeMap* map = build(strip, k, kNoBorder, kFetchRaw);
    if (!map) return -1;
    EdgeWidth result{0, 0};
    measure(strip, map, k, kNoBorder, 1, &result);
    EDG_FreeMap(map);
    results[0][index] = result.width;
    results[1][index] = result.threshold;
    return result.threshold == -1 ? -1 : 1;
}

}  // namespace

int EDG_EdgeWidthH(const TMastImage* image, const EdgeMap* map, int k, int border, int /*unused*/, EdgeWidth* out) {
    if (!out) return 0;
    *out = {0, 0};
    if (!image || !image->rows || !map || k <= 0 || border <= 0) return 1;
    const int H = image->height, W = image->width;
    if ((H - 2) / k < 2) return 1;
    const Margins margins{H, W, border};
    WidthSum acc;
    for (int r = 1; r < (H - 2) / k; ++r)
        for (int c = 1; c < (W - 2) / k; ++c) {
            const int y = (r + 1) * k, x = (c + 1) * k;
            if (!margins.inside(y, x) || !EDG_TestByte(map->image, r, c)) continue;
            bool isolated = true;
            for (int d = -kIsolation; d <= kIsolation; ++d)
                if (d != 0 && EDG_TestByte(map->image, r, c + d)) isolated = false;
            if (isolated) measureRamp({*image, false, y}, x, W - 2, acc);
        }
    finish(acc, *map, *out);
    return 1;
}

int EDG_EdgeWidthV(const TMastImage* image, const EdgeMap* map, int k, int border, int /*unused*/, EdgeWidth* out) {
    if (!out) return 0;
    *out = {0, 0};
    if (!image || !image->rows || !map || k <= 0 || border <= 0) return 1;
    const int H = image->height, W = image->width;
    if ((W - 2) / k < 1) return 1;
    const Margins margins{H, W, border};
    WidthSum acc;
    for (int c = 1; c <= (W - 2) / k; ++c)
        for (int r = 1; r <= (H - 2) / k; ++r) {
            const int y = (r + 1) * k, x = (c + 1) * k;
            if (!margins.inside(y, x) || !EDG_TestBit(map, r, c)) continue;
            bool isolated = true;
            for (int d = -kIsolation; d <= kIsolation; ++d)
                if (d != 0 && EDG_TestBit(map, r + d, c)) isolated = false;
            if (isolated) measureRamp({*image, true, x}, y, H - 2, acc);
        }
    finish(acc, *map, *out);
    return 1;
}

int EDG_StripWidthGx(const TMastImage* strip, StripResults results, int index) {
    return stripWidth(strip, results, index, IMG_EdgeMapGxBytes, EDG_EdgeWidthH);
}

int EDG_StripWidthGy(const TMastImage* strip, StripResults results, int index) {
    return stripWidth(strip, results, index, IMG_EdgeMapGyWide, EDG_EdgeWidthV);
}

int Blur_Detect(const TMastImage* strip, StripResults results, int index) {
    static Clock* clock = nullptr;
    CLK_Start(nullptr, "Blur_Detect", &clock);
    const int result = EDG_StripWidthGx(strip, results, index);
    CLK_Stop(clock);
    return result;
}

int EDG_BlurVerdict(StripResults results, int width, int height, int n, int32_t* meanWidth) {
    if (!results || n < 1) return kEdgesBlurred;
    const int64_t ref = (static_cast<int64_t>(std::max(width, height)) + 150) * 5;
    int64_t thresholdSum = 0;
    for (int i = 0; i < n; ++i) thresholdSum += results[1][i];
    const int64_t mT = thresholdSum / n;
    if (mT < kFlatImage) return kEdgesBlurred;

    int64_t widthSum = 0, counted = 0;
    for (int i = n / 8; i <= n - n / 8 - 1; ++i) {
        const int32_t t = results[1][i];
        if (t >= mT / 2 + mT / 4 && t >= kWeakThreshold) {
            widthSum += results[0][i];
            ++counted;
        }
    }
    const int64_t mw = counted ? widthSum / counted : 2 * ref;
    if (meanWidth) *meanWidth = static_cast<int32_t>(mw);

    const int64_t lo = ref * 75 / 100;
    const int64_t tol = ref / 50;
    if (std::llabs(mw - lo) < tol) return mw * mw / mT >= 5000 ? kEdgesInBetween : kEdgesSharp;
    if (std::llabs(mw - ref) >= tol) {
        if (mw < lo) return kEdgesSharp;
        return mw < ref ? kEdgesInBetween : kEdgesBlurred;
    }
    return mw * mw / mT < 15000 ? kEdgesInBetween : kEdgesBlurred;
}

int EDG_IsBlurred(const TMastImage* image) {
    if (!image) return -1;
    if (!image->rows) return 0;
    const int s = image->height / kBlurStrips;
    int32_t** results = MEM_NewMatrix<int32_t>(kBlurStrips, 2, 0);
    TMastImage* strip = nullptr;
    if (!results || s < 1 || !IMG_Create(&strip, image->width, s, QX_IMAGE_GRAY, 0, nullptr)) {
        MEM_FreeMatrix(results, kBlurStrips, 2, 0);
        return 0;
    }
    strip->xRes = image->xRes;
    strip->yRes = image->yRes;
    bool measured = true;
    for (int i = 0; i < kBlurStrips && measured; ++i) {
        for (int y = 0; y < s; ++y)
            std::copy(image->rows[i * s + y], image->rows[i * s + y] + image->width, strip->rows[y]);
        measured = Blur_Detect(strip, results, i) != -1;
    }
    const int verdict = measured ? EDG_BlurVerdict(results, image->width, image->height, kBlurStrips, nullptr) : -1;
    IMG_Free(&strip);
    MEM_FreeMatrix(results, kBlurStrips, 2, 0);
    return verdict == kEdgesBlurred ? 1 : 0;
}

}  // namespace qx
