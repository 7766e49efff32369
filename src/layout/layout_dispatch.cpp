// The dispatcher and the whole-page layout.
#include "layout/layout_dispatch.h"

#include "engine/options.h"
#include "layout/band_split.h"
#include "image/block_children.h"
#include "layout/card_layouts.h"
#include "layout/column_split.h"
#include "layout/layout_context.h"
#include "layout/line_split.h"
#include "layout/pixel_box_layouts.h"
#include "layout/tree_passes.h"
#include "layout/vertical_refine.h"

namespace qx {
namespace {

// The layout-mode word of a request that starts the generic chain with the band
// splitter at once.
constexpr uint16_t kBandSplitterFirst = 2;

// The view borrows the row pointers, runs and components from the context and owns nothing. It
// reads ctx.image without a test, so it may be built only after ready() has accepted the context.
LayoutPage pageOf(const LytContext& ctx) {
    return LayoutPage{ctx.image->rows, pageCells(ctx), pageRows(ctx), ctx.runs, ctx.comps};
}

bool hasChildren(const LytBlock& block) { return !isLeaf(block); }

// Without options the mode is 0, which differs from kBandSplitterFirst, so the page then gets the
// ordinary first split.
uint16_t layoutMode(const LytContext& ctx) { return ctx.options ? ctx.options->orientationRun : 0; }

// Bands on a tall page, columns at wide gaps on a wide one.
void firstSplit(LytContext& ctx, const LayoutPage& page) {
    if (page.tall()) SEG_ProcessBlock(&ctx, ctx.root, page);
    else LYT_SplitBlocksWide(&ctx, ctx.root, page, kSplitAtWideGaps);
}

// Works by fallback: each of the first three cuts is tried only while the root is still a leaf, so
// the first one that yields children decides the top level of the tree. The column split and the
// shrink then run on whatever came out. Mode 2 skips firstSplit and starts at the band splitter.
void genericChain(LytContext& ctx, int languageCode) {
    const LayoutPage page = pageOf(ctx);
    LytBlock& root = *ctx.root;
    if (layoutMode(ctx) != kBandSplitterFirst) firstSplit(ctx, page);
    if (!hasChildren(root)) SEG_ProcessBlock(&ctx, &root, page);
    if (!hasChildren(root)) SEG_SplitAllLeaves(&ctx, &root, page, true);
    LYT_SplitIntoColumns(&ctx, &root, page, languageCode);
    LYT_ShrinkToInk(&root, page.rows, page.W, page.H);
}

enum class Routine { IdCard, Generic, RowsColumns, PixelBoxesA, PixelBoxesB, ByComponents };

// A code without a case of its own, kCardBack (20) among them, goes to the component layout, so a
// new code needs a case here only when it wants another routine.
Routine routineFor(uint32_t code) {
    switch (code) {
        case kCardUnclassified:
        case kCardFront: return Routine::IdCard;
        case 18:
        case kCardTemporary:
        case 33:
        case 34:
        case 36:
        case 40:
        case 129:
        case 130: return Routine::Generic;
        case kCardRowsColumns: return Routine::RowsColumns;
        case kCardPixelBoxesA: return Routine::PixelBoxesA;
        case kCardPixelBoxesB: return Routine::PixelBoxesB;
        default: return Routine::ByComponents;
    }
}

// The order matters: shrinking and margins measure the tree against the page in cells and rows, so
// both must come before the change to pixels. Empty blocks go last.
void closingSteps(LytContext& ctx) {
    const LayoutPage page = pageOf(ctx);
    LytBlock* root = ctx.root;
    LYT_ShrinkToInk(root, page.rows, page.W, page.H);
    LYT_AddBlankMargins(root, page.rows, page.W, page.H);
    LYT_ScaleToPixels(root);
    LYT_RemoveEmptyBlocks(root);
}

// Options are not required, because layoutMode copes with their absence.
bool ready(const LytContext* ctx) {
    return ctx && ctx->root && ctx->image && ctx->image->rows && ctx->comps;
}

// Sets the root up as the page root and shrinks it; false when the page holds no ink.
bool rootHasInk(LytContext& ctx) {
    // The root is changed even when the answer is false: its type is set and its box has been
    // through the shrink.
    const LayoutPage page = pageOf(ctx);
    ctx.root->type = kBlockPageRoot;
    LYT_ShrinkToInk(ctx.root, page.rows, page.W, page.H);
    return ctx.root->w != 0 && ctx.root->h != 0;
}

}  // namespace

// The short-circuit order is needed: rootHasInk dereferences the context and its image, which
// ready() has to check first.
int LYT_Dispatch(LytContext* ctx, int languageCode) {
    if (!ready(ctx) || !rootHasInk(*ctx)) return 0;
    switch (routineFor(cardTypeOf(*ctx))) {
        case Routine::IdCard: LYT_LayoutIdCard(ctx); break;
        case Routine::Generic: genericChain(*ctx, languageCode); break;
        case Routine::RowsColumns: LYT_LayoutRowsColumns(ctx, languageCode); break;
        // The pixel-box trees are in pixels already: no margins, scaling or clean-up.
        case Routine::PixelBoxesA: LYT_LayoutPixelBoxesA(ctx); return 1;
        case Routine::PixelBoxesB: LYT_LayoutPixelBoxesB(ctx); return 1;
        case Routine::ByComponents: LYT_LayoutByComponents(ctx); break;
    }
    closingSteps(*ctx);
    return 1;
}

int LYT_LayoutPage(LytContext* ctx, int languageCode) {
    if (!ready(ctx) || !rootHasInk(*ctx)) return 0;
    const LayoutPage page = pageOf(*ctx);
    LytBlock& root = *ctx->root;
    if (layoutMode(*ctx) != kBandSplitterFirst) firstSplit(*ctx, page);
    if (!hasChildren(root)) SEG_ProcessBlock(ctx, &root, page);

    LYT_CutLinesByPitch(ctx);
    int flat = 0, tall = 0;
    LYT_CountTallWide(&root, &flat, &tall);
    // Upright text needs at least twice as many tall blocks as flat ones, and at least three. Tall
    // 4 and flat 2 give 1; tall 5 and flat 3 give 0, since 5 < 6; tall 2 and flat 0 give 0 as too
    // few.
    ctx->verticalPage = tall >= 2 * flat && tall > 2 ? 1 : 0;

    if (!hasChildren(root)) SEG_SplitAllLeaves(ctx, &root, page, true);
    LYT_SplitPassD(ctx, &root, page);
    LYT_ShrinkToInk(&root, page.rows, page.W, page.H);
    if (!page.tall()) {
        LYT_SplitIntoColumns(ctx, &root, page, languageCode);
        LYT_ShrinkToInk(&root, page.rows, page.W, page.H);
        LYT_SplitPassB(ctx, &root, page);
        LYT_SplitPassC(ctx, &root, page);
    }
    // The earlier call ran only on an undivided root and with the second-pass thresholds. This one
    // visits the leaves left by all the cuts above and uses the first-pass thresholds.
    SEG_SplitAllLeaves(ctx, &root, page, false);
    SEG_PropagateType(&root);
    LYT_ArrangeBlocks(ctx, &root, page);
    LYT_AddBlankMargins(&root, page.rows, page.W, page.H);
    // Growth tests page rows and cells by the block's own coordinates, so it has to happen before
    // the change to pixels.
    SEG_ExtendToTouchingInk(page, &root, languageCode);
    LYT_ScaleToPixels(&root);
    return 1;
}

}  // namespace qx
