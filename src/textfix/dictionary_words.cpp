// The dictionary step of the block correction: neighbouring Chinese characters that form
// no word, while a pair of their long candidates does, take those candidates.
#include "textfix/dictionary_words.h"

#include <algorithm>
#include <cstring>

#include "base/strings.h"
#include "block/box_ops.h"
#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "ocr/dictionary.h"
#include "ocr/ocr_resources.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"
#include "textfix/box_view.h"

namespace qx {

namespace {

constexpr int kHanziLead = 160;         // both characters of a pair are at least this
constexpr int kWordLead = 176;          // look-ups only for codes from this lead byte on
constexpr int kMinPairWidth = 25;
constexpr int kNarrowMargin = 70;       // candidate margin of classifier code types below 8
constexpr int kWideMargin = 140;
constexpr int kWideCodeType = 8;
constexpr uint16_t kDepartmentScore = 800;
constexpr int kShortLine = 7;

// The code type of the Chinese classifier that gave the last reading, -1 when none.
int activeCodeType(const LrcContext* context) {
    if (!context || !context->resources || !context->resources->current) return -1;
    const Recognizer* recognizer = context->resources->current->recognizer;
    if (!recognizer || !recognizer->pattern) return -1;
    return recognizer->pattern->kind;
}

// The two two-byte codes as one word of the dictionary, whatever their lead bytes.
bool formsWord(const DictionaryRecord* dictionary, const char* a, const char* b) {
    if (!a[0] || !a[1] || !b[0] || !b[1]) return false;
    const char word[5] = {a[0], a[1], b[0], b[1], 0};
    return MatchDIC(word, dictionary) > 0;
}

// Inside the block only codes from kWordLead on are looked up.
bool isWord(const DictionaryRecord* dictionary, const char* a, const char* b) {
    return leadOf(a) >= kWordLead && leadOf(b) >= kWordLead && formsWord(dictionary, a, b);
}

int gapBetween(const CharBoxRecord& a, const CharBoxRecord& b) { return b.x0 - a.x1; }

struct Pair {
    CharBoxRecord& c;
    CharBoxRecord& d;
    CharBoxRecord* e;
};

struct Find {
    int kc, kd;
};

// The best candidate pair that is a word within the margin of the present readings.
bool searchCandidates(const DictionaryRecord* dictionary, const Pair& pair, int margin, Find& find) {
    const LongCandidates& cc = pair.c.candsLong;
    const LongCandidates& dc = pair.d.candsLong;
    const int S = pair.c.score2 + pair.d.score2;
    const int nc = std::clamp<int>(cc.count, 0, kLongCands), nd = std::clamp<int>(dc.count, 0, kLongCands);
    for (int kc = 0; kc < nc; ++kc) {
        if (!cc.codes[kc][0]) continue;
        for (int kd = 0; kd < nd; ++kd) {
            if (kc == 0 && kd == 0) continue;
            if (!dc.codes[kd][0]) continue;
            if (cc.scores[kc] + dc.scores[kd] + margin < S) break;
            if (!isWord(dictionary, cc.codes[kc], dc.codes[kd])) continue;
            // A later candidate of d that is also a word with e belongs to that word.
            if (kd >= 2 && pair.e && isWord(dictionary, dc.codes[kd], pair.e->code2)) break;
            find = {kc, kd};
            return true;
        }
    }
    return false;
}

void takeCandidate(CharBoxRecord& box, int k) {
    setCode(box.code2, box.candsLong.codes[k]);
    box.score2 = box.candsLong.scores[k];
    box.candsLong.classes[0] = box.candsLong.classes[k];
}

// A short line reading "市场" or "销售" before a box that may be "部" ends in "部".
void departmentEnding(const Pair& pair, int index, int boxCount) {
    if (!pair.e || index != boxCount - 3 || boxCount >= kShortLine) return;
    const char word[5] = {pair.c.code2[0], pair.c.code2[1], pair.d.code2[0], pair.d.code2[1], 0};
    if (std::strcmp(word, "市场") != 0 && std::strcmp(word, "销售") != 0) return;
    const LongCandidates& list = pair.e->candsLong;
    for (int k = 0; k < std::clamp<int>(list.count, 0, kLongCands); ++k) {
        if (std::strcmp(list.codes[k], "部") != 0) continue;
        setCode(pair.e->code2, "部");
        pair.e->score2 = kDepartmentScore;
        return;
    }
}

// What the examination of one pair leaves for the walk.
enum class Outcome { Next, PastD };

Outcome examinePair(const DictionaryRecord* dictionary, const Pair& pair, BlockObject& block, LrcContext* context,
                    int index, int direction) {
    const int minWidth = std::min(block.charHeight / 2, kMinPairWidth);
    if (leadOf(pair.c.code2) < kHanziLead || leadOf(pair.d.code2) < kHanziLead) return Outcome::Next;
    if (pair.c.w < minWidth || pair.d.w < minWidth) return Outcome::Next;
    if (isWord(dictionary, pair.c.code2, pair.d.code2)) {
        departmentEnding(pair, index, block.boxCount);
        return Outcome::Next;
    }
    if (pair.e && isWord(dictionary, pair.d.code2, pair.e->code2)) return Outcome::PastD;
    const int runStart = direction == kDictWalkBlock ? 2 : 0;
    if (std::strcmp(pair.c.code2, "邮") == 0 && BLK_HasDigitLikeRun(&block, runStart)) return Outcome::Next;

    const int codeType = activeCodeType(context);
    const int margin = codeType >= 0 && codeType < kWideCodeType ? kNarrowMargin : kWideMargin;
    Find find{};
    if (!searchCandidates(dictionary, pair, margin, find)) {
        departmentEnding(pair, index, block.boxCount);
        return Outcome::Next;
    }
    if (find.kc < 2 && find.kd >= 2) {
        int indexA = find.kc, indexB = 0;
        const int sum = DIC_MatchCandPair(dictionary, &pair.c, &pair.d, &indexB, &indexA);
        if (sum > pair.c.candsLong.scores[find.kc] + pair.d.candsLong.scores[find.kd]) find = {indexA, indexB};
    }
    takeCandidate(pair.c, find.kc);
    takeCandidate(pair.d, find.kd);
    if (context) ++context->dictCorrections;
    departmentEnding(pair, index, block.boxCount);
    return Outcome::PastD;
}

bool endsWithTwoByte(const char* text, int n) { return n >= 2 && static_cast<unsigned char>(text[n - 2]) >= 128; }

}  // namespace

int LSP_DictWordMatch(DictionaryRecord* dictionary, int direction, BlockObject* block, LrcContext* context) {
    if (!dictionary || !block) return 0;
    BlockObject& b = *block;
    const int count = std::min<int>(b.boxCount, kBoxCapacity);
    if (direction != kDictWalkBlock) {
        if (!context || count < 1) return 0;
        Pair pair{context->prevBox, b.boxes[0], count >= 2 ? &b.boxes[1] : nullptr};
        examinePair(dictionary, pair, b, context, -1, direction);
        return 1;
    }
    if (count < 2) return 0;
    const int gapLimit = 3 * b.wordGap / 2;
    for (int i = 0; i + 1 < count; ++i) {
        CharBoxRecord& c = b.boxes[i];
        CharBoxRecord& d = b.boxes[i + 1];
        const int gap = gapBetween(c, d);
        const bool close = i == 0 || gap <= gapLimit || gap <= 2 * gapBetween(b.boxes[i - 1], c);
        if (!close) continue;
        Pair pair{c, d, i + 2 < count ? &b.boxes[i + 2] : nullptr};
        if (examinePair(dictionary, pair, b, context, i, direction) == Outcome::PastD) ++i;
    }
    return 1;
}

int LSP_DictWordPass(DictionaryRecord* dictionary, BlockObject* block, LrcContext* context) {
    if (!block) return 1;
    if (dictionary) dictionary->language = static_cast<uint32_t>(block->language);
    BlockObject& b = *block;
    if (!b.idCardMode && context && b.boxCount > 0) {
        char* prev = context->prevText;
        const int n = STR_LenN(prev, kBlockTextBytes - 1);
        const CharBoxRecord& first = b.boxes[0];
        if (n > 2 && endsWithTwoByte(prev, n) && isTwoByte(first.code2) && context->prevBox.code2[0]) {
            const char* candidate = context->prevBox.candsLong.codes[0];
            const bool differs = std::strncmp(candidate, prev + n - 2, 2) != 0;
            if (differs && formsWord(dictionary, candidate, first.candsLong.codes[0])) {
                std::memcpy(prev + n - 2, candidate, 2);
                LSP_DictWordMatch(dictionary, kDictWalkBlock, block, context);
                return 1;
            }
            if (n >= 4 && formsWord(dictionary, prev + n - 4, prev + n - 2)) {
                LSP_DictWordMatch(dictionary, kDictWalkBlock, block, context);
                return 1;
            }
            LSP_DictWordMatch(dictionary, kDictAcrossBlocks, block, context);
        }
    }
    LSP_DictWordMatch(dictionary, kDictWalkBlock, block, context);
    return 1;
}

}  // namespace qx
