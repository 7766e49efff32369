// The rows-and-columns layout: two levels of profile cuts, rows first on a page wider
// (in pixels) than tall and columns first otherwise, then the generic column splitter.
#include <algorithm>

#include "g2b/work_array.h"
#include "image/block_children.h"
#include "layout/card_layouts.h"
#include "layout/column_split.h"
#include "layout/component_profiles.h"
#include "layout/layout_context.h"
#include "layout/profile_splitters.h"
#include "image/projections.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

// The box widened by one cell to the right and one row down, as the bit profiles
// leave their right and bottom edges out.
ImageRect profileRect(const LytBlock& b, const LayoutPage& page) {
    return rectOf(b.x, b.y, std::min(b.x + b.w, page.W - 1), std::min(b.y + b.h, page.H - 1));
}

struct RowsColumns {
    LytBlock& root;
    const LayoutPage& page;
    int* rowProfile;
    int* columnProfile;

    void shrink() { LYT_ShrinkToInk(&root, page.rows, page.W, page.H); }

    void rowsFirst() {
        LYT_SplitRowsByProfile(rowProfile, root.h, &root, boxOf(root), 0, 0, 0);
        shrink();
        for (LytBlock* band : childrenOf(root)) {
            const ImageRect rect = profileRect(*band, page);
            LYT_PackedColumnProfile(page.rows, columnProfile, rect);
            LYT_SplitColumnsByProfile(columnProfile, 8 * band->w, band, rect, 0, 2 * band->h, 0);
        }
        shrink();
    }

    void columnsFirst() {
        LYT_SplitColumnsByProfile(columnProfile, 8 * root.w, &root, boxOf(root), 0, 0, 0);
        shrink();
        for (LytBlock* column : childrenOf(root)) {
            const ImageRect rect = profileRect(*column, page);
            LYT_PackedRowProfile(page.rows, rowProfile, rect);
            LYT_SplitRowsByProfile(rowProfile, column->h, column, rect, 0, 16 * column->w, 0);
        }
        shrink();
    }
};

}  // namespace

int LYT_LayoutRowsColumns(LytContext* ctx, int languageCode) {
    if (!ctx || !ctx->root || !ctx->image || !ctx->comps || !ctx->image->rows) return 0;
    LytBlock& root = *ctx->root;
    const LayoutPage page{ctx->image->rows, pageCells(*ctx), pageRows(*ctx), ctx->runs, ctx->comps};
    root.type = kBlockPageRoot;
    LYT_ShrinkToInk(&root, page.rows, page.W, page.H);
    if (root.w == 0 || root.h == 0) return 0;
    const int w = root.w;
    const int h = root.h;
    // One more entry each way for the widened rectangles of the second level.
    WorkArray<int> profiles(h + 1L + 8L * (w + 1));
    if (!profiles) return 0;
    RowsColumns layout{root, page, profiles.data(), profiles.data() + h + 1};
    LYT_PackedRowProfile(page.rows, layout.rowProfile, boxOf(root));
    LYT_PackedColumnProfile(page.rows, layout.columnProfile, boxOf(root));
    if (8 * w > h) layout.rowsFirst();
    else layout.columnsFirst();
    LYT_SplitIntoColumns(ctx, &root, page, languageCode);
    layout.shrink();
    return 1;
}

}  // namespace qx
