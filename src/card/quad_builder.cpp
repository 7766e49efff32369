// Candidate quadrilaterals from a top line, a bottom line below it and two side lines
// spanning the gap between them.
#include "card/quad_builder.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace qx {
namespace {

// The scans below read (x0, y0) as the left end of a horizontal line and the upper end of a
// vertical one. builderLine copies the ends as they come, so the segments passed in must already
// be in that order.
struct BuilderLine {
    int x0, y0, x1, y1;
    int midX, midY;
    int length;  // along its own axis
    int angle;   // direction folded to at most 90 degrees
};

// Bounds are inclusive, so a point lying on an edge is held.
struct Box {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    bool holdsBothEnds(const BuilderLine& l) const { return holds(l.x0, l.y0) && holds(l.x1, l.y1); }
};

// A tie counts as vertical, and so does a zero-length segment.
bool isVertical(const Segment& s) { return std::abs(s.x1 - s.x0) <= std::abs(s.y1 - s.y0); }

BuilderLine builderLine(const Segment& s) {
    BuilderLine l{s.x0, s.y0, s.x1, s.y1, std::abs(s.x0 + s.x1) / 2, std::abs(s.y0 + s.y1) / 2, 0, 0};
    l.length = isVertical(s) ? std::abs(s.y1 - s.y0) : std::abs(s.x1 - s.x0);
    // Folding by 180 degrees makes nearly level directions comparable by subtraction: 350 becomes
    // 170 and then -10, which plausibleBottom sees as 20 degrees away from a line at 10.
    l.angle = GEO_VectorAngle(s.x1 - s.x0, s.y1 - s.y0);
    while (l.angle > 90) l.angle -= 180;
    return l;
}

std::vector<BuilderLine> sortedBy(std::vector<BuilderLine> lines, int BuilderLine::*key) {
    const int n = static_cast<int>(lines.size());
    std::vector<int> keys(n), index(n);
    for (int i = 0; i < n; ++i) {
        keys[i] = lines[i].*key;
        index[i] = i;
    }
    // The sort carries index along with the keys, so afterwards index lists the positions of the
    // untouched lines in ascending key order.
    if (n > 1) UTL_QuickSortInt(keys.data(), 0, n - 1, index.data());
    std::vector<BuilderLine> sorted;
    sorted.reserve(n);
    for (int i : index) sorted.push_back(lines[i]);
    return sorted;
}

// A side line found for a top and bottom pair, and how much of their gap it covers.
struct SideLine {
    int index = -1;
    int best = 6;  // covered rows, discounted for lines that reach far beyond the gap
};

// Holds references into the sorted horizontal list and must not outlive it.
struct Pair {
    const BuilderLine& top;
    const BuilderLine& bottom;
    int d;  // how far the side regions reach outward beyond the pair's ends
};

// The first vertical line (in x order) lying wholly right of x.
int firstRightOf(const std::vector<BuilderLine>& vertical, int x) {
    // The list is ordered by midX while the test looks at the leftmost end, so the result is a
    // starting point for the scans, which still check each line against their region.
    for (int k = 0; k < static_cast<int>(vertical.size()); ++k)
        if (std::min(vertical[k].x0, vertical[k].x1) > x) return k;
    return static_cast<int>(vertical.size());
}

// The left line: nearest first from the region's right bound, each better-covering
// line taking over, until one covers eight tenths of the gap.
SideLine findLeftLine(const std::vector<BuilderLine>& vertical, const Pair& p, const Box& region, int end) {
    SideLine side;
    const int gap = p.bottom.y0 - p.top.y0;
    for (int k = end - 1; k >= 0; --k) {
        const BuilderLine& v = vertical[k];
        if (!region.holdsBothEnds(v)) continue;
        const int overlap = std::min(p.bottom.y0, v.y1) - std::max(v.y0, p.top.y0);
        // The raw overlap is compared with the discounted best. Ties take over, so with equal
        // coverage the line further left wins, and the first line accepted needs an overlap of at
        // least 6.
        if (overlap < side.best) continue;
        side.index = k;
        // With a gap of 200 from y 100 to 300, a line from 0 to 400 overlaps 200 but is 400 long,
        // so it counts as 160 and the scan goes on. A line from 90 to 290 keeps its full 190 and
        // ends the scan.
        side.best = 10 * overlap < 8 * v.length ? overlap * 8 / 10 : overlap;
        if (10 * side.best > 8 * gap) break;
    }
    return side;
}

// Mirrors findLeftLine from the inner side outward, measured at the right ends, but ties keep the
// earlier line. The discount already applies when under 95 percent of the line lies in the gap,
// and covering more than 70 percent of the gap is enough to stop.
SideLine findRightLine(const std::vector<BuilderLine>& vertical, const Pair& p, const Box& region, int start) {
    SideLine side;
    const int gap = p.bottom.y1 - p.top.y1;
    for (int k = std::max(start, 0); k < static_cast<int>(vertical.size()); ++k) {
        const BuilderLine& v = vertical[k];
        if (!region.holdsBothEnds(v)) continue;
        const int overlap = std::min(p.bottom.y1, v.y1) - std::max(v.y0, p.top.y1);
        if (overlap <= side.best) continue;
        side.index = k;
        side.best = 100 * overlap < 95 * v.length ? overlap * 8 / 10 : overlap;
        if (10 * side.best > 7 * gap) break;
    }
    return side;
}

struct QuadLines {
    int top, bottom, left, right;  // indices into the sorted lists
};

// A bottom partner of similar length and direction, below the top line within reach.
bool plausibleBottom(const BuilderLine& top, const BuilderLine& bottom, const Box& partnerRegion) {
    if (!partnerRegion.holds(bottom.midX, bottom.midY)) return false;
    // A top line of length 100 accepts bottom lines from 50 to 200.
    if (bottom.length > 2 * top.length || 2 * bottom.length < top.length) return false;
    return std::abs(top.angle - bottom.angle) < 30;
}

// stopScan is set only together with lines; it tells the caller that bottom lines further down
// need not be tried.
struct PairResult {
    std::optional<QuadLines> lines;
    bool stopScan = false;
};

// Side lines for a top and bottom pair; a pair without both sides fails.
PairResult sidesFor(const std::vector<BuilderLine>& vertical, int i, int j, const BuilderLine& top,
                    const BuilderLine& bottom, int width, int height) {
    PairResult result;
    const int reach = std::max(std::min(top.length, bottom.length) / 2, 10);
    const Pair p{top, bottom, std::max((bottom.midY - top.midY) / 6, width / 10)};
    // The region runs outward by d and inward by half the shorter line (at least 10), over the
    // full image height, so the vertical position of a side line is judged by its overlap alone.
    const Box leftRegion{std::min(top.x0, bottom.x0) - p.d, 0, std::max(top.x0, bottom.x0) + reach, height};
    const int end = firstRightOf(vertical, leftRegion.right);
    const SideLine left = findLeftLine(vertical, p, leftRegion, end);
    if (left.index < 0) return result;
    const int leftGap = bottom.y0 - top.y0;
    if (4 * left.best <= leftGap) return result;
    const BuilderLine& l = vertical[left.index];
    // A left line touching the image's left border (x below 3) gets by with over a quarter of the
    // gap; one further in needs over half. With a gap of 200, a coverage of 80 passes at x 2 and
    // fails at x 50.
    if (std::min(l.x0, l.x1) >= 3 && 2 * left.best <= leftGap) return result;

    const Box rightRegion{std::min(top.x1, bottom.x1) - reach, 0, std::max(top.x1, bottom.x1) + std::max(p.d, 43),
                          height};
    // Starting after left.index keeps one line from serving as both sides.
    const SideLine right = findRightLine(vertical, p, rightRegion, std::max(end - 1, left.index + 1));
    if (right.index < 0 || 9 * right.best <= 4 * (bottom.y1 - top.y1)) return result;
    result.lines = QuadLines{i, j, left.index, right.index};
    const BuilderLine& r = vertical[right.index];
    const bool wideBottom = 10 * bottom.length > 7 * width;
    const bool widerThanSides = 10 * bottom.length > 8 * (r.x1 - l.x1) && 10 * bottom.length > 8 * (top.x1 - top.x0);
    // Without this the caller goes on to lower bottom lines, and a later pair that succeeds
    // replaces this one.
    result.stopScan = wideBottom || widerThanSides;
    return result;
}

Segment segmentOf(const BuilderLine& l) { return {l.x0, l.y0, l.x1, l.y1}; }

std::optional<BorderCandidate> candidateOf(const BuilderLine& top, const BuilderLine& bottom,
                                           const BuilderLine& left, const BuilderLine& right) {
    GeoPoint tl{}, tr{}, bl{}, br{};
    const bool crossed = GEO_LineIntersection(segmentOf(left), segmentOf(top), tl) &&
                         GEO_LineIntersection(segmentOf(left), segmentOf(bottom), bl) &&
                         GEO_LineIntersection(segmentOf(right), segmentOf(top), tr) &&
                         GEO_LineIntersection(segmentOf(right), segmentOf(bottom), br);
    // Each corner needs a real crossing; one parallel pair discards the candidate.
    if (!crossed) return std::nullopt;
    // The bottom line must run along a good part of the bottom edge.
    if (5 * (std::min(bottom.x1, br.x) - std::max(bottom.x0, bl.x)) < 2 * top.length) return std::nullopt;
    BorderCandidate c{};
    c.tlX = tl.x, c.tlY = tl.y, c.trX = tr.x, c.trY = tr.y;
    c.blX = bl.x, c.blY = bl.y, c.brX = br.x, c.brY = br.y;
    // This is the area of the box around the corners, not of the quadrilateral itself, so a skewed
    // shape scores higher than it covers.
    c.area = (std::max(br.y, bl.y) - std::min(tl.y, tr.y)) * (std::max(br.x, tr.x) - std::min(bl.x, tl.x));
    c.support = std::abs(left.y1 - left.y0) + std::abs(right.y1 - right.y0) + std::abs(top.x1 - top.x0) +
                std::abs(bottom.x1 - bottom.x0);
    c.cornerGap = std::abs(top.x0 - left.x0) + std::abs(top.y0 - left.y0) + std::abs(right.x0 - top.x1) +
                  std::abs(right.y0 - top.y0) + std::abs(left.x1 - bottom.x0) + std::abs(left.y1 - bottom.y0) +
                  std::abs(right.x1 - bottom.x1) + std::abs(right.y1 - bottom.y1);
    return c;
}

}  // namespace

int CRD_BuildQuadCandidates(const TMastImage* image, const Segment* lines, int count, CandidateList& candidates) {
    candidates.clear();
    if (!image || !lines) return 0;
    std::vector<BuilderLine> horizontalIn, verticalIn;
    for (int k = 0; k < count; ++k) {
        auto& group = isVertical(lines[k]) ? verticalIn : horizontalIn;
        // Lines beyond the limit are dropped in input order, before sorting, so the order of the
        // input decides which ones take part.
        if (static_cast<int>(group.size()) < kMaxBorderLines) group.push_back(builderLine(lines[k]));
    }
    // Sorting by midY lets the pairing loop look for bottom lines only at later indices.
    const std::vector<BuilderLine> horizontal = sortedBy(horizontalIn, &BuilderLine::midY);
    const std::vector<BuilderLine> vertical = sortedBy(verticalIn, &BuilderLine::midX);
    const int width = image->width, height = image->height;

    for (int i = 0; i < static_cast<int>(horizontal.size()) && !candidates.full(); ++i) {
        const BuilderLine& top = horizontal[i];
        const int li = top.length;
        // For a top line of length 450 at midY 100, the bottom line's midpoint must lie between y
        // 200 and 1675, and at most 90 pixels beyond the top line's ends.
        const Box partnerRegion{top.x0 - li / 5, top.midY + 2 * li / 9, top.x1 + li / 5, top.midY + 7 * li / 2};
        std::optional<QuadLines> record;
        for (int j = i + 1; j < static_cast<int>(horizontal.size()); ++j) {
            const BuilderLine& bottom = horizontal[j];
            // Once a pair is recorded, it gives way only to bottom lines of at least 80 percent of
            // the top line's length.
            if (record && 10 * bottom.length < 8 * li) continue;
            if (!plausibleBottom(top, bottom, partnerRegion)) continue;
            const PairResult pair = sidesFor(vertical, i, j, top, bottom, width, height);
            if (!pair.lines) continue;
            record = pair.lines;
            if (pair.stopScan) break;
        }
        if (!record) continue;
        const auto c = candidateOf(horizontal[record->top], horizontal[record->bottom], vertical[record->left],
                                   vertical[record->right]);
        // A top line yields at most one candidate, built from the last pair recorded for it.
        if (c) candidates.add(*c);
    }
    // The result is 1 even when no candidate was found; callers must look at the list itself.
    return 1;
}

}  // namespace qx
