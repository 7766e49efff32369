// The word hypothesis stack and the comparison that ranks two hypotheses.
#include "postproc/word_picks.h"

#include <algorithm>
#include <cstring>

#include "postproc/opp_entry.h"

namespace qx {
namespace {

// Word-end flags closer than this (in percent of the larger) do not decide.
constexpr int kFlagGapPercent = 28;

int flagGapPercent(int x, int y) {
    // A zero on either side counts as the full gap, which also keeps the divisor from being zero.
    // Flags 4 and 3 give 25, within kFlagGapPercent, so later rules decide; 3 and 2 give 33, and
    // the flags decide.
    if (x == 0 || y == 0) return 100;
    const int high = std::max(x, y);
    return (high - std::min(x, y)) * 100 / high;
}

int sign(bool aWins) { return aWins ? 1 : -1; }

}  // namespace

bool OPP_ListInit(WordPickList* list) {
    if (!list) return false;
    std::memset(list, 0, sizeof *list);
    // Top needs its own value, since the cleared 0 would mean one pick. The clearing also leaves
    // measureSet at 0: no ending found yet.
    list->top = -1;
    return true;
}

bool OPP_ListPush(WordPickList* list, const WordPick& pick) {
    if (!list || list->top >= kWordPickCapacity - 1) return false;
    list->picks[++list->top] = pick;
    return true;
}

bool OPP_ListPop(WordPickList* list, WordPick* out) {
    if (!list || list->top < 0) return false;
    if (out) *out = list->picks[list->top];
    // Just the index moves. The dictionaryFlag still describes the popped pick until
    // Search::settle sets it for the next accepted one.
    --list->top;
    return true;
}

bool OPP_ListPeek(const WordPickList* list, WordPick* out) {
    if (!list || list->top < 0) return false;
    if (out) *out = list->picks[list->top];
    return true;
}

int OPP_ListCount(const WordPickList* list) { return list ? list->top + 1 : 0; }

bool OPP_ListIsEmpty(const WordPickList* list) { return list && list->top == -1; }

bool OPP_ListCopy(WordPickList* to, const WordPickList* from) {
    if (!to || !from) return false;
    // Copying a list onto itself is skipped because memcpy must not get overlapping ranges.
    if (to != from) std::memcpy(to, from, sizeof *to);
    return true;
}

int OPP_ListCountDead(const WordPickList* list) {
    if (!list) return 0;
    int dead = 0;
    for (int i = 0; i < list->top; ++i)
        if (list->picks[i].node == kNoNode) ++dead;
    return dead;
}

// The first rule that tells the two apart decides.
int8_t OPP_CompareLists(const WordPickList* a, const WordPickList* b, const OppEntry* /*entry*/) {
    // The word search passes its best hypothesis as a and the working one as b, so -1 replaces the
    // best, while 0 keeps the one found earlier.
    if (!a || !b) return 0;
    const bool aEmpty = a->top < 0, bEmpty = b->top < 0;
    if (aEmpty && bEmpty) return 0;
    if (aEmpty != bEmpty) return sign(bEmpty);
    if (a->top != b->top) return sign(a->top > b->top);
    // The flag is set while the last pick ends no word: a hypothesis that ends one ranks first.
    if (a->dictionaryFlag == 0 && b->dictionaryFlag == 1) return 1;
    if (a->dictionaryFlag == 1 && b->dictionaryFlag == 0) return -1;
    if (a->measureSet == 1) {
        if (b->measureSet == 0 && b->dictionaryFlag == 0) return -1;
        // The smaller measure wins: an ending that begins at slot 3 covers more of the word than
        // one that begins at slot 5.
        if (b->measureSet == 1 && a->measure != b->measure) return sign(a->measure < b->measure);
    }

    const WordPick& ta = a->picks[a->top];
    const WordPick& tb = b->picks[b->top];
    if (ta.boxIndex != tb.boxIndex) return sign(ta.boxIndex > tb.boxIndex);
    if (b->top >= 1 && ta.score == b->picks[b->top - 1].score && ta.pick == tb.pick && ta.endFlags <= tb.endFlags)
        return -1;
    if (ta.endFlags != tb.endFlags && flagGapPercent(ta.endFlags, tb.endFlags) > kFlagGapPercent)
        return sign(ta.endFlags > tb.endFlags);
    if (ta.score != tb.score) return sign(ta.score > tb.score);
    if (ta.score != 0 && ta.letterCount != tb.letterCount) return sign(ta.letterCount > tb.letterCount);
    return 0;
}

}  // namespace qx
