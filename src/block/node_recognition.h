// Handing layout nodes to block recognition and taking their text back: the line
// set-up of a node, the storing of every recognised block as a text line of the node,
// the extraction of a node into a line image of its own, and the upside-down probe
// that the recognition stage runs before it reads a page.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct BlockObject;
struct ComponentList;
struct LrcContext;
struct LytBlock;
struct OcrOptions;

// Line tables hold at most this many lines of one node; the rectangle buffer one more.
constexpr int kNodeLinesMax = 59;
// Bytes of a line's style buffer: one style byte per text byte.
constexpr int kLineStyleBytes = 150;

// A node box as layout keeps it (x, y, w, h).
struct NodeBox {
    int16_t x, y;
    uint16_t w, h;
};

// Recognises the first node at least twice as wide as high, upright and then turned by
// 180 degrees: -1 when there is no such node, 1 when only the turned reading was
// accepted, 0 otherwise (the node then keeps its upright lines and is marked done).
int NODE_RecognizeTree(LrcContext* context, LytBlock** nodes, int count, TMastImage* page);
// Sets the page and node on the context and runs BlockRecog; afterwards a set
// orientation check keeps the orientation for the next page. BlockRecog's result.
int NODE_RecognizeBlock(LrcContext* context, TMastImage* image, LytBlock* node);
// Straightens the node's italics into a line image of its own and recognises the node
// there; restores the node box and dumps the node. 1 when a line image was recognised.
int NODE_Recognize(LrcContext* context, TMastImage* page, LytBlock* node);

// Makes the node's block rectangles (bands of a wide node, else the node box, at most
// 59) and a line table of as many entries, and opens the per-node state of the
// context. 1, 0 without memory.
int NODE_PrepareLines(LrcContext* context, TMastImage* image, LytBlock* node);
// Appends the block's text as the next line of the node's line table, with one
// character record per character; 0 without memory or room in the table.
int BLK_StoreLineResult(LytBlock* node, const BlockObject* block);
// Gives an extracted node its page box back; 1 when one was restored, else 0.
int BLK_RestoreBox(LytBlock* node);
// Closes the per-node state: frees the block and the rectangles, and with freeLines
// set the node's line table too. 1.
int BLK_ResetRecogState(LrcContext* context, int freeLines);
// 1 when the block's first cells look like one plain text line, 0 when they look like
// stacked or broken lines.
int BLK_TestLineLayout(const BlockObject* block);
// 1 when the first n components of the list are nearly all specks next to characters of
// the given height (also for n < 1), 0 when tall components show real text.
int BLK_IsSpeckBlock(const ComponentList* components, int n, int charHeight);

// Copies the node's box of the page into a new byte image (with side margins when pad
// is 1), saves the node's page box in the node and makes its box that of the image.
// The ink pixels copied; 0 on failure or without ink (then *out is null).
int ExtractLine(TMastImage** out, const TMastImage* page, LytBlock* node, const OcrOptions* options, int pad);
// The node's line image without margins, sheared upright when that helps; the slant
// class goes to the node. Null on failure.
TMastImage* NODE_CutLineImage(const TMastImage* page, LytBlock* node, const OcrOptions* options);
// Replaces the destination's lines by copies of the source's, with its keyword class;
// 0 without memory.
int NODE_CopyLines(LytBlock* destination, const LytBlock* source);
// 1 when more than half of the characters of the node's side record are confidently
// read Chinese characters.
int NODE_IsConfidentChinese(LrcContext* context, const LytBlock* node);
// Gives out the box of the first leaf of kind 1 (depth first) whose w and h both
// exceed bound, while *box is still empty; 1 once *box holds a box.
int NODE_FindLeafBox(const LytBlock* node, NodeBox* box, int bound);
// Copies the recognition module's version tag into buffer, at most size - 1 bytes.
int OCR_GetVersion(char* buffer, int size);

}  // namespace qx
