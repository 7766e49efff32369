// The edge threshold of the local binariser, taken from the histogram of gradients
// between neighbouring samples.
#pragma once

#include <cstdint>

namespace qx {

// Entries of a gradient histogram: the 256 gradient values and the sample count.
constexpr int kGradientEntries = 257;

// The edge threshold of the local binariser: a split of the gradient histogram (257
// entries, packed in place), raised on smooth pages (low shape score), kept in 6..30.
int localEdgeThreshold(int32_t* gradient, int shapeScore);

}  // namespace qx
