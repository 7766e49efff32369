// The candidate pickers: one walk over the short list, each picker naming the class it
// wants.
#include "block/candidate_pickers.h"

#include <algorithm>
#include <cstring>

#include "base/char_classes.h"
#include "block/cyrillic.h"

namespace qx {
namespace {

// Picks a replacement byte for a doubtful character out of its short candidate list. The pickers
// that share pickFirst differ just in the test they hand it and the entry they start from; the
// digit picker walks by itself because it may also edit the list. The string picker stands apart:
// it looks at whole codes and reports success instead of taking a fallback.
constexpr unsigned char kFirstHighLetter = 192;  // accented and Cyrillic letters start here

// The clamp keeps a count outside 0..kShortCands from leading the walk past the array; a negative
// count reads as an empty list.
int validCount(const ShortCandidates& cands) { return std::clamp<int>(cands.count, 0, kShortCands); }

// The cast matters for bytes from 128 up: as plain char they could be negative and would fail a
// test such as b >= kFirstHighLetter.
unsigned char entryByte(const ShortCandidates& cands, int k, int b) {
    return static_cast<unsigned char>(cands.codes[k][b]);
}

// A list whose best reading is a double-byte code (or an empty list) gives no pick.
bool offersSingleBytes(const ShortCandidates& cands) {
    return validCount(cands) > 0 && cands.codes[0][1] == 0;
}

template <class Test>
int pickFirst(const ShortCandidates& cands, int fallback, int from, Test test) {
    if (!offersSingleBytes(cands)) return fallback;
    for (int k = from; k < validCount(cands); ++k)
        if (test(entryByte(cands, k, 0))) return entryByte(cands, k, 0);
    return fallback;
}

}  // namespace

int BLK_PickLetterCand(const ShortCandidates& cands, int fallback) {
    return pickFirst(cands, fallback, 0, [](unsigned char b) { return TXT_IsLetterByLang(b, kLanguageCyrillic); });
}

int BLK_PickAlnumCand(const ShortCandidates& cands, int fallback) {
    return pickFirst(cands, fallback, 0, [](unsigned char b) { return TXT_IsAlnum(b); });
}

// The list is taken by reference to non-const since a one-like is rewritten in it. With entries
// "O", "l", "7" the 'l' turns into '1' and is returned, and the '7' is not reached.
int BLK_PickDigitCand(ShortCandidates& cands, int fallback) {
    if (!offersSingleBytes(cands)) return fallback;
    for (int k = 0; k < validCount(cands); ++k) {
        const unsigned char b = entryByte(cands, k, 0);
        if (TXT_IsDigit(b)) return b;
        // A lone stroke among digits is the one; the list learns it too.
        if (TXT_IsOneLike(b) && cands.codes[k][1] == 0) {
            cands.codes[k][0] = '1';
            return '1';
        }
    }
    return fallback;
}

int BLK_PickTallCand(const ShortCandidates& cands, int fallback) {
    return pickFirst(cands, fallback, 0, [](unsigned char b) {
        return b != '(' && (TXT_IsTallShape(b, 0) || b == 't' || b >= kFirstHighLetter);
    });
}

int BLK_PickSmallCand(const ShortCandidates& cands, int fallback) {
    return pickFirst(cands, fallback, 0, [](unsigned char b) { return TXT_IsSmallShape(b); });
}

int BLK_PickNarrowCand(const ShortCandidates& cands, int fallback) {
    // Entry 0 is skipped by the walk, yet pickFirst still requires it to be a single byte.
    if (validCount(cands) < 2) return fallback;
    return pickFirst(cands, fallback, 1,
                     [](unsigned char b) { return TXT_IsNarrowChar(b) || TXT_IsAccentedI1252(b); });
}

int BLK_PickCyrillicCand(const ShortCandidates& cands, int fallback) {
    return pickFirst(cands, fallback, 0, [](unsigned char b) {
        return CYR_IsCyrillic(b) || CYR_IsLatinLookalike(b) || b == 'g';
    });
}

int BLK_PickSmallCandString(const ShortCandidates& cands, char out[kCandCodeBytes]) {
    std::memset(out, 0, kCandCodeBytes);
    const auto smallOrEnd = [](unsigned char b) { return b == 0 || TXT_IsSmallShape(b); };
    // The count is not consulted here; an entry with an empty first byte ends the walk.
    for (int k = 0; k < kShortCands; ++k) {
        const unsigned char b0 = entryByte(cands, k, 0);
        if (b0 == 0) return 0;
        if (TXT_IsSmallShape(b0) && smallOrEnd(entryByte(cands, k, 1)) && smallOrEnd(entryByte(cands, k, 2))) {
            std::memcpy(out, cands.codes[k], kCandCodeBytes - 1);
            out[kCandCodeBytes - 1] = 0;
            return 1;
        }
    }
    return 0;
}

}  // namespace qx
