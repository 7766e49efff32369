// The cell tables of the Chinese pattern kinds, which sub-record A carries and the cell
// extractors read: the direction weights of a pixel's gradient, the kind-6 parameters
// the engine computes its weights from, the pre-summed Gabor kernel rows, and the
// threshold byte of every cell and direction, set from measured glyphs.
#pragma once

#include <cstdint>
#include <vector>

#include "databuild/glyph_sample.h"
#include "databuild/kind_features.h"

namespace qxdata {

// 81 rows of 8 weights: each gradient's strength shared between the two neighbouring
// of eight directions by how close its angle lies to each.
std::vector<int16_t> directionWeights();
// 81 gradient angles, 8 direction centres and 8 tolerances, in degrees, and 2 padding bytes.
std::vector<uint8_t> kind6Parameters();
// Four 15 x 15 Gabor kernels (0, 45, 90 and 135 degrees) pre-summed over 8-tap and 7-tap
// pixel patterns, 23,040 values.
std::vector<int16_t> gaborFilterTable();

// The tables a kind's extractor needs, thresholds still empty.
CellTableSet cellTablesFor(int kind);

// Sets every threshold byte so that about half of the sample glyphs have that cell's
// bit set, by bisection with the engine's own extractor.
void fitCellThresholds(const KindLayout& layout, CellTableSet& tables, const std::vector<WorkBitmap>& samples);

}  // namespace qxdata
