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

// How the nibble classifier's running distance ended, and the distance of a template
// that passed every limit.
struct NibbleRun {
    enum class Verdict { Pass, FailAtSeven, Reject };
    Verdict verdict = Verdict::Pass;
    int d = 0;  // the distance after the last feature when passed
};

// The smallest of some scores and the first place that holds it.
struct LowestScore {
    int score = kNoScore;  // kNoScore for no scores at all
    int index = 0;
    static constexpr int kNoScore = 1 << 16;  // above every 16-bit score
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
    // bitDistance of bytes [0..n) of each of count records, stride bytes apart from
    // records on, against b: distances[i] for record i. A shortlist compares a character
    // with thousands of prototypes, one call for them all keeps the loop in registers.
    void (*bitDistances)(const uint8_t* bitCounts, const uint8_t* records, int stride, int count, const uint8_t* b, int n,
                         int* distances);
    // The lowest of scores[0..count): a full shortlist looks for the entry to replace
    // with every better prototype.
    LowestScore (*lowestScore)(const uint16_t* scores, int count);
    // The nibble classifier's run over features 7 to 106: the character's values are the
    // low halves of f[k], the template's are nibble pairs from t[0] on (feature 5 in the
    // high half of t[0]). From d0, each feature adds |f(k) - t(k)|; the run fails at
    // feature 7 when the total there exceeds limits[7], and is rejected when it exceeds
    // limits[k] after features 8 to 20 and after each pair 21-22 ... 105-106. d0 is at
    // most 30 and the limits are 16-bit.
    NibbleRun (*nibbleRun)(const uint8_t* f, const uint8_t* t, int d0, const uint16_t* limits);
};

// Vector: the best form this processor runs; BaseVector: the vector form every x86-64
// processor runs, without the instructions chosen at run time (POPCNT, AVX2).
enum class KernelForm { Plain, Vector, BaseVector };

// The kernels every classifier calls.
const DistanceKernels& distanceKernels();
// One form of the kernels, whichever is in use; the vector forms give the plain form
// where the build has no vector form.
const DistanceKernels& kernelsOf(KernelForm form);
// Whether this build has the vector form.
bool vectorKernelsBuilt();
// Makes every classifier use the given form from now on (process-wide): tests read the
// same characters with both forms and compare.
void useKernels(KernelForm form);

}  // namespace qx
