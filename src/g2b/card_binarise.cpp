// Card binarisation by region: gray-level compression and top clip, a gradient
// threshold learnt from the text edges, the block-threshold grid, clean-up and packing.
#include "g2b/card_binarise.h"

#include <algorithm>

#include "g2b/card_edge_threshold.h"
#include "g2b/card_levels.h"
#include "g2b/g2b_driver.h"
#include "g2b/histogram_threshold.h"
#include "g2b/pack_rows.h"
#include "image/image_crop.h"

namespace qx {

// Runs after the pixels are already 0/255, so 0 here means "left unpacked", not "nothing done":
// type 33 contains bit 32 and returns 0 whatever pack says.
int finishCardImage(TMastImage& image, int cardType, int pack) {
    if ((cardType & kCardTypeUnpackedBit) || cardType == kCardTypeBoxLayout) return 0;
    // Unpacked 0/255 rows keep the gray kind, which says what they hold.
    if (pack) packInkRows(image);
    return 1;
}

// The steps share the grid's one histogram buffer, first for gray levels and then for gradients,
// so their order matters.
int G2B_BinarizeRegionBCR(TMastImage* image, ImageRect rect, int pack, const int32_t* cardType) {
    if (!image || !image->rows) return -1;
    if (!hasBytePixels(image)) return 0;
    const ClipRect area = clipToImage(rect, *image);
    if (!area.holds3x3()) return 0;
    ThresholdGrid grid;
    if (!grid.form(area)) return 0;
    const int type = cardType ? *cardType : 0;

    int32_t* hist = grid.histogram();
    cardGrayHistogram(*image, hist);
    // Both level steps come before the gradients are sampled, so the threshold is learnt from the
    // same levels that are binarised.
    compressBrightLevels(*image, hist, type);
    clipBrightestLevels(*image, hist);

    // A separate image of the same size takes the edge marks, because marking a row still needs
    // the gray rows above and below it.
    ImagePtr edges(IMG_Crop(image, nullptr));
    if (!edges) return 0;
    // The gray counts must go before sampling; edgeStatisticsThreshold reads this buffer as
    // gradients, two entries per sample.
    std::fill(hist, hist + kLevels, 0);
    const int samples = grid.sample(*image, [hist](int, int, int dv, int dh) {
        ++hist[dv];
        ++hist[dh];
    });
    if (samples < kGridLeastSamples) return 0;
    const int t = edgeStatisticsThreshold(*image, *edges, grid, samples, type, ThresholdTable::Card);
    edges.reset();

    // All four quarters get the same threshold, which is at most 100.
    grid.binarise(*image, {t, t, t, t}, settingsFor(GridMember::Card, grid));
    return finishCardImage(*image, type, pack);
}

int G2B_BinarizeCard(G2bParams* params, TMastImage* image, uint32_t selector) {
    if (!params) return 0;
    if (image && IMG_IsPacked(image)) return 1;
    // The corners are inclusive, hence the minus one; a null image gets a dummy rectangle and is
    // left to the region binariser to reject.
    const ImageRect whole = image ? ImageRect{0, 0, static_cast<int16_t>(image->width - 1),
                                              static_cast<int16_t>(image->height - 1)}
                                  : ImageRect{0, 0, 0, 0};
    constexpr int kPack = 1;
    if (selector) return G2B_BinarizeRegionBCR2(image, whole, kPack, &params->cardType);
    return G2B_BinarizeRegionBCR(image, whole, kPack, &params->cardType);
}

}  // namespace qx
