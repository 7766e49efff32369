// Two rows-and-columns layouts for any page shape: the page is cut into row bands by its
// row profile and each band into columns by its pixel-column profile, without the
// generic column splitter afterwards. They differ in their splitter settings.
#include <algorithm>

#include "g2b/work_array.h"
#include "image/block_children.h"
#include "image/projections.h"
#include "layout/card_layouts.h"
#include "layout/component_profiles.h"
#include "layout/layout_context.h"
#include "layout/layout_page.h"
#include "layout/profile_splitters.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

struct SplitterSettings {
    int threshold, minGap, minLength;
};

// Column settings take the band's height in eighths for the minimum gap.
struct RowsThenColumnsSettings {
    SplitterSettings rows;
    int columnGapEighths;
    int columnMinLength;
};

constexpr RowsThenColumnsSettings kPlain{{0, 0, 0}, 4, 10};
constexpr RowsThenColumnsSettings kWideGaps{{2, 0, 20}, 6, 0};

int rowsThenColumns(LytContext* ctx, const RowsThenColumnsSettings& s) {
    if (!ctx || !ctx->root || !ctx->image || !ctx->image->rows || !ctx->comps) return 0;
    LytBlock& root = *ctx->root;
    const LayoutPage page{ctx->image->rows, pageCells(*ctx), pageRows(*ctx), ctx->runs, ctx->comps};
    root.type = kBlockPageRoot;
    LYT_ShrinkToInk(&root, page.rows, page.W, page.H);
    if (root.w == 0 || root.h == 0) return 0;
    // Room for the row profile and for the pixel columns of a band one cell wider.
    WorkArray<int> profiles(root.h + 1L + 8L * (root.w + 1));
    if (!profiles) return 0;
    int* rowProfile = profiles.data();
    int* columnProfile = profiles.data() + root.h + 1;

    LYT_PackedRowProfile(page.rows, rowProfile, boxOf(root));
    LYT_SplitRowsByProfile(rowProfile, root.h, &root, boxOf(root), s.rows.threshold, s.rows.minGap, s.rows.minLength);
    for (LytBlock* band : childrenOf(root)) {
        LYT_ShrinkToInk(band, page.rows, page.W, page.H);
        if (band->w == 0 || band->h == 0) continue;
        const ImageRect rect =
            rectOf(band->x, band->y, std::min(band->x + band->w, page.W - 1), std::min(band->y + band->h, page.H - 1));
        LYT_PackedColumnProfile(page.rows, columnProfile, rect);
        LYT_SplitColumnsByProfile(columnProfile, 8 * band->w, band, rect, 0, band->h * s.columnGapEighths / 8,
                                  s.columnMinLength);
    }
    LYT_ShrinkToInk(&root, page.rows, page.W, page.H);
    return 1;
}

}  // namespace

int LYT_LayoutRowsThenColumns(LytContext* ctx) { return rowsThenColumns(ctx, kPlain); }

int LYT_LayoutRowsThenColumnsB(LytContext* ctx) { return rowsThenColumns(ctx, kWideGaps); }

}  // namespace qx
