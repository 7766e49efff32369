// Text-like blobs of a flat 8-bit buffer (row y starts at buffer + y * width) kept in a
// singly linked list: growing and classifying a blob from a seed, verifying blobs by
// their black-white transitions and their density, grouping neighbours, merging blobs
// that share an edge line, and merging everything large into the largest blob.
#pragma once

#include <cstdint>

namespace qx {

// Values of BlobRegion::weight besides the number of blobs merged into a node.
constexpr int32_t kBlobDeleted = -1;
constexpr int32_t kBlobLargest = -2;
// Classes that BLB_GrowRegion gives a blob.
enum BlobKind : int32_t {
    kBlobSpeck = 1,        // too small or too sparse
    kBlobBorderPiece = 3,  // large and touching a border of the buffer
    kBlobNearBorder = 4,   // close to the borders on both axes
    kBlobThinPiece = 10,   // thinner than the size unit, but not a speck
    kBlobAccepted = 255,
};

// One list node; allocated through the memory layer.
struct BlobRegion {
    int32_t top, bottom, left, right;
    int32_t weight;   // blobs merged into this one; kBlobDeleted, kBlobLargest
    int32_t kind;     // a BlobKind
    BlobRegion* next;
    int32_t group;    // label when made, group number while grouping (0: none yet)
};

// Appends nodes labelled 2 .. n (weight 1, the given top and left) at the tail; 1, or 2
// when a node cannot be allocated. Nothing for n < 2.
int BLB_NewList(BlobRegion** head, int n, int left, int top);
// Frees every node; 1, or 0 for an empty list.
int BLB_FreeList(BlobRegion* head);
// Unlinks and frees the deleted nodes, lowering *count for each; 1, or 0 for an empty list.
int BLB_DropDeleted(BlobRegion** head, int* count);
// 1 when the pointer is not null.
int BLB_IsSet(const void* pointer);
// Grows the blob of 255-pixels around the seed (8-connected), labels it and classifies it
// into out. A rejected blob is written into marks with its kind, and its pixels are
// counted into rowCounts (height entries) and the column counts that open the work
// area (width + 2 * width * height ints: column counts, row queue, column queue).
BlobRegion* BLB_GrowRegion(BlobRegion* out, int row, int col, unsigned char* buffer, unsigned char* marks,
                           int* rowCounts, int* work, int height, int width, int label);
// Deletes the nodes whose black-white transitions do not look like text; 1, 0 for an
// empty list.
int BLB_CheckTransitions(BlobRegion* head, const unsigned char* buffer, int width);
// Deletes merged nodes that hold too little ink for their size; 1, 0 for a null list
// or buffer.
int BLB_FilterByDensity(BlobRegion* head, const unsigned char* buffer, int width, int height);
// Marks the ungrouped nodes near the reference as pending (group + 1); the counter plus
// the number marked.
int BLB_MarkNeighbours(const BlobRegion* reference, BlobRegion* head, int width, int height, int group, int distance,
                       int counter);
// Numbers the groups of neighbouring nodes from 2; the last group number.
int BLB_GroupNeighbours(BlobRegion* head, int distance, int width, int height);
// Merges nodes that share a bottom line (a text line) or a right or left edge (a column).
void BLB_MergeAligned(BlobRegion* head, int width, int height);
// Marks the largest node kBlobLargest and unites into it the large and the deleted nodes
// and every node that overlaps it; 1, 0 for an empty list.
int BLB_MergeIntoLargest(BlobRegion** head);

}  // namespace qx
