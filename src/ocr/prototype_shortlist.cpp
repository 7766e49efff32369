// Building the shortlist of a stage: every prototype of the sub-record is compared with
// the character by the bit distance of its cell bytes (plus, with solid ink, a few 4-bit
// features), and the codes of the closest ones are kept for the kernel.
#include "ocr/prototype_shortlist.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/options.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"
#include "ocr/template_features.h"

namespace qx {
namespace {

using namespace format;

// Codes from the second level of GB2312 on are less likely and lose a few points.
constexpr uint8_t kSecondLevelLead = 0xD8;
constexpr int kTableCapacity = 200;
constexpr int kLowestStart = 10000;
// Prototypes whose quick-reject distances are worked out in one kernel call.
constexpr uint32_t kDistanceBatch = 256;

// The bytes compared, the distance limit and the shortlist capacity of one stage.
struct StageParameters {
    int bytes;
    int limit;
    int capacity;
};

StageParameters parametersOf(const Recognizer& recognizer, bool stage1) {
    const int kind = recognizer.pattern->kind;
    if (usesFieldBytes(kind)) {
        const bool idCard = recognizer.options && recognizer.options->docKind == kDocIdCard;
        return stage1 ? StageParameters{kPrototypeBits5, 120, idCard ? 300 : 400} : StageParameters{kPrototypeBits5, 130, 200};
    }
    return stage1 ? StageParameters{kPrototypeBits6, 160, 400} : StageParameters{kPrototypeBits6, 170, 400};
}

// Where the mode-0 layouts put the first bit byte.
int tableFeatureOffset(int kind) {
    if (kind == kKindDirections8) return 37;
    if (kind == kKindGabor9) return 16;
    if (kind == kKindGabor10) return 25;
    return 105;
}

// The five bytes of 4-bit pairs that follow a prototype's bit bytes, against features
// 95 to 104.
int pairTerm(const uint8_t* pairs, const uint8_t* f) {
    int sum = 0;
    for (int j = 0; j < kPrototypePairBytes; ++j)
        sum += std::abs((pairs[j] >> 4) - f[95 + 2 * j]) + std::abs((pairs[j] & 0x0F) - f[96 + 2 * j]);
    return sum;
}

// The shortlist of a stage when the solid-ink flag is set.
int shortlistByPrototype(Recognizer& recognizer, const SubRecord& sub, Shortlist& shortlist, bool stage1) {
    const int kind = recognizer.pattern->kind;
    const StageParameters parameters = parametersOf(recognizer, stage1);
    const uint8_t* f = recognizer.work->packed;
    const uint8_t* characterBits = f + (kind == kKindGabor9 ? 37 : 105);
    const uint8_t* bitCounts = recognizer.pattern->tables->bitCounts.data();
    const bool pairs = prototypeHasPairs(kind);
    const bool firstOnly = kind == kKindGabor9 || kind == kKindGabor10;
    int count = 0;
    int lastMin = 0;
    for (uint32_t i = 0; i < sub.prototypeCount; ++i) {
        const uint8_t* prototype = sub.prototypeAt(i);
        const int h = bitDistance(bitCounts, prototype + 2, characterBits, parameters.bytes);
        if (h > parameters.limit) continue;
        const uint8_t* pairBytes = prototype + 2 + parameters.bytes;
        // A prototype without 4-bit features takes no part in the first stage.
        if (pairs && stage1 && pairBytes[0] == 0xFF && pairBytes[1] == 0xFF) continue;
        const int total = pairs ? h + pairTerm(pairBytes, f) : h;
        if (!stage1 && firstOnly) {
            // Stage 2 of kinds 9 and 10 keeps the first prototypes within the limit.
            CC_InsertShortlist(shortlist, 0, prototype, count, parameters.capacity);
            continue;
        }
        const int score = stage1 ? 2000 - total - (prototype[0] >= kSecondLevelLead ? 3 : 0) : (2000 - total) / 2;
        if (score > lastMin) lastMin = CC_InsertShortlist(shortlist, score, prototype, count, parameters.capacity);
    }
    return count;
}

using Kernel = int (*)(Recognizer&, const uint8_t*, int, InsertionState&, bool);

Kernel kernelOf(int kind) {
    if (kind == kKindGabor10) return CC_RescoreKernel10;
    if (kind == kKindGabor9) return CC_RescoreKernel9;
    if (kind == kKindDirections8) return CC_RescoreKernel8;
    return CC_RescoreKernelA;
}

int runStage(Recognizer& recognizer, InsertionState& state, bool stage1) {
    const PatternRecord& pattern = *recognizer.pattern;
    const SubRecord* sub = stage1 ? pattern.a.get() : pattern.b.get();
    if (!sub || !pattern.a) return 0;
    Shortlist& shortlist = *pattern.a->shortlist;
    const int count = recognizer.binaryFlag == 0
                          ? CC_ShortlistByTable(recognizer, *sub, shortlist, tableFeatureOffset(pattern.kind))
                          : shortlistByPrototype(recognizer, *sub, shortlist, stage1);
    return kernelOf(pattern.kind)(recognizer, recognizer.work->packed, count, state, stage1);
}

}  // namespace

int CC_InsertShortlist(Shortlist& shortlist, int score, const uint8_t* code, int& count, int capacity) {
    capacity = std::min(capacity, Shortlist::kSlots);
    if (count < capacity) {
        shortlist.codes[count] = {static_cast<char>(code[0]), static_cast<char>(code[1]), 0};
        shortlist.scores[count] = static_cast<uint16_t>(score);
        ++count;
        return 0;
    }
    // The first of the lowest entries, when it lies below the starting mark.
    int lowest = kLowestStart;
    int lowestAt = 0;
    const LowestScore least = distanceKernels().lowestScore(shortlist.scores.data(), capacity);
    if (least.score < lowest) {
        lowest = least.score;
        lowestAt = least.index;
    }
    if (score <= lowest) return lowest;
    shortlist.codes[lowestAt] = {static_cast<char>(code[0]), static_cast<char>(code[1]), 0};
    shortlist.scores[lowestAt] = static_cast<uint16_t>(score);
    return lowest;
}

int CC_ShortlistByTable(Recognizer& recognizer, const SubRecord& sub, Shortlist& shortlist, int featureOffset) {
    const int kind = recognizer.pattern->kind;
    const uint8_t* characterBits = recognizer.work->packed + featureOffset;
    const uint8_t* bitCounts = recognizer.pattern->tables->bitCounts.data();
    // Kinds 8 to 10 keep 25 bit bytes, the others 36; the first part is a quick reject.
    const bool fieldKinds = usesFieldBytes(kind);
    const int firstBytes = fieldKinds ? 14 : 18;
    const int firstLimit = fieldKinds ? 56 : 76;
    const int allBytes = fieldKinds ? kPrototypeBits5 : kPrototypeBits6;
    const int allLimit = fieldKinds ? 86 : 121;
    int count = 0;
    int lastMin = 0;
    // Both parts of the bit distance a batch of prototypes at a time (the second part is
    // counted for all, cheaper than a call behind a badly guessed branch for each); the
    // few that pass the quick reject go on one by one in their order.
    std::array<int, kDistanceBatch> firstDistances;
    std::array<int, kDistanceBatch> restDistances;
    for (uint32_t begin = 0; begin < sub.prototypeCount; begin += kDistanceBatch) {
        const int batch = static_cast<int>(std::min<uint32_t>(kDistanceBatch, sub.prototypeCount - begin));
        const uint8_t* bits = sub.prototypeAt(begin) + 2;
        distanceKernels().bitDistances(bitCounts, bits, sub.prototypeLength, batch, characterBits, firstBytes,
                                       firstDistances.data());
        distanceKernels().bitDistances(bitCounts, bits + firstBytes, sub.prototypeLength, batch,
                                       characterBits + firstBytes, allBytes - firstBytes, restDistances.data());
        for (int j = 0; j < batch; ++j) {
            int d = firstDistances[j];
            if (d >= firstLimit) continue;
            const uint8_t* prototype = sub.prototypeAt(begin + static_cast<uint32_t>(j));
            d += restDistances[j];
            if (d >= allLimit) continue;
            const int score = 2000 - d - (prototype[0] >= kSecondLevelLead ? 2 : 0);
            if (score > lastMin) lastMin = CC_InsertShortlist(shortlist, score, prototype, count, kTableCapacity);
        }
    }
    return count;
}

int CC_ShortlistStage1(Recognizer& recognizer, CandidateList& list, InsertionState& state) {
    return runStage(recognizer, state, true);
}

int CC_ShortlistStage2(Recognizer& recognizer, CandidateList& list, InsertionState& state, int previous) {
    state.previous = previous;
    return runStage(recognizer, state, false);
}

}  // namespace qx
