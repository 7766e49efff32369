// What every layout pass looks at: the packed page as byte cells (a cell is ink when its
// byte is not 0), its size in cells across and rows down, and what pre-processing
// handed over with it.
#pragma once

namespace qx {

struct RunTable;
struct ComponentList;

struct LayoutPage {
    unsigned char** rows;
    int W;                       // cells per row
    int H;                       // rows
    RunTable* runs = nullptr;    // passed on unread
    ComponentList* comps = nullptr;

    // The page is at least 8 times taller (in rows) than wide (in cells): one pixel
    // column for each row.
    bool tall() const { return 8 * W <= H; }
};

}  // namespace qx
