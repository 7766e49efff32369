// Dictionary word search. Each slot of the word contributes one candidate pick; a pick
// extends the trie node of the pick before it, and a prefix no dictionary knows ends that
// branch. The working hypothesis is compared with the best one after every new pick; when
// a start is exhausted the best hypothesis is written into the boxes, and a hypothesis
// that covers only the start of the word lets the search begin again after it.
#include "postproc/word_search.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "block/block_object.h"
#include "postproc/char_slots.h"
#include "postproc/opp_entry.h"
#include "postproc/word_picks.h"
#include "postproc/word_tries.h"

namespace qx {
namespace {

// Equal to kScoreScale, so a first pick scored against this root keeps its candidate's own score.
constexpr uint16_t kRootScore = 1000;     // running score before the first pick
constexpr int kScoreScale = 1000;
constexpr int kMaxBoxLetters = 3;
constexpr int kTextLimit = kHypothesisBytes - 1;

int candidateCount(const CharSlot& slot) { return std::min<int>(slot.count, kSlotCandidates); }
bool validPick(const CharSlot& slot, int pick) { return pick >= 0 && pick < candidateCount(slot); }
// A pick outside the slot's candidates reads as an empty string, so callers can append or walk the
// result without testing the index first.
const char* pickText(const CharSlot& slot, int pick) { return validPick(slot, pick) ? slot.cands[pick].text : ""; }
uint8_t readingLengthOf(const CharSlot& slot, int pick) { return validPick(slot, pick) ? slot.cands[pick].readingLength : 0; }

// The target must be terminated and hold kHypothesisBytes. A piece that does not fit is cut, and
// one byte stays free for the terminator.
void appendText(char* text, std::string_view piece) {
    const size_t used = strnlen(text, kTextLimit);
    const size_t room = kTextLimit - used;
    const size_t n = std::min(room, piece.size());
    std::memcpy(text + used, piece.data(), n);
    text[used + n] = 0;
}

uint8_t flagsOf(const OppEntry& entry, const char* text, int kind) {
    return OPP_IsWordEnd(&entry, OPP_WalkWord(&entry, kNoNode, text, kind), kind);
}

WordPick* topOf(WordPickList& list) { return list.top >= 0 ? &list.picks[list.top] : nullptr; }

// Two slots lie in one text position when they are as far apart as their letter indexes.
bool inSamePosition(const OppEntry& entry, int a, int b) {
    // Slots 4 and 5 with letter indexes 0 and 1 are one apart both ways and share a position; with
    // indexes 0 and 0 they belong to different ones.
    return b - a == entry.slots[b].letterIndex - entry.slots[a].letterIndex;
}

// The slot holds the last letter of its pick's reading while its box reads further letters.
bool readingEndsInsideBox(const OppEntry& entry, const WordPick& pick) {
    const CharSlot& slot = entry.slots[pick.slotIndex];
    // A reading of length 1 picked at letter 0 of a box that also has a two-letter reading gives 0
    // == 0 and 1 < 2, so true. An invalid pick has length 0 and cannot match.
    return readingLengthOf(slot, pick.pick) - 1 == slot.letterIndex && slot.letterIndex + 1 < slot.letterCount;
}

// Depth-first search over the slots, with entry.work as its stack. While that list holds picks,
// cur is the slot of its top pick and equals first + work.top, so pushes and pops must move cur
// along with the list. The member first is the slot where the current hypothesis begins, and q the
// candidate index that the next slot's reading must agree with.
struct Search {
    BlockObject& block;
    OppEntry& entry;
    int length;   // letters of the word
    int first = 0;
    int cur = -1;
    uint16_t q = kNoCandidate;

    CharSlot& slot(int s) { return entry.slots[s]; }

    // A pick whose prefix no dictionary knows is still taken at the word's end, and for
    // the empty companion of a merged letter just before it, so that whole hypotheses are
    // judged.
    bool accepts(const WordPick& p, int s, bool force) {
        if (p.node != kNoNode) return true;
        // OPP_NextPick leaves the node at kNoNode for a skipped candidate and for an index past
        // the last one, so both are refused here even at the word's end.
        if (!force || !validPick(slot(s), p.pick) || slot(s).cands[p.pick].skipped) return false;
        if (s == length - 1) return true;
        // In a word of 5 slots this concerns slot 3: its text already holds the merged letters,
        // and slot 4 of the same box has an empty string under the same candidate index.
        return s + 1 == length - 1 && slot(s).mixed && slot(s + 1).boxIndex == slot(s).boxIndex &&
               validPick(slot(s + 1), p.pick) && slot(s + 1).cands[p.pick].text[0] == 0;
    }

    void settle(WordPick& p, int s, const WordPick& previous) {
        // The score has to be computed first, since OPP_PickScore also sets the endFlags from
        // which the next line derives the dictionary flag.
        OPP_PickScore(&block, &entry, static_cast<uint16_t>(s), &p, &previous);
        entry.work.dictionaryFlag = p.endFlags == 0 ? 1 : 0;
    }

    WordPick firstPickAt(int f) {
        const CharSlot& s = slot(f);
        const int count = candidateCount(s);
        int c = -1;
        // A start in the middle of a box must go on with the reading that the last applied pick
        // chose, so candidates of the same reading length are wanted. The first loop passes over
        // skipped candidates and the second accepts them; if both fail, candidate 0 is taken.
        if (s.letterIndex > 0) {
            const bool given = q != kNoCandidate && f > 0;
            const uint8_t wanted = given ? readingLengthOf(slot(f - 1), q) : 0;
            for (int i = 0; i < count && c < 0; ++i)
                if (!s.cands[i].skipped && (!given || s.cands[i].readingLength == wanted)) c = i;
            for (int i = 0; i < count && c < 0 && given; ++i)
                if (s.cands[i].readingLength == wanted) c = i;
        } else {
            for (int i = 0; i < count && c < 0; ++i)
                if (!s.cands[i].skipped) c = i;
        }
        if (c < 0) c = 0;
        WordPick pick{};
        pick.pick = static_cast<int8_t>(c);
        const char* text = pickText(s, c);
        pick.node = OPP_WalkWord(&entry, kNoNode, text, kKindGeneral);
        pick.letterCount = static_cast<uint8_t>(strnlen(text, kSlotTextBytes));
        pick.endFlags = OPP_IsWordEnd(&entry, pick.node, kKindGeneral);
        pick.score = validPick(s, c) ? s.cands[c].score : 0;
        pick.boxIndex = s.boxIndex;
        pick.slotIndex = static_cast<uint16_t>(f);
        pick.inEndingTable = 0;
        return pick;
    }

    // Needs a filled best list. Trimming comes before the count, because it may drop picks, and
    // those slots are then searched again from the new start. OPP_TrimBestList leaves at least one
    // pick, so best.top stays a valid index afterwards.
    void applyBest() {
        WordPickList& best = entry.best;
        const WordPick last = best.picks[best.top];
        if (last.slotIndex != length - 1 && first > 0) OPP_TrimBestList(&block, &entry, static_cast<uint8_t>(first));
        const int n = OPP_ListCount(&best);
        OPP_ApplyBestWord(&block, static_cast<uint8_t>(first), static_cast<uint8_t>(n), &entry);
        // The next start is the slot after the applied picks: start 2 with three picks gives 5.
        // The minimum of 1 makes every round move forward.
        first += std::max(n, 1);
        q = static_cast<uint16_t>(best.picks[best.top].pick);
        if (first < length) entry.searchOpen = 0;
    }

    // A new start: the best hypothesis of the last one is applied, and a first pick is
    // made at the next slot. False when the word is done.
    bool start() {
        // The best list must be applied before it is cleared below; this is the one place where a
        // finished start reaches the boxes.
        if (!OPP_ListIsEmpty(&entry.best)) applyBest();
        if (first >= length) return false;
        OPP_ListInit(&entry.best);
        OPP_ListInit(&entry.work);
        const WordPick pick = firstPickAt(first);
        OPP_ListPush(&entry.work, pick);
        cur = first;
        if (pick.node == kNoNode) {
            // No word begins with it: it is applied alone and the search moves on.
            OPP_ListCopy(&entry.best, &entry.work);
            // With the working list empty, the main loop calls start again at once, which applies
            // this single pick and goes on to the next slot.
            OPP_ListInit(&entry.work);
        }
        return true;
    }

    // Ranks the working hypothesis against the best one. OPP_EvaluateHypothesis has to run before
    // any copy or comparison, since it raises the end flags that the ranking reads and the best
    // list keeps.
    void updateBest(const WordPick& t) {
        WordPickList& best = entry.best;
        if (!OPP_ListIsEmpty(&best)) {
            const WordPick& b = best.picks[best.top];
            const int bl = b.slotIndex;
            // The two hypotheses end at different letters of one box, so their pick counts say
            // nothing about quality. With the same reading, the one reaching further replaces the
            // other; with different readings, the working one must have strictly higher end flags.
            if (bl != cur && inSamePosition(entry, std::min(bl, cur), std::max(bl, cur))) {
                const bool sameReading = readingLengthOf(slot(bl), b.pick) == readingLengthOf(slot(cur), t.pick);
                if (sameReading) {
                    if (cur > bl) {
                        OPP_EvaluateHypothesis(&block, &entry, static_cast<uint8_t>(first));
                        OPP_ListCopy(&best, &entry.work);
                    }
                    return;
                }
                const uint8_t bFlags = b.endFlags;
                OPP_EvaluateHypothesis(&block, &entry, static_cast<uint8_t>(first));
                if (bFlags < topOf(entry.work)->endFlags) OPP_ListCopy(&best, &entry.work);
                return;
            }
        }
        OPP_EvaluateHypothesis(&block, &entry, static_cast<uint8_t>(first));
        if (OPP_CompareLists(&best, &entry.work, &entry) == -1) OPP_ListCopy(&best, &entry.work);
    }

    // Tries the later candidates of the top pick in place; true when one is accepted.
    bool advanceTop(bool force) {
        // A reference into the working list: the top pick is changed in place. When false is
        // returned the pick may be left with a dead node, so the caller has to pop it.
        WordPick& t = *topOf(entry.work);
        const int count = candidateCount(slot(cur));
        if (t.pick >= count - 1) return false;
        // Stands in for the pick before the first one: kNoNode makes the walk begin at the root of
        // the trie, and kRootScore leaves the candidate's score unchanged.
        WordPick root{};
        root.node = kNoNode;
        root.score = kRootScore;
        const bool firstPick = entry.work.top == 0;
        const WordPick& previous = firstPick ? root : entry.work.picks[entry.work.top - 1];
        const uint16_t before = firstPick ? kNoCandidate : static_cast<uint16_t>(previous.pick);
        while (true) {
            // An empty string belongs to a letter merged into its neighbour. It has no
            // alternatives of its own, so the change must come from an earlier slot.
            if (!validPick(slot(cur), t.pick) || slot(cur).cands[t.pick].text[0] == 0) return false;
            OPP_NextPick(&block, &entry, static_cast<uint16_t>(cur), &t, &previous, before);
            if (accepts(t, cur, force)) {
                settle(t, cur, previous);
                return true;
            }
            if (t.pick >= count - 1) return false;
        }
    }

    // Moves to the next untried branch. With two accepted candidates in each of three slots, 0 0 0
    // is followed by 0 0 1, then slot 2 is popped and 0 1 is tried. Dead prefixes are tolerated
    // just for the deepest slot; the slots below must continue in a dictionary. If the list runs
    // empty, the main loop makes a new start.
    void backtrack() {
        if (advanceTop(true)) return;
        while (true) {
            OPP_ListPop(&entry.work, nullptr);
            --cur;
            if (OPP_ListIsEmpty(&entry.work) || cur < 0) return;
            if (advanceTop(false)) return;
        }
    }

    // False when the working list cannot take another pick.
    bool extend(const WordPick& t) {
        // The caller makes sure that cur is not the last slot, so s is still inside the word.
        const int s = cur + 1;
        WordPick p{};
        // OPP_NextPick advances before it looks, so -1 makes candidate 0 the first one tried.
        p.pick = -1;
        p.boxIndex = slot(s).boxIndex;
        p.slotIndex = static_cast<uint16_t>(s);
        p.letterCount = t.letterCount;
        q = static_cast<uint16_t>(t.pick);
        const bool endsInside = readingEndsInsideBox(entry, t);
        const int count = candidateCount(slot(s));
        while (true) {
            OPP_NextPick(&block, &entry, static_cast<uint16_t>(s), &p, &t, q);
            const bool accepted = endsInside ? p.node != kNoNode : accepts(p, s, true);
            if (accepted) break;
            // When the reading before has already ended inside the box, a single try is made and
            // needs a live node. In both cases the pick is not pushed, and backtrack puts another
            // branch in place, so a dead end is not reported as a failure.
            if (endsInside || p.pick >= count - 1) {
                backtrack();
                return true;
            }
        }
        settle(p, s, t);
        if (!OPP_ListPush(&entry.work, p)) return false;
        q = static_cast<uint16_t>(p.pick);
        cur = s;
        return true;
    }
};

}  // namespace

// Returns false for null arguments or when the working list is full; the starts applied before
// that stay written in the boxes. A word without letters counts as done.
bool OPP_SearchWord(BlockObject* block, OppEntry* entry) {
    if (!block || !entry) return false;
    const int length = std::min<int>(entry->wordLength, kSlotCapacity);
    if (length == 0) return true;
    // Stays 1 when the first hypothesis covers the whole word; applyBest clears it as soon as
    // slots remain after an applied hypothesis.
    entry->searchOpen = 1;
    OPP_ListInit(&entry->best);
    OPP_ListInit(&entry->work);
    Search search{*block, *entry, length};
    while (search.first < length) {
        if (OPP_ListIsEmpty(&entry->work) || search.cur < 0) {
            if (!search.start()) return true;
            continue;
        }
        const WordPick t = *topOf(entry->work);
        // Each prefix is judged before it is extended, so a shorter hypothesis is already stored
        // if all longer ones fail.
        search.updateBest(t);
        if (search.cur == length - 1) search.backtrack();
        else if (!search.extend(t)) return false;
    }
    return true;
}

void OPP_NextPick(BlockObject* block, OppEntry* entry, uint16_t s, WordPick* pick, const WordPick* previous, uint16_t q) {
    if (!block || !entry || !pick || !previous || s >= kSlotCapacity) return;
    const CharSlot& slot = entry->slots[s];
    const int count = candidateCount(slot);
    // Reset before anything else, so that the early return below for a skipped or exhausted
    // candidate tells the caller that this pick leads nowhere.
    pick->node = kNoNode;
    pick->inEndingTable = 0;
    // Inside a box the letters of one reading stay together.
    if (slot.letterIndex > 0 && q != kNoCandidate && s > 0) {
        // If the pick before has reading length 2 and the candidates here have lengths 1, 2, 2,
        // the index goes from -1 to 1, then 2, then 3, which is past the end.
        const uint8_t wanted = readingLengthOf(entry->slots[s - 1], q);
        do {
            ++pick->pick;
        } while (pick->pick < count && slot.cands[pick->pick].readingLength != wanted);
    } else {
        ++pick->pick;
    }
    if (pick->pick >= count || slot.cands[pick->pick].skipped) return;

    WordPickList& work = entry->work;
    // Endings are looked for just in hypotheses that begin after slot 0. Once a pick lies in the
    // endings table, its successors continue there and no new ending is sought.
    const bool startsInside = (OPP_ListIsEmpty(&work) && s > 0) || (!OPP_ListIsEmpty(&work) && work.picks[0].slotIndex != 0);
    if (startsInside && !previous->inEndingTable) {
        char text[kHypothesisBytes];
        uint16_t slots[kHypothesisBytes];
        uint8_t n = 0;
        if (OPP_CollectPickText(entry, s, static_cast<uint8_t>(pick->pick), text, slots, &n)) {
            // The text runs to the end of the word, but n counts its letters up to slot s. With
            // "ki" picked, "ng" to come and "ing" an ending, i = 1 matches; the node is then
            // walked for "i" alone, and measure is the slot of that letter. Going upwards from 0
            // finds the longest ending first.
            for (int i = 0; i < n; ++i) {
                if (flagsOf(*entry, text + i, kKindEnding) == 0) continue;
                // The longest ending that the letters so far begin: later picks walk it.
                char head[kHypothesisBytes];
                std::memcpy(head, text + i, static_cast<size_t>(n - i));
                head[n - i] = 0;
                pick->node = OPP_WalkWord(entry, kNoNode, head, kKindEnding);
                pick->inEndingTable = 1;
                work.measure = slots[i];
                work.measureSet = 1;
                return;
            }
        }
    }
    const char* text = slot.cands[pick->pick].text;
    // A node has a meaning only in the table it came from, so the walk goes on in the table of the
    // previous pick.
    if (previous->inEndingTable) {
        pick->node = OPP_WalkWord(entry, previous->node, text, kKindEnding);
        pick->inEndingTable = 1;
    } else {
        pick->node = OPP_WalkWord(entry, previous->node, text, kKindGeneral);
    }
}

bool OPP_CollectPickText(OppEntry* entry, uint16_t s, uint8_t c, char text[kHypothesisBytes],
                         uint16_t slots[kHypothesisBytes], uint8_t* count) {
    if (!entry || !text || !slots || !count || s >= kSlotCapacity) return false;
    const int length = std::min<int>(entry->wordLength, kSlotCapacity);
    if (length - s > kSlotCapacity) return false;
    int n = 0;
    // Each slot gives at most one byte, the first of its string, and an empty string gives none.
    // This keeps text and slots parallel: slots[i] tells where text[i] came from.
    const auto add = [&](const char* from, int slot) {
        if (from[0] == 0 || n >= kTextLimit) return;
        text[n] = from[0];
        slots[n] = static_cast<uint16_t>(slot);
        ++n;
    };
    const WordPickList& work = entry->work;
    // During advanceTop the pick of slot s is still on the list; the slot test leaves it out, as
    // candidate c takes its place.
    for (int i = 0; i <= work.top; ++i)
        if (work.picks[i].slotIndex < s) add(pickText(entry->slots[work.picks[i].slotIndex], work.picks[i].pick), work.picks[i].slotIndex);
    const CharSlot& here = entry->slots[s];
    add(pickText(here, c), s);
    *count = static_cast<uint8_t>(n);
    // The count is already stored, so letters added from here on extend the text but not *count.
    // The rest of the box follows the reading length of candidate c, and the slots after the box
    // use their candidate 0.
    const uint8_t reading = readingLengthOf(here, c);
    int t = s + 1;
    for (; t < length && here.letterIndex + (t - s) < here.letterCount; ++t) {
        const CharSlot& later = entry->slots[t];
        for (int i = 0; i < candidateCount(later); ++i) {
            if (later.cands[i].readingLength != reading) continue;
            add(later.cands[i].text, t);
            break;
        }
    }
    for (; t < length; ++t) add(pickText(entry->slots[t], 0), t);
    text[n] = 0;
    return true;
}

// Shortens a best hypothesis that ends no word. Picks are dropped from the top until the remaining
// text is known for its kind, the pick below ended a word, or one pick is left. For "thex" with
// end flags at the e, the x is dropped and "the" stays.
void OPP_TrimBestList(BlockObject* block, OppEntry* entry, uint8_t first) {
    if (!block || !entry) return;
    WordPickList& best = entry->best;
    if (OPP_ListIsEmpty(&best) || best.picks[best.top].endFlags != 0) return;
    entry->searchOpen = 0;
    char text[kHypothesisBytes];
    OPP_HypothesisText(block, entry, &best, text, first);
    if (strnlen(text, kHypothesisBytes) <= 1 || OPP_ListCount(&best) == 1) return;
    const int kind = first == 0 ? kKindWhole : kKindPiece;
    do {
        if (flagsOf(*entry, text, kind) != 0) return;
        // Read before the pop, which moves top; the loop condition guarantees that there is a pick
        // below.
        const bool belowEnds = best.picks[best.top - 1].endFlags != 0;
        const WordPick top = best.picks[best.top];
        OPP_ListPop(&best, nullptr);
        if (belowEnds) return;
        // The text must shrink by the popped pick's string to stay in step with the list; a merged
        // letter's empty string removes nothing.
        const size_t cut = strnlen(pickText(entry->slots[top.slotIndex], top.pick), kSlotTextBytes);
        const size_t used = strnlen(text, kHypothesisBytes);
        text[used >= cut ? used - cut : 0] = 0;
    } while (OPP_ListCount(&best) >= 2);
}

void OPP_HypothesisText(const BlockObject* block, const OppEntry* entry, const WordPickList* list, char* text,
                        uint8_t first) {
    if (!text) return;
    text[0] = 0;
    if (!entry || !list) return;
    // Slots are counted from first and not read from the picks, so the list must hold one pick per
    // slot, without gaps, beginning at first.
    for (int i = 0; i <= list->top; ++i) {
        const int s = first + i;
        if (s >= kSlotCapacity) break;
        appendText(text, pickText(entry->slots[s], list->picks[i].pick));
    }
}

namespace {

// The strings of the slots before the hypothesis that give it its left context; an
// empty slot (its letter merged into the one before) passes its place on.
struct LeftContext {
    // Views into the slots' candidate strings, valid as long as the slots are not changed.
    std::string_view near, far;
};

// Needs f of at least 1. For f = 5 the context is slots 4 and 3; if slot 4 is empty, it is slots 3
// and 2.
LeftContext leftContextOf(const OppEntry& entry, int f) {
    const auto stringOf = [&](int s) -> std::string_view { return entry.slots[s].cands[0].text; };
    LeftContext c;
    c.near = stringOf(f - 1);
    if (f >= 3) c.far = stringOf(f - 2);
    if (c.near.empty()) {
        c.near = f >= 3 ? stringOf(f - 2) : std::string_view();
        c.far = f >= 4 ? stringOf(f - 3) : std::string_view();
    }
    return c;
}

}  // namespace

// Raises the end flags of the working list's top pick to the highest that any dictionary gives for
// the hypothesis, alone or with its left context. Flags found earlier are not lowered, except that
// a single letter starts again from 0, so that one letter does not pass as a word by its node
// alone.
void OPP_EvaluateHypothesis(BlockObject* block, OppEntry* entry, uint8_t first) {
    if (!block || !entry || OPP_ListIsEmpty(&entry->work)) return;
    WordPickList& work = entry->work;
    WordPick& top = work.picks[work.top];
    char t[kHypothesisBytes];
    OPP_HypothesisText(block, entry, &work, t, first);
    const size_t n = strnlen(t, kHypothesisBytes);
    const int length = entry->wordLength;
    const bool reachesEnd = first + OPP_ListCount(&work) == length;
    if (n == 0) return;
    if (n == 1) {
        top.endFlags = 0;
        if (length == 1) return;
    }
    uint8_t flags = top.endFlags;
    const auto raise = [&](const char* text, int kind) { flags = std::max(flags, flagsOf(*entry, text, kind)); };
    if (first == 0) {
        const uint8_t whole = flagsOf(*entry, t, kKindWhole);
        flags = std::max(flags, whole);
        if (reachesEnd && whole == 0) {
            // Tries every tail of two or more letters: "abcd", "bcd", "cd". Written as i + 2 <= n
            // because n - 2 would wrap around for a single letter.
            for (size_t i = 0; i + 2 <= n; ++i) raise(t + i, kKindEnding);
            raise(t, kKindEnding);
            raise(t, kKindPiece);
        }
    } else {
        const LeftContext left = leftContextOf(*entry, first);
        char p1[kHypothesisBytes] = {};
        char p2[kHypothesisBytes] = {};
        // The text is also tried with one and two letters of its left context. For "ing" after the
        // slots "e" and "n", p1 is "ning" and p2 is "ening"; a single slot "en" gives the same two
        // strings.
        if (!left.near.empty()) {
            appendText(p1, left.near.substr(left.near.size() - 1));
            appendText(p1, t);
            if (left.near.size() >= 2) {
                appendText(p2, left.near.substr(left.near.size() - 2));
                appendText(p2, t);
            } else if (!left.far.empty()) {
                appendText(p2, left.far.substr(left.far.size() - 1));
                appendText(p2, p1);
            }
        }
        for (int kind : {kKindEnding, kKindPiece}) {
            // An ending counts just where the word stops, whereas a piece may lie anywhere in it.
            if (kind == kKindEnding && !reachesEnd) continue;
            raise(t, kind);
            if (p1[0] != 0) raise(p1, kind);
            if (p2[0] != 0) raise(p2, kind);
        }
    }
    top.endFlags = flags;
}

void OPP_PickScore(BlockObject* block, OppEntry* entry, uint16_t slot, WordPick* pick, const WordPick* previous) {
    if (!entry || !pick || !previous || slot >= kSlotCapacity) return;
    pick->endFlags = OPP_IsWordEnd(entry, pick->node, pick->inEndingTable ? kKindEnding : kKindGeneral);
    const CharSlot& s = entry->slots[slot];
    const int score = validPick(s, pick->pick) ? s.cands[pick->pick].score : 0;
    // Scores multiply along the hypothesis: a candidate of 900 after a running score of 800 gives
    // 720. An invalid pick gives 0, and so does everything built on it.
    pick->score = static_cast<uint16_t>(score * previous->score / kScoreScale);
}

bool OPP_ApplyBestWord(BlockObject* block, uint8_t first, uint8_t count, OppEntry* entry) {
    if (!block || !entry) return true;
    const WordPickList& best = entry->best;
    const int boxes = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    const int picks = std::min<int>(count, OPP_ListCount(&best));
    // The string chosen for slot t: the best list's pick inside it, else the candidate of
    // the same reading as the pick being applied.
    const auto chosenFor = [&](int t, uint8_t reading) -> std::string_view {
        // Slots covered by the best list use their own picks. Other letters of the box, for
        // example those applied by an earlier start, are found by reading length, with candidate 0
        // as the last resort.
        if (t >= first && t < first + picks) return pickText(entry->slots[t], best.picks[t - first].pick);
        const CharSlot& s = entry->slots[t];
        for (int i = 0; i < candidateCount(s); ++i)
            if (s.cands[i].readingLength == reading) return s.cands[i].text;
        return pickText(s, 0);
    };
    for (int i = 0; i < picks; ++i) {
        const WordPick& pick = best.picks[i];
        const int s = first + i;
        if (s >= kSlotCapacity) break;
        CharSlot& slot = entry->slots[s];
        if (slot.boxIndex >= boxes) continue;
        const uint8_t reading = readingLengthOf(slot, pick.pick);
        // Limits the range to the slots of this box. For slot 7 with letter index 1 in a box of 3
        // letters, it is 6 to 8.
        const int from = std::max({0, s - slot.letterIndex, s - 2});
        const int to = std::min({entry->wordLength - 1, s - slot.letterIndex + slot.letterCount - 1, s + 2});
        char joined[kMaxBoxLetters + 1] = {};
        int n = 0;
        for (int t = from; t <= to; ++t) {
            for (char c : chosenFor(t, reading))
                if (n < kMaxBoxLetters && c != 0) joined[n++] = c;
        }
        CharBoxRecord& box = block->boxes[slot.boxIndex];
        // A box is visited once per slot it has. After the first visit has written the code, a
        // visit that builds the same string ends here, so the change code may be set on just one
        // of the box's slots.
        if (std::strncmp(joined, box.cands.codes[0], kCandCodeBytes) == 0) continue;
        std::memset(box.cands.codes[0], 0, kCandCodeBytes);
        std::memcpy(box.cands.codes[0], joined, static_cast<size_t>(n));
        entry->boxesRewritten = 1;
        // For a changed length lengthDiff is the difference, 2 letters to 3 giving 1; for an equal
        // length it holds the length itself.
        if (n < slot.textLength) {
            slot.changeCode = kChangeFewerLetters;
            slot.lengthDiff = static_cast<uint8_t>(slot.textLength - n);
        } else if (n > slot.textLength) {
            slot.changeCode = kChangeMoreLetters;
            slot.lengthDiff = static_cast<uint8_t>(n - slot.textLength);
        } else {
            slot.changeCode = kChangeSameLength;
            slot.lengthDiff = static_cast<uint8_t>(n);
        }
    }
    return true;
}

// Carries the rewritten box codes into the block's text and map, so it must run after
// OPP_ApplyBestWord has set the change codes. Returns the text position just after the word.
uint16_t OPP_WriteWordText(BlockObject* block, OppEntry* entry) {
    if (!block || !entry) return 0;
    const int length = std::min<int>(entry->wordLength, kSlotCapacity);
    if (length == 0) return 0;
    // The slots' textPos values are not updated when the text shifts. They serve to group slots,
    // while pos advances by the old or new length and so stays right after earlier changes.
    int pos = entry->slots[0].textPos;
    const int boxes = std::clamp<int>(block->boxCount, 0, kBoxCapacity);
    for (int s = 0; s < length;) {
        const CharSlot& slot = entry->slots[s];
        // The slots of one text position are written together.
        int end = s + 1;
        while (end < length && entry->slots[end].textPos == slot.textPos) ++end;
        bool changed = false;
        // All slots of the group are checked, because the change code may sit on any one of them.
        for (int t = s; t < end; ++t) changed = changed || entry->slots[t].changeCode != 0;
        const int oldLength = slot.textLength;
        if (!changed || slot.boxIndex >= boxes) {
            pos += oldLength;
            s = end;
            continue;
        }
        const char* reading = block->boxes[slot.boxIndex].cands.codes[0];
        const int newLength = static_cast<int>(strnlen(reading, kCandCodeBytes - 1));
        const int textLength = static_cast<int>(strnlen(block->text, kBlockTextBytes - 1));
        const int grown = textLength - oldLength + newLength;
        // A text that would overflow its buffer keeps its old reading.
        if (grown >= kBlockTextBytes || pos + oldLength > textLength) {
            pos += oldLength;
            s = end;
            continue;
        }
        // The tail is moved before the new reading is written, as a longer reading would otherwise
        // overwrite it. The text moves one byte more than the map, to take its terminator along.
        const int tail = textLength - (pos + oldLength);
        std::memmove(block->text + pos + newLength, block->text + pos + oldLength, static_cast<size_t>(tail + 1));
        std::memmove(block->textMap + pos + newLength, block->textMap + pos + oldLength, static_cast<size_t>(tail));
        std::memcpy(block->text + pos, reading, static_cast<size_t>(newLength));
        std::fill(block->textMap + pos, block->textMap + pos + newLength, static_cast<uint8_t>(slot.boxIndex));
        // Map entries from the new end onwards are reset, so that a shortened text leaves no box
        // indexes behind it.
        std::fill(block->textMap + grown, block->textMap + kBlockTextBytes, kMapPastEnd);
        pos += newLength;
        s = end;
    }
    return static_cast<uint16_t>(pos);
}

}  // namespace qx
