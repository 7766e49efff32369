// Text lines as runs of rows: a row belongs to a line when enough character-sized
// components cross it. The card classifier and the layout-aware noise rules both find
// their lines this way, each with its own idea of a character and its own count.
#pragma once

#include <cstdint>
#include <span>

#include "g2b/components.h"

namespace qx {

// One run of rows.
struct RowRun {
    int start;    // its first row
    int stop;     // the row that closed it: the first row below it, or the last row scanned
    int average;  // the mean count of its rows, rounded
};

// Adds one to the count of every row the component crosses.
inline void countRowsCrossed(const ComponentEntry& e, std::span<int32_t> rowCount) {
    for (int y = e.y0; y <= e.y1; ++y) ++rowCount[y];
}

// Calls onRun, top first, for every run of rows among 1 .. size - 2 whose counts reach
// minCount. A run still open on the last row scanned closes there, that row counted in
// its average; a run that would only start there is never reported.
template <class OnRun>
void forEachRowRun(std::span<const int32_t> rowCount, int minCount, OnRun&& onRun) {
    const int lastRow = static_cast<int>(rowCount.size()) - 2;
    bool open = false;
    int start = 0, rows = 0;
    long sum = 0;
    for (int r = 1; r <= lastRow; ++r) {
        const int count = rowCount[r];
        if (count >= minCount) {
            if (!open) {
                if (r == lastRow) break;
                open = true;
                start = r;
                rows = 0;
                sum = 0;
            }
            ++rows;
            sum += count;
            if (r < lastRow) continue;
        } else if (!open) {
            continue;
        }
        open = false;
        onRun(RowRun{start, r, static_cast<int>((rows / 2 + sum) / rows)});
    }
}

}  // namespace qx
