// Getting a block image ready for its labelling: a vertical block is cut into one cell
// per character at its empty rows, and any block is labelled into connected components
// and cleaned of specks, rules and the fragments that neighbouring lines leave at its
// top and bottom edges.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct ComponentList;

// Cuts the block into cells at its empty rows, joins the pieces of one character and
// sets charHeight and refSize; 1 when at least two cells pass the checks, else 0 with
// cellCount 0. Joined and dropped cells stay in the array with their deleted flag.
int BLK_SplitIntoLines(BlockObject* block);
// Labels the block image (rows, one byte per pixel) by column into a component list,
// entry i for label i + 1, every entry live; *count gets the number of components.
// Null when nothing is found or memory runs out. Free with SEG_FreeComponents.
ComponentList* BLK_LabelBlockImage(BlockObject* block, uint8_t* count, unsigned char** rows);
// Labels the block image and erases specks, rules and edge fragments from it (their
// entries marked removed); labelCount and compCount get the number of components. The
// list, null when there is none. Free with SEG_FreeComponents.
ComponentList* BLK_LabelAndClean(BlockObject* block);
// Erases the fragments of neighbouring lines that touch the block's top or bottom edge
// among the first n components; 1.
int BLK_EraseEdgeFragments(BlockObject* block, ComponentList* components, int n);

}  // namespace qx
