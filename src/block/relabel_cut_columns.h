// The columns at which a component of touching characters is cut, found on the block's
// column profiles alone. Cuts go into one list sorted by column (the block's segments
// table: column in x0, component index in y0, mark in x1; cutCount entries).
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct SegmentEntry;

// The cut list holds at most this many entries (one segment slot stays free).
constexpr int kCutListCapacity = 100;

// Runs the three cut scans over component i and appends its cuts to the block's list.
void findComponentCuts(BlockObject* block, int i);
// The stroke-gap scan: a cut in the weakest column between two strokes of component i,
// appended to the block's list.
void scanStrokeGaps(BlockObject* block, int i);
// Cuts between two flat-topped bars of component i (Cyrillic); the new count.
int BLK_FindBarGapCuts(BlockObject* block, SegmentEntry* list, int count, int i);
// Cuts at narrow notches of the top outline of component i; the new count (count
// unchanged, and the list as it was, when the list would overflow).
int BLK_FindCutCandidates(BlockObject* block, SegmentEntry* list, int count, int i,
                          int startCount);
// 1 when a profile value of at least t lies in c down to c - span (not below lowest).
int BLK_StrokeBefore(const int32_t* profile, int c, int span, int t, int lowest);
// 1 when a profile value of at least t lies in c up to min(c + span, end) - 1.
int BLK_StrokeAfter(const int32_t* profile, int c, int span, int t, int end);

}  // namespace qx
