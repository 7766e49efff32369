// Case and digit repair of a Latin line. A glyph whose two cases differ only in size
// (c o s v w x z, and 0 5 2 for o s z) takes its case from where its top stands against
// nearby letters whose case is evident, allowing for the slope of the line.
#include "postproc/case_digit_repair.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "block/block_object.h"
#include "postproc/glyph_rules.h"
#include "postproc/letter_classes.h"
#include "postproc/opp_entry.h"

namespace qx {
namespace {

constexpr int kTrustedScore = 700;        // a box read below this is left alone
// An r is easily a misread n or t; it serves as a reference only when read this well
// (before the glyph, and after it).
constexpr int kTrustedRBefore = 880;
constexpr int kTrustedRAfter = 881;
constexpr int kDigitLead = 100;           // a 5 or 2 this far ahead of its letters stays
constexpr int kOtherCaseLead = 80;        // the other case must score this far ahead
constexpr int kFarReference = 8;          // positions; a reference this far does not vote
constexpr int kConfidentVote = 7;         // a height score at least this far from 0 decides alone
constexpr int kSmallLetterOffset = -14;   // height score against an x-height letter
constexpr int kTallLetterOffset = 17;     // against a capital or an ascender
constexpr int kPercent = 100;
constexpr int kSlopeScale = 1000;
constexpr int kFarAway = 1 << 20;

uint8_t byteAt(const BlockObject& block, int p) { return static_cast<uint8_t>(block.text[p]); }
int boxCount(const BlockObject& block) { return std::clamp<int>(block.boxCount, 0, kBoxCapacity); }
bool isLowerClass(uint16_t c) { return c == kClassLower || c == kClassLowerAccent; }
bool isUpperClass(uint16_t c) { return c == kClassUpper || c == kClassUpperAccent; }
bool isAsciiLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const CharBoxRecord* boxOf(const BlockObject& block, int p) {
    const int index = block.textMap[p];
    return index < kMapFirstNonBox && index < boxCount(block) ? &block.boxes[index] : nullptr;
}
int boxScore(const CharBoxRecord& box) { return box.cands.scores[0]; }

// A letter whose case its shape shows, read with confidence and standing in a box alone.
bool isReference(const BlockObject& block, int q, int weakR) {
    const uint8_t c = byteAt(block, q);
    if (std::string_view("itl1jJ").find(static_cast<char>(c)) != std::string_view::npos) return false;
    const CharBoxRecord* box = boxOf(block, q);
    if (!box) return false;
    if (c == 'r' && boxScore(*box) < weakR) return false;
    if (boxScore(*box) < kTrustedScore) return false;
    if (block.textMap[q - 1] == block.textMap[q] || block.textMap[q + 1] == block.textMap[q]) return false;
    return isAsciiLetter(c) && !OPP_IsCaseAmbiguousGlyph(c);
}

int signedSlope(const OppEntry& entry) { return static_cast<int16_t>(entry.slope); }

int distanceOf(uint16_t p, uint16_t r) { return r == kNoPosition ? kFarAway : std::abs(static_cast<int>(p) - r); }

// The references an attempt of the vote looks for, and which sides are used up.
struct VoteState {
    const BlockObject& block;
    const OppEntry& entry;
    uint16_t p;
    bool leftDone = false, rightDone = false;
    uint16_t prev(uint16_t q) const { return q == kNoPosition ? kNoPosition : OPP_FindPrevReference(&block, &entry, q); }
    uint16_t next(uint16_t q) const { return q == kNoPosition ? kNoPosition : OPP_FindNextReference(&block, &entry, q); }
};

uint16_t firstAttempt(VoteState& v, bool sloped) {
    const uint16_t left = v.prev(v.p);
    if (left == kNoPosition) v.leftDone = true;
    if (sloped && left != kNoPosition) return left;
    const uint16_t right = v.next(v.p);
    if (right == kNoPosition) v.rightDone = true;
    if (sloped) return right;
    if (right != kNoPosition && distanceOf(v.p, right) < distanceOf(v.p, left)) {
        v.leftDone = true;
        return right;
    }
    return left;
}

uint16_t secondAttempt(VoteState& v, uint16_t first) {
    if (!v.leftDone) {
        uint16_t r = v.next(v.p);
        if (r == kNoPosition) r = v.prev(first);
        if (r == kNoPosition) v.leftDone = true;
        return r;
    }
    const uint16_t r = v.next(first);
    if (r == kNoPosition) v.rightDone = true;
    return r;
}

uint16_t thirdAttempt(VoteState& v, uint16_t first, uint16_t second) {
    if (!v.leftDone) {
        if (!v.rightDone) {
            uint16_t r = v.prev(first);
            if (r != kNoPosition) return r;
            v.leftDone = true;
            r = v.next(second);
            if (r == kNoPosition) v.rightDone = true;
            return r;
        }
        const uint16_t r = v.prev(second);
        if (r == kNoPosition) v.leftDone = true;
        return r;
    }
    if (!v.rightDone) {
        const uint16_t r = v.next(second);
        if (r == kNoPosition) v.rightDone = true;
        return r;
    }
    return kNoPosition;
}

// Without a slope a weak height score yields to the neighbours' case.
int levelVote(const BlockObject& block, uint16_t p, int v) {
    const uint16_t before = p > 0 ? OPP_CharClass(byteAt(block, p - 1)) : kClassNone;
    const uint8_t beforeByte = p > 0 ? byteAt(block, p - 1) : 0;
    const uint16_t after = OPP_CharClass(byteAt(block, p + 1));
    if (v >= 0) {
        const bool capitalContext = p == 1 || (p > 0 && (beforeByte == ' ' || before == kClassDigit)) ||
                                    after == kClassUpper || after == kClassDigit || after == kClassUpperAccent;
        return capitalContext || v >= kConfidentVote ? 1 : -1;
    }
    const bool smallContext = (p > 0 && isLowerClass(before)) || isLowerClass(after);
    return smallContext || v <= -kConfidentVote ? -1 : 1;
}

int heightScoreAgainst(const BlockObject& block, uint16_t p, uint16_t r, int slope) {
    const CharBoxRecord* cur = boxOf(block, p);
    const CharBoxRecord* ref = boxOf(block, r);
    if (!cur || !ref) return 0;
    const uint8_t refByte = byteAt(block, r);
    const int dx = (cur->x0 + cur->x1) / 2 - (ref->x0 + ref->x1) / 2;
    return OPP_CaseScore(cur->y0, ref->y0, OPP_CharClass(refByte), OPP_LetterShape(refByte), dx, p - r, cur->h, slope);
}

bool isSharedBox(const BlockObject& block, int p) {
    if (p == 0) return false;
    if (block.textMap[p] == block.textMap[p - 1]) return true;
    return block.text[p + 1] != 0 && block.textMap[p + 1] == block.textMap[p];
}

// A 5 or a 2 among digits, or standing alone, is a digit; so is one read far better as
// the digit than as the letter.
bool keepsDigit(const BlockObject& block, int p, const CharBoxRecord& box) {
    const uint8_t c = byteAt(block, p);
    if (p > 0 && OPP_CharClass(byteAt(block, p - 1)) == kClassDigit) return true;
    if (p > 0 && OPP_CharClass(byteAt(block, p - 1)) == kClassNone && OPP_CharClass(byteAt(block, p + 1)) == kClassNone)
        return true;
    const uint8_t lower = c == '5' ? 's' : 'z';
    const int letters = std::max(OPP_BoxLetterScore(lower, box), OPP_BoxLetterScore(OPP_ToUpper(lower), box));
    return OPP_BoxLetterScore(c, box) - letters > kDigitLead;
}

void fixAccentCase(BlockObject& block, int p) {
    const uint8_t c = byteAt(block, p);
    const uint16_t cls = OPP_CharClass(c);
    if (OPP_IsSentenceStart(block.text, p)) {
        if (isLowerClass(cls)) block.text[p] = static_cast<char>(OPP_ToUpper(c));
    } else if (isUpperClass(cls)) {
        block.text[p] = static_cast<char>(OPP_ToLower(c));
    }
}

// A letter with distinct case forms takes the other form when the box reads it far better.
void fixByScores(BlockObject& block, int p, const CharBoxRecord& box) {
    const uint8_t c = byteAt(block, p);
    const uint16_t cls = OPP_CharClass(c);
    uint8_t other;
    if (cls == kClassUpper && p > 0) other = OPP_ToLower(c);
    else if (cls == kClassLower) other = OPP_ToUpper(c);
    else return;
    const int own = OPP_BoxLetterScore(c, box);
    if (OPP_BoxLetterScore(other, box) - own > kOtherCaseLead && own != 0) block.text[p] = static_cast<char>(other);
}

void fixByHeight(BlockObject& block, const OppEntry& entry, int p) {
    if (isSharedBox(block, p)) return;
    uint16_t reference = kNoPosition;
    const int vote = OPP_CaseVote(&block, &entry, static_cast<uint16_t>(p), &reference);
    const uint8_t c = byteAt(block, p);
    const uint16_t cls = OPP_CharClass(c);
    if (vote > 0) {
        if (cls == kClassLower) block.text[p] = static_cast<char>(OPP_ToUpper(c));
    } else if (vote < 0) {
        if (cls == kClassUpper) block.text[p] = static_cast<char>(OPP_ToLower(c));
        else if (c == '0') block.text[p] = 'o';
        else if (c == '5') block.text[p] = 's';
        else if (c == '2') block.text[p] = 'z';
    }
}

}  // namespace

void OPP_FixCaseAndDigits(BlockObject* block, const OppEntry* entry) {
    if (!block || !entry) return;
    block->text[kBlockTextBytes - 1] = 0;
    for (int p = 0; block->text[p] != 0; ++p) {
        const uint8_t c = byteAt(*block, p);
        const CharBoxRecord* box = boxOf(*block, p);
        if (!box) continue;
        const uint16_t cls = OPP_CharClass(c);
        if (boxScore(*box) < kTrustedScore && isLowerClass(cls)) continue;
        if ((c == '5' || c == '2') && keepsDigit(*block, p, *box)) continue;
        if (p >= 2 && OPP_IsCaseAmbiguousAccent(c, entry->language)) {
            fixAccentCase(*block, p);
            continue;
        }
        if (!OPP_IsCaseAmbiguousGlyph(c)) {
            fixByScores(*block, p, *box);
            continue;
        }
        fixByHeight(*block, *entry, p);
    }
}

int8_t OPP_CaseVote(const BlockObject* block, const OppEntry* entry, uint16_t p, uint16_t* reference) {
    if (reference) *reference = kNoPosition;
    if (!block || !entry) return 0;
    const int slope = signedSlope(*entry);
    const bool sloped = slope != 0;
    VoteState state{*block, *entry, p};
    uint16_t found[3] = {kNoPosition, kNoPosition, kNoPosition};
    uint16_t chosen = kNoPosition;
    int votes = 0;
    const int attempts = sloped ? 3 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        uint16_t r;
        if (attempt == 0) r = firstAttempt(state, sloped);
        else if (attempt == 1) r = secondAttempt(state, found[0]);
        else r = thirdAttempt(state, found[0], found[1]);
        found[attempt] = r;
        if (!sloped) chosen = r;
        else if (chosen == kNoPosition) chosen = r;
        else if (attempt == 1 && r != kNoPosition && distanceOf(p, r) < distanceOf(p, chosen)) chosen = r;

        if (state.leftDone && state.rightDone) break;
        if (!sloped && distanceOf(p, r) >= kFarReference) break;
        if (r == kNoPosition) continue;
        const int v = heightScoreAgainst(*block, p, r, slope);
        if (sloped) votes += v < 0 ? -1 : 1;
        else votes += levelVote(*block, p, v);
    }
    if (reference) *reference = chosen;
    return static_cast<int8_t>(votes);
}

int16_t OPP_CaseScore(int curTop, int refTop, uint16_t refClass, uint8_t refShape, int dx, int distance, int curHeight,
                      int slope) {
    if (curHeight == 0) return 0;
    const int t = slope * dx / kSlopeScale;
    const int d = (t + curTop - refTop) * kPercent / curHeight;
    const bool smallReference = refClass == kClassLower && (refShape == kShapeDescender || refShape == kShapeXHeight);
    return static_cast<int16_t>((smallReference ? kSmallLetterOffset : kTallLetterOffset) - d);
}

uint16_t OPP_FindPrevReference(const BlockObject* block, const OppEntry* entry, uint16_t p) {
    if (!block || !entry || p >= kBlockTextBytes) return kNoPosition;
    for (int q = p - 1; q >= 2; --q)
        if (isReference(*block, q, kTrustedRBefore)) return static_cast<uint16_t>(q);
    return kNoPosition;
}

uint16_t OPP_FindNextReference(const BlockObject* block, const OppEntry* entry, uint16_t p) {
    if (!block || !entry || p + 1 >= kBlockTextBytes - 1 || block->text[p] == 0 || block->text[p + 1] == 0)
        return kNoPosition;
    for (int q = p + 1; q + 1 < kBlockTextBytes - 1 && block->text[q + 1] != 0; ++q)
        if (isReference(*block, q, kTrustedRAfter)) return static_cast<uint16_t>(q);
    return kNoPosition;
}

}  // namespace qx
