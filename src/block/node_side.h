// The record recognition hangs on a layout node, with the lines and characters it
// gathers for the correction passes, and the node operations that create, complete and
// free a tree of nodes together with those records.
#pragma once

#include <cstdint>

#include "base/memory.h"

namespace qx {

struct LytBlock;

// One recognised character of a side line.
struct SideChar {
    char code[4];            // zero-terminated GBK or ASCII code
    uint16_t score;
    int16_t x0, y0, x1, y1;
    uint16_t startMark;      // taken by a line that begins with this character
    uint16_t endMark;        // taken by a line that ends with it
};

// A line of characters. The line owns its character array and its text; the character
// records themselves belong to whoever made them.
struct SideLine {
    uint16_t x0, y0, x1, y1;
    int32_t count;           // characters held
    int32_t capacity;        // slots of chars
    char* text;              // zero-terminated, or null
    uint16_t startMark;      // of the first character
    uint16_t endMark;        // of the last character
    SideChar** chars;
};

constexpr int kSideLinesMax = 50;
constexpr int kSideEntriesMax = 150;
// Character slots a line grows by.
constexpr int kSideCharGrowth = 10;

// The lines of a node. The set owns its lines, the two arrays and the two buffers.
struct LineSet {
    uint16_t count;          // lines in use
    uint16_t refWidth;       // reference character width of the lines
    uint16_t gapLimit;       // a gap up to this many pixels joins two lines without a space
    SideLine** lines;        // kSideLinesMax slots
    SideChar** entries;      // kSideEntriesMax slots for the passes that fill them
    uint8_t* buffer1;
    uint8_t* buffer2;
};

// A node's recognition record; it owns its line set.
struct NodeSide {
    LineSet* lineSet;
};

// A zeroed side record without a line set; null without memory.
NodeSide* SIDE_New();
// Frees the line set and the record and nulls the pointer.
void SIDE_Free(NodeSide** side);
// A new line set with empty line and entry arrays; null without memory.
LineSet* SIDE_NewLineSet();
// Frees every line with its character array and text, both arrays, both buffers and the
// set, and nulls the pointer.
void LSET_Free(LineSet** set);
// Frees the line's character array; the line then holds no characters.
void LSET_FreeLineChars(SideLine* line);
// A new empty line appended to the set; null when the set is full or memory runs out.
SideLine* SIDE_NewLine(LineSet* set);
// A zeroed character record, freed with SIDE_FreePointer; null without memory.
SideChar* SIDE_NewCharRecord();
// An n x n matrix of zeroed character records in one block (matrix[row][column]), freed
// with SIDE_FreePointer; null for n < 1 or without memory.
SideChar** SIDE_NewCharMatrix(int n);
// Frees the second work buffer of the side record's line set.
void SIDE_FreeBuffer(NodeSide* side);

// Frees what the variable holds (a block of the memory layer) and nulls it.
template <class T>
void SIDE_FreePointer(T** variable) {
    if (!variable) return;
    MEM_Free(*variable);
    *variable = nullptr;
}

// Adds a character at the line's end (growing the array by ten slots) and takes its end
// mark, and for the first character its start mark; 0 without memory.
int LSET_AppendChar(SideLine* line, SideChar* character);
// Inserts the first count - 1 characters of source into the line before position; 0 for
// a bad position or without memory (the line is then unchanged).
int LSET_InsertChars(SideLine* line, int position, SideChar* const* source, int count);
// Splits line index at its characters first..last into the lines before, inside and
// after that range; the new lines follow it. Each part takes x0 and x1 from its first
// and last character and y0 and y1 from the old line. The number of lines added; 0 when
// the range splits nothing off, does not fit the set, or memory runs out.
int LSET_SplitLine(LineSet* set, int index, int first, int last);
// Line index absorbs the count - 1 lines after it: their characters, the widest y range
// and the last one's x1; the later lines move up. 0 for a bad range or without memory.
int LSET_MergeLines(LineSet* set, int index, int count);
// Joins the texts of the set's lines into buffer, separated by nothing, one or two
// spaces as their gap asks (never after a double-byte character); 0 once a piece no
// longer fits.
int LSET_JoinText(const LineSet* set, char* buffer, int capacity);
// Appends text to the zero-terminated buffer when the sum stays below capacity - 1;
// 1 when appended, 0 when it does not fit.
int LSET_AppendLineText(char* buffer, int capacity, const char* text);

// A new layout node of the box with the inclusive corners (x0, y0) and (x1, y1) and
// the given type, with an empty side record; null without memory.
LytBlock* NODE_Create(int x0, int y0, int x1, int y1, int type);
// Gives the node and every descendant a side record where it lacks one, children first;
// 1 when all have one, 0 at the first that cannot be made.
int NODE_EnsureSide(LytBlock* node);
// Frees the whole subtree with its side records and nulls the pointer.
void NODE_Free(LytBlock** node);

}  // namespace qx
