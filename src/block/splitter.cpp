// The splitter's entries: the stem count of a box, the reading of a wide box from its
// stems, and the rewrite of a run of boxes into one box per letter.
#include "block/splitter.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "base/strings.h"
#include "block/block_object.h"
#include "block/stem_measures.h"

namespace qx {

using namespace stems;

namespace {

// The stem counts SPL_SplitTouching reads; a count of 20 means the joint test failed.
constexpr int kFewestStems = 2;
constexpr int kMostTouchingStems = 11;
// Score and pass mark of the boxes a rewrite makes.
constexpr uint16_t kLetterScore = 800;
constexpr uint8_t kResplitMark = 7;

// Whether the pair of stems k-1, k can belong to one run of touching letters. A joint
// open only at the top must not hang too far down, one open only at the bottom must not
// start too far below the stems, and a filled one must be narrow.
bool jointHolds(const StemBox& box, const Stems& stems, int k) {
    const JointCounts counts = countJoint(box, stems.start[k - 1], stems.start[k]);
    const int lowerTop = std::max(stems.top[k - 1], stems.top[k]);
    const int rise = std::max(counts.deepestTop - lowerTop, 0);
    const int drop = counts.highestBottom;
    const int U = counts.openTop;
    const int D = counts.openBottom;
    if (U > 0 && D == 0 && drop > box.quarter()) return false;
    if (U == 0 && D > 0 && rise > box.quarter()) return false;
    if (U == 0 && D == 0 && stems.start[k] - stems.end[k - 1] > box.quarter()) return false;
    return true;
}

using Reader = int (*)(int, int, int, int, BlockObject*, char*, int*, int*);

// The readers by stem count, from two stems on; the readers that only read the block
// take it as const.
template <int (*Member)(int, int, int, int, const BlockObject*, char*, int*, int*)>
int readOnly(int x, int y, int w, int h, BlockObject* block, char* text, int* count, int* cuts) {
    return Member(x, y, w, h, block, text, count, cuts);
}
constexpr Reader kReaders[] = {
    SPL_SplitInto2,           SPL_SplitInto3,           readOnly<SPL_SplitInto4>,
    readOnly<SPL_SplitInto5>, readOnly<SPL_SplitInto6>, readOnly<SPL_SplitInto7>,
    readOnly<SPL_SplitInto8>, readOnly<SPL_SplitInto9>, readOnly<SPL_SplitInto10>,
    readOnly<SPL_SplitInto11>, readOnly<SPL_SplitInto12>, readOnly<SPL_SplitInto13>,
};
constexpr int kMostReaderStems = kFewestStems + static_cast<int>(std::size(kReaders)) - 1;

// The member of the stem-reader family that reads a box of this many stems, or none.
Reader SPL_SplitIntoN(int stemCount) {
    if (stemCount < kFewestStems || stemCount > kMostReaderStems) return nullptr;
    return kReaders[stemCount - kFewestStems];
}

// The two boxes of different components are the marks of a double quote when their union
// ends in the top three sevenths of the block.
bool isQuotePairHigh(int y, int h, const BlockObject& block) { return (y + h) * 7 <= 3 * block.height; }

// Writes letter j of the reading over the record, which the first record of the run
// lends its component and place to.
void writeLetterBox(BlockObject& block, int first, int j, int letters, const char* text, const int* cuts,
                    int x, int y, int w, int h) {
    CharBoxRecord& box = block.boxes[first + j];
    const CharBoxRecord& lead = block.boxes[first];
    box.passMark = kResplitMark;
    box.code[0] = text[j];
    box.code[1] = '\0';
    box.score = kLetterScore;
    box.x0 = static_cast<int16_t>(j == 0 ? x : cuts[j - 1]);
    box.x1 = static_cast<int16_t>(j == letters - 1 ? x + w - 1 : cuts[j] - 1);
    box.y0 = static_cast<int16_t>(y);
    box.y1 = static_cast<int16_t>(y + h - 1);
    box.w = static_cast<int16_t>(box.x1 - box.x0 + 1);
    box.h = static_cast<int16_t>(h);
    if (j >= 1) {
        box.label = lead.label;
        box.owner = lead.owner;
        box.cellIndex = lead.cellIndex;
        box.wordIndex = lead.wordIndex;
        box.deleted = lead.deleted;
    }
    box.skipFlag = 0;
    const int held = std::clamp(static_cast<int>(box.cands.count), 0, kShortCands);
    for (int i = 0; i < held; ++i) box.cands.codes[i][0] = '\0';
    const char letter[2] = {text[j], '\0'};
    STR_CopyChar(box.cands.codes[0], letter);
    box.cands.count = 1;
}

}  // namespace

int SPL_EstimateCount(int x, int y, int w, int h, const BlockObject* block, int* count, int* starts, int* ends) {
    if (!count || !starts || !ends || !hasColumnProfiles(block) || w <= 0 || h <= 0) {
        if (count) *count = 0;
        return 0;
    }
    const StemBox box(*block, x, y, w, h);
    const int capacity = std::clamp(*count, 0, kMaxStems);
    Stems stems = scanStems(box, capacity);
    // A run that fills the arrays counts as unreadable, as a stem too wide does.
    if (stems.tooWide || stems.count >= capacity) {
        *count = 0;
        return 0;
    }
    std::copy_n(stems.start.begin(), stems.count, starts);
    std::copy_n(stems.end.begin(), stems.count, ends);
    if (stems.count < kFewestStems) {
        *count = stems.count;
        return stems.count;
    }
    measureTops(box, stems);
    for (int k = 1; k < stems.count; ++k)
        if (!jointHolds(box, stems, k)) return 0;
    *count = stems.count;
    return stems.count;
}

int SPL_SplitTouching(int x, int y, int w, int h, BlockObject* block, char* text) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || !text) return 0;
    int count = kStemCountCapacity;
    int starts[kStemCountCapacity];
    int ends[kStemCountCapacity];
    SPL_EstimateCount(x, y, w, h, block, &count, starts, ends);
    if (count < kFewestStems || count > kMostTouchingStems) return 0;

    int letters = 0;
    int cuts[kStemCutCapacity];
    return SPL_SplitIntoN(count)(x, y, w, h, block, text, &letters, cuts) ? letters : 0;
}

int SPL_SplitTouchingQuoted(int x, int y, int w, int h, BlockObject* block, int first, int last, int stemCount) {
    if (x < 0 || y < 0 || w < 1 || h < 1 || !block) return 0;
    if (first < 0 || last < first || last >= std::min<int>(block->boxCount, kBoxCapacity)) return 0;
    char text[kStemTextBytes] = {};
    int letters = 0;
    int cuts[kStemCutCapacity] = {};

    const bool onePiece = block->boxes[first].owner == block->boxes[last].owner;
    if (stemCount == kFewestStems && !onePiece) {
        if (!isQuotePairHigh(y, h, *block)) return 0;
        text[0] = '"';
        letters = 1;
    } else {
        const Reader reader = SPL_SplitIntoN(stemCount);
        if (!reader || !reader(x, y, w, h, block, text, &letters, cuts) || letters == 0) return 0;
    }

    // The letters take the places of boxes first..last; the boxes after them move.
    const int replaced = last - first + 1;
    const int newCount = block->boxCount + letters - replaced;
    if (newCount > kBoxCapacity) return 0;
    const int after = block->boxCount - last - 1;
    MEM_Move(&block->boxes[first + letters], &block->boxes[last + 1],
             static_cast<long>(after) * static_cast<long>(sizeof(CharBoxRecord)));
    block->boxCount = static_cast<int16_t>(newCount);

    for (int j = 0; j < letters; ++j) writeLetterBox(*block, first, j, letters, text, cuts, x, y, w, h);
    return letters;
}

}  // namespace qx
