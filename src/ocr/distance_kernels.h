// The innermost sums of the template classifiers, where reading a character spends most
// of its time: bit distances of cell bytes, sums of the differences of 4-bit features, and
// the graded run with its limit after every feature. Each kernel has a plain form and a
// vector form that gives exactly the same results; the vector form is used wherever the
// processor has it, the plain one stays beside it as the reference the tests hold it to.
#pragma once

#include <cstdint>

namespace qx {

// Sums of the amounts by which the template lies above (neg) and below (pos) the
// character's values.
struct SignedSums {
    int neg = 0;
    int pos = 0;
};

// The running distance of the graded recipe at feature 32 and at feature 64.
struct GradedRun {
    bool rejected = false;
    int at32 = 0;
    int at64 = 0;
};

struct DistanceKernels {
    // Differing bits of a[0..n) and b[0..n). bitCounts is the bit-count table of the
    // pattern records (entry b: the set bits of b), which the vector form does not need.
    int (*bitDistance)(const uint8_t* bitCounts, const uint8_t* a, const uint8_t* b, int n);
    // Template features k .. k+count-1, stored as nibble pairs from byte t[first] on (the
    // first feature in the high half), against the character's bytes f[k] .. f[k+count-1].
    SignedSums (*signedNibbleSums)(const uint8_t* f, int k, const uint8_t* t, int first, int count);
    // The graded recipe's run over features 7 to 64 (template nibbles from t[2] on,
    // feature 5 first): starting from d, each feature adds |f[k] - t(k)|, and the run is
    // rejected as soon as the total after feature k exceeds limits[k - 5].
    GradedRun (*gradedRun)(const uint8_t* f, const uint8_t* t, int d, const int32_t* limits);
};

enum class KernelForm { Plain, Vector };

// The kernels every classifier calls.
const DistanceKernels& distanceKernels();
// One form of the kernels, whichever is in use; Vector gives the plain form where the
// processor has no vector form.
const DistanceKernels& kernelsOf(KernelForm form);
// Whether this build has the vector form.
bool vectorKernelsBuilt();
// Makes every classifier use the given form from now on (process-wide): tests read the
// same characters with both forms and compare.
void useKernels(KernelForm form);

}  // namespace qx
