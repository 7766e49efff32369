// The blur measure. The distribution of local gradients in each quarter of the image
// gives four gradient thresholds; low ones mean blur. Otherwise the image is binarised,
// its character-like components found, and the gray edges inside the characters of
// the text area examined: too many weak, soft, flat or solid characters mean blur, and
// too few characters, oversized shapes or many long bars mean a shaken camera.
#include "g2b/blur_measure.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "g2b/component_tests.h"
#include "base/log.h"
#include "g2b/components.h"
#include "g2b/percentile_scan.h"
#include "g2b/quick_threshold.h"
#include "g2b/work_array.h"
#include "image/image_crop.h"
#include "image/image_scale.h"
#include "image/kind_convert.h"

namespace qx {
namespace {

constexpr int kQuarters = 4;
constexpr int kLevels = 256;
constexpr int kRows = 0;
constexpr int kColumns = 1;
constexpr int kSolidParts = 8;
constexpr int kReportedRate = 50;
constexpr int kRateShown = 75;  // rates above this are reported

// Per-component marks kept in ComponentEntry::mark.
enum BlurMark : uint8_t { kUnmarked = 0, kCharacterLike = 1, kUsualSize = 2, kInTextArea = 3, kSolidBlob = 4 };

struct Outcome {
    int verdict;
    int rate;
};

int clampRate(int64_t rate) { return static_cast<int>(std::clamp<int64_t>(rate, 50, 100)); }

// The images the measure looks at: the gray work copy and a byte raster of its
// binary form (1 = ink), which may be the work copy itself.
struct BlurImages {
    ImagePtr work;
    ImagePtr raster;
    bool binaryIsWork = false;
    int scale = 1;  // the factor a small image was enlarged by
    TMastImage& binary() { return binaryIsWork ? *work : *raster; }
};

// A byte raster of the caller's binary image: set bits of a packed image, nonzero bytes
// of a byte-binary one and every value but 255 of a gray 0/255 one are ink.
ImagePtr rasterOf(const TMastImage& binary) {
    ImagePtr raster(IMG_NewFilled(binary.width, binary.height, 0));
    if (!raster) return raster;
    for (int y = 0; y < binary.height; ++y) {
        unsigned char* out = raster->rows[y];
        for (int x = 0; x < binary.width; ++x) {
            if (IMG_IsPacked(&binary))
                out[x] = IMG_PackedPixel(binary, x, y);
            else if (IMG_IsByteBinary(&binary))
                out[x] = binary.rows[y][x] != 0;
            else
                out[x] = binary.rows[y][x] != 255;
        }
    }
    return raster;
}

// The quick binariser's 0/255 result read as a raster in place.
void toRaster(TMastImage& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.rows[y][x] = image.rows[y][x] != 255;
    IMG_SetKindByteBinary(&image);
}

// Images outside 950..1800 pixels on their longer side are brought to 1280 before
// they are binarised.
bool binariseOwnCopy(BlurImages& images) {
    TMastImage& work = *images.work;
    const int longer = std::max(work.width, work.height);
    if (longer < 950 || longer > 1800) {
        const int percent = 128000 / longer;
        IMG_ScalePercent(&work, percent);
        if (longer < 650 && percent >= 200) images.scale = percent / 100;
    }
    images.raster.reset(IMG_Crop(&work, nullptr));
    if (!images.raster || !images.raster->rows) return false;
    if (G2B_BinarizeQuick(images.raster.get(), 98, 0) != 1) return false;
    toRaster(*images.raster);
    return true;
}

bool prepareImages(BlurImages& images, const TMastImage& image, const TMastImage* binary) {
    images.work.reset(IMG_Crop(&image, nullptr));
    if (!images.work) return false;
    TMastImage& work = *images.work;
    if (IMG_IsByteBinary(&work)) {
        images.binaryIsWork = true;
        return true;
    }
    if (!IMG_IsColor(&work) && !IMG_IsGray(&work)) return false;
    if (IMG_IsColor(&work) && !IMG_ColorToGray(&work)) return false;
    if (!binary) return binariseOwnCopy(images);
    // The characters' edges are read at the binary image's pixel positions.
    if (!binary->rows || binary->width != work.width || binary->height != work.height) return false;
    images.raster = rasterOf(*binary);
    return images.raster != nullptr;
}

// Gradients of one sample of the work image in each quarter. Samples need a pixel on
// every side, so pictures under 3 rows or columns have none.
bool quarterHistograms(const TMastImage& work, WorkArray<int32_t>& hists, int& samples) {
    if (!hists.reset(kQuarters * kLevels)) return false;
    samples = 0;
    const int w = work.width, h = work.height;
    for (int y = 1; y + 1 < h; y += 3) {
        for (int x = 1; x + 1 < w; x += 4) {
            const int dv = std::abs(work.rows[y + 1][x] - work.rows[y - 1][x]);
            const int dh = std::abs(work.rows[y][x + 1] - work.rows[y][x - 1]);
            const int quarter = (2 * y < h ? 0 : 2) + (2 * x < w ? 0 : 1);
            ++hists[quarter * kLevels + dv];
            ++hists[quarter * kLevels + dh];
            ++samples;
        }
    }
    return true;
}

using Quarters = std::array<int, kQuarters>;

Quarters quarterThresholds(const WorkArray<int32_t>& hists, int samples) {
    Quarters t{};
    const int64_t half = samples >> 1;
    int p99 = 0;
    for (int q = 0; q < kQuarters; ++q) {
        const int32_t* hist = hists.data() + q * kLevels;
        Percentile probes[] = {{87, 100}, {92, 100}};
        const int stop = scanPercentiles(hist, half, probes, {99, 100});
        if (stop >= 0) p99 = stop;
        const int valley = gradientValley(hist, probes[0].level);
        const int best = hist[valley] / 50 + valley;
        t[q] = std::min(((best < p99 ? p99 : probes[1].level) + 4 + valley) >> 1, 42);
    }
    return t;
}

// The largest quarter threshold gives way to the second largest: one sharp quarter
// (a photo, a logo) must not decide.
int averageThreshold(Quarters& t) {
    const auto largest = std::max_element(t.begin(), t.end());
    int second = 0;
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it != largest) second = std::max(second, *it);
    *largest = second;
    return (t[0] + t[1] + t[2] + t[3]) >> 2;
}

struct TextStats {
    int count = 0;        // components
    int nText = 0, nBig = 0;
    int avgH = 0, avgW = 0, m = 0;
    int64_t sumBigH = 0, sumBigW = 0;
};

// Character-like components (mark 1) and big ones; a verdict when there are too few
// characters or shapes much larger than them.
std::optional<Outcome> classifyComponents(ComponentList& list, int W, int H, TextStats& s) {
    s.count = list.count();
    int64_t sumH = 0, sumW = 0;
    for (ComponentEntry& e : list.entries) {
        const int h = e.height, w = e.width;
        e.mark = kUnmarked;
        if (h >= 11 && w >= 9 && 8 * h < H && 8 * w < W && 10 * h > 5 * w && 10 * h < 35 * w) {
            e.mark = kCharacterLike;
            ++s.nText;
            sumH += h;
            sumW += w;
        } else if (h >= 13 && w >= 13 && 2 * h < H && 2 * w < W) {
            ++s.nBig;
            s.sumBigH += h;
            s.sumBigW += w;
        }
    }
    if (s.nText < 12 || (10 * s.nText < s.count && s.nText < 16))
        return Outcome{kBlurShaken, std::max(50, ((s.count - (3 * s.nText) / 5) * 100) / s.count)};
    s.avgH = static_cast<int>(sumH / s.nText);
    s.avgW = static_cast<int>(sumW / s.nText);
    s.m = std::min(s.avgH, s.avgW);
    if (s.nText < 75 && s.nBig * 100 > s.nText * 65) {
        const int64_t bH = s.sumBigH / s.nBig, bW = s.sumBigW / s.nBig;
        if ((bH >= s.avgH && bW >= 2 * s.m) || (bH >= 2 * s.avgH && bW >= s.m))
            return Outcome{kBlurShaken, clampRate(s.nBig * 600LL / (s.nText * 5))};
    }
    return std::nullopt;
}

// The three most extreme values of one side of the text area, most extreme first.
struct Extremes {
    std::array<int, 3> v;
    bool smallest;  // keep the smallest values (left and top sides)
    void offer(int value) {
        for (int i = 0; i < 3; ++i) {
            if (smallest ? value < v[i] : value > v[i]) {
                for (int j = 2; j > i; --j) v[j] = v[j - 1];
                v[i] = value;
                return;
            }
        }
    }
    // An outlier more than d from the next value takes that value.
    void trim(int d) {
        if (std::abs(v[2] - v[1]) > d) v[1] = v[2];
        if (std::abs(v[1] - v[0]) > d) v[0] = v[1];
    }
    int mean() const { return (v[0] + v[1] + v[2]) / 3; }
};

bool isBar(const ComponentEntry& e, const TextStats& s) {
    const int h = e.height, w = e.width;
    return (2 * h > 5 * s.avgH && 2 * w > s.m && h > 2 * w) || (2 * w > 5 * s.m && 2 * h > s.avgH && 2 * h < w);
}

bool hasUsualSize(const ComponentEntry& e, const TextStats& s) {
    const int h = e.height, w = e.width;
    const bool small = 10 * h < 8 * s.avgH && 10 * w < 8 * s.m;
    return 10 * h > 7 * s.avgH && 10 * h < 15 * s.avgH && 3 * w > s.m && w < 3 * s.m && !small;
}

struct AreaStats {
    int nArea = 0;
    int bars = 0;
};

// Marks the usual-size characters inside the text area (mark 3); a shaken verdict when
// the area holds too few of them or too many bars.
std::optional<Outcome> markTextArea(ComponentList& list, int W, int H, const TextStats& s, AreaStats& a) {
    Extremes left{{W - 1, W - 1, W - 1}, true}, right{{0, 0, 0}, false};
    Extremes top{{H - 1, H - 1, H - 1}, true}, bottom{{0, 0, 0}, false};
    for (ComponentEntry& e : list.entries) {
        if (e.mark != kCharacterLike) {
            if (isBar(e, s)) ++a.bars;
            continue;
        }
        if (!hasUsualSize(e, s)) continue;
        e.mark = kUsualSize;
        left.offer(e.x0);
        right.offer(e.x1);
        top.offer(e.y0);
        bottom.offer(e.y1);
    }
    left.trim(2 * s.m);
    right.trim(2 * s.m);
    top.trim(2 * s.avgH);
    bottom.trim(2 * s.avgH);
    const int areaLeft = left.mean(), areaRight = right.v[0], areaTop = top.mean(), areaBottom = bottom.mean();
    for (ComponentEntry& e : list.entries)
        if (e.mark == kUsualSize && e.x1 > areaLeft && e.x0 < areaRight && e.y1 > areaTop && e.y0 < areaBottom) {
            e.mark = kInTextArea;
            ++a.nArea;
        }
    if (!(a.nArea > 7 && (10 * a.nArea >= s.count || a.nArea > 15)))
        return Outcome{kBlurShaken, std::max(50, ((s.count - (3 * a.nArea) / 5) * 100) / s.count)};
    if (5 * a.bars > a.nArea && a.bars >= 16) return Outcome{kBlurShaken, clampRate(a.bars * 300LL / a.nArea)};
    return std::nullopt;
}

struct EdgeCounts {
    int solid = 0, weak = 0, soft = 0, flat = 0;
    int64_t sumH = 0, cntH = 0, sumV = 0, cntV = 0;  // image-wide steep differences
};

// Differences of one direction inside a character.
struct DirectionStats {
    int64_t sum = 0, count = 0;
    int largest = 0;
    void add(int d) {
        sum += d;
        ++count;
        largest = std::max(largest, d);
    }
    int64_t mean() const { return count ? sum / count : 0; }
};

bool isSolidShape(const ComponentEntry& e, const TextStats& s) {
    const int h = e.height, w = e.width;
    const bool blobShape = 2 * h > s.avgH && 4 * w > 3 * s.m && 10 * h > 6 * w && 10 * w > 9 * h;
    return blobShape && (IMG_HistThresholdCheck(&e, kRows, kSolidParts) == 1 ||
                         IMG_HistThresholdCheck(&e, kColumns, kSolidParts) == 1);
}

// At least 275 of the 289 pixels of the 17 x 17 window are ink.
bool inkWindow(const TMastImage& binary, int x, int y) {
    int ink = 0;
    for (int j = y - 8; j <= y + 8; ++j)
        for (int i = x - 8; i <= x + 8; ++i) ink += binary.rows[j][i] != 0;
    return ink >= 275;
}

void measureCharacter(ComponentEntry& e, const Quarters& t, const TMastImage& work, const TMastImage& binary,
                      const TextStats& s, bool binaryIsWork, EdgeCounts& counts) {
    if (isSolidShape(e, s)) {
        ++counts.solid;
        return;
    }
    const int W = binary.width, H = binary.height;
    const int T = t[(2 * e.y1 < H ? 0 : 2) + (2 * e.x1 < W ? 0 : 1)];
    const int h = e.height, w = e.width;
    const bool blobSized = 10 * h > 7 * s.avgH && 10 * w > 7 * s.m && 10 * h < 15 * s.avgH && w < 2 * s.m;
    DirectionStats across, down;
    int strong = 0, lowest = 255, highest = 0;
    for (int y = e.y0 + 1; y <= e.y1 - 1; ++y) {
        for (int x = e.x0 + 1; x <= e.x1 - 1; ++x) {
            unsigned char** p = work.rows;
            lowest = std::min<int>(lowest, p[y][x]);
            highest = std::max<int>(highest, p[y][x]);
            const int dh = std::abs(p[y][x + 1] - p[y][x - 1]);
            const int dv = std::abs(p[y + 1][x] - p[y - 1][x]);
            if (4 * dh > T) {
                counts.sumH += dh;
                ++counts.cntH;
                across.add(dh);
            }
            if (dh >= T) ++strong;
            if (4 * dv > T) {
                counts.sumV += dv;
                ++counts.cntV;
                down.add(dv);
            }
            if (dv >= T) ++strong;
            const bool windowInside = x - 8 >= e.x0 && x + 8 <= e.x1 && y - 8 >= e.y0 && y + 8 <= e.y1;
            if (blobSized && windowInside && inkWindow(binary, x, y)) {
                ++counts.solid;
                e.mark = kSolidBlob;
                return;
            }
        }
    }
    if (binaryIsWork) return;
    if (highest - lowest > std::min(2 * T, 28)) {
        if (strong < 16 || across.largest * 100 <= 110 * T || down.largest * 100 <= 110 * T)
            ++counts.weak;
        else if (across.mean() * 10 <= 6 * T || down.mean() * 10 <= 6 * T)
            ++counts.soft;
    } else {
        ++counts.flat;
    }
}

Outcome judgeEdges(const EdgeCounts& c, int nArea, int avgT, bool binaryIsWork, int scale) {
    const int solid = scale > 1 ? (c.solid + 1) / scale : c.solid;
    const int64_t poor = c.weak + c.soft + c.flat;
    const int64_t tot = (poor + solid) * 100;
    if (tot > 76LL * nArea) return {kBlurBlurred, clampRate((poor * 80 + solid * 120) / nArea)};
    if (tot > 50LL * nArea && solid * 100 > 40 * nArea && solid >= 11)
        return {kBlurBlurred, clampRate(((7 * solid) / 5 + poor) * 100 / nArea)};
    if (!binaryIsWork && c.cntH && c.cntV) {
        const int64_t mH = c.sumH / c.cntH, mV = c.sumV / c.cntV;
        if ((mH * 100 < 50 * avgT && mV * 100 < 110 * avgT) || (mV * 100 < 50 * avgT && mH * 100 < 110 * avgT))
            return {kBlurBlurred, clampRate((2 * avgT - mV - mH) * 100 / avgT)};
    }
    return {kBlurClear, static_cast<int>((poor * 80 + solid * 120) / nArea)};
}

std::optional<Outcome> measureCharacters(BlurImages& images, int avgT, const Quarters& t) {
    TMastImage& binary = images.binary();
    ComponentList* list = SEG_ExtractComponents(binary.rows, binary.width, binary.height, 1);
    if (!list || list->count() < 24) {
        SEG_FreeComponents(list);
        LOG_Printf("无法判断模糊\n");
        return std::nullopt;
    }
    TextStats s;
    std::optional<Outcome> outcome = classifyComponents(*list, binary.width, binary.height, s);
    AreaStats area;
    if (!outcome) outcome = markTextArea(*list, binary.width, binary.height, s, area);
    if (!outcome) {
        EdgeCounts counts;
        for (ComponentEntry& e : list->entries)
            if (e.mark == kInTextArea) measureCharacter(e, t, *images.work, binary, s, images.binaryIsWork, counts);
        outcome = judgeEdges(counts, area.nArea, avgT, images.binaryIsWork, images.scale);
    }
    SEG_FreeComponents(list);
    return outcome;
}

// Prints the verdict; only a shaken or blurred verdict above 75 stands, with rate 50.
int report(Outcome outcome, uint8_t* rate) {
    int result = kBlurClear;
    int kept = 0;
    if (outcome.verdict == kBlurClear) {
        if (outcome.rate > kRateShown) {
            LOG_Printf("清晰图片\n");
            LOG_Printf("模糊率：%d%%\n", kReportedRate);
        }
    } else {
        LOG_Printf(outcome.verdict == kBlurShaken ? "抖动模糊图片\n" : "模糊图片\n");
        LOG_Printf("模糊率：%d%%\n", outcome.rate);
        if (outcome.rate > kRateShown) {
            result = outcome.verdict;
            kept = kReportedRate;
        }
    }
    if (rate) *rate = static_cast<uint8_t>(kept);
    return result;
}

}  // namespace

int IMG_BlurMeasure(const TMastImage* image, const TMastImage* binary, uint8_t* rate) {
    if (!image || !image->rows) return kBlurUndecided;
    BlurImages images;
    if (!prepareImages(images, *image, binary)) return kBlurUndecided;
    WorkArray<int32_t> hists;
    int samples = 0;
    if (!quarterHistograms(*images.work, hists, samples) || samples == 0) return kBlurUndecided;
    Quarters t = quarterThresholds(hists, samples);
    const int avgT = averageThreshold(t);
    // Low gradients everywhere: blurred without looking at the characters.
    if (avgT < 13) return report({kBlurBlurred, std::min(100, 200 - 10 * avgT)}, rate);
    const std::optional<Outcome> outcome = measureCharacters(images, avgT, t);
    if (!outcome) return kBlurUndecided;
    return report(*outcome, rate);
}

int IMG_BlurDetect(const BlurCheckParams* params, const TMastImage* image) {
    if (image && IMG_IsPacked(image)) return 1;
    LOG_Printf("Blur detect\n");
    uint8_t rate = 0;
    const int verdict = IMG_BlurMeasure(image, nullptr, &rate);
    const int level = params ? params->level : 0;
    constexpr int kClearAnswer = 1, kBlurredAnswer = 2, kShakenAnswer = 0;
    if (level >= 1 && level <= 9) {
        if (rate > 10 * level) return kBlurredAnswer;
        if (verdict == kBlurBlurred || verdict == kBlurUndecided) return kBlurredAnswer;
        return verdict == kBlurClear ? kClearAnswer : kShakenAnswer;
    }
    return verdict == kBlurClear ? kClearAnswer : kBlurredAnswer;
}

}  // namespace qx
