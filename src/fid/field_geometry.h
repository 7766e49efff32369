// Where the recognised lines lie relative to each other: the neighbour searches, the
// joining of the pieces of one printed row, the free-column search across lines, the
// cut at a change of character spacing and the region estimated from the number line.
#pragma once

#include <cstdint>

namespace qx {

struct FidContext;
struct FieldEntry;

// Each search gives the index of the neighbour of line i, or -1.
// The line before i on its row, to the left.
int IDC_FindPrevLine(const FidContext* context, int i);
// The line after i on its row, to the right.
int IDC_FindNextLine(const FidContext* context, int i);
// The line below i in its column.
int IDC_FindLineBelow(const FidContext* context, int i);
// The line below i in its column, by the alignment tests alone.
int IDC_FindLineBelowSimple(const FidContext* context, int i);
// The next line right of i by the gap and centre rules.
int IDC_FindNextLineSimple(const FidContext* context, int i);
// The next line whose vertical span overlaps i's by half a height.
int IDC_FindOverlapBelow(const FidContext* context, int i);

// How well the span b0..b1 at bx continues the span a0..a1 at ax on one row; 0 for no.
int IDC_OverlapScore(int a0, int a1, int ax, int b0, int b1, int bx);
// A new stand-alone entry holding the row through line start (pieces between xFrom and
// xTo), or null; freed with IDC_FreeEntry.
FieldEntry* IDC_JoinLineChain(int xFrom, int xTo, int start, const FidContext* context);
// Appends the source line's text and characters to the destination; 1, 0 for a null
// destination or one without line.
int IDC_AppendLineToEntry(FieldEntry* destination, const FieldEntry* source, int capacity);
// Narrows [left, right] to a column at least minWidth wide, slanted by slant/128 pixels
// per row, that passes between the characters of every line meeting [top, bottom]; 1
// when found.
int IDC_FindGap(const FidContext* context, int& left, int& right, int top, int bottom, int slant,
                int minWidth, int first, int end);
// IDC_FindGap upright, then slanted both ways.
int IDC_FindGapSlanted(const FidContext* context, int& left, int& right, int top, int bottom,
                       int minWidth, int first, int end);
// Absolute left edge of the line's first character and right edge of its last; 1, 0
// for a null entry or line.
int IDC_LineInkExtent(const FieldEntry* entry, int& left, int& right);
// Cuts a label off the text where the character spacing narrows; 1, 0 for null.
int IDC_TrimAtWideGap(const FieldEntry* entry, char* text);
// Sets the context's region above the identity number (mode 2: the narrower offset);
// 1, 0 when a number line has no start character or no digit height.
int IDC_EstimateRegion(FidContext* context, int mode);

}  // namespace qx
