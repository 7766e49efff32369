// Best-path decoding of Chinese runs. Scores are integers throughout: a path score is a
// 32-bit unsigned product (it may wrap), factors around 512 stand for 1.0 after a shift
// by 6, and pair scores are bytes in which 160 is neutral. After every position the path
// scores are shifted back into range, so long runs do not overflow.
#include "postproc/scn_decoding.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "block/block_object.h"
#include "postproc/word_tries.h"

namespace qx {
namespace {

constexpr uint8_t kNeutralPairScore = 160;
constexpr uint8_t kNeutralWeight = 0xF0;
constexpr uint8_t kWordFlag = 0x80;      // the pair belongs to a dictionary word
constexpr uint8_t kWordEndFlag = 0x01;   // ... and the word may end with it
constexpr uint8_t kWordBitsMask = 63;
// Plain pairs outside words count a little less than their weight.
constexpr int kPlainPairPercent = 95;
// Pair scores are pulled toward this value before they weigh a path.
constexpr int kPairScoreTarget = 190;
// A predecessor whose pulled score reaches this is taken without looking further.
constexpr int kGoodEnoughPairScore = 188;
constexpr uint32_t kAnchorPathScore = 1000;
// Factors that replace the table's for the look-ahead cases of the link step.
constexpr uint32_t kFactorNoLookAhead = 500;
constexpr uint32_t kFactorLoneAtEnd = 482;
constexpr uint32_t kFactorCommonBeforeWord = 560;
// Two readings this close take the first one's score.
constexpr int kPersonEnterMargin = 100;

constexpr uint16_t kGbHanziFirst = 0xB0A1;
constexpr uint16_t kGbHanziLast = 0xF7FE;
constexpr uint8_t kFirstLeadByte = 0x80;
constexpr int kMinKnownWord = 2;
constexpr int kMaxKnownWord = 254;

constexpr std::string_view kCommonSingles =
    "一大不小有无人之中上多来下地后以而得未向要太于少当其去很是才那低无象被最若儿与又夫及我你他它了在";

uint16_t storedCode(const char* bytes) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8);
}

uint16_t sortKey(uint16_t stored) { return static_cast<uint16_t>((stored & 0xFF) << 8 | stored >> 8); }

const uint16_t kPersonCode = storedCode("人");
const uint16_t kEnterCode = storedCode("入");
const uint16_t kNickCode = storedCode("昵");

bool isAscii(uint8_t c) { return c >= 1 && c <= 127; }

bool isPersonOrEnter(uint16_t code) { return code == kPersonCode || code == kEnterCode; }

// 人 and 入 are read for each other so often that a close second takes the first's score.
void evenOutPersonAndEnter(ScnRunSlot& slot) {
    int reference = -1;
    for (int j = 0; j < slot.count; ++j) {
        ScnCandidate& cand = slot.cands[j];
        if (!isPersonOrEnter(cand.code)) continue;
        if (reference < 0) reference = cand.recogScore;
        else if (reference - cand.recogScore < kPersonEnterMargin) cand.recogScore = static_cast<uint16_t>(reference);
    }
}

uint8_t scoreOfWeight(uint8_t weight) {
    if (weight == kNeutralWeight) return kNeutralPairScore;
    return static_cast<uint8_t>((weight & 0x0F) - (weight & 0xF0) - 16);
}

void propose(ScnCandidate& predecessor, uint8_t inWord, uint8_t wordBits) {
    predecessor.nextInWord = inWord;
    predecessor.nextWordBits = wordBits;
}

uint16_t absentPairResult(const ScnCandidate& predecessor) {
    if (predecessor.inWord) return kPairBreaksWord;
    return predecessor.wordBits == 0 ? kPairNoWord : kPairAbsentAfterBits;
}

// What a listed pair means for the word state: whether its weight counts, the state
// proposed for the character after it, and the result code.
struct PairOutcome {
    bool keepsWeight;
    uint8_t inWord;
    uint8_t wordBits;
    uint16_t result;
    bool weighedLess = false;  // a plain pair outside any word: its weight at 95 percent
};

PairOutcome judgePair(const ScnCandidate& predecessor, uint8_t flags) {
    const uint8_t bits = flags & kWordBitsMask;
    const bool word = flags & kWordFlag;
    const bool ends = flags & kWordEndFlag;
    if (predecessor.inWord) {
        if (!word) return {false, 0, bits, kPairLeavesWord};
        if (ends || (predecessor.wordBits & (flags >> 1))) return {true, 1, bits, kPairContinuesWord};
        return {false, 0, 0, kPairBreaksWord};
    }
    if (predecessor.wordBits == 0) {
        if (word && ends) return {true, 1, bits, kPairWordEnd};
        if (word) return {false, 0, 0, kPairNoWord};
        return {true, 0, bits, kPairPlain, true};
    }
    const bool bitsFit = (flags & (2 * predecessor.wordBits)) != 0;
    if (word) return {true, 1, bits, bitsFit ? kPairFitsWordBits : kPairPlain};
    return {false, 0, bits, bitsFit ? kPairPlainFitsBits : kPairPlain};
}

// Moves a pair score toward the target: a third of the way from below, a quarter from above.
uint8_t pullTowardTarget(uint8_t score) {
    const int d = kPairScoreTarget - score;
    return static_cast<uint8_t>(score + (d > 0 ? d / 3 : d / 4));
}

// The adjustments of the factor that look one position ahead (or at the run's end).
uint32_t lookAheadFactor(const OppScnEntry& entry, int k, uint16_t result, const ScnCandidate& predecessor,
                         uint32_t factor) {
    const int last = entry.runLength - 1;
    if (result == kPairBreaksWord) {
        if (k != last && !OPP_ScnHasSuccessor(entry.successors, predecessor.successorOffset, entry.slots[k + 1].cands[0].code))
            factor = kFactorNoLookAhead;
        if (k == last && !OPP_IsCommonSingleHanzi(entry.slots[k].cands[0].code)) factor = kFactorLoneAtEnd;
    }
    if (result == kPairNoWord && k != last && OPP_IsCommonSingleHanzi(predecessor.code) &&
        OPP_ScnHasSuccessor(entry.successors, predecessor.successorOffset, entry.slots[k + 1].cands[0].code))
        factor = kFactorCommonBeforeWord;
    return factor;
}

// Brings the path scores of a position back into a range where the next products fit.
void rescale(ScnRunSlot& slot, uint32_t highest) {
    int left = 0, right = 0;
    if (highest < 128) left = 4;
    else if (highest >= 0x4000000) right = 16;
    else if (highest >= 0x400000) right = 12;
    else if (highest >= 0x40000) right = 8;
    else if (highest >= 0x4000) right = 4;
    for (int c = 0; c < slot.count; ++c) {
        uint32_t& path = slot.cands[c].pathScore;
        path = left ? path << left : path >> right;
    }
}

bool isAnchor(const OppScnEntry& entry, int k) {
    const int last = entry.runLength - 1;
    return entry.slots[k].count == 1 && (k == last || entry.slots[k + 1].count == 1);
}

// Index of the first candidate with the highest path score.
int bestCandidate(const ScnRunSlot& slot) {
    int best = 0;
    for (int c = 1; c < slot.count; ++c)
        if (slot.cands[c].pathScore > slot.cands[best].pathScore) best = c;
    return best;
}

void clearRun(OppScnEntry& entry) {
    std::memset(entry.slots, 0, sizeof entry.slots);
    entry.runLength = 0;
}

bool closesRun(const CharBoxRecord& box, int runLength, bool lastBox) {
    const bool noCandidate = box.candsLong.codes[0][0] == 0;
    const bool latin = isAscii(static_cast<uint8_t>(box.code[0])) && isAscii(static_cast<uint8_t>(box.outCode & 0xFF));
    return noCandidate || runLength == kScnRunSlots || lastBox || latin;
}

}  // namespace

bool OPP_IsGbHanzi(uint16_t code) {
    const uint16_t key = sortKey(code);
    return key >= kGbHanziFirst && key <= kGbHanziLast;
}

bool OPP_IsCommonSingleHanzi(uint16_t code) {
    for (size_t i = 0; i + 1 < kCommonSingles.size(); i += 2)
        if (storedCode(kCommonSingles.data() + i) == code) return true;
    return false;
}

void OPP_ScnFillSlot(OppScnEntry* entry, uint8_t position, const LongCandidates& cands) {
    ScnRunSlot& slot = entry->slots[position];
    const int count = std::clamp<int>(cands.count, 0, kScnCandidates);
    slot.count = static_cast<uint8_t>(count <= 1 ? 1 : count);
    for (int j = 0; j < slot.count; ++j) {
        ScnCandidate& cand = slot.cands[j];
        cand.code = storedCode(cands.codes[j]);
        cand.recogScore = cands.scores[j];
        cand.successorOffset = static_cast<uint32_t>(OPP_ScnFindCode(entry, cand.code));
    }
    evenOutPersonAndEnter(slot);
}

void OPP_ScnInitPaths(OppScnEntry* entry, uint8_t position) {
    ScnRunSlot& slot = entry->slots[position];
    for (int j = 0; j < slot.count; ++j) slot.cands[j].pathScore = slot.cands[j].recogScore;
}

uint16_t OPP_ScnPairScore(ScnCandidate& predecessor, std::span<const uint8_t> successors, ScnCandidate& current,
                          uint8_t* score) {
    uint8_t s = kNeutralPairScore;
    uint16_t result = 0;
    if (predecessor.successorOffset == kNoSuccessorList) {
        current.inWord = 0;
        current.wordBits = 0;
        result = absentPairResult(predecessor);
    } else if (const auto found = OPP_ScnFirstNotBelow(successors, predecessor.successorOffset, current.code);
               !found || found->code != current.code) {
        propose(predecessor, 0, 0);
        result = absentPairResult(predecessor);
    } else {
        const PairOutcome outcome = judgePair(predecessor, found->flags);
        s = outcome.keepsWeight ? scoreOfWeight(found->weight) : kNeutralPairScore;
        if (outcome.weighedLess)
            s = static_cast<uint8_t>(s * kPlainPairPercent / 100);
        propose(predecessor, outcome.inWord, outcome.wordBits);
        result = outcome.result;
    }
    if (score) *score = s;
    return result;
}

uint32_t OPP_ScnPairFactor(uint16_t result) {
    switch (result) {
        case kPairWordEnd: return 532;
        case kPairPlain: return 512;
        case kPairNoWord: return 482;
        case kPairContinuesWord: return 512;
        case kPairLeavesWord: return 512;
        case kPairBreaksWord: return 532;
        case kPairFitsWordBits: return 560;
        case kPairAbsentAfterBits: return 482;
        case kPairPlainFitsBits: return 532;
        default: return 482;
    }
}

void OPP_ScnLinkCandidate(OppScnEntry* entry, uint8_t position, uint8_t candidate) {
    if (position == 0) return;
    ScnCandidate& current = entry->slots[position].cands[candidate];
    ScnRunSlot& previous = entry->slots[position - 1];

    int best = 0;
    uint32_t bestValue = 0;
    for (int j = 0; j < previous.count; ++j) {
        ScnCandidate& predecessor = previous.cands[j];
        uint8_t s = 0;
        const uint16_t result = OPP_ScnPairScore(predecessor, entry->successors, current, &s);
        const uint32_t factor = lookAheadFactor(*entry, position, result, predecessor, OPP_ScnPairFactor(result));
        s = pullTowardTarget(s);
        const uint32_t value = ((predecessor.pathScore * factor) >> 6) * s >> 8;
        if (value > bestValue) {
            best = j;
            bestValue = value;
            if (s >= kGoodEnoughPairScore) break;
        }
    }
    current.pathScore *= bestValue;
    current.back = static_cast<uint8_t>(best);
    current.inWord = previous.cands[best].nextInWord;
    current.wordBits = previous.cands[best].nextWordBits;
}

void OPP_ScnDecodeRun(BlockObject* block, OppScnEntry* entry) {
    const int length = std::min<int>(entry->runLength, kScnRunSlots);
    const int last = length - 1;
    int best = 0;
    for (int k = 0; k < length; ++k) {
        ScnRunSlot& slot = entry->slots[k];
        if (isAnchor(*entry, k)) {
            // A sure position cuts the path: what came before cannot change it.
            if (k > 0 && entry->slots[k - 1].count > 1) OPP_ScnLinkCandidate(entry, static_cast<uint8_t>(k), 0);
            else slot.cands[0].back = 0;
            slot.cands[0].pathScore = kAnchorPathScore;
            best = 0;
            continue;
        }
        if (k == last && slot.cands[0].code == kNickCode) slot.cands[0].pathScore /= 2;
        for (int c = 0; c < slot.count; ++c) OPP_ScnLinkCandidate(entry, static_cast<uint8_t>(k), static_cast<uint8_t>(c));
        best = bestCandidate(slot);
        if (k != last) rescale(slot, slot.cands[best].pathScore);
    }

    const int boxes = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    for (int k = last; k >= 0; --k) {
        const ScnRunSlot& slot = entry->slots[k];
        if (best != 0 && slot.boxIndex < boxes) block->boxes[slot.boxIndex].outCode = slot.cands[best].code;
        best = slot.cands[best].back;
    }
}

int OPP_CorrectScnLine(BlockObject* block, OppScnEntry* entry) {
    if (!block || !entry) return 1;
    clearRun(*entry);
    int length = 0;
    for (int i = 0; i <= std::min<int>(block->boxCount, kBoxCapacity) - 1; ++i) {
        const CharBoxRecord& box = block->boxes[i];
        const bool lastBox = i == std::min<int>(block->boxCount, kBoxCapacity) - 1;
        if (closesRun(box, length, lastBox)) {
            entry->runLength = static_cast<uint16_t>(length);
            OPP_ScnDecodeRun(block, entry);
            clearRun(*entry);
            length = 0;
            continue;
        }
        const auto position = static_cast<uint8_t>(length);
        OPP_ScnFillSlot(entry, position, box.candsLong);
        OPP_ScnInitPaths(entry, position);
        entry->slots[position].boxIndex = static_cast<uint16_t>(i);
        ++length;
    }
    return 1;
}

namespace {

// Walks a GBK text: Hanzi pairs the succession table knows, and ASCII words the English
// entry knows. Stops at the first known pair when firstPairOnly is set.
int countKnown(const OppScnEntry& entry, const char* text, bool firstPairOnly) {
    if (!text) return 0;
    const std::string_view s(text);
    int known = 0;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<uint8_t>(s[i]);
        if (c >= kFirstLeadByte) {
            if (i + 1 >= s.size()) break;
            const uint16_t code = storedCode(s.data() + i);
            const bool nextIsDouble = i + 3 < s.size() && static_cast<uint8_t>(s[i + 2]) >= kFirstLeadByte;
            if (nextIsDouble && OPP_IsGbHanzi(code)) {
                const uint16_t next = storedCode(s.data() + i + 2);
                const int32_t offset = OPP_ScnFindCode(&entry, code);
                if (OPP_IsGbHanzi(next) && OPP_ScnHasSuccessor(entry.successors, static_cast<uint32_t>(offset), next)) {
                    if (firstPairOnly) return 1;
                    ++known;
                }
            }
            i += 2;
            continue;
        }
        if (c == ' ') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < s.size() && s[end] != ' ' && static_cast<uint8_t>(s[end]) < kFirstLeadByte) ++end;
        const size_t length = end - i;
        if (!firstPairOnly && entry.english && length >= kMinKnownWord && length <= kMaxKnownWord) {
            const std::string word(s.substr(i, length));
            if (OPP_CheckWordInLanguage(entry.english, word.c_str(), entry.english->language) != 0) ++known;
        }
        i = end;
    }
    return known;
}

}  // namespace

int OPP_ScnCountKnown(OppScnEntry* entry, const char* text) { return entry ? countKnown(*entry, text, false) : 0; }

bool OPP_ScnHasKnownPair(const OppScnEntry* entry, const char* text) {
    return entry && countKnown(*entry, text, true) > 0;
}

}  // namespace qx
