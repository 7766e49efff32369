// Whole-number helpers: counting entries at or above a threshold, integer powers and
// the whole part of a natural logarithm.
#pragma once

#include <cstdint>

namespace qx {

// Entries from .. to - 1 of values that are at least threshold.
int UTL_CountAtLeast(const int32_t* values, int from, int to, int threshold);
// base raised to a non-negative power; 0 for a negative power.
long UTL_IntPower(int base, int power);
// The whole part of the natural logarithm of value, counted by dividing by e; 0 for
// values below 1.
int UTL_CountNaturalLog(long value);

}  // namespace qx
