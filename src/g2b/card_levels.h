// Gray-level preparation of a card photograph before it is thresholded: levels above
// the background peak are pulled toward it, and the brightest 5 % are clipped, so that
// glare and light print patterns lose contrast.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

// Card type codes the card binarisers look at.
constexpr int kCardTypeBack = 20;         // back of the identity card
constexpr int kCardTypeBoxLayout = 64;
constexpr int kCardTypeBoxLayoutB = 65;
constexpr int kCardTypeUnpackedBit = 32;  // with 64: the result stays 0/255, unpacked

// Smooths bins 0..n-1 in place, `passes` times, each bin becoming the truncated mean of
// the 2k+1 bins around it (those inside 0..n-1, divided by 2k+1); the bins below have
// already been smoothed in the same pass. Bins from n on are neither read nor written.
void G2B_SmoothHistogram(int32_t* hist, int n, int k, int passes);

// Counts every pixel of the image into hist (256 bins) and smooths bins 0..254.
void cardGrayHistogram(const TMastImage& image, int32_t* hist);

// Pulls the levels above the background peak halfway toward the level chosen for the
// card type.
void compressBrightLevels(TMastImage& image, const int32_t* hist, int cardType);

// Every pixel above the level takes the mean with it, rounded down; the plain form,
// a pixel at a time, is the one the vector form is checked against.
void compressAbove(TMastImage& image, int level);
void compressAbovePlain(TMastImage& image, int level);

// Sets every pixel brighter than the level of the brightest 5 % to that level. When
// almost the whole histogram lies at level 0 there is no such level and nothing changes.
void clipBrightestLevels(TMastImage& image, const int32_t* hist);

}  // namespace qx
