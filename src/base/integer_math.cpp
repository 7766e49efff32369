// Counts over an array, integer powers and the whole natural logarithm.
#include "base/integer_math.h"

namespace qx {

int UTL_CountAtLeast(const int32_t* values, int from, int to, int threshold) {
    if (!values) return 0;
    int count = 0;
    for (int i = from; i < to; ++i)
        if (values[i] >= threshold) ++count;
    return count;
}

long UTL_IntPower(int base, int power) {
    if (power < 0) return 0;
    long result = 1;
    for (int i = 0; i < power; ++i) result *= base;
    return result;
}

int UTL_CountNaturalLog(long value) {
    constexpr double kE = 2.718281828459045;
    int count = 0;
    for (double rest = static_cast<double>(value); rest >= kE; rest /= kE) ++count;
    return count;
}

}  // namespace qx
