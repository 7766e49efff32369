// Probes around single components: how much ink and how many sizeable neighbours lie
// near one, whether a small one stands alone, where a cut passes between components.
#include "g2b/preprocess_component_probes.h"

#include <algorithm>
#include <vector>

namespace qx {
namespace {

// Both ends are inclusive: a component touching the window's border is inside, one sticking out by
// a single cell is not.
bool liesInside(const ComponentEntry& c, const CellWindow& w) {
    return c.x0 >= w.x0 && c.x1 <= w.x1 && c.y0 >= w.y0 && c.y1 <= w.y1;
}

bool crossesRow(const ComponentEntry& c, int y) { return c.y0 <= y && y <= c.y1; }

}  // namespace

int PRE_ComponentWindowTest(const ComponentList& list, const ComponentEntry& c, const CellPage& page) {
    const int side = std::min(c.width, c.height);
    // An elongated component (one side more than twice the other) is judged closer in.
    const bool compact = std::max(c.width, c.height) <= 2 * side;
    const int reach = (compact ? 5 : 3) * side;
    // The window holds the component too, so its own ink uses up one share: a compact component of
    // 40 pixels scores once the window has more than 120, its own 40 included.
    const long allowed = (compact ? 3L : 2L) * c.count;
    const CellWindow window = page.clip(c.x0 - reach, c.y0 - reach, c.x1 + reach, c.y1 + reach);
    int score = page.inkIn(window) > allowed ? 1 : 0;
    for (const ComponentEntry& other : list.entries) {
        // The component is told from its neighbours by address, so c must be an element of
        // list.entries; a copy could be counted as its own neighbour.
        if (&other == &c || other.removed || other.count < 4 || !liesInside(other, window)) continue;
        if (other.width > page.width / 60 || other.height > page.height / 60) ++score;
    }
    return score;
}

int PRE_IsSmallIsolated(const ComponentEntry& c, const CellPage& page) {
    if (c.width >= page.width / 20 || c.height >= page.height / 20) return 0;
    constexpr long kMostInk = 20;
    const int x0 = c.x0 - 1, y0 = c.y0 - 1, x1 = c.x1 + 1, y1 = c.y1 + 1;
    const int across = page.width / 10, down = page.height / 10;
    // The one-cell ring around the box belongs to no band, and each band is judged alone, so 20
    // ink cells in all four still pass. A band cut away by the page edge counts 0.
    const long left = page.inkIn(x0 - across, y0, x0 - 1, y1);
    const long right = page.inkIn(x1 + 1, y0, x1 + across, y1);
    const long above = page.inkIn(x0, y0 - down, x1, y0 - 1);
    const long below = page.inkIn(x0, y1 + 1, x1, y1 + down);
    return std::max({left, right, above, below}) > kMostInk ? 0 : 1;
}

int SEG_FindFreeCut(const ComponentList& list, int from, int to, int length, int minHeight) {
    const int step = from <= to ? 2 : -2;
    int run = 0;
    for (int y = from; step > 0 ? y <= to : y >= to; y += step) {
        const bool crossed = std::any_of(list.entries.begin(), list.entries.end(), [&](const ComponentEntry& c) {
            return !c.removed && c.height >= minHeight && crossesRow(c, y);
        });
        run = crossed ? 0 : run + 1;
        // The row returned is the last of the free run: from 100 towards 80 with length 3, free
        // rows 100, 98 and 96 give 96.
        if (run >= length) return y;
    }
    return 0;
}

int SEG_CountColumnBreaks(const ComponentEntry& c, int x0, int x1) {
    int breaks = 0;
    std::vector<int> rows;
    for (int x = x0; x < x1; ++x) {
        rows.clear();
        for (uint32_t i = 0; i < c.count; ++i)
            if (c.points[i].x == x) rows.push_back(c.points[i].y);
        std::sort(rows.begin(), rows.end());
        // Sorted rows 3, 4, 7, 9 differ by 1, 3 and 2, which makes two breaks.
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i] - rows[i - 1] >= 2) ++breaks;
    }
    return breaks;
}

int SEG_EraseComponentsInRect(ComponentList& list, unsigned char** rows, const ImageRect& rect) {
    // The right and bottom ends count as inside here.
    const CellWindow window{rect.left, rect.top, rect.right, rect.bottom};
    int erased = 0;
    for (ComponentEntry& c : list.entries)
        if (!c.removed && liesInside(c, window)) {
            SEG_EraseComponent(&c, rows);
            ++erased;
        }
    return erased;
}

}  // namespace qx
