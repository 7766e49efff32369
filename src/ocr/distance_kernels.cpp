// The distance kernels in their two forms. The vector form uses SSE2, which every x86-64
// processor has, so it needs no check at run time; other processors get the plain form.
// Its bit distance counts with the POPCNT instruction where the processor has one.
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
        __m128i totals = _mm_add_epi16(terms, _mm_slli_si128(terms, 2));
        totals = _mm_add_epi16(totals, _mm_slli_si128(totals, 4));
        totals = _mm_add_epi16(totals, _mm_slli_si128(totals, 8));
        totals = _mm_add_epi16(totals, carried);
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
        __m128i totals = _mm_add_epi16(terms, _mm_slli_si128(terms, 2));
        totals = _mm_add_epi16(totals, _mm_slli_si128(totals, 4));
        totals = _mm_add_epi16(totals, _mm_slli_si128(totals, 8));
        totals = _mm_add_epi16(totals, carried);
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

// The character's words are loaded once for all the records.
__attribute__((target("popcnt"))) void bitDistances(const uint8_t* bitCounts, const uint8_t* records, int stride, int count,
                                                    const uint8_t* b, int n, int* distances) {
    constexpr int kWords = 4;
    const int words = n / 8;
    if (words > kWords) {
        for (int i = 0; i < count; ++i) distances[i] = bitDistance(bitCounts, records + static_cast<long>(i) * stride, b, n);
        return;
    }
    uint64_t character[kWords] = {};
    std::memcpy(character, b, static_cast<size_t>(words) * 8);
    const int tail = words * 8;
    for (int i = 0; i < count; ++i) {
        const uint8_t* a = records + static_cast<long>(i) * stride;
        int h = 0;
        for (int w = 0; w < words; ++w) {
            uint64_t word;
            std::memcpy(&word, a + 8 * w, sizeof word);
            h += bitsOf(word ^ character[w]);
        }
        for (int j = tail; j < n; ++j) h += bitCounts[a[j] ^ b[j]];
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

// The vector form this processor runs best.
const DistanceKernels& bestVector() {
    static const bool popcntHere = simd::popcnt::supported();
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

const DistanceKernels& kernelsOf(KernelForm form) { return form == KernelForm::Plain ? kPlain : bestVector(); }

bool vectorKernelsBuilt() {
#ifdef QX_VECTOR_KERNELS
    return true;
#else
    return false;
#endif
}

void useKernels(KernelForm form) { active.store(&kernelsOf(form), std::memory_order_relaxed); }

}  // namespace qx
