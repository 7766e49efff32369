// Single characters of code page 1251: which bytes are Cyrillic letters, which Latin
// letters the Latin recogniser reads in place of a Cyrillic one, the map back, and the
// Cyrillic case change with its yo special case.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct CharBoxRecord;
struct LrcContext;

// 192..255, 168 (capital yo) and 184 (small yo).
bool CYR_IsCyrillic(unsigned char ch);
// The Latin letters with a Cyrillic look-alike: r T p a o B K P b e y c n x H.
bool CYR_IsLatinLookalike(unsigned char ch);
// The Latin letters without one: d f h j t s q v w z i D F G L Q R S V W Z J.
bool CYR_HasNoLookalike(unsigned char ch);
// 1 for capital yo, a, be, ie; -1 for their small forms; 0 otherwise.
int CYR_KeptLetterCase(unsigned char ch);
// direction < 1: a capital becomes small; direction >= 1: a small letter becomes capital.
unsigned char CYR_ToggleCase(unsigned char ch, int direction);
// The Cyrillic letter a Latin look-alike stands for; byte 0xE2 maps to small ie only in
// mode 0; any other byte is returned small, except the four kept capitals.
unsigned char CYR_MapLookalike(unsigned char ch, int mode);
// Restores the street abbreviation u, el, dot where el was read as de, A or pe; the length.
int CYR_FixStreetAbbrev(char* text, int length);
// Reads the box again on its label; when that scores higher the box takes the reading and
// the new score is returned, else 0.
int ReSpAg(LrcContext* context, BlockObject* block, CharBoxRecord* box);

}  // namespace qx
