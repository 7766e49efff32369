// Writers of the profile summaries that more than one feature layout holds: crossing
// totals, quarter counts of simply crossed lines, seven-band sums and grouped changes.
#pragma once

#include "ocr/features/contour_profiles.h"
#include "ocr/features/feature_record.h"

namespace qx {

// The first-layer and second-layer profiles in the order every layout lists them.
constexpr Contour kFirstLayer[] = {kLeft1, kTop1, kRight1, kBottom1};
constexpr Contour kSecondLayer[] = {kLeft2, kTop2, kRight2, kBottom2};

std::span<const uint8_t> rowCrossingsOf(const ContourProfiles& p);
std::span<const uint8_t> columnCrossingsOf(const ContourProfiles& p);

// 4 x the number of lines in each quarter of the lines crossed at most five times, into
// at .. at + 3.
void writeSimpleLineQuarters(RawFeatures raw, int at, std::span<const uint8_t> crossings);
// Seven bands of every profile that skip the two outermost lines, from `at`: L2 T2 R2 B2
// summed / 4, then the clamped L1 T1 R1 B1 / 2 (56 bytes). Every profile uses the bands
// of the image height.
void writeSevenBands(RawFeatures raw, const ContourProfiles& p, int at);
// 8 x the rises, then 8 x the falls, of the raw L1 T1 R1 B1 in their five groups, from
// `at` (40 bytes).
void writeGroupChanges(RawFeatures raw, const ContourProfiles& p, int at);

}  // namespace qx
