// The crowded-line splitter. Units are cells across and rows down; the leaf's cells are
// copied into a grid of 0 and 1 relative to the leaf.
#include "layout/crowded_lines.h"

#include <algorithm>
#include <new>
#include <vector>

#include "image/block_children.h"
#include "layout/component_profiles.h"

namespace qx {
namespace {

constexpr int kMinLeafRows = 40;
constexpr int kStripCells = 15;
// A run of non-empty rows must be longer than this to count as a text line.
constexpr int kMinLineRows = 10;
constexpr int kMinLines = 2;
constexpr int kMaxLines = 10;
// A separator drifts at most this many rows from where it started.
constexpr int kMaxDrift = 25;
// A band higher than this must be inked over a sixteenth of its sampled cells.
constexpr int kThinBandRows = 9;

struct Grid {
    int w, h;
    std::vector<unsigned char> ink;

    Grid(const LayoutPage& page, const LytBlock& leaf) : w(leaf.w), h(leaf.h), ink(static_cast<size_t>(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ink[static_cast<size_t>(y) * w + x] = page.rows[leaf.y + y][leaf.x + x] ? 1 : 0;
    }
    bool at(int x, int y) const { return ink[static_cast<size_t>(y) * w + x] != 0; }
    int rowInk(int y, int left, int right) const {
        int n = 0;
        for (int x = left; x <= right; ++x) n += at(x, y);
        return n;
    }
};

struct Line {
    int top, bottom;  // rows of the leaf
};

// The text lines of the strip of columns left .. right.
std::vector<Line> linesOfStrip(const Grid& grid, int left, int right) {
    std::vector<Line> lines;
    int start = -1;
    for (int y = 0; y <= grid.h; ++y) {
        const bool inked = y < grid.h && grid.rowInk(y, left, right) > 0;
        if (inked && start < 0) start = y;
        if (!inked && start >= 0) {
            if (y - start > kMinLineRows) lines.push_back({start, y - 1});
            start = -1;
        }
    }
    return lines;
}

struct Strip {
    int left = 0, right = -1;
    std::vector<Line> lines;
};

// The strip in which most lines stand apart.
Strip clearestStrip(const Grid& grid) {
    Strip best;
    for (int left = 0; left < grid.w; left += kStripCells) {
        const int right = std::min(left + kStripCells, grid.w) - 1;
        std::vector<Line> lines = linesOfStrip(grid, left, right);
        if (lines.size() > best.lines.size()) best = {left, right, std::move(lines)};
    }
    return best;
}

// A separator: one row per column of the leaf.
struct Path {
    std::vector<int> rows;
    bool usable = true;
    int highest() const { return *std::min_element(rows.begin(), rows.end()); }
    int lowest() const { return *std::max_element(rows.begin(), rows.end()); }
};

struct Tracer {
    const Grid& grid;
    int maxDrift;
    int crossings = 0;

    // Follows the emptiest of the rows next to the previous one, one column at a time.
    void follow(Path& path, int from, int to, int step, int startRow) {
        int row = startRow;
        for (int x = from; x != to; x += step) {
            int best = row;
            for (int candidate : {row, row - 1, row + 1}) {
                if (candidate < 0 || candidate >= grid.h || std::abs(candidate - startRow) > maxDrift) continue;
                if (!grid.at(x, candidate)) {
                    best = candidate;
                    break;
                }
            }
            row = best;
            if (grid.at(x, row)) ++crossings;
            path.rows[x] = row;
        }
    }
};

// The emptiest row between two lines of the strip (the first of them on ties).
int separatorRow(const Grid& grid, const Strip& strip, const Line& upper, const Line& lower) {
    int best = upper.bottom + 1;
    for (int y = upper.bottom + 1; y < lower.top; ++y)
        if (grid.rowInk(y, strip.left, strip.right) < grid.rowInk(best, strip.left, strip.right)) best = y;
    return best;
}

int meanLineHeight(const std::vector<Line>& lines) {
    int sum = 0;
    for (const Line& l : lines) sum += l.bottom - l.top + 1;
    return sum / static_cast<int>(lines.size());
}

// One path per gap between the strip's lines, traced to both sides. A path that crosses
// ink in more than an eighth of the leaf's columns runs through text and is unusable.
std::vector<Path> tracePaths(const Grid& grid, const Strip& strip) {
    const int drift = std::min(4 * meanLineHeight(strip.lines) / 5, kMaxDrift);
    std::vector<Path> paths;
    for (size_t k = 0; k + 1 < strip.lines.size(); ++k) {
        const int start = separatorRow(grid, strip, strip.lines[k], strip.lines[k + 1]);
        Path path;
        path.rows.assign(static_cast<size_t>(grid.w), start);
        Tracer tracer{grid, drift};
        tracer.follow(path, strip.right + 1, grid.w, 1, start);
        tracer.follow(path, strip.left - 1, -1, -1, start);
        path.usable = 8 * tracer.crossings <= grid.w;
        paths.push_back(std::move(path));
    }
    return paths;
}

struct Band {
    int left, top, right, bottom;  // leaf cells, inclusive
};

// The band between two separators, its blank end columns trimmed; false when it holds
// no ink or too little for a text line.
bool bandBetween(const Grid& grid, int top, int bottom, Band& band) {
    const auto columnInked = [&](int x) {
        for (int y = top; y <= bottom; ++y)
            if (grid.at(x, y)) return true;
        return false;
    };
    int left = 0, right = grid.w - 1;
    while (left <= right && !columnInked(left)) ++left;
    while (right >= left && !columnInked(right)) --right;
    if (left > right) return false;
    band = {left, top, right, bottom};
    if (bottom - top + 1 <= kThinBandRows) return true;
    long ink = 0, cells = 0;
    for (int y = top; y <= bottom; y += 2) {
        ink += grid.rowInk(y, left, right);
        cells += right - left + 1;
    }
    return 16 * ink >= cells;
}

// The leaf's top and bottom rows stand as separators too, so that the first and the
// last line become bands of their own like the lines between.
std::vector<Band> bandsOf(const Grid& grid, const std::vector<Path>& usable) {
    std::vector<Band> bands;
    std::vector<std::pair<int, int>> limits;  // (highest row, lowest row) of each separator
    limits.push_back({0, 0});
    for (const Path& p : usable) limits.push_back({p.highest(), p.lowest()});
    limits.push_back({grid.h - 1, grid.h - 1});
    for (size_t k = 0; k + 1 < limits.size(); ++k) {
        Band band{};
        if (bandBetween(grid, limits[k].first, limits[k + 1].second, band)) bands.push_back(band);
    }
    return bands;
}

void splitLeaf(const LayoutPage& page, LytBlock& leaf) {
    const Grid grid(page, leaf);
    const Strip strip = clearestStrip(grid);
    const int lines = static_cast<int>(strip.lines.size());
    if (lines < kMinLines || lines > kMaxLines) return;
    std::vector<Path> usable;
    for (Path& p : tracePaths(grid, strip))
        if (p.usable) usable.push_back(std::move(p));
    if (usable.size() < 2) return;
    const std::vector<Band> bands = bandsOf(grid, usable);
    const int x = leaf.x, y = leaf.y;
    for (const Band& b : bands)
        if (!appendChild(leaf, x + b.left, y + b.top, b.right - b.left + 1, b.bottom - b.top + 1)) return;
    if (!isLeaf(leaf)) leaf.type = kBlockSplit;
}

bool crowdedCandidate(const LayoutPage& page, const LytBlock& leaf) {
    if (leaf.vertical || leaf.h < kMinLeafRows || leaf.w < page.W / 6) return false;
    return !LYT_HasWideGap(page.comps, leaf, leaf.w / 8) && !LYT_CompSpreadTest(page.comps, leaf, page.W / 5);
}

void walk(const LayoutPage& page, LytBlock& block) {
    if (!isLeaf(block)) {
        for (LytBlock* child : childrenOf(block)) walk(page, *child);
        return;
    }
    if (crowdedCandidate(page, block)) splitLeaf(page, block);
}

}  // namespace

void LYT_SplitCrowdedLines(const LayoutPage& page, LytBlock* block) {
    if (!block || !page.rows) return;
    try {
        walk(page, *block);
    } catch (const std::bad_alloc&) {
        // Without memory the leaves stay as they are.
    }
}

}  // namespace qx
