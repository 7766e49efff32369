// Edge runs: every row loses the ink joined to its left and right ends. A border that is
// wider in one row than in the next is followed down: the bits between this row's edge
// and the previous row's edge are cleared too, so that a dark edge drawn at a slant
// goes whole. Bit positions count from the row's first bit (byte x 8 + bit, most
// significant bit first).
#include "g2b/preprocess_edge_runs.h"

#include <algorithm>
#include <optional>

namespace qx {
namespace {

struct BitRow {
    unsigned char* bytes;
    int bits;

    bool set(int p) const { return (bytes[p >> 3] & (0x80 >> (p & 7))) != 0; }
    void clear(int p) { bytes[p >> 3] = static_cast<unsigned char>(bytes[p >> 3] & ~(0x80 >> (p & 7))); }
    // Clears the set bits from `from` towards `to` (step +1 or -1, `to` excluded); the
    // last position cleared, or none.
    std::optional<int> clearBetween(int from, int to, int step) {
        std::optional<int> last;
        for (int p = from; p != to; p += step)
            if (set(p)) {
                clear(p);
                last = p;
            }
        return last;
    }
};

// Clears the run at the left end; the first clear position (bits when the row was all ink).
int clearLeftRun(BitRow& row) {
    int p = 0;
    for (; p < row.bits && row.set(p); ++p) row.clear(p);
    return p;
}

// Clears the run at the right end; the first clear position from the right (-1 when the
// row was all ink).
int clearRightRun(BitRow& row) {
    int p = row.bits - 1;
    for (; p >= 0 && row.set(p); --p) row.clear(p);
    return p;
}

int clearLeftSide(BitRow& row, std::optional<int> previous) {
    const int edge = clearLeftRun(row);
    if (!previous || *previous <= edge || edge >= row.bits) return edge;
    return row.clearBetween(edge, std::min(*previous, row.bits), +1).value_or(edge);
}

int clearRightSide(BitRow& row, std::optional<int> previous) {
    const int edge = clearRightRun(row);
    if (!previous || *previous >= edge || edge < 0) return edge;
    return row.clearBetween(edge, std::max(*previous, -1), -1).value_or(edge);
}

}  // namespace

void PRE_ClearEdgeRuns(unsigned char** rows, int W, int H) {
    if (!rows || W < 1) return;
    std::optional<int> left, right;
    for (int y = 0; y < H; ++y) {
        BitRow row{rows[y], 8 * W};
        left = clearLeftSide(row, left);
        right = clearRightSide(row, right);
    }
}

}  // namespace qx
