// The card binariser: photographed cards with uneven light and printed backgrounds are
// levelled, thresholded on the block-threshold grid with a gradient threshold learnt
// from their text edges, cleaned and packed to one bit a pixel.
#pragma once

#include <cstdint>

#include "image/image_record.h"

namespace qx {

struct G2bParams;

// GrayConvert's card road: 1 at once for a packed image, else G2B_BinarizeRegionBCR2
// (selector nonzero) or G2B_BinarizeRegionBCR over the whole image, packing; 0 for null
// parameters.
int G2B_BinarizeCard(G2bParams* params, TMastImage* image, uint32_t selector);

// Binarises the rectangle of a gray card image: 1 and the image packed (kind packed,
// 1 = ink) when pack is set, 0/255 and gray without it; 0 for a rectangle under 3 x 3,
// a grid under 5 x 5 cells, short memory or fewer than 100 samples, and for card types
// with bit 32 or equal to 64 (the image then holds its 0/255 pixels, still gray); -1 for
// a null image or one without rows.
int G2B_BinarizeRegionBCR(TMastImage* image, ImageRect rect, int pack, const int32_t* cardType);

// The same with one gradient threshold per quarter of the image and no edge statistics.
int G2B_BinarizeRegionBCR2(TMastImage* image, ImageRect rect, int pack, const int32_t* cardType);

// The edge-statistics binariser without the card: no gray-level changes, card type,
// clean-up or packing; 1 with the image 0 (ink) and 255, still gray.
int G2B_BinarizeRegionRaw(TMastImage* image, ImageRect rect);

}  // namespace qx

namespace qx {

// The end of the card binarisers: 0 for the card types that keep the 0/255 image
// unpacked; otherwise the rows are packed when asked and the result is 1.
int finishCardImage(TMastImage& image, int cardType, int pack);

}  // namespace qx
