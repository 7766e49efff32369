// Developer aids: an image written as a text picture under "./dbglog/", rectangle
// frames drawn into an image, and a BMP copy of a page with the leaves of a layout
// block tree drawn in. No stage calls them; they are for looking at what a stage saw.
#pragma once

#include "image/image_record.h"

namespace qx {

struct LytBlock;

// Folder that text dumps go to, relative to the working folder.
constexpr const char* kDumpFolder = "./dbglog/";

// Modes of DBG_DumpImage.
constexpr int kDumpPlain = 0;  // any other mode prints values

// Modes of DBG_DumpRegionTree: the page is packed with its width counted in bytes, the
// tree's x and w count byte cells, or both.
constexpr int kTreePageWidthInBytes = 1;
constexpr int kTreeInByteColumns = 2;
constexpr int kTreeBoth = 3;

// Writes a binary or gray image as text to "./dbglog/tmp_" + name, numbered by the
// dump counter of the image's engine when it has one; 1 when written, 0 for a null or
// colour image, a name that is not a plain file name, no memory or a file that cannot
// be created.
int DBG_DumpImage(const TMastImage* image, const char* name, int mode);
// Writes a copy of the page with every leaf of the tree framed to the BMP path; 1 when
// written, 0 when the copy cannot be made or written.
int DBG_DumpRegionTree(TMastImage* page, const LytBlock* tree, const char* path, int mode);
// Frames every leaf of the tree below and including the block, in pixels or (byte
// columns non-zero) in byte cells of 8 pixels; 1, 0 for a null image or block.
int IMG_DrawRegionTree(TMastImage* image, const LytBlock* block, int byteColumns);
// Sets the outline of the rectangle, cut to the image, to ink; 1, 0 for null arguments.
int IMG_DrawRectFrame(TMastImage* image, const ImageRect* rect);

}  // namespace qx
