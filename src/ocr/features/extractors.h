// The three feature extractors and what they read of the loaded pattern data. They work
// on a plain 0/1 byte image (the 48 x 48 work image), so the data builder measures its
// glyphs with exactly the code that reads characters.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ocr/features/feature_record.h"

namespace qx {

// Values of the cell extractors' work area: the direction map of 48 x 48 pixels with
// eight directions, or four 48 x 48 Gabor response maps in its first half.
constexpr int kCellWorkAreaValues = kWorkImageSide * kWorkImageSide * 8;

// The tables of the first prototype set that the cell extractors use. A table that the
// pattern data do not carry stays empty.
struct CellTables {
    std::span<const int16_t> directions;  // 81 rows of 8 weights (kinds 6 to 8)
    std::span<const int16_t> filters;     // the pre-summed Gabor filter table (kinds 9 and above)
    std::span<const uint8_t> thresholds;  // eight per cell, in cell order
    std::span<int16_t> workArea;          // kCellWorkAreaValues values, overwritten
};

// What the extractors read of a pattern record.
struct FeaturePattern {
    int kind = 0;
    int32_t headerFlags = 0;       // negative: every code is exactly two bytes
    uint32_t templateLength = 0;
    CellTables cells;
};

// Contour-profile features for kinds 0 to 4 and kind 5 with short codes: clears the
// record and fills positions 16 to 125.
void ExtractFeature(const FeaturePattern& pattern, RawFeatures raw, const uint8_t* const* rows, int w, int h);
// Features for kind-5 data with two-byte codes: positions 16 to 29, 62 to 117, 126 to 173.
void ExtractFeature_cn5(const FeaturePattern& pattern, RawFeatures raw, const uint8_t* const* rows, int w, int h);
// The Chinese extractor for kinds 6 and above: cleans the image in place, then writes
// positions 20 to 125 and the cell extractor's bit bytes from 126.
void ExtractFeature_ch(const FeaturePattern& pattern, RawFeatures raw, uint8_t* const* rows, int w, int h);

// Four statistics of the character for the fallback rule of the solid-ink tests: the
// crossings of the rows of each quarter of the image, top to bottom.
using InkQuad = std::array<uint16_t, 4>;

}  // namespace qx
