// Pickers that choose a replacement character from a box's candidate list by a
// character class. Every picker returns the given default when the list is empty or its
// first candidate is a double-byte code, else the first candidate byte that passes its
// test, else the default. Codes are passed and returned as byte values (0..255).
#pragma once

#include "block/block_object.h"

namespace qx {

// First ASCII letter among the candidates.
int BLK_PickLetterCand(const ShortCandidates& cands, int fallback);
// The same letter picker under the name the line-correction passes use.
inline int BLK_PickClassCand(const ShortCandidates& cands, int fallback) {
    return BLK_PickLetterCand(cands, fallback);
}
// First ASCII letter or digit among the candidates.
int BLK_PickAlnumCand(const ShortCandidates& cands, int fallback);
// First digit; a one-character one-like (l I 1) met first is rewritten to '1' in the
// list and returned as '1'.
int BLK_PickDigitCand(ShortCandidates& cands, int fallback);
// First candidate that reaches above or below the x-height band (or 't', or a byte of
// 192 and above); never '('.
int BLK_PickTallCand(const ShortCandidates& cands, int fallback);
// First candidate that stays within the x-height band.
int BLK_PickSmallCand(const ShortCandidates& cands, int fallback);
// First narrow candidate from the second entry on (needs two entries).
int BLK_PickNarrowCand(const ShortCandidates& cands, int fallback);
// First Cyrillic letter of code page 1251, Latin look-alike of one, or 'g'.
int BLK_PickCyrillicCand(const ShortCandidates& cands, int fallback);
// Copies into out (4 bytes, cleared first) the first of the five entries whose up to
// three bytes all stay within the x-height band; 1 when one was found, else 0.
int BLK_PickSmallCandString(const ShortCandidates& cands, char out[kCandCodeBytes]);

}  // namespace qx
