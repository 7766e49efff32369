// Character slots of the word being corrected: a box's recognition candidates become one
// slot per letter, letters that recognition splits in two get a merged candidate, and
// candidates that cannot be the letter are marked skipped so the word search passes
// over them.
#include "postproc/char_slots.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "block/block_object.h"
#include "postproc/glyph_rules.h"
#include "postproc/latin_line.h"
#include "postproc/letter_classes.h"
#include "postproc/opp_entry.h"

namespace qx {
namespace {

// The number in a rule is a ceiling, not a floor: OPP_AddMergedLetters offers the merged letter
// only while the mean score of the two parts is at or below it, so a pair that was read with
// confidence stays two letters. For rn the ceiling is 900: parts at 880 and 900 average 890 and
// give an m, parts at 910 and 900 average 905 and do not. Pairs are matched by exact case.
constexpr MergeRule kMergeRules[] = {
    {"tv", 'w', 780}, {"rv", 'w', 800}, {"Vu", 'w', 800}, {"vU", 'w', 900}, {"VU", 'w', 800},
    {"uV", 'w', 900}, {"Iv", 'w', 800}, {"lv", 'w', 750}, {"vl", 'w', 750}, {"vI", 'w', 900},
    {"IV", 'w', 800}, {"lV", 'w', 750}, {"Vl", 'w', 750}, {"VI", 'w', 800}, {"zu", 'w', 750},
    {"ZU", 'w', 750}, {"rr", 'n', 820}, {"ri", 'n', 750}, {"rz", 'n', 850}, {"tt", 'n', 760},
    {"ll", 'H', 800}, {"Li", 'u', 780}, {"LI", 'u', 800}, {"hl", 'u', 750}, {"IL", 'u', 800},
    {"lA", 'u', 900}, {"LA", 'u', 750}, {"CI", 'o', 750}, {"cl", 'd', 800}, {"el", 'd', 770},
    {"rn", 'm', 900}, {"nz", 'm', 800}, {"lr", 'h', 740}, {"li", 'h', 740}, {"fr", 'a', 680},
};
// An l whose tail touches a comma may be an L.
constexpr MergeRule kLWithComma = {"l,", 'L', 800};

// Caps the slots one box can fill, whatever the length of its longest reading.
constexpr int kMaxReadingLetters = 3;
constexpr uint16_t kAmpersandTrust = 800;  // an '&' read below this may be "fr"
constexpr int kInsertedScorePercent = 108;  // a reading longer than all candidates

// The stored count is clamped before it is used as an index, so a negative or oversized value
// cannot lead outside the candidate arrays.
int boxCandidateCount(const CharBoxRecord& box) { return std::clamp<int>(box.cands.count, 0, kShortCands); }

// Letters of a box reading: a full stop after the first or second letter is no letter.
int letterCountOf(const char* reading) {
    const int length = static_cast<int>(strnlen(reading, kCandCodeBytes));
    // Whatever follows the stop is dropped with it: "a." and "a.b" both count 1, "ab." counts 2. A
    // stop in first place still counts as a letter.
    if (length >= 2 && reading[1] == '.') return 1;
    if (length >= 3 && reading[2] == '.') return 2;
    return length;
}

bool isLowerClass(uint16_t c) { return c == kClassLower || c == kClassLowerAccent; }
bool isUpperClass(uint16_t c) { return c == kClassUpper || c == kClassUpperAccent; }
bool isLetterClass(uint16_t c) { return isLowerClass(c) || isUpperClass(c); }
// Plain char may be signed, so accented letters would come out negative; every class lookup and
// comparison with codes above 127 needs this unsigned form.
uint8_t byteAt(const char* text, int i) { return static_cast<uint8_t>(text[i]); }
uint8_t firstLetter(const SlotCandidate& c) { return byteAt(c.text, 0); }

void setText(SlotCandidate& c, std::string_view text) {
    // Clearing all bytes first and copying at most kSlotTextBytes - 1 keeps the text terminated;
    // slotHoldsLetter relies on a zero second byte to recognise a single letter.
    std::memset(c.text, 0, sizeof c.text);
    std::memcpy(c.text, text.data(), std::min<size_t>(text.size(), kSlotTextBytes - 1));
}

// Expects at within 0 to kShortCands - 1. The text must not point into the box's own list, because
// the shift and the clearing below happen before it is copied.
void insertBoxCandidate(CharBoxRecord& box, int at, const char* text, uint16_t score) {
    const int count = boxCandidateCount(box);
    const int last = std::min(count, kShortCands - 1);  // a full list drops its last reading
    // Runs from the back so that no reading is overwritten before it has moved: with two readings
    // and at 0, entry 1 goes to 2, then 0 to 1.
    for (int i = last; i > at; --i) {
        std::memcpy(box.cands.codes[i], box.cands.codes[i - 1], kCandCodeBytes);
        box.cands.scores[i] = box.cands.scores[i - 1];
    }
    std::memset(box.cands.codes[at], 0, kCandCodeBytes);
    std::strncpy(box.cands.codes[at], text, kCandCodeBytes - 1);
    box.cands.scores[at] = score;
    box.cands.count = std::min(count + 1, kShortCands);
}

// Matches the whole reading, not just its first letter, and gives the first place it occurs or -1.
int findReading(const CharBoxRecord& box, const char* text) {
    for (int i = 0; i < boxCandidateCount(box); ++i)
        if (std::strncmp(box.cands.codes[i], text, kCandCodeBytes) == 0) return i;
    return -1;
}

// The box's readings made to include the position's own text, which the line text took
// from the box but which may not lead its list.
struct BoxLetters {
    int letters = 0;
    // Set when the readings differ in letter count; it is copied to the slots, where it sends
    // pruning to OPP_PruneMixedSlot.
    bool mixed = false;
};

BoxLetters measureReadings(const CharBoxRecord& box) {
    BoxLetters m;
    for (int e = 0; e < boxCandidateCount(box); ++e) {
        const int n = letterCountOf(box.cands.codes[e]);
        // Comparing with the longest count so far is enough: until the first difference all counts
        // are equal, so both 1 then 2 and 2 then 1 are caught.
        if (e > 0 && n != m.letters) m.mixed = true;
        m.letters = std::max(m.letters, n);
    }
    return m;
}

void bringPositionTextForward(CharBoxRecord& box, const char* positionText, BoxLetters& m) {
    // Three outcomes follow: text missing from the list is inserted in front, text further down
    // changes places with the leader, and text already leading is left alone apart from a weak
    // '&'.
    const int place = findReading(box, positionText);
    const int length = static_cast<int>(strnlen(positionText, kCandCodeBytes));
    if (place < 0) {
        uint16_t first = box.cands.scores[0];
        if (length > m.letters) {
            // Text longer than every reading replaces the list instead of joining it. With
            // one-letter readings led by 700, the text "rn" becomes the only reading, at 700 * 108
            // / 100 = 756.
            box.cands.count = 0;
            first = static_cast<uint16_t>(first * kInsertedScorePercent / 100);
            m.letters = length;
        }
        insertBoxCandidate(box, 0, positionText, first);
        // An m the box never offered as r n may still be the two touching letters.
        if (std::string_view(positionText) == "m" && m.letters == 1) {
            // The pair gets the m's own score, so neither starts ahead: an m at 820 is followed by
            // rn at 820. Raising the letter count to 2 makes OPP_FillSlots create the second slot
            // that the n needs.
            insertBoxCandidate(box, 1, "rn", box.cands.scores[0]);
            m.letters = 2;
            m.mixed = true;
        }
        return;
    }
    if (place > 0) {
        char held[kCandCodeBytes];
        std::memcpy(held, box.cands.codes[0], kCandCodeBytes);
        // Only the texts change places; the scores stay with their positions, so the position's
        // text inherits the leading score.
        std::memcpy(box.cands.codes[0], box.cands.codes[place], kCandCodeBytes);
        std::memcpy(box.cands.codes[place], held, kCandCodeBytes);
        // Between letters that are not look-alikes the old lead says nothing about the new leader,
        // so the scores ahead are levelled down: 900, 850, 700 with the text at place 2 becomes
        // 700, 700, 700.
        if (!OPP_SameGlyphFamily(byteAt(box.cands.codes[0], 0), byteAt(box.cands.codes[place], 0)))
            for (int i = 0; i < place; ++i) box.cands.scores[i] = box.cands.scores[place];
        return;
    }
    if (positionText[0] == '&' && box.cands.scores[0] < kAmpersandTrust) {
        // The score is kept and the reading now fills two slots, f and r, from which the merge
        // table can still offer an a.
        std::memset(box.cands.codes[0], 0, kCandCodeBytes);
        std::memcpy(box.cands.codes[0], "fr", 2);
        m.letters = 2;
    }
}

// Slots sk.. of the box that slot k's letter belongs to.
struct BoxSlots {
    // Half-open range: end is one past the box's last slot.
    int first, end;
};
// Steps back by the letter's index to find the box's first slot: slot 7 with letterIndex 1 and
// letterCount 3 gives 6 to 9. A letter count of 0 is treated as 1, and the end never passes the
// slot capacity.
BoxSlots boxSlotsOf(const OppEntry& entry, int k) {
    const CharSlot& slot = entry.slots[k];
    const int first = std::max(0, k - slot.letterIndex);
    const int end = std::min<int>(kSlotCapacity, first + std::max<int>(1, slot.letterCount));
    return {first, end};
}

bool sameBox(const OppEntry& entry, int a, int b) {
    return entry.slots[a].boxIndex == entry.slots[b].boxIndex && entry.slots[a].textPos == entry.slots[b].textPos;
}

const MergeRule* findMerge(uint8_t a, uint8_t b) {
    // This pair is kept apart from the table, so OPP_MergeTable does not list it.
    if (a == 'l' && b == ',') return &kLWithComma;
    for (const MergeRule& rule : kMergeRules)
        if (byteAt(rule.pair, 0) == a && byteAt(rule.pair, 1) == b) return &rule;
    return nullptr;
}

// Skipped candidates count as held too, so a merged letter that was already ruled out is not
// offered again.
bool slotHoldsLetter(const CharSlot& slot, uint8_t letter) {
    for (int i = 0; i < std::min<int>(slot.count, kSlotCandidates); ++i)
        if (firstLetter(slot.cands[i]) == letter && slot.cands[i].text[1] == 0) return true;
    return false;
}

void appendCandidate(CharSlot& slot, std::string_view text, uint16_t score, uint8_t readingLength) {
    // When the slot is full the new candidate overwrites the last one and the count stays as it
    // is. The text must not be a view of that last candidate, which is cleared before the copy.
    const int place = std::min<int>(slot.count, kSlotCandidates - 1);
    SlotCandidate& c = slot.cands[place];
    c = SlotCandidate{};
    setText(c, text);
    c.score = score;
    c.filled = 1;
    c.readingLength = readingLength;
    c.duplicateOf = kNotDuplicate;
    slot.count = static_cast<uint8_t>(place + 1);
}

// The other slots of the box take the same merged reading: the letters before the merge
// stay, the ones after move up by one, and the box's last slot is left empty.
void spreadMergedReading(OppEntry& entry, int k, int e) {
    const BoxSlots box = boxSlotsOf(entry, k);
    for (int t = box.first; t < box.end; ++t) {
        // Slot k already received the merged letter from OPP_AddMergedLetters.
        if (t == k) continue;
        CharSlot& slot = entry.slots[t];
        if (slot.count == 0 || e >= slot.count) continue;
        const uint8_t length = static_cast<uint8_t>(std::max(0, slot.cands[e].readingLength - 1));
        std::string_view letter;
        char held[2] = {0, 0};
        if (t < k) {
            held[0] = slot.cands[e].text[0];
        } else if (t + 1 < box.end) {
            // Letters after the merge come from the first candidate of the following slot. With r,
            // n, t in three slots and the merge in the first, the slots take m, t and an empty
            // text.
            held[0] = entry.slots[t + 1].cands[0].text[0];
        }
        letter = held;
        appendCandidate(slot, letter, slot.cands[0].score, length);
        slot.mixed = 1;
    }
}

}  // namespace

std::span<const MergeRule> OPP_MergeTable() { return kMergeRules; }

// Slots are written from entry->wordLength onward, but wordLength itself is not advanced; the
// return value tells how many slots were filled. Candidate e of each slot comes from reading e of
// the box, and the merging and pruning below rely on that shared numbering.
int OPP_FillSlots(CharBoxRecord* box, OppEntry* entry, int boxIndex, int textPos, uint16_t charClass, uint8_t shape,
                  uint16_t positionFlags, char* positionText) {
    if (!box || !entry || !positionText) return 0;
    BoxLetters m = measureReadings(*box);
    const uint16_t language = entry->language;
    const uint8_t lead = byteAt(positionText, 0);
    const uint16_t leadClass = OPP_CharClass(lead);
    // Text led by a letter outside the language is not promoted, so the box keeps its own order of
    // readings. Digits and characters without a class are not held back by this test.
    const bool foreignLetter = !OPP_IsLetterOfLanguage(lead, language) && leadClass != kClassNone && leadClass != kClassDigit;
    if (!foreignLetter) bringPositionTextForward(*box, positionText, m);

    const int textLength = static_cast<int>(strnlen(positionText, kPositionTextBytes));
    // A word that has filled every slot takes no further letters.
    const int letters = std::min({m.letters, kMaxReadingLetters, kSlotCapacity - entry->wordLength});
    const int count = boxCandidateCount(*box);
    for (int j = 0; j < letters; ++j) {
        const int index = entry->wordLength + j;
        CharSlot& slot = entry->slots[index];
        slot = CharSlot{};
        // Clears the slot after the one being filled, so nothing left from an earlier word can
        // pass for a neighbour when OPP_AddMergedLetters looks at k + 1.
        if (index + 1 < kSlotCapacity) entry->slots[index + 1] = CharSlot{};
        slot.boxIndex = static_cast<uint16_t>(boxIndex);
        slot.textPos = static_cast<uint16_t>(textPos);
        // Later letters take their class from the matching byte of the text, or from its last byte
        // if the text is shorter: for the text "m" with a reading "rn", the second slot gets the
        // class of m.
        const int classByte = textLength == 0 ? 0 : std::min(j, textLength - 1);
        slot.charClass = j == 0 ? charClass : OPP_CharClass(byteAt(positionText, classByte));
        slot.shape = j == 0 ? shape : 0;
        slot.positionFlags = positionFlags;
        slot.count = static_cast<uint8_t>(count);
        slot.mixed = m.mixed ? 1 : 0;
        slot.letterIndex = static_cast<uint8_t>(j);
        slot.letterCount = static_cast<uint8_t>(letters);
        slot.textLength = static_cast<uint8_t>(textLength);
        for (int e = 0; e < count; ++e) {
            const char* reading = box->cands.codes[e];
            SlotCandidate& c = slot.cands[e];
            const int readingLetters = letterCountOf(reading);
            if (j >= readingLetters && c.filled) continue;
            c = SlotCandidate{};
            // A reading too short for this slot keeps its place with an empty text. Readings "m"
            // and "rn" give the second slot an empty candidate of length 1 and an n of length 2,
            // so the numbering stays aligned.
            if (j < readingLetters) c.text[0] = reading[j];
            c.score = box->cands.scores[e];
            c.readingLength = static_cast<uint8_t>(readingLetters);
            c.filled = 1;
            c.duplicateOf = kNotDuplicate;
            if (j > 0) entry->slots[index - 1].cands[e].filled = 1;
        }
    }
    return letters;
}

// Pairs each candidate of slot k with the first candidate of slot k + 1 and appends the single
// letter they may form. The return value is the candidate count of slot k, changed or not.
int OPP_AddMergedLetters(BlockObject* block, OppEntry* entry, int k) {
    if (!block || !entry || k < 0 || k + 1 >= kSlotCapacity) return 0;
    CharSlot& here = entry->slots[k];
    CharSlot& next = entry->slots[k + 1];
    if (!sameBox(*entry, k, k + 1) || here.count == 0 || next.count == 0) return here.count;
    if (next.letterIndex != here.letterIndex + 1) return here.count;
    const uint8_t b = firstLetter(next.cands[0]);
    const int nextLength = next.cands[0].readingLength;
    // The count is taken before the loop, so letters appended here are not themselves merged
    // again.
    const int candidates = here.count;
    for (int e = 0; e < candidates; ++e) {
        if (here.count >= kSlotCandidates || next.count >= kSlotCandidates) break;
        const SlotCandidate& c = here.cands[e];
        const uint8_t a = firstLetter(c);
        // Both halves must come from readings of the same length, otherwise they are not
        // neighbouring letters of one reading.
        if (c.skipped || c.readingLength != nextLength || a == 0 || a == 'm' || a == 'w') continue;
        const MergeRule* rule = findMerge(a, b);
        if (!rule) continue;
        if ((c.score + next.cands[0].score) / 2 > rule->threshold) continue;
        uint8_t merged = byteAt(&rule->letter, 0);
        // Two l's after a small letter are a word's ll, not an H.
        if (merged == 'H' && k > 0 && isLowerClass(entry->slots[k - 1].charClass)) continue;
        if (here.charClass == kClassUpper) merged = OPP_ToUpper(merged);
        // Several pairs lead to the same letter, such as rr and ri to n; only the first to qualify
        // is added.
        if (slotHoldsLetter(here, merged)) continue;
        const char text[2] = {static_cast<char>(merged), 0};
        const uint8_t length = static_cast<uint8_t>(std::max(0, c.readingLength - 1));
        const uint16_t score = c.score;
        appendCandidate(here, text, score, length);
        here.mixed = 1;
        entry->needsSearch = 1;
        // The box's other slots must get a candidate for the same reading, one letter shorter, or
        // the shared numbering of candidates would break.
        spreadMergedReading(*entry, k, e);
    }
    return here.count;
}

// Returns the length of the position's text, by which the caller can step on, whether or not the
// slot was judged.
int OPP_CheckSlotUncertainty(BlockObject* block, int textPos, OppEntry* entry, int s, const char* positionText) {
    if (!positionText) return 0;
    const int n = static_cast<int>(strnlen(positionText, kPositionTextBytes));
    // A word past the slots has no slot to judge; its text is still stepped over.
    if (!block || !entry || s < 0 || s >= kSlotCapacity) return n;
    CharSlot& slot = entry->slots[s];
    const int boxIndex = slot.boxIndex;
    if (boxIndex < std::clamp<int>(block->boxCount, 0, kBoxCapacity)) {
        const CharBoxRecord& box = block->boxes[boxIndex];
        // The index found in the box is used directly on the slot, which works because an unmixed
        // slot holds the box's readings in the same order.
        int a = OPP_BoxLetterIndex('c', box);
        if (a < 0) a = OPP_BoxLetterIndex('C', box);
        // A c and an e differ by a short bar; between consonants the e is the likelier.
        if (a >= 0 && a < slot.count && !slot.cands[a].skipped && n == 1 && slot.cands[a].score < 860 && !slot.mixed) {
            const int e = OPP_BoxLetterIndex('e', box);
            const int textEnd = static_cast<int>(strnlen(block->text, kBlockTextBytes - 1));
            const bool betweenConsonants = textPos > 0 && textPos + n <= textEnd &&
                                           OPP_IsConsonant(byteAt(block->text, textPos - 1)) &&
                                           OPP_IsConsonant(byteAt(block->text, textPos + n));
            const int firstScore = slot.cands[0].score;
            if (betweenConsonants) {
                if (e < 0) {
                    // An e the box never offered enters slightly behind the leader: 800 gives 760.
                    OPP_AddSlotCandidate(entry, s, 'e', static_cast<uint16_t>(firstScore * 95 / 100));
                    entry->needsSearch = 1;
                } else if (e < slot.count) {
                    // The c is dropped even when it leads by up to 30 points: e at 790 against c
                    // at 810 is enough.
                    if (slot.cands[e].score + 30 >= slot.cands[a].score) slot.cands[a].skipped = 1;
                    if (e != 0 && firstScore < 860) {
                        slot.cands[e].skipped = 0;
                        // An e that does not lead is lifted above the first candidate: with a
                        // leader at 800 it gets 840.
                        slot.cands[e].score = static_cast<uint16_t>(firstScore * 105 / 100);
                        entry->needsSearch = 1;
                    }
                }
            } else if (e > a && e < slot.count && box.cands.scores[0] < 820) {
                // Away from consonants the c stays and the e only gains 5 percent on its own
                // score, for example 700 to 735.
                slot.cands[e].skipped = 0;
                slot.cands[e].score = static_cast<uint16_t>(slot.cands[e].score * 105 / 100);
                entry->needsSearch = 1;
            }
        }
    }
    if (!entry->needsSearch) {
        // A slot with a single usable candidate leaves the word search nothing to choose; two or
        // more do.
        int usable = 0;
        for (int i = 0; i < std::min<int>(slot.count, kSlotCandidates); ++i) usable += slot.cands[i].skipped ? 0 : 1;
        if (usable >= 2) entry->needsSearch = 1;
    }
    return n;
}

namespace {

bool isILike(uint8_t c) { return c == 'i' || (c >= 204 && c <= 207) || (c >= 236 && c <= 239); }
constexpr uint8_t kSharpS = 223;
constexpr uint8_t kIAcute = 237;
constexpr std::string_view kCedillaFamily = "cC\xC7\xE7";

bool acuteILanguage(uint16_t language) { return language == 4 || language == 6 || language == 11 || language == 12; }

// The work of pruning one slot: its reference candidate and how many stay usable.
struct Pruning {
    OppEntry& entry;
    CharSlot& slot;
    int s;
    int usable;
    // With counts false the candidate is hidden but still included in usable, so the slot can
    // still ask for the word search. Skipping the same candidate twice lowers the count only once.
    void skip(int i, bool counts = true) {
        if (counts && !slot.cands[i].skipped) --usable;
        slot.cands[i].skipped = 1;
    }
};

bool heldBefore(const CharSlot& slot, int k, uint8_t letter) {
    for (int i = 0; i < k; ++i)
        if (firstLetter(slot.cands[i]) == letter) return true;
    return false;
}

bool fitsAsReference(const SlotCandidate& c, uint16_t slotClass, uint16_t language) {
    const uint16_t cls = OPP_CharClass(firstLetter(c));
    if (cls != slotClass) return false;
    if (slotClass == kClassDigit) return true;
    const bool accented = cls == kClassLowerAccent || cls == kClassUpperAccent;
    // Outside English an accented letter of the right class is accepted even if the language's own
    // alphabet lacks it.
    return OPP_IsLetterOfLanguage(firstLetter(c), language) || (language != kOppEnglish && accented);
}

// Judges a later candidate K against the reference R; the first rule that applies decides.
void judgeCandidate(Pruning& p, int r, int k) {
    CharSlot& slot = p.slot;
    SlotCandidate& R = slot.cands[r];
    SlotCandidate& K = slot.cands[k];
    const uint16_t language = p.entry.language;
    // Can be negative, since a later candidate may outscore the reference; the "less than" tests
    // below then all hold.
    const int d = static_cast<int>(R.score) - static_cast<int>(K.score);
    const uint8_t y = firstLetter(R);
    if (K.score < 600) return p.skip(k);
    if (d < 50) {
        // A close rival is first brought to the slot's class; if that turns it into the
        // reference's own letter it is a mere duplicate and is hidden without lowering the usable
        // count.
        OPP_FitGlyphToClass(K.text, slot.charClass);
        if (firstLetter(K) == y) return p.skip(k, false);
    }
    // Read only now, because the fitting above may have changed the letter.
    const uint8_t x = firstLetter(K);
    const auto isBOrSharpS = [](uint8_t c) { return c == 'B' || c == kSharpS; };
    if (language == 1 && isBOrSharpS(x) && isBOrSharpS(y)) {
        // After a letter that is not a capital the B goes, even when it is the reference itself;
        // at the start of a word or after a capital both stay for the word search.
        if (p.s >= 1 && !isUpperClass(p.entry.slots[p.s - 1].charClass)) {
            if (y == 'B') p.skip(r);
            else if (x == 'B') p.skip(k);
        }
        return;
    }
    if (!OPP_IsLetterOfLanguage(x, language) && !OPP_IsDigitLike(x)) return p.skip(k);
    if (isILike(x) && isILike(y) && d < 100) {
        if (acuteILanguage(language)) {
            // An i at 780 gives way to an accented rival at 740, but an i at 820 with the rival at
            // 790 stays beside it: from 800 up the gap must be under 20.
            if (y == 'i' && x == kIAcute && d < 50 && (R.score < 800 || d < 20)) p.skip(r, false);
            else if (y == kIAcute && x == 'i') p.skip(k);
        }
        return;
    }
    const auto isCedillaFamily = [](uint8_t c) { return c != 0 && kCedillaFamily.find(static_cast<char>(c)) != std::string_view::npos; };
    if ((language == 3 || language == 4) && isCedillaFamily(x) && isCedillaFamily(y) && d < 100) return;
    if (y == 'I' && (x == 'l' || x == 'i')) return;
    if (y == 'l' && x == 'I' && p.s == 0) return;
    if (y == 'l' && x == 'i' && R.score >= 800) return p.skip(k);
    if (y == 'i' && x == 'l' && K.score >= 800) {
        // A strong l is raised to a tie with the leading i, leaving the choice to the word search.
        K.score = R.score;
        return;
    }
    if (OPP_CharClass(x) == slot.charClass) {
        if (OPP_IsClearWinner(r, k, &p.entry, p.s)) p.skip(k);
        return;
    }
    // Fitting rewrites its argument, so it is tried on a copy and the candidate changes only when
    // the fit succeeds.
    char fitted[kSlotTextBytes];
    std::memcpy(fitted, K.text, kSlotTextBytes);
    const bool fits = OPP_FitGlyphToClass(fitted, slot.charClass);
    if (fits) std::memcpy(K.text, fitted, kSlotTextBytes);
    if (!fits || OPP_IsClearWinner(r, k, &p.entry, p.s) || heldBefore(slot, k, firstLetter(K))) p.skip(k);
}

}  // namespace

void OPP_PruneSlotCandidates(std::span<CharBoxRecord> boxes, int boxIndex, OppEntry* entry, int s) {
    if (!entry || s < 0 || s >= kSlotCapacity) return;
    CharSlot& slot = entry->slots[s];
    const int count = std::min<int>(slot.count, kSlotCandidates);
    // A slot without a class, or whose first reading is below 600, gives no firm ground for
    // pruning and is left untouched.
    if (slot.charClass == kClassNone || count == 0 || slot.cands[0].score < 600) return;
    if (slot.mixed) return OPP_PruneMixedSlot(boxes, boxIndex, entry, s);

    // A digit read between letters, before a letter, is likelier a letter.
    int start = 0;
    if (slot.charClass == kClassDigit && s >= 1) {
        const uint16_t before = entry->slots[s - 1].charClass;
        const size_t following = static_cast<size_t>(boxIndex) + 1;
        const uint8_t after = following < boxes.size() ? byteAt(boxes[following].cands.codes[0], 0) : 0;
        if (before != kClassDigit && before != kClassNone && OPP_CharClass(after) != kClassDigit && !OPP_IsPunct(after)) {
            slot.charClass = OPP_CharClass(after);
            // The first candidate is passed over as reference, yet it is not skipped and stays
            // available.
            start = 1;
        }
    }

    Pruning p{*entry, slot, s, count};
    int r = -1;
    for (int i = start; i < count && r < 0; ++i) {
        // The first candidate that has the slot's class, or can be turned to it, becomes the
        // reference; those tried before it are skipped.
        if (fitsAsReference(slot.cands[i], slot.charClass, entry->language) || OPP_FitGlyphToClass(slot.cands[i].text, slot.charClass))
            r = i;
        else
            p.skip(i);
    }
    if (r >= 0) {
        if (firstLetter(slot.cands[r]) == 'l') {
            const uint8_t i = OPP_SlotLetterIndex('i', slot);
            // Only the letters are exchanged, so the i takes over the reference's place and score
            // unless the l wins clearly.
            if (i != 255 && i != r && !OPP_IsClearWinner(r, i, entry, s)) std::swap(slot.cands[r].text, slot.cands[i].text);
        }
        for (int k = r + 1; k < count; ++k)
            if (!slot.cands[k].skipped) judgeCandidate(p, r, k);
    }
    if (p.usable >= 2) entry->needsSearch = 1;
}

namespace {

constexpr int kGroupLimit = 3;
constexpr int kLongestReading = 4;

struct ReadingGroup {
    // Index of the candidate the others of the same reading length are measured against.
    int founder;
    uint8_t length;
    uint16_t cls;
    bool dropped = false;
};

// Skips candidate c of every slot of the box: the whole reading is out.
void skipBoxReading(OppEntry& entry, int s, int c) {
    const BoxSlots box = boxSlotsOf(entry, s);
    // Works because candidate c stands for the same reading in each slot of the box.
    for (int t = box.first; t < box.end; ++t)
        if (c < entry.slots[t].count) entry.slots[t].cands[c].skipped = 1;
}

uint8_t turnCase(uint8_t c) { return isLowerClass(OPP_CharClass(c)) ? OPP_ToUpper(c) : OPP_ToLower(c); }

bool groupDropped(int best, int candidate) {
    const int d = best - candidate;
    // The better the best score, the smaller the gap that drops a rival: 820 against 770 drops it,
    // 780 against 720 does not but 780 against 700 does, and a gap of 100 drops it at any score.
    return (best >= 800 && d >= 50) || (best >= 750 && d >= 80) || d >= 100;
}

}  // namespace

// Candidates are grouped by the length of their reading. Weak groups are dropped as a whole
// against the best founder, then the survivors are compared with the founder of their own group.
void OPP_PruneMixedSlot(std::span<CharBoxRecord> boxes, int boxIndex, OppEntry* entry, int s) {
    if (!entry || s < 0 || s >= kSlotCapacity) return;
    CharSlot& slot = entry->slots[s];
    const int count = std::min<int>(slot.count, kSlotCandidates);
    std::array<ReadingGroup, kGroupLimit> groups{};
    int groupCount = 0;
    auto groupOf = [&](uint8_t length) -> ReadingGroup* {
        for (int g = 0; g < groupCount; ++g)
            if (groups[g].length == length) return &groups[g];
        return nullptr;
    };
    for (int c = 0; c < count && groupCount < kGroupLimit; ++c) {
        SlotCandidate& cand = slot.cands[c];
        if (cand.skipped) continue;
        // A reading this long ends the pruning at once; marks already set remain.
        if (cand.readingLength >= kLongestReading) return;
        const uint16_t cls = OPP_CharClass(firstLetter(cand));
        const bool strayCapital = isUpperClass(cls) && s > 0 && cls != slot.charClass;
        const bool nonLetter = cand.text[0] != 0 && !isLetterClass(cls);
        if (strayCapital || nonLetter) {
            // One letter that cannot stand here rules out the whole reading, so its other letters
            // are skipped as well.
            skipBoxReading(*entry, s, c);
            continue;
        }
        if (!groupOf(cand.readingLength)) groups[groupCount++] = ReadingGroup{c, cand.readingLength, cls};
    }
    if (groupCount == 0) return;
    // The third group founded takes part in the dropping but not in the choice of the best.
    const int competing = std::min(groupCount, 2);
    int best = 0;
    // The comparison is strict, so on a tie the group founded first stays best.
    for (int g = 1; g < competing; ++g)
        if (slot.cands[groups[g].founder].score > slot.cands[groups[best].founder].score) best = g;
    const int bestScore = slot.cands[groups[best].founder].score;
    for (int g = 0; g < groupCount; ++g) {
        if (g == best) continue;
        groups[g].dropped = groupDropped(bestScore, slot.cands[groups[g].founder].score);
        // Only the founder is marked here; the loop below skips the rest of the group.
        if (groups[g].dropped) slot.cands[groups[g].founder].skipped = 1;
    }

    for (int c = 0; c < count; ++c) {
        SlotCandidate& cand = slot.cands[c];
        if (cand.skipped) continue;
        ReadingGroup* group = groupOf(cand.readingLength);
        if (group && group->founder == c) continue;
        if (!group || group->dropped) {
            cand.skipped = 1;
            continue;
        }
        if (cand.text[0] == 0) {
            // An empty letter has nothing to judge, so it follows the decision made for the same
            // reading one slot earlier. Slots must therefore be pruned from left to right.
            if (slot.letterIndex > 0 && s > 0 && c < entry->slots[s - 1].count) cand.skipped = entry->slots[s - 1].cands[c].skipped;
            continue;
        }
        SlotCandidate& founder = slot.cands[group->founder];
        if (founder.text[0] == 0) {
            // An empty founder offers no letter to compare with, so the first candidate with a
            // letter takes its role.
            group->founder = c;
            group->cls = OPP_CharClass(firstLetter(cand));
            continue;
        }
        const uint16_t cls = OPP_CharClass(firstLetter(cand));
        if (!isLetterClass(cls)) continue;
        if (cls == group->cls) {
            if (OPP_IsClearWinner(group->founder, c, entry, s)) cand.skipped = 1;
        } else if (OPP_IsCaseAmbiguousGlyph(firstLetter(cand))) {
            // A letter whose two cases look alike is turned to the other case before it competes,
            // rather than dropped for its class.
            cand.text[0] = static_cast<char>(turnCase(firstLetter(cand)));
            if (OPP_IsClearWinner(group->founder, c, entry, s)) cand.skipped = 1;
        } else if (OPP_IsCaseAmbiguousGlyph(firstLetter(founder))) {
            // Here the candidate's case is evident and the founder's is not, so the founder
            // yields. The group's class must change with it, since later candidates are compared
            // with that class.
            founder.text[0] = static_cast<char>(turnCase(firstLetter(founder)));
            group->cls = OPP_CharClass(firstLetter(founder));
            if (OPP_IsClearWinner(group->founder, c, entry, s)) cand.skipped = 1;
        } else {
            // The classes differ and neither letter can change case, so the founder's reading
            // prevails.
            cand.skipped = 1;
        }
    }
}

}  // namespace qx
