// The layout dispatcher: shrinks the page's root to its ink, builds the block tree in
// the way that suits the card-type code, and closes with shrinking, blank margins, the
// change to pixels and the removal of empty blocks.
#pragma once

namespace qx {

struct LytContext;

// Card-type codes the dispatcher knows.
enum CardTypeCode : int {
    kCardUnclassified = 16,  // classification switched off or no card recognised
    kCardFront = 17,         // front of the resident identity card
    kCardBack = 20,          // its back
    kCardTemporary = 24,
    kCardRowsColumns = 32,
    kCardPixelBoxesA = 64,
    kCardPixelBoxesB = 65,
};

// 0 when the context, its root, image, rows or components are missing or the page holds
// no ink; else 1.
int LYT_Dispatch(LytContext* ctx, int languageCode);
// The whole-page layout: bands, pitch cuts, columns and lines with the page-wide
// passes; sets the context's verticalPage. Leaves empty blocks in the tree.
int LYT_LayoutPage(LytContext* ctx, int languageCode);

}  // namespace qx
