// The distance kernels in their two forms. The vector form uses SSE2, which every x86-64
// processor has, so it needs no check at run time; other processors get the plain form.
// Its bit distance counts with the POPCNT instruction where the processor has one, and
// its graded and nibble runs take sixteen features a step where the processor has AVX2.
// Every value summed is a byte, so the graded run (at most 60 terms of at most 255 on a
// start of at most 510) stays far inside the 16-bit lanes the vector form sums it in.
#include "ocr/distance_kernels.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#define QX_VECTOR_KERNELS 1
#endif

namespace qx {
namespace {

// The graded run: features 7 to 64, whose template nibbles start at byte 2 with
// feature 5; the limit after feature k is limits[k - 5].
constexpr int kFirstStored = 5;
constexpr int kStoredFrom = 2;
constexpr int kRunFirst = 7;
constexpr int kRunLast = 64;
constexpr int kRunMark = 32;
// The nibble classifier's run: its features, and the last one limited by itself.
constexpr int kNibbleFirst = 7;
constexpr int kNibbleLast = 106;
constexpr int kNibbleSinglesEnd = 20;

// Nibble i of the pairs from t[first] on, the high half first.
int nibbleAt(const uint8_t* t, int first, int i) {
    const uint8_t pair = t[first + i / 2];
    return i % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

int storedFeature(const uint8_t* t, int k) { return nibbleAt(t, kStoredFrom, k - kFirstStored); }

namespace plain {

int bitDistance(const uint8_t* bitCounts, const uint8_t* a, const uint8_t* b, int n) {
    int h = 0;
    for (int i = 0; i < n; ++i) h += bitCounts[a[i] ^ b[i]];
    return h;
}

void bitDistances(const uint8_t* bitCounts, const uint8_t* records, int stride, int count, const uint8_t* b, int n,
                  int* distances) {
    for (int i = 0; i < count; ++i) distances[i] = bitDistance(bitCounts, records + static_cast<long>(i) * stride, b, n);
}

NibbleRun nibbleRun(const uint8_t* f, const uint8_t* t, int d0, const uint16_t* limits) {
    using Verdict = NibbleRun::Verdict;
    auto term = [&](int k) { return std::abs((f[k] & 0x0F) - nibbleAt(t, 0, k - kFirstStored)); };
    int d = d0 + term(kNibbleFirst);
    if (d > limits[kNibbleFirst]) return {Verdict::FailAtSeven, d};
    for (int k = kNibbleFirst + 1; k <= kNibbleSinglesEnd; ++k) {
        d += term(k);
        if (d > limits[k]) return {Verdict::Reject, d};
    }
    for (int k = kNibbleSinglesEnd + 1; k < kNibbleLast; k += 2) {
        d += term(k) + term(k + 1);
        if (d > limits[k + 1]) return {Verdict::Reject, d};
    }
    return {Verdict::Pass, d};
}

LowestScore lowestScore(const uint16_t* scores, int count) {
    LowestScore lowest;
    for (int i = 0; i < count; ++i)
        if (scores[i] < lowest.score) lowest = {scores[i], i};
    return lowest;
}

SignedSums signedNibbleSums(const uint8_t* f, int k, const uint8_t* t, int first, int count) {
    SignedSums sums;
    for (int i = 0; i < count; ++i) {
        const int templateValue = nibbleAt(t, first, i);
        const int characterValue = f[k + i];
        if (templateValue > characterValue) sums.neg += templateValue - characterValue;
        else sums.pos += characterValue - templateValue;
    }
    return sums;
}

GradedRun gradedRun(const uint8_t* f, const uint8_t* t, int d, const int32_t* limits) {
    GradedRun run;
    for (int k = kRunFirst; k <= kRunLast; ++k) {
        d += std::abs(f[k] - storedFeature(t, k));
        if (d > limits[k - kFirstStored]) return {true};
        if (k == kRunMark) run.at32 = d;
    }
    run.at64 = d;
    return run;
}

}  // namespace plain

#ifdef QX_VECTOR_KERNELS
namespace simd {

__m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
__m128i load4(const uint8_t* p) {
    int32_t value;
    std::memcpy(&value, p, sizeof value);
    return _mm_cvtsi32_si128(value);
}
__m128i loadLimits(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The sum of each 64-bit half's bytes, added up.
int sumOfHalves(__m128i halves) { return _mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4); }

// The set bits of every byte, summed in each 64-bit half.
__m128i bitsPerHalf(__m128i x) {
    const __m128i ones = _mm_set1_epi8(0x55), pairs = _mm_set1_epi8(0x33), nibble = _mm_set1_epi8(0x0F);
    x = _mm_sub_epi8(x, _mm_and_si128(_mm_srli_epi16(x, 1), ones));
    x = _mm_add_epi8(_mm_and_si128(x, pairs), _mm_and_si128(_mm_srli_epi16(x, 2), pairs));
    x = _mm_and_si128(_mm_add_epi8(x, _mm_srli_epi16(x, 4)), nibble);
    return _mm_sad_epu8(x, _mm_setzero_si128());
}

// The nibbles of the low 8 bytes, in feature order: byte 0 high, byte 0 low, byte 1 high...
__m128i nibblesInOrder(__m128i pairs) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(pairs, 4), nibble);
    return _mm_unpacklo_epi8(high, _mm_and_si128(pairs, nibble));
}

__m128i absoluteDifference(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }

// The running totals of eight 16-bit terms: lane i holds terms 0 to i.
__m128i blockRunningTotals(__m128i terms) {
    __m128i totals = _mm_add_epi16(terms, _mm_slli_si128(terms, 2));
    totals = _mm_add_epi16(totals, _mm_slli_si128(totals, 4));
    return _mm_add_epi16(totals, _mm_slli_si128(totals, 8));
}

int bitDistance(const uint8_t* bitCounts, const uint8_t* a, const uint8_t* b, int n) {
    __m128i halves = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= n; i += 16) halves = _mm_add_epi64(halves, bitsPerHalf(_mm_xor_si128(load16(a + i), load16(b + i))));
    if (i + 8 <= n) {
        halves = _mm_add_epi64(halves, bitsPerHalf(_mm_xor_si128(load8(a + i), load8(b + i))));
        i += 8;
    }
    int h = sumOfHalves(halves);
    for (; i < n; ++i) h += bitCounts[a[i] ^ b[i]];
    return h;
}

void bitDistances(const uint8_t* bitCounts, const uint8_t* records, int stride, int count, const uint8_t* b, int n,
                  int* distances) {
    for (int i = 0; i < count; ++i) distances[i] = bitDistance(bitCounts, records + static_cast<long>(i) * stride, b, n);
}

SignedSums signedNibbleSums(const uint8_t* f, int k, const uint8_t* t, int first, int count) {
    __m128i neg = _mm_setzero_si128();
    __m128i pos = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128();
    auto add = [&](__m128i templateValues, __m128i characterValues) {
        neg = _mm_add_epi64(neg, _mm_sad_epu8(_mm_subs_epu8(templateValues, characterValues), zero));
        pos = _mm_add_epi64(pos, _mm_sad_epu8(_mm_subs_epu8(characterValues, templateValues), zero));
    };
    int i = 0;
    for (; i + 16 <= count; i += 16) add(nibblesInOrder(load8(t + first + i / 2)), load16(f + k + i));
    if (i + 8 <= count) {
        add(nibblesInOrder(load4(t + first + i / 2)), load8(f + k + i));
        i += 8;
    }
    SignedSums sums{sumOfHalves(neg), sumOfHalves(pos)};
    for (; i < count; ++i) {
        const int templateValue = nibbleAt(t, first, i);
        const int characterValue = f[k + i];
        if (templateValue > characterValue) sums.neg += templateValue - characterValue;
        else sums.pos += characterValue - templateValue;
    }
    return sums;
}

// The nibble run in blocks of eight features, like the graded run: each block's running
// totals in 16-bit lanes (at most 30 + 100 * 15), held at once against the limits of the
// places that have one (every feature up to 20, then the second of each pair). Totals
// only grow, so the first place over its limit decides as in the plain form: feature 7
// over its limit fails there, any other rejects. The features after the last whole
// block go one by one.
NibbleRun nibbleRun(const uint8_t* f, const uint8_t* t, int d0, const uint16_t* limits) {
    using Verdict = NibbleRun::Verdict;
    constexpr int kBlock = 8;
    constexpr int kBlocks = (kNibbleLast - kNibbleFirst + 1) / kBlock;
    const __m128i zero = _mm_setzero_si128(), nibble = _mm_set1_epi8(0x0F);
    // Lanes of a block past feature 20 with a limit: features 22, 24, ... sit in the odd
    // lanes of every block from the third on (block 1 holds 15 to 22: all up to 20 and 22).
    const __m128i everyLane = _mm_set1_epi16(-1);
    const __m128i block1Lanes = _mm_setr_epi16(-1, -1, -1, -1, -1, -1, 0, -1);
    const __m128i pairLanes = _mm_setr_epi16(0, -1, 0, -1, 0, -1, 0, -1);
    __m128i carried = _mm_set1_epi16(static_cast<int16_t>(d0));
    for (int block = 0; block < kBlocks; ++block) {
        const int k = kNibbleFirst + kBlock * block;
        // Feature k (odd) is the high half of byte (k - 5) / 2.
        const __m128i templateValues = nibblesInOrder(load4(t + (k - kFirstStored) / 2));
        const __m128i characterValues = _mm_and_si128(load8(f + k), nibble);
        const __m128i terms = _mm_unpacklo_epi8(absoluteDifference(templateValues, characterValues), zero);
        const __m128i totals = _mm_add_epi16(blockRunningTotals(terms), carried);
        // Unsigned total above unsigned limit: the saturated difference is not 0.
        const __m128i bounds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(limits + k));
        const __m128i over = _mm_cmpeq_epi16(_mm_subs_epu16(totals, bounds), zero);
        const __m128i lanes = block == 0 ? everyLane : block == 1 ? block1Lanes : pairLanes;
        const int overMask = _mm_movemask_epi8(_mm_andnot_si128(over, lanes));
        if (overMask) return {(block == 0 && (overMask & 1)) ? Verdict::FailAtSeven : Verdict::Reject, 0};
        carried = _mm_shuffle_epi32(_mm_shufflehi_epi16(totals, 0xFF), 0xFF);
    }
    int d = _mm_extract_epi16(carried, 0);
    static_assert((kNibbleFirst + kBlock * kBlocks) % 2 == 1, "the features after the blocks start a pair");
    for (int k = kNibbleFirst + kBlock * kBlocks; k < kNibbleLast; k += 2) {
        d += std::abs((f[k] & 0x0F) - nibbleAt(t, 0, k - kFirstStored)) +
             std::abs((f[k + 1] & 0x0F) - nibbleAt(t, 0, k + 1 - kFirstStored));
        if (d > limits[k + 1]) return {Verdict::Reject, d};
    }
    return {Verdict::Pass, d};
}

// Eight scores at a time: the smallest first, then the first place that holds it. The
// scores are unsigned and SSE2 compares signed 16-bit lanes, so each is moved down by
// 2^15 (the top bit flipped), which keeps their order.
LowestScore lowestScore(const uint16_t* scores, int count) {
    constexpr int kLanes = 8;
    const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    auto load = [&](int i) { return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(scores + i)), flip); };
    const int whole = count / kLanes * kLanes;
    if (whole == 0) return plain::lowestScore(scores, count);
    __m128i least = load(0);
    for (int i = kLanes; i < whole; i += kLanes) least = _mm_min_epi16(least, load(i));
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    least = _mm_min_epi16(least, _mm_shufflelo_epi16(least, _MM_SHUFFLE(2, 3, 0, 1)));
    int value = (_mm_cvtsi128_si32(least) & 0xFFFF) ^ 0x8000;
    for (int i = whole; i < count; ++i) value = std::min<int>(value, scores[i]);
    const __m128i wanted = _mm_xor_si128(_mm_set1_epi16(static_cast<int16_t>(value)), flip);
    for (int i = 0; i < whole; i += kLanes) {
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(load(i), wanted));
        if (mask) return {value, i + __builtin_ctz(static_cast<unsigned>(mask)) / 2};
    }
    for (int i = whole; i < count; ++i)
        if (scores[i] == value) return {value, i};
    return {value, 0};
}

// The result put together in registers: built field by field, it is stored to the stack
// as a byte and a word and read back as one, which the processor cannot forward, and
// that costs a stall on every call.
static_assert(offsetof(GradedRun, rejected) == 0 && offsetof(GradedRun, at32) == 4 && offsetof(GradedRun, at64) == 8 &&
                  sizeof(GradedRun) == 12,
              "runOf lays the fields out as the compiler does");
GradedRun runOf(bool rejected, int at32, int at64) {
    const struct {
        uint64_t low;
        uint32_t high;
    } words{static_cast<uint64_t>(rejected) | static_cast<uint64_t>(static_cast<uint32_t>(at32)) << 32,
            static_cast<uint32_t>(at64)};
    GradedRun run;
    std::memcpy(static_cast<void*>(&run), &words, sizeof run);
    return run;
}

// The run in blocks of eight features, each block's running totals in 16-bit lanes and
// held against its eight limits at once (a limit outside 16 bits saturates, which keeps
// every comparison). The features after the last whole block go one by one.
GradedRun gradedRun(const uint8_t* f, const uint8_t* t, int d, const int32_t* limits) {
    constexpr int kBlock = 8;
    constexpr int kBlocks = (kRunLast - kRunFirst + 1) / kBlock;
    constexpr int kMarkBlock = (kRunMark - kRunFirst) / kBlock;
    constexpr int kMarkLane = (kRunMark - kRunFirst) % kBlock;
    const __m128i zero = _mm_setzero_si128();
    int at32 = 0;
    __m128i carried = _mm_set1_epi16(static_cast<int16_t>(d));
    for (int block = 0; block < kBlocks; ++block) {
        const int k = kRunFirst + kBlock * block;
        const __m128i templateValues = nibblesInOrder(load4(t + kStoredFrom + (k - kFirstStored) / 2));
        const __m128i terms = _mm_unpacklo_epi8(absoluteDifference(templateValues, load8(f + k)), zero);
        const __m128i totals = _mm_add_epi16(blockRunningTotals(terms), carried);
        const int32_t* limit = limits + (k - kFirstStored);
        const __m128i bounds = _mm_packs_epi32(loadLimits(limit), loadLimits(limit + 4));
        if (_mm_movemask_epi8(_mm_cmpgt_epi16(totals, bounds))) return runOf(true, 0, 0);
        if (block == kMarkBlock) at32 = _mm_extract_epi16(totals, kMarkLane);
        carried = _mm_shuffle_epi32(_mm_shufflehi_epi16(totals, 0xFF), 0xFF);
    }
    d = _mm_extract_epi16(carried, 0);
    for (int k = kRunFirst + kBlock * kBlocks; k <= kRunLast; ++k) {
        d += std::abs(f[k] - storedFeature(t, k));
        if (d > limits[k - kFirstStored]) return runOf(true, 0, 0);
    }
    return runOf(false, at32, d);
}

// Processors since about 2013 add sixteen 16-bit lanes at once: the graded run takes
// sixteen features a step with them where the processor has them (checked once, at the
// first call). Each 128-bit half sums its eight lanes as the SSE2 form does; the high
// half then takes the low half's total. Features 7 to 54 go in three such steps, 55 to
// 62 in one block of eight, and 63 and 64 one by one.
namespace avx2 {

constexpr int kWide = 16;
constexpr int kWideSteps = 3;
constexpr int kWideMarkStep = (kRunMark - kRunFirst) / kWide;
constexpr int kWideMarkLane = (kRunMark - kRunFirst) % kWide;
static_assert(kRunFirst + kWide * kWideSteps + 8 <= kRunLast, "the block of eight after the wide steps stays in the run");

// The sixteen limits from limit on, saturated to 16 bits as the SSE2 form takes them.
__attribute__((target("avx2"))) inline __m256i wideLimits(const int32_t* limit) {
    const __m128i low = _mm_packs_epi32(loadLimits(limit), loadLimits(limit + 4));
    const __m128i high = _mm_packs_epi32(loadLimits(limit + 8), loadLimits(limit + 12));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Every lane of both halves: lane 7 of its own half.
__attribute__((target("avx2"))) inline __m256i lastOfEachHalf(__m256i x) {
    return _mm256_shuffle_epi32(_mm256_shufflehi_epi16(x, 0xFF), 0xFF);
}

// The running totals of sixteen byte differences within their step, in 16-bit lanes
// (the high half's lanes include the low half's sum).
__attribute__((target("avx2"))) inline __m256i wideRunningTotals(__m128i differences) {
    const __m256i terms = _mm256_cvtepu8_epi16(differences);
    __m256i totals = _mm256_add_epi16(terms, _mm256_slli_si256(terms, 2));
    totals = _mm256_add_epi16(totals, _mm256_slli_si256(totals, 4));
    totals = _mm256_add_epi16(totals, _mm256_slli_si256(totals, 8));
    // 0x08: the low half zero, the high half the low half's totals.
    const __m256i lowSum = lastOfEachHalf(totals);
    return _mm256_add_epi16(totals, _mm256_permute2x128_si256(lowSum, lowSum, 0x08));
}

// The running totals of one wide step of the graded run, and the sum of its features.
struct WideStep {
    __m256i totals;
    int sum;
};

__attribute__((target("avx2"))) inline WideStep wideStep(const uint8_t* f, const uint8_t* t, int k) {
    const __m128i templateValues = nibblesInOrder(load8(t + kStoredFrom + (k - kFirstStored) / 2));
    const __m128i differences = absoluteDifference(templateValues, load16(f + k));
    return {wideRunningTotals(differences), sumOfHalves(_mm_sad_epu8(differences, _mm_setzero_si128()))};
}

// Whether a template passes is hard to foretell, and a branch after every step would
// be guessed wrong about once a template; the run is short enough to take whole and
// decide once at the end (the totals only grow, so a total over its limit anywhere
// rejects as the first one does). The steps do not wait for each other: each sums its
// own features, and the total before a step is the start plus the sums of the steps
// before it.
__attribute__((target("avx2"))) GradedRun gradedRun(const uint8_t* f, const uint8_t* t, int d, const int32_t* limits) {
    WideStep steps[kWideSteps];
    for (int step = 0; step < kWideSteps; ++step) steps[step] = wideStep(f, t, kRunFirst + kWide * step);
    const int k = kRunFirst + kWide * kWideSteps;
    const __m128i zero = _mm_setzero_si128();
    const __m128i templateValues = nibblesInOrder(load4(t + kStoredFrom + (k - kFirstStored) / 2));
    const __m128i differences = absoluteDifference(templateValues, load8(f + k));
    const __m128i terms = _mm_unpacklo_epi8(differences, zero);
    __m128i lastTotals = blockRunningTotals(terms);

    __m256i over = _mm256_setzero_si256();
    int at32 = 0;
    for (int step = 0; step < kWideSteps; ++step) {
        const __m256i totals = _mm256_add_epi16(steps[step].totals, _mm256_set1_epi16(static_cast<int16_t>(d)));
        const __m256i bounds = wideLimits(limits + (kRunFirst + kWide * step - kFirstStored));
        over = _mm256_or_si256(over, _mm256_cmpgt_epi16(totals, bounds));
        if (step == kWideMarkStep) at32 = _mm256_extract_epi16(totals, kWideMarkLane);
        d += steps[step].sum;
    }
    lastTotals = _mm_add_epi16(lastTotals, _mm_set1_epi16(static_cast<int16_t>(d)));
    const int32_t* limit = limits + (k - kFirstStored);
    const __m128i lastOver = _mm_cmpgt_epi16(lastTotals, _mm_packs_epi32(loadLimits(limit), loadLimits(limit + 4)));
    d += _mm_cvtsi128_si32(_mm_sad_epu8(_mm_unpacklo_epi64(differences, zero), zero));
    bool rejected = _mm256_movemask_epi8(over) != 0 || _mm_movemask_epi8(lastOver) != 0;
    for (int j = k + 8; j <= kRunLast; ++j) {
        d += std::abs(f[j] - storedFeature(t, j));
        rejected |= d > limits[j - kFirstStored];
    }
    if (rejected) return runOf(true, 0, 0);
    return runOf(false, at32, d);
}

// Most characters' nibble runs pass, or fail late, so the run is taken whole in the
// same way: six steps of sixteen features (7 to 102), each on its own, with the limits
// of the places that have one (every feature up to 20, then the second of each pair:
// 22 is the last lane of the first step, and the even features sit in the odd lanes
// of the others), then the last two pairs one by one. The first place over its limit
// decides as in the plain form: feature 7 fails there, any other rejects.
constexpr int kNibbleWideSteps = (kNibbleLast - kNibbleFirst + 1) / kWide;
static_assert(kNibbleFirst + kWide * kNibbleWideSteps == kNibbleLast - 3, "two pairs follow the wide steps");

__attribute__((target("avx2"))) NibbleRun nibbleRun(const uint8_t* f, const uint8_t* t, int d0, const uint16_t* limits) {
    using Verdict = NibbleRun::Verdict;
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i firstStepLanes = _mm256_setr_epi16(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1);
    const __m256i pairLanes = _mm256_setr_epi16(0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1);
    int d = d0;
    int firstOver = 0;
    int anyOver = 0;
    for (int step = 0; step < kNibbleWideSteps; ++step) {
        const int k = kNibbleFirst + kWide * step;
        // Feature k (odd) is the high half of byte (k - 5) / 2.
        const __m128i templateValues = nibblesInOrder(load8(t + (k - kFirstStored) / 2));
        const __m128i differences = absoluteDifference(templateValues, _mm_and_si128(load16(f + k), nibble));
        const __m256i totals = _mm256_add_epi16(wideRunningTotals(differences), _mm256_set1_epi16(static_cast<int16_t>(d)));
        // Unsigned total above unsigned limit: the saturated difference is not 0.
        const __m256i bounds = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(limits + k));
        const __m256i within = _mm256_cmpeq_epi16(_mm256_subs_epu16(totals, bounds), zero);
        const int overMask = _mm256_movemask_epi8(_mm256_andnot_si256(within, step == 0 ? firstStepLanes : pairLanes));
        if (step == 0) firstOver = overMask & 1;
        anyOver |= overMask;
        d += sumOfHalves(_mm_sad_epu8(differences, _mm_setzero_si128()));
    }
    if (firstOver) return {Verdict::FailAtSeven, 0};
    for (int k = kNibbleFirst + kWide * kNibbleWideSteps; k < kNibbleLast; k += 2) {
        d += std::abs((f[k] & 0x0F) - nibbleAt(t, 0, k - kFirstStored)) +
             std::abs((f[k + 1] & 0x0F) - nibbleAt(t, 0, k + 1 - kFirstStored));
        anyOver |= d > limits[k + 1];
    }
    if (anyOver) return {Verdict::Reject, 0};
    return {Verdict::Pass, d};
}

bool supported() { return __builtin_cpu_supports("avx2"); }

}  // namespace avx2

// Processors since about 2008 count the bits of a 64-bit word in one instruction; the
// bit distance takes eight bytes at a time with it where the processor has it (checked
// once, at the first call).
namespace popcnt {

__attribute__((target("popcnt"))) int bitsOf(uint64_t word) { return __builtin_popcountll(word); }

__attribute__((target("popcnt"))) int bitDistance(const uint8_t* bitCounts, const uint8_t* a, const uint8_t* b, int n) {
    int h = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t wa, wb;
        std::memcpy(&wa, a + i, sizeof wa);
        std::memcpy(&wb, b + i, sizeof wb);
        h += bitsOf(wa ^ wb);
    }
    for (; i < n; ++i) h += bitCounts[a[i] ^ b[i]];
    return h;
}

// The word of bytes [n - 8, n) with the bytes below the last whole word moved out: the
// bytes past the whole words, read without reaching beyond byte n (n at least 8).
uint64_t tailWord(const uint8_t* p, int n, int shift) {
    uint64_t word;
    std::memcpy(&word, p + n - 8, sizeof word);
    return word >> shift;
}

// The character's words are loaded once for all the records. The bytes after the last
// whole word take one more count, of the word that ends at byte n.
__attribute__((target("popcnt"))) void bitDistances(const uint8_t* bitCounts, const uint8_t* records, int stride, int count,
                                                    const uint8_t* b, int n, int* distances) {
    constexpr int kWords = 4;
    const int words = n / 8;
    const int tailBytes = n % 8;
    if (words > kWords || words == 0) {
        for (int i = 0; i < count; ++i) distances[i] = bitDistance(bitCounts, records + static_cast<long>(i) * stride, b, n);
        return;
    }
    uint64_t character[kWords] = {};
    std::memcpy(character, b, static_cast<size_t>(words) * 8);
    // A shift by 64 is undefined: with no tail bytes the tail word is not counted.
    const int shift = tailBytes ? 8 * (8 - tailBytes) : 0;
    const uint64_t characterTail = tailBytes ? tailWord(b, n, shift) : 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* a = records + static_cast<long>(i) * stride;
        int h = 0;
        for (int w = 0; w < words; ++w) {
            uint64_t word;
            std::memcpy(&word, a + 8 * w, sizeof word);
            h += bitsOf(word ^ character[w]);
        }
        if (tailBytes) h += bitsOf(tailWord(a, n, shift) ^ characterTail);
        distances[i] = h;
    }
}

bool supported() { return __builtin_cpu_supports("popcnt"); }

}  // namespace popcnt

}  // namespace simd
#endif

constexpr DistanceKernels kPlain{plain::bitDistance, plain::signedNibbleSums, plain::gradedRun, plain::bitDistances,
                                  plain::lowestScore, plain::nibbleRun};
#ifdef QX_VECTOR_KERNELS
constexpr DistanceKernels kVector{simd::bitDistance, simd::signedNibbleSums, simd::gradedRun, simd::bitDistances,
                                   simd::lowestScore, simd::nibbleRun};
constexpr DistanceKernels kVectorPopcnt{simd::popcnt::bitDistance, simd::signedNibbleSums, simd::gradedRun,
                                         simd::popcnt::bitDistances, simd::lowestScore,
                                         simd::nibbleRun};

constexpr DistanceKernels kVectorAvx2{simd::popcnt::bitDistance, simd::signedNibbleSums, simd::avx2::gradedRun,
                                       simd::popcnt::bitDistances, simd::lowestScore, simd::avx2::nibbleRun};

// The vector form this processor runs best. Every processor with AVX2 counts bits
// with POPCNT as well.
const DistanceKernels& bestVector() {
    static const bool popcntHere = simd::popcnt::supported();
    static const bool avx2Here = popcntHere && simd::avx2::supported();
    if (avx2Here) return kVectorAvx2;
    return popcntHere ? kVectorPopcnt : kVector;
}
#else
constexpr const DistanceKernels& kVector = kPlain;
const DistanceKernels& bestVector() { return kVector; }
#endif

// Null until the first call chooses the best vector form or a test picks a form.
std::atomic<const DistanceKernels*> active{nullptr};

}  // namespace

const DistanceKernels& distanceKernels() {
    const DistanceKernels* kernels = active.load(std::memory_order_relaxed);
    if (kernels) return *kernels;
    kernels = &bestVector();
    active.store(kernels, std::memory_order_relaxed);
    return *kernels;
}

const DistanceKernels& kernelsOf(KernelForm form) {
    switch (form) {
    case KernelForm::Plain: return kPlain;
    case KernelForm::BaseVector: return kVector;
    case KernelForm::Vector: break;
    }
    return bestVector();
}

bool vectorKernelsBuilt() {
#ifdef QX_VECTOR_KERNELS
    return true;
#else
    return false;
#endif
}

void useKernels(KernelForm form) { active.store(&kernelsOf(form), std::memory_order_relaxed); }

}  // namespace qx
