// LytBlock: the node of the layout tree, a rectangle of the page with ordered children.
// Pre-processing uses the same node as its region node, recognition hangs its result
// record on it.
#pragma once

#include <cstdint>

namespace qx {

struct LineTable;
struct NodeSide;

// Values of LytBlock::type.
enum BlockType : uint8_t {
    kBlockSplit = 0,      // split: its children carry its content
    kBlockOrdinary = 1,
    kBlockFixedZone = 2,
    kBlockGroup = 3,      // built around a group of connected components
    kBlockCollapsed = 8,  // the single child that replaced too many children
    kBlockPageRoot = 9,
    kBlockDenseChinese = 10,  // recognition: a line of dense Chinese text
};

// The ink rows of one byte column of a node, inclusive.
struct ColumnBand {
    int16_t top, bottom;
};

// Bits of LytBlock::marks.
constexpr uint8_t kMarkTextCandidate = 1;
constexpr uint8_t kMarkIsolatedLine = 2;

// Allocated zeroed through the memory layer; freed with RGN_Free, which owns the
// children, the child array, the line table and the two work buffers.
struct LytBlock {
    int16_t x, y;          // during layout x counts byte cells (8 pixels), y rows
    uint16_t w, h;
    uint8_t type;
    uint8_t empty;         // 1 when shrinking found no ink (then w and h are 0)
    uint16_t childCount;
    LytBlock** children;
    LineTable* lines;      // recognition's text lines, released with LINE_FreeTable
    int16_t saved[4];      // left, top, right, bottom, kept by the component grouping
    uint16_t active;       // 0 once refused as a result block or merged
    uint8_t splitLines;
    uint8_t vertical;      // a column of vertical text
    uint8_t marks;
    uint8_t recognised;
    uint8_t slant;         // slant class of the node's text found by the italic correction
    int16_t keywordClass;  // business-card keyword class of the node's first line (0 none)
    // What recognition keeps on the node for its line extraction and italic correction.
    uint8_t oneLine;       // the node is one text line and is never cut into bands
    uint8_t italic;        // the italic correction found a slant
    uint16_t slantKnown;   // nonzero: the slant was settled before; keep type and oneLine
    uint8_t rotFlag;       // the upside-down probe found the line read turned
    int16_t extracted;     // 1 while x, y, w are those of the extracted line image
    int16_t margin;        // side margin of the extracted line image
    int16_t savedX, savedY;  // the node's place in the page while extracted
    // Rows that hold the node's ink per byte column (the last band stands for the
    // columns beyond it); borrowed, null when the whole height counts.
    const ColumnBand* colBands;
    uint16_t colBandCount;
    uint8_t* buf1;
    uint8_t* buf2;
    NodeSide* side;        // recognition's result record; never freed by the block
};

// A new ordinary block with marks 1 and active 1; null without memory.
LytBlock* RGN_NewNode(int x, int y, int w, int h, int type);
// Frees the tree below and including the block; null-safe.
void RGN_Free(LytBlock* block);
// Frees every child and the child array.
void RGN_FreeChildren(LytBlock* block);
// Gives the block a child array of newCount slots, keeping the first oldCount children.
LytBlock** RGN_ResizeChildren(LytBlock* block, int newCount, int oldCount);
// Frees a buffer when the pointer is not null.
void RGN_FreeBuffer(void* buffer);

}  // namespace qx
