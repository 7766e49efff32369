// The relabel pass of a Latin-path block and the steps around its cuts: the re-estimate
// of the character height and the letter case from the new boxes, the dictionary word
// pass that protects known words, and the freeze of a prefix in front of a colon.
#include "block/relabel_pass.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/char_classes.h"
#include "base/digit_counts.h"
#include "base/strings.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/correction_passes.h"
#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "block/relabel_box_rereading.h"
#include "block/relabel_box_split.h"
#include "block/relabel_cut_columns.h"
#include "block/relabel_keep_or_cut.h"
#include "engine/options.h"
#include "ocr/dictionary.h"
#include "ocr/ocr_resources.h"

namespace qx {

namespace {

// Below this character height, or this block height, nothing is cut.
constexpr int kMinCutHeight = 8;
// More components than this (the two reserved records counted) run the word pass and
// the colon freeze before the cuts.
constexpr int kManyComponents = 8;
// The score that marks a component as settled.
constexpr uint16_t kSettledScore = 1;


unsigned char byteAt(const CharBoxRecord& box, int k) { return static_cast<unsigned char>(box.code[k]); }
bool hasSecondByte(const CharBoxRecord& box) { return box.code[0] != 0 && box.code[1] != 0; }

// ---- height and case estimate --------------------------------------------------------

// First bytes that say nothing about the height of a line: brackets, slashes and Q.
bool isHeightNeutral(unsigned char c) {
    return c == 'Q' || c == ')' || c == '(' || c == ']' || c == '/' || c == '[';
}

// Cyrillic bytes left out of the tall mean (the zero byte, accents and hooks that reach
// above the cap height).
bool isCyrillicTallOutlier(unsigned char c) {
    return c == 0 || c == 201 || c == 196 || c == 217 || c == 228 || c == 168 || c == 214;
}

// The same set for the mean of the tall boxes, with the small e-acute-like 233.
bool isCyrillicMeanOutlier(unsigned char c) { return isCyrillicTallOutlier(c) || c == 233; }

struct HeightInput {
    const CharBoxRecord* boxes;
    int n;
    int blockHeight;
    int H;
    int language;
    bool lowCodesAllowed;

    bool counts(const CharBoxRecord& box) const {
        const unsigned char c = byteAt(box, 0);
        return lowCodesAllowed || (c >= '0' && c < 128);
    }
    bool isAccentedWestern(unsigned char c) const { return language == kLanguageWestern && TXT_IsLetter1252Ext(c); }
};

struct Mean {
    int sum = 0;
    int count = 0;
    void add(int v) {
        sum += v;
        ++count;
    }
    int or_(int fallback) const { return count > 0 ? sum / count : fallback; }
};

struct HeightMeans {
    int m1, minH, m2, m3;
    bool anyInM2;
    int ae;
    int t2Count;
};

HeightMeans measureHeights(const HeightInput& in, const BlockObject& block) {
    HeightMeans r{};
    Mean tall;
    r.minH = in.blockHeight;
    for (int k = 0; k < in.n; ++k) {
        const CharBoxRecord& b = in.boxes[k];
        const unsigned char c = byteAt(b, 0);
        if (!in.counts(b) || b.h < block.halfH || isHeightNeutral(c) || in.isAccentedWestern(c)) continue;
        if (in.language == kLanguageCyrillic && isCyrillicTallOutlier(c)) continue;
        tall.add(b.h);
        r.minH = std::min<int>(r.minH, b.h);
    }
    r.m1 = tall.or_(in.H);

    Mean body;
    for (int k = 0; k < in.n; ++k) {
        const CharBoxRecord& b = in.boxes[k];
        const unsigned char c = byteAt(b, 0);
        if (!in.counts(b) || isHeightNeutral(c) || c == ',') continue;
        if (2 * in.H / 3 <= b.h && b.h <= r.m1) body.add(b.h);
    }
    r.anyInM2 = body.count > 0;
    r.m2 = body.or_(2 * r.m1 / 3);

    Mean t1, t2;
    for (int k = 0; k < in.n; ++k) {
        const CharBoxRecord& b = in.boxes[k];
        const unsigned char c = byteAt(b, 0);
        if (!in.counts(b)) continue;
        const bool tallC = (c == 'C' || c == 'c') && b.h >= 3 * b.w;
        if (tallC || (in.language == kLanguageCyrillic && isCyrillicMeanOutlier(c))) continue;
        if (c == 'a' || c == 'e') ++r.ae;
        if (!(r.m1 < b.h && b.h <= in.blockHeight) || isHeightNeutral(c) || in.isAccentedWestern(c)) continue;
        t1.add(b.h);
        if (b.h < 3 * r.m1 / 2 || isDoubleByteKind(in.language)) t2.add(b.h);
    }
    r.t2Count = t2.count;
    r.m3 = t2.count > 0 ? t2.or_(0) : t1.or_(r.m1);
    return r;
}

// The case vote over the single-byte boxes; true when the line is set in capitals.
bool votesForCapitals(const HeightInput& in, int m2, int m3) {
    int lower = 0, upper = 0;
    for (int k = 0; k < in.n; ++k) {
        const CharBoxRecord& b = in.boxes[k];
        if (hasSecondByte(b)) continue;
        if (TXT_IsLowerCaseClue(byteAt(b, 0))) ++lower;
        if (TXT_IsUpperCaseClue(byteAt(b, 0))) ++upper;
    }
    return (m2 >= 6 * m3 / 7 && lower < upper) || 3 * upper > 2 * in.n || (lower == 0 && upper > in.n / 8);
}

// ---- dictionary word pass -----------------------------------------------------------

constexpr int kWordBytes = 40;
// Words up to this many bytes are not looked up.
constexpr int kShortWordBytes = 4;
// Readings below this score make the word doubtful.
constexpr int kDoubtfulScore = 550;

// The word being gathered: its bytes, where it started and the one record whose one-like
// reading is tried as "i".
struct WordState {
    std::array<char, kWordBytes> text{};
    int length = 0;
    int start = 0;
    bool doubt = false;
    int provisional = -1;
    char savedCode[kBoxCodeBytes]{};

    void emptyText() {
        text.fill(0);
        length = 0;
    }

    // A code is taken only while the word keeps room for its terminator.
    void append(const char* code) {
        const int n = STR_Len(code);
        if (length + n >= kWordBytes) return;
        std::memcpy(text.data() + length, code, n);
        length += n;
        text[length] = 0;
    }
};

struct WordWalk {
    LrcContext* context;
    BlockObject* block;
    CharBoxRecord* records;
    int first, end;  // records walked: first .. end - 1
    int mode;
    int H;
};

void restoreProvisional(const WordWalk& walk, WordState& word) {
    if (word.provisional >= 0) std::memcpy(walk.records[word.provisional].code, word.savedCode, kBoxCodeBytes);
    word.provisional = -1;
}

void clearWord(const WordWalk& walk, WordState& word) {
    restoreProvisional(walk, word);
    word.emptyText();
    word.doubt = false;
}

void writeProvisionalIntoText(BlockObject& block, int record) {
    for (int p = 0; p < kBlockTextBytes && block.text[p] != 0; ++p) {
        if (block.textMap[p] == record) {
            block.text[p] = 'i';
            return;
        }
    }
}

void markFoundWord(const WordWalk& walk, WordState& word, int last) {
    for (int k = word.start; k <= last; ++k) {
        CharBoxRecord& r = walk.records[k];
        if (r.deleted == 1) continue;
        r.skipFlag = 1;
        if (walk.mode == kDictWalkComponents && r.code[0] == '/') STR_Copy(r.code, "l");
    }
    if (word.provisional >= 0 && walk.mode == kDictWalkBoxes) writeProvisionalIntoText(*walk.block, word.provisional);
    word.provisional = -1;  // the i stays
}

bool lookUpWord(const WordWalk& walk, WordState& word) {
    const bool eligible = word.length > kShortWordBytes && !TXT_IsMostlyDigits(word.text.data()) && !word.doubt &&
                          (walk.mode == kDictWalkComponents || walk.records[word.start].skipFlag == 0);
    if (!eligible) return false;
    const CorrectionPasses* passes = walk.context->passes;
    if (passes && passes->unifyWordClass) {
        const int language = walk.context->options ? walk.context->options->language : walk.block->language;
        passes->unifyWordClass(word.text.data(), language);
    }
    return DIC_MatchDefault(word.text.data(), walk.context) > 0;
}

// Ends the word at record k (which belongs to it when included).
void endWord(const WordWalk& walk, WordState& word, int k, bool included, bool brk) {
    if (lookUpWord(walk, word))
        markFoundWord(walk, word, included ? k : k - 1);
    clearWord(walk, word);
    word.start = brk ? k + 1 : k;
}

void classifyRecord(const WordWalk& walk, WordState& word, int k, bool isLast) {
    CharBoxRecord& r = walk.records[k];
    const unsigned char c0 = byteAt(r, 0), c1 = byteAt(r, 1);
    if (TXT_IsTallShape(c0, 0) && r.h < walk.H - walk.H / 20) {
        if (c1 == 0 && TXT_IsOneLike(c0) && word.provisional < 0 && !isLast) {
            std::memcpy(word.savedCode, r.code, kBoxCodeBytes);
            r.code[0] = 'i';
            word.provisional = k;
        } else {
            word.doubt = true;
        }
        return;
    }
    if ((r.score > 0 && r.score < kDoubtfulScore) || TXT_IsDigit(c0)) word.doubt = true;
    const bool shortMix = (TXT_IsShortSymbol(c0) && !TXT_IsTallShape(c1, 0)) ||
                          (!TXT_IsTallShape(c0, 0) && TXT_IsShortSymbol(c1));
    if (shortMix && r.h > walk.H + 1) word.doubt = true;
}

int lastLiveRecord(const WordWalk& walk) {
    for (int k = walk.end - 1; k >= walk.first; --k)
        if (walk.records[k].deleted != 1) return k;
    return -1;
}

}  // namespace

unsigned char foldCaseByHeight(const LrcContext* context, unsigned char c, int h, int refHeight) {
    if (!context || !context->passes || !context->passes->foldCaseByPos) return c;
    return static_cast<unsigned char>(context->passes->foldCaseByPos(c, h, refHeight));
}

int BLK_ReestimateHeights(BlockObject* block) {
    const HeightInput in{block->boxes,
                         std::clamp<int>(block->boxCount, 0, kBoxCapacity),
                         block->height,
                         block->charHeight,
                         block->language,
                         !(isDoubleByteKind(block->language) && block->idCardMode)};
    int est, shortMean, tallMean;
    if (in.n < 2) {
        est = 5 * in.blockHeight / 6;
        shortMean = 4 * in.blockHeight / 5;
        tallMean = in.blockHeight;
    } else {
        const HeightMeans m = measureHeights(in, *block);
        est = (m.m2 + m.m3) / 2;
        if (!m.anyInM2 && m.m3 > 3 * m.m2 / 2 && m.t2Count > 2 * in.n / 3) est = m.m3;
        const int minH = std::min(m.minH, est);
        if (m.m3 - est < 2 && m.m1 - est < 2) {
            est = std::max(est - 1, minH);
            if (m.ae == 0) est = std::max(est - 1, minH);
        }
        shortMean = m.m2;
        tallMean = m.m3;
        const bool capitals = votesForCapitals(in, m.m2, m.m3);
        block->capitalsFlag = capitals ? 1 : 0;
        if (capitals) shortMean = 3 * est / 4;
    }
    block->charHeight = static_cast<int16_t>(est);
    block->tallHeight = static_cast<int16_t>(tallMean);
    block->shortHeight = static_cast<int16_t>(tallMean);
    block->tallHeightSaved = static_cast<int16_t>(shortMean);
    if (isDoubleByteKind(block->language))
        block->charHeight = static_cast<int16_t>(std::max((tallMean + 2 * shortMean) / 3, 2 * tallMean / 3));
    BLK_SetSizeThresholds(block);
    return est;
}

int BLK_DictWordPass(LrcContext* context, BlockObject* block, int mode) {
    if (context->resources && context->resources->defaultDictionary)
        context->resources->defaultDictionary->language = static_cast<uint32_t>(block->language);
    WordWalk walk{context, block, nullptr, 0, 0, mode, block->charHeight};
    if (mode == kDictWalkComponents) {
        walk.records = block->compBoxes;
        walk.first = kFirstComponent;
        walk.end = std::clamp<int>(block->compCount, kFirstComponent, kCompCapacity);
    } else {
        walk.records = block->boxes;
        walk.end = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    }
    const int last = lastLiveRecord(walk);
    WordState word;
    word.start = walk.first;
    int previous = -1;
    bool previousBreak = false;
    for (int k = walk.first; k < walk.end; ++k) {
        CharBoxRecord& r = walk.records[k];
        if (r.deleted == 1) continue;
        const unsigned char c0 = byteAt(r, 0);
        const bool isLast = k == last;
        const bool brk = TXT_IsWordBreakAt(c0, r.h, walk.H);
        // A tall slash inside a component walk is an l that the reader took for a slash.
        if (mode == kDictWalkComponents && brk && c0 == '/' && r.h >= walk.H - 1) {
            word.append("l");
            continue;
        }
        const bool otherWord = previous >= 0 && r.wordIndex != walk.records[previous].wordIndex;
        if (k >= 1 && (otherWord || isLast || brk)) {
            const bool included = isLast && !brk;
            if (included) word.append(r.code);
            endWord(walk, word, k, included, brk);
        }
        classifyRecord(walk, word, k, isLast);
        if (!brk) {
            // Only the letters gathered so far go: what this record's own reading said
            // (a doubt, or the one-like tried as i) belongs to the word it now starts.
            if (previousBreak) {
                word.emptyText();
                word.start = k;
            }
            word.append(r.code);
        }
        previous = k;
        previousBreak = brk;
    }
    return 1;
}

int BLK_FreezeColonPrefix(BlockObject* block) {
    constexpr int kLastColonIndex = 7;
    const int end = std::min<int>({block->compCount, kLastColonIndex + 1, kCompCapacity});
    int colon = -1;
    for (int i = kFirstComponent; i < end; ++i) {
        const CharBoxRecord& c = block->compBoxes[i];
        if (c.code[0] == ':' && c.w < block->halfH) {
            colon = i;
            break;
        }
    }
    if (colon < kFirstComponent + 2) return 1;
    for (int j = kFirstComponent; j < colon; ++j) {
        const CharBoxRecord& c = block->compBoxes[j];
        if (block->compBoxes[j + 1].x0 <= c.x1) continue;
        const bool tall = c.h >= block->tallHeight || c.h >= 9 * block->height / 10;
        const bool poor = c.score <= 650;
        if (!tall || !poor) return 1;
    }
    for (int j = kFirstComponent; j < colon; ++j) block->compBoxes[j].score = kSettledScore;
    return 1;
}

int BLK_ReLabPass(LrcContext* context, BlockObject* block) {
    const int entryHeight = block->charHeight;
    block->cutCount = 0;
    if (entryHeight >= kMinCutHeight && block->height >= kMinCutHeight) {
        if (block->compCount > kManyComponents) {
            if (block->language != kLanguageCyrillic) BLK_DictWordPass(context, block, kDictWalkComponents);
            BLK_FreezeColonPrefix(block);
        }
        const int end = std::min<int>(block->compCount, kCompCapacity);
        for (int i = kFirstComponent; i < end; ++i) {
            const CharBoxRecord& c = block->compBoxes[i];
            if (c.score == kSettledScore || c.skipFlag) continue;
            if (shouldCutComponent(context, block, i)) findComponentCuts(block, i);
        }
    }
    buildBoxesFromComponents(context, block);
    BLK_ReestimateHeights(block);
    const int estimatedHeight = block->charHeight;
    ReSpl(context, block);
    rereadBoxes(context, block, estimatedHeight, entryHeight);
    if (block->language != kLanguageCyrillic) BLK_DictWordPass(context, block, kDictWalkBoxes);
    return block->boxCount;
}

}  // namespace qx
