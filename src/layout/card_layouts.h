// The layout routines that the dispatcher chooses by the card-type code: the
// identity-card layout, the rows-and-columns layout and the default layout that groups
// the page's components into boxes. Each builds the tree under the context's root in
// cells and rows; the dispatcher's closing steps follow.
#pragma once

namespace qx {

struct LytContext;

// Row bands by the pixel row profile, split in two where one wide gap separates two
// columns, trimmed at weak rows and cleaned by height; 0 for missing inputs, no ink,
// no memory, no band, or an empty height class.
int LYT_LayoutIdCard(LytContext* ctx);
// Rows then columns on a page wider than tall, columns then rows otherwise, then the
// generic column splitter; 0 for missing inputs, no ink or no memory.
int LYT_LayoutRowsColumns(LytContext* ctx, int languageCode);
// Row bands by the row profile, then each band into columns by its pixel-column
// profile, for every page shape and without the generic column splitter; 0 for missing
// inputs, no ink or no memory.
int LYT_LayoutRowsThenColumns(LytContext* ctx);
// The same with a row threshold of 2, row bands of at least 20 rows and column gaps of
// at least three quarters of the band's height.
int LYT_LayoutRowsThenColumnsB(LytContext* ctx);
// One child per box of joined, grouped and merged components in reading order; 1 when
// the root received children, 0 without memory or with at most one box.
int LYT_LayoutByComponents(LytContext* ctx);

}  // namespace qx
