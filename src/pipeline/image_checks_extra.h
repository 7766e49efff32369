// Small image and handle routines that sit beside the single image operations but that
// no request or export reaches: preparing a handle block the caller provides, a picture
// of a component list on disk for inspection, and the trivial entries kept with them.
#pragma once

#include "qxbcr.h"

namespace qx {

struct ComponentList;

// The handle block's size (QX_HANDLE_BLOCK_SIZE) for a null block; otherwise sets up
// the engine context inside the caller's block and gives 1.
int prepareCallerBlock(EngineHandle* block);

// Paints every point of every component of the list into a new packed image of
// width x height and writes it to path as a bitmap; points outside the size are left
// out. 1 when the file was written, 0 for null arguments, a size below 1 or a failure.
int writeComponentsBmp(const ComponentList* list, int width, int height, const char* path);

// Entries that do nothing: both give 0.
int reservedImageRoutine();
int reservedCardRoutine();

// True when the value is not 0.
bool isNonZero(int value);

}  // namespace qx
