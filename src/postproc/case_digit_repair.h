// Case and digit repair of a Latin line: the case of letters whose two cases differ only
// in size is decided by comparing the glyph's top with the tops of nearby letters whose
// case is evident, allowing for the line's slope; 0, 5 and 2 standing for o, s and z are
// mended the same way.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct OppEntry;

constexpr uint16_t kNoPosition = 65535;

// Mends case and digit look-alikes of the block's text in place.
void OPP_FixCaseAndDigits(BlockObject* block, const OppEntry* entry);
// Votes on the case of the glyph at p: positive upper, negative lower, 0 undecided; the
// reference position used is stored (kNoPosition when none).
int8_t OPP_CaseVote(const BlockObject* block, const OppEntry* entry, uint16_t p, uint16_t* reference);
// Height score of a glyph's top against a reference letter's top, in percent of the
// glyph's height; positive where the glyph reaches capital height.
int16_t OPP_CaseScore(int curTop, int refTop, uint16_t refClass, uint8_t refShape, int dx, int distance,
                      int curHeight, int slope);
// Nearest reference letter before p; kNoPosition when none.
uint16_t OPP_FindPrevReference(const BlockObject* block, const OppEntry* entry, uint16_t p);
// Nearest reference letter after p; kNoPosition when none.
uint16_t OPP_FindNextReference(const BlockObject* block, const OppEntry* entry, uint16_t p);

}  // namespace qx
