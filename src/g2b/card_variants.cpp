// Two variants of the card binariser: one gradient threshold per quarter of the image
// in place of the edge statistics, and the edge statistics without anything that
// depends on the card.
#include <algorithm>

#include "g2b/card_binarise.h"
#include "g2b/card_edge_threshold.h"
#include "g2b/card_levels.h"
#include "g2b/histogram_threshold.h"
#include "g2b/percentile_scan.h"
#include "image/image_crop.h"

namespace qx {
namespace {

constexpr int kQuarters = 4;

// Quarter q's histogram counts the samples right of the middle for q = 1, 3 and below
// it for q = 2, 3, measured against the rectangle's right and bottom edges.
int quarterOf(const ClipRect& area, int x, int y) {
    return (2 * y >= area.bottom ? 2 : 0) + (2 * x >= area.right ? 1 : 0);
}

// Each quarter's threshold: the level holding 98 % (99 % on the right) of its gradient
// entries, pulled halfway toward the histogram's valley when that lies lower.
QuarterThresholds quarterThresholds(const int32_t* hists, int samples) {
    QuarterThresholds t{};
    const int64_t half = samples >> 1;
    int top = 0;
    for (int q = 0; q < kQuarters; ++q) {
        const int32_t* hist = hists + q * kLevels;
        const int64_t perMille = q % 2 == 0 ? 980 : 990;
        Percentile p82{82, 100};
        const int stop = scanPercentiles(hist, half, {&p82, 1}, {perMille, 1000});
        if (stop >= 0) top = stop;
        const int valley = gradientValley(hist, p82.level);
        t[q] = valley + 4 < top ? (top + valley + 4) >> 1 : top;
    }
    return t;
}

}  // namespace

int G2B_BinarizeRegionBCR2(TMastImage* image, ImageRect rect, int pack, const int32_t* cardType) {
    if (!image || !image->rows) return -1;
    if (!hasBytePixels(image)) return 0;
    const ClipRect area = clipToImage(rect, *image);
    if (!area.holds3x3()) return 0;
    ThresholdGrid grid;
    WorkArray<int32_t> hists(kQuarters * kLevels);
    if (!grid.form(area) || !hists) return 0;
    const int type = cardType ? *cardType : 0;

    cardGrayHistogram(*image, grid.histogram());
    compressBrightLevels(*image, grid.histogram(), type);

    const int samples = grid.sample(*image, [&](int x, int y, int dv, int dh) {
        int32_t* hist = hists.data() + quarterOf(area, x, y) * kLevels;
        ++hist[dv];
        ++hist[dh];
    });
    if (samples < kGridLeastSamples) return 0;
    grid.binarise(*image, quarterThresholds(hists.data(), samples), settingsFor(GridMember::Card, grid));
    return finishCardImage(*image, type, pack);
}

int G2B_BinarizeRegionRaw(TMastImage* image, ImageRect rect) {
    if (!image || !image->rows) return -1;
    if (!hasBytePixels(image)) return 0;
    const ClipRect area = clipToImage(rect, *image);
    if (!area.holds3x3()) return 0;
    ThresholdGrid grid;
    if (!grid.form(area)) return 0;
    ImagePtr edges(IMG_Crop(image, nullptr));
    if (!edges) return 0;
    int32_t* hist = grid.histogram();
    const int samples = grid.sample(*image, [hist](int, int, int dv, int dh) {
        ++hist[dv];
        ++hist[dh];
    });
    if (samples < kGridLeastSamples) return 0;
    const int t = edgeStatisticsThreshold(*image, *edges, grid, samples, 0, ThresholdTable::CardFree);
    edges.reset();
    grid.binarise(*image, {t, t, t, t}, settingsFor(GridMember::CardRaw, grid));
    return 1;
}

}  // namespace qx
