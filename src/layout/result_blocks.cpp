// Collecting, joining and marking the result blocks of a layout.
#include "layout/result_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "image/block_children.h"

namespace qx {
namespace {

// Two rules use the value differently: an upright leaf must be larger than 15 both ways to be
// collected, while a vertical block is refused only below 15. At a width of exactly 15 the first
// is left out and the second goes on.
constexpr int kMinSide = 15;  // pixels
constexpr int kCodeChinese = 2;
constexpr int kCodeJapanese = 6;
constexpr int kCodeKorean = 8;
constexpr int kCodeRussian = 4;

bool doubleByte(int code) { return code == kCodeChinese || code == kCodeJapanese || code == kCodeKorean; }

// The highest bit of a byte is its leftmost pixel: x = 10 reads byte 1 with the mask 0x20. Nothing
// is checked here, so callers keep x and y inside the page.
bool packedInk(const TMastImage& page, int x, int y) { return (page.rows[y][x >> 3] & (0x80 >> (x & 7))) != 0; }

// Both edges are inclusive: x = 10 and w = 5 give 14. A block of width 0 has its right edge one
// before x, which is one reason to test live() first.
int right(const LytBlock& b) { return b.x + b.w - 1; }
int bottom(const LytBlock& b) { return b.y + b.h - 1; }
bool live(const LytBlock* b) { return b && b->active && b->w > 0 && b->h > 0; }
// One less than the number of shared columns: 0 for a single shared column, negative when the
// blocks lie apart.
int overlapX(const LytBlock& a, const LytBlock& b) { return std::min(right(a), right(b)) - std::max<int>(a.x, b.x); }

// Position, marks and the object itself stay, so pointers in the array remain usable; live() turns
// false and the later passes skip the block.
void clearBlock(LytBlock& b) {
    b.active = 0;
    b.w = 0;
    b.h = 0;
}

// ---- the shape test ----------------------------------------------------------------

// What the shape test counts over the slices (pixel columns of a horizontal block,
// pixel rows of a vertical one).
struct SliceCounts {
    int inkSlices = 0;
    int singleSlices = 0;  // one ink run
    int busySlices = 0;    // more than 10 runs
    int denseSlices = 0;   // ink over more than a quarter of the slice
    int longestAligned = 0;
    int flatGroups = 0;

    // The fractions are whole-number divisions. With 100 ink slices the block is refused from 67
    // busy slices, 94 single-run slices or an aligned run of 94; with more than 3 flat groups 88
    // single-run slices are enough. A block without ink is refused too, as fewer than 5 of its
    // slices have several runs.
    bool refused() const {
        if (flatGroups > 3 && singleSlices > 7 * inkSlices / 8) return true;
        if (3 * busySlices > 2 * inkSlices) return true;
        if (singleSlices > 15 * inkSlices / 16) return true;
        if (inkSlices - singleSlices < 5) return true;
        if (longestAligned > 15 * inkSlices / 16) return true;
        return denseSlices < 5;
    }
};

// One slice's measures: ink, runs and the first and last ink position along it.
struct Slice {
    int ink = 0;
    int runs = 0;
    // Stays -1 until ink is found; horizontalCounts tests for that to record the first ink row
    // once.
    int first = -1;
    int last = -1;
};

// Accumulates slices in order; byte boundaries close the flat groups.
struct SliceWalk {
    SliceWalk(int denseBase, int groupSize, int flatBound)
        : denseBase(denseBase), groupSize(groupSize), flatBound(flatBound) {}
    SliceCounts counts;
    int denseBase;        // a slice with more ink than a quarter of this is dense
    int groupSize;        // ink slices per flat group
    int flatBound;
    int alignedRun = 0;
    bool havePrevious = false;
    Slice previous;
    int groupCount = 0;
    int groupFirst = 0;
    int groupLast = 0;

    // Call it once per slice in order along the block, because each slice is compared with the one
    // before. With positionsAreIndices set, neighbouring ink slices count as aligned whatever
    // their positions, so the aligned run measures an unbroken stretch of ink slices.
    void add(const Slice& s, bool positionsAreIndices) {
        // A blank slice ends the aligned run, and the next ink slice starts afresh. The flat group
        // stays open across the gap, since it counts ink slices only.
        if (s.ink == 0) {
            if (alignedRun > counts.longestAligned) counts.longestAligned = alignedRun;
            alignedRun = 0;
            havePrevious = false;
            return;
        }
        ++counts.inkSlices;
        if (s.runs < 2) ++counts.singleSlices;
        if (s.runs > 10) ++counts.busySlices;
        if (s.ink > denseBase / 4) ++counts.denseSlices;
        const bool aligned = havePrevious && (positionsAreIndices || (std::abs(s.first - previous.first) < 2 &&
                                                                      std::abs(s.last - previous.last) < 2));
        if (aligned) {
            ++alignedRun;
        } else {
            if (alignedRun > counts.longestAligned) counts.longestAligned = alignedRun;
            // The slice that breaks the alignment is itself the first of the next run.
            alignedRun = 1;
        }
        previous = s;
        havePrevious = true;
        // A new group starts from this slice's own positions, which is why endOfByte needs to
        // reset only the count.
        if (groupCount == 0) {
            groupFirst = s.first;
            groupLast = s.last;
        }
        groupFirst = std::min(groupFirst, s.first);
        groupLast = std::max(groupLast, s.last);
        ++groupCount;
    }

    // A group is closed only here, so it can hold more than groupSize slices: with a size of 20
    // and ink in every pixel column it closes at 24. A size of 0 would close a group at each call,
    // hence the second test.
    void endOfByte() {
        if (groupCount < groupSize || groupSize <= 0) return;
        if (groupLast - groupFirst < flatBound) ++counts.flatGroups;
        groupCount = 0;
    }
};

SliceCounts horizontalCounts(const TMastImage& page, int firstByte, int lastByte, int top, int rows) {
    // The caller counts one row below the block as well, so this is the block's height. At 40 a
    // slice is dense above 10 ink pixels, and a group of at least 40 ink columns is flat when its
    // ink spans less than 5 rows.
    const int h = rows - 1;
    SliceWalk walk(h, h, h / 8);
    for (int byte = firstByte; byte <= lastByte; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            const int x = 8 * byte + bit;
            Slice s;
            bool above = false;
            for (int r = 0; r < rows; ++r) {
                const bool ink = packedInk(page, x, top + r);
                if (ink) {
                    ++s.ink;
                    if (!above) ++s.runs;
                    if (s.first < 0) s.first = r;
                    s.last = r;
                }
                above = ink;
            }
            walk.add(s, false);
        }
        walk.endOfByte();
    }
    return walk.counts;
}

SliceCounts verticalCounts(const TMastImage& page, int firstByte, int lastByte, int top, int rows, int width) {
    // A group needs as many ink rows as the block is wide and its positions are row numbers, so
    // its spread is at least width - 1. That is not below width / 8 for the widths let through,
    // and vertical blocks gather no flat groups.
    SliceWalk walk(width, width, width / 8);
    for (int r = 0; r < rows; ++r) {
        Slice s;
        bool left = false;
        for (int x = 8 * firstByte; x < 8 * (lastByte + 1); ++x) {
            const bool ink = packedInk(page, x, top + r);
            if (ink) {
                ++s.ink;
                if (!left) ++s.runs;
            }
            left = ink;
        }
        // Along a column of rows the positions compared are the row numbers.
        s.first = s.last = r;
        walk.add(s, true);
        walk.endOfByte();
    }
    return walk.counts;
}

// A vertical leaf passes whatever its size and marks; its width is judged later by the shape test.
bool acceptable(const LytBlock& leaf, const LeafLimits& limits) {
    if (leaf.vertical) return true;
    return leaf.marks != 0 && leaf.w > limits.minSide && leaf.h > limits.minSide;
}

void collect(LytBlock& block, LytBlock** array, const TMastImage* page, int* count, const LeafLimits& limits) {
    if (!isLeaf(block)) {
        // The array takes the order of this walk. LYT_JoinLineBlocks and markFollowers rely on it
        // when they treat neighbouring slots as neighbouring blocks.
        for (LytBlock* child : childrenOf(block)) collect(*child, array, page, count, limits);
        return;
    }
    // The size test comes first and spares small leaves the pixel walk.
    const bool taken = acceptable(block, limits) && !(page && LYT_RejectLeaf(block, *page));
    if (taken) array[(*count)++] = &block;
    else clearBlock(block);
}

// ---- joining stacked pieces --------------------------------------------------------

// The first and last byte columns between left/8 and right/8 with ink in the rows.
struct InkColumns {
    int first = -1;
    int last = -1;
};

// Works on whole bytes, so ink just outside left or right counts when it shares a byte with them.
// The page's width is in bytes and its height in rows; the range is clamped to both, and an empty
// range gives first = -1.
InkColumns inkColumns(const TMastImage& page, int left, int right, int top, int bottomRow) {
    InkColumns found;
    const int fromByte = std::max(left / 8, 0);
    const int toByte = std::min(right / 8, page.width - 1);
    top = std::max(top, 0);
    bottomRow = std::min(bottomRow, page.height - 1);
    for (int c = fromByte; c <= toByte; ++c)
        for (int y = top; y <= bottomRow; ++y)
            if (page.rows[y][c]) {
                if (found.first < 0) found.first = c;
                found.last = c;
                break;
            }
    return found;
}

struct JoinContext {
    LytBlock** array;
    int count;
    const TMastImage& page;
    int A;
    int gap;
};

// The array index i belongs to a, the upper piece. The ink range is filled only after the cheap
// tests pass, so use it only when the result is true.
bool joins(const JoinContext& ctx, int i, const LytBlock& a, const LytBlock& b, InkColumns& ink) {
    // Touching blocks have a distance of 1. A block b higher up on the page passes here, but if it
    // ends above a the row range below is empty and finds no ink.
    if (b.y - bottom(a) >= ctx.gap) return false;
    // The block before keeps its slot when it was joined into another one, with a
    // height of 0; then no join is made.
    if (i > 0 && ctx.array[i - 1] && bottom(b) - a.y >= 4 * ctx.array[i - 1]->h / 3) return false;
    const int narrower = std::min(a.w, b.w);
    if (overlapX(a, b) < 3 * narrower / 4) return false;
    const int centreA = (a.x + right(a)) / 2;
    const int centreB = (b.x + right(b)) / 2;
    if (std::abs(centreA - centreB) > std::min(ctx.A / 4, std::max<int>(a.h, b.h) / 4)) return false;
    ink = inkColumns(ctx.page, std::min(a.x, b.x), std::max(right(a), right(b)), a.y, bottom(b));
    if (ink.first < 0) return false;
    // The ink width, from first to last byte, may be at most four thirds of the joined height:
    // bytes 10 to 14 give 32 pixels and need a height difference of at least 24.
    return 3 * 8 * (ink.last - ink.first) <= 4 * (bottom(b) - a.y);
}

// Trims the union to the ink with up to a byte of margin, never beyond the pieces' own edges.
// Pieces spanning 10 to 90 with ink in bytes 3 to 9 become 16 to 80, a width of 65. All edges are
// computed before a is written, because right(a) depends on x and w.
void joinInto(LytBlock& a, LytBlock& b, const InkColumns& ink) {
    const int left = std::max(8 * ink.first - 8, std::min<int>(a.x, b.x));
    const int rightEdge = std::min(std::max(right(a), right(b)), 8 * ink.last + 8);
    const int bottomRow = bottom(b);
    a.x = static_cast<int16_t>(left);
    a.w = static_cast<uint16_t>(rightEdge - left + 1);
    a.h = static_cast<uint16_t>(bottomRow - a.y + 1);
    clearBlock(b);
}

// ---- isolated lines ---------------------------------------------------------------

// Rows of a reaching into the band from .. to, by more than one row.
bool reachesInto(const LytBlock& a, int from, int to) { return std::min(bottom(a), to) - std::max<int>(a.y, from) > 0; }

bool overlapsEnough(const LytBlock& a, const LytBlock& b) {
    const int o = overlapX(a, b);
    // Half of either width is enough, so a short block under a long line still counts as
    // overlapped.
    return o > b.w / 2 || o > a.w / 2;
}

bool hasBlockAbove(LytBlock** array, int count, const LytBlock& b, int d) {
    for (int k = 0; k < count; ++k) {
        const LytBlock* a = array[k];
        if (a == &b || !live(a)) continue;
        // The block above must not be much lower than b: for a height of 30, one of 27 counts (7 *
        // 27 / 6 = 31) and one of 24 does not (28).
        if (b.h < 7 * a->h / 6 && overlapsEnough(*a, b) && reachesInto(*a, b.y - 1 - d, b.y - 1)) return true;
    }
    return false;
}

bool hasSmallerBlockBelow(LytBlock** array, int count, const LytBlock& b, int d) {
    const int from = b.y + b.h + 1;
    for (int k = 0; k < count; ++k) {
        const LytBlock* l = array[k];
        if (l == &b || !live(l)) continue;
        // Only a clearly lower block counts: under a block of height 40 it must be below 30.
        if (3 * b.h > 4 * l->h && overlapsEnough(*l, b) && reachesInto(*l, from, from + d)) return true;
    }
    return false;
}

// Cyrillic lines follow an isolated line of their own height closely below it.
void markFollowers(LytBlock** array, int count) {
    for (int i = 0; i + 1 < count; ++i) {
        LytBlock* a = array[i];
        LytBlock* b = array[i + 1];
        if (!live(a) || !live(b) || !(a->marks & kMarkIsolatedLine)) continue;
        const int m = std::min(a->h, b->h);
        // Heights 30 and 24 pass, as 6 is below 24 / 3. The gap may then run from -5 to 11, so
        // slightly overlapping lines are accepted.
        const bool likeHeight = std::abs(a->h - b->h) < m / 3;
        const int vgap = b->y - bottom(*a);
        if (likeHeight && overlapX(*a, *b) > a->w / 2 && overlapX(*a, *b) > b->w / 2 && vgap > -m / 4 && vgap < m / 2) {
            b->marks |= kMarkIsolatedLine;
            // Skips the block just marked, so it does not hand the mark on to the one after it.
            ++i;
        }
    }
}

// Edges are inclusive, so sharing a single pixel with the union is enough. The blocks i and j are
// left out because they always lie inside it.
bool unionHoldsAnother(LytBlock** array, int count, int i, int j, int left, int top, int r, int btm) {
    for (int k = 0; k < count; ++k) {
        if (k == i || k == j || !live(array[k])) continue;
        const LytBlock& c = *array[k];
        const bool inX = c.x <= r && right(c) >= left;
        const bool inY = c.y <= btm && bottom(c) >= top;
        if (inX && inY) return true;
    }
    return false;
}

void unite(LytBlock& a, LytBlock& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int r = std::max(right(a), right(b));
    const int btm = std::max(bottom(a), bottom(b));
    a.x = static_cast<int16_t>(left);
    a.y = static_cast<int16_t>(top);
    a.w = static_cast<uint16_t>(r - left + 1);
    a.h = static_cast<uint16_t>(btm - top + 1);
    clearBlock(b);
}

// Both slots must hold live blocks. The check runs before anything changes, so on false both
// blocks are as they were; on true the union stands in slot i and slot j is cleared.
bool tryUnite(LytBlock** array, int count, int i, int j) {
    LytBlock& a = *array[i];
    LytBlock& b = *array[j];
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int r = std::max(right(a), right(b));
    const int btm = std::max(bottom(a), bottom(b));
    if (unionHoldsAnother(array, count, i, j, left, top, r, btm)) return false;
    unite(a, b);
    return true;
}

bool stackedExactly(const LytBlock& a, const LytBlock& b, int limit) {
    if (a.w > limit || b.w > limit) return false;
    const int narrower = std::min(a.w, b.w);
    // For a narrower width of 60 the left edges, right edges and centres may each differ by up to
    // 10 pixels.
    const int tolerance = narrower / 6;
    const bool edges = std::abs(a.x - b.x) <= tolerance && std::abs(right(a) - right(b)) <= tolerance &&
                       std::abs((a.x + right(a)) / 2 - (b.x + right(b)) / 2) <= tolerance;
    const bool widths = 3 * std::abs(a.w - b.w) < narrower;
    // Taking the larger of both distances makes the order of a and b irrelevant. Touching blocks
    // give 1, so the limit of 4 leaves at most 2 blank rows between them.
    const int vgap = std::max(b.y - bottom(a), a.y - bottom(b));
    return edges && widths && vgap < 4;
}

bool overlapStrongly(const LytBlock& a, const LytBlock& b) {
    const int ca = (a.x + right(a)) / 2, cb = (b.x + right(b)) / 2;
    const bool centresInside = ca >= b.x && ca <= right(b) && cb >= a.x && cb <= right(a);
    const int m = std::min(a.h, b.h);
    // With a smaller height of 30, tops and bottoms must each differ by less than 10 rows.
    const bool level = 3 * std::abs(a.y - b.y) < m && 3 * std::abs(bottom(a) - bottom(b)) < m;
    const bool likeHeights = 10 * std::abs(a.h - b.h) <= 3 * std::max(a.h, b.h);
    return centresInside && level && likeHeights;
}

// Tall blocks of like height side by side: two halves of a column of vertical text.
bool tallNeighbours(const LytBlock& a, const LytBlock& b) {
    constexpr int kTallRows = 70;
    if (a.h <= kTallRows || b.h <= kTallRows) return false;
    const bool likeHeights = 10 * std::abs(a.h - b.h) <= 3 * std::max(a.h, b.h);
    // Negative when the blocks overlap sideways, which passes. For a smaller height of 80 the
    // distance must stay below 10.
    const int hgap = std::max(b.x - right(a), a.x - right(b));
    const bool rowsOverlap = std::min(bottom(a), bottom(b)) > std::max(a.y, b.y);
    return likeHeights && rowsOverlap && hgap < std::min(a.h, b.h) / 8;
}

}  // namespace

// The total is added to what *count already holds, so set it to 0 first. It covers each leaf that
// LYT_CollectLeaves could append and so gives the array size needed.
void LYT_CountLeaves(const LytBlock* root, int* count) {
    if (!root || !count) return;
    if (isLeaf(*root)) {
        ++*count;
        return;
    }
    for (const LytBlock* child : childrenOf(*root)) LYT_CountLeaves(child, count);
}

LeafLimits LYT_GetLeafLimits(const TMastImage*) { return LeafLimits{kMinSide}; }

// Appending starts at the incoming *count, which must therefore be set beforehand.
void LYT_CollectLeaves(LytBlock* root, LytBlock** array, const TMastImage* page, int* count, const LeafLimits& limits) {
    if (!root || !array || !count) return;
    collect(*root, array, page, count, limits);
}

bool LYT_RejectLeaf(const LytBlock& block, const TMastImage& page) {
    const int firstByte = block.x / 8;
    // The test sees whole bytes: x = 20 and w = 50 give bytes 2 to 7, pixels 16 to 63.
    const int lastByte = block.x / 8 + block.w / 8 - 1;
    const int top = block.y;
    const int last = block.y + block.h;
    // The row below the block is read too, so it must lie on the page. A block that fails these
    // bounds is kept untested.
    const bool outside = firstByte < 0 || lastByte >= page.width || top < 0 || last >= page.height;
    if (outside || !page.rows) return false;
    // Must stand before the next test, which would keep such a narrow block as too small to judge.
    if (block.vertical && block.w < kMinSide) return true;
    if (block.w / 8 < 2 || last < top) return false;
    const int rows = last - top + 1;
    if (block.vertical) return verticalCounts(page, firstByte, lastByte, top, rows, block.w).refused();
    return horizontalCounts(page, firstByte, lastByte, top, rows).refused();
}

// Compacts in place: kept never passes i, so no unread slot is overwritten. Null slots drop out as
// well. Slots from the returned count on hold old pointers, so go on with the new count.
int LYT_DropRefusedBlocks(LytBlock** array, int count, const TMastImage& page) {
    if (!array || count <= 0) return 0;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        LytBlock* b = array[i];
        if (!b) continue;
        if (live(b) && LYT_RejectLeaf(*b, page)) {
            clearBlock(*b);
            continue;
        }
        array[kept++] = b;
    }
    return kept;
}

int LYT_JoinLineBlocks(LytBlock** array, int count, const TMastImage* page, int languageCode) {
    if (!array || count <= 0 || !page || !(languageCode == kCodeJapanese || languageCode == kCodeChinese)) return 0;
    long heights = 0;
    // Reads each slot without a null test, so all must be filled. Cleared blocks add 0 and pull
    // the mean down.
    for (int i = 0; i < count; ++i) heights += array[i]->h;
    const int A = static_cast<int>(heights / count);
    // With a mean height of 45 the gap limit is 4, at most 2 blank rows; with a mean below 10 it
    // is 0 and only overlapping pieces can join.
    const JoinContext ctx{array, count, *page, A, std::min(A / 10, 6)};
    for (int i = 0; i < count; ++i) {
        LytBlock* a = array[i];
        if (!live(a) || a->w > 3 * A) continue;
        for (int j = i + 1; j < count; ++j) {
            LytBlock* b = array[j];
            if (!live(b) || b->w > 3 * A) continue;
            InkColumns ink;
            if (!joins(ctx, i, *a, *b, ink)) continue;
            joinInto(*a, *b, ink);
            // A block takes in at most one lower piece per call.
            break;
        }
    }
    return 1;
}

int LYT_MarkIsolatedBlocks(LytBlock** array, int count, int languageCode) {
    if (!array || count <= 0) return 0;
    for (int i = 0; i < count; ++i) {
        LytBlock* b = array[i];
        if (!live(b)) continue;
        // The search reaches two thirds of the block's height, 20 rows for a height of 30. If that
        // would pass the page's top row, the block is marked without a search above.
        const int d = 2 * b->h / 3;
        const bool nearTop = b->y - 1 - d < 0;
        if (nearTop || !hasBlockAbove(array, count, *b, d) || hasSmallerBlockBelow(array, count, *b, d))
            b->marks |= kMarkIsolatedLine;
    }
    // Runs after the loop because it reads the marks set there.
    if (languageCode == kCodeRussian) markFollowers(array, count);
    return 1;
}

int LYT_MarkIsolatedSimple(LytBlock** array, int count) {
    if (!array || count <= 0) return 0;
    for (int i = 0; i < count; ++i) {
        LytBlock* b = array[i];
        if (!live(b)) continue;
        const int reach = std::min(3 * b->h / 4, 30);
        bool above = false;
        for (int k = 0; k < count && !above; ++k) {
            const LytBlock* a = array[k];
            // Blocks taller than wide do not count as a line above.
            if (a == b || !live(a) || a->w < a->h) continue;
            const bool likeHeight = a->h >= b->h / 3 && a->h <= 3 * b->h;
            above = likeHeight && overlapsEnough(*a, *b) && reachesInto(*a, b->y - reach, b->y - 1);
        }
        if (!above) b->marks |= kMarkIsolatedLine;
    }
    return 1;
}

int LYT_JoinStackedNarrow(LytBlock** array, int count, const TMastImage* page, int languageCode) {
    if (!array || count <= 0 || !page) return 0;
    // A seventh of the page's shorter side in pixels, its width being stored in bytes. A shorter
    // side of 900 gives 128, or 142 for Japanese.
    int limit = std::min<int>(page->height, 8 * page->width) / 7;
    if (languageCode == kCodeJapanese) limit = limit * 10 / 9;
    limit = std::min(limit, 150);
    int joined = 0;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count && live(array[i]); ++j)
            if (live(array[j]) && stackedExactly(*array[i], *array[j], limit) && tryUnite(array, count, i, j))
                ++joined;
    return joined;
}

int LYT_JoinOverlapping(LytBlock** array, int count, const TMastImage* page, int languageCode) {
    if (!array || count <= 0) return 0;
    int joined = doubleByte(languageCode) ? LYT_JoinStackedNarrow(array, count, page, languageCode) : 0;
    for (int i = 0; i < count; ++i) {
        if (!live(array[i]) || array[i]->w > 4 * array[i]->h) continue;
        // Starts at 0 rather than i + 1, since the width test above applies to slot i only and a
        // pair skipped one way round may pass the other.
        for (int j = 0; j < count && live(array[i]); ++j) {
            if (j == i || !live(array[j])) continue;
            const bool strong = overlapStrongly(*array[i], *array[j]);
            const bool tall = doubleByte(languageCode) && tallNeighbours(*array[i], *array[j]);
            if (!strong && !tall) continue;
            if (!tryUnite(array, count, i, j)) continue;
            // Set only when the tall-neighbour rule alone allowed the join; a strong overlap
            // leaves the flag as it was.
            if (!strong) array[i]->vertical = 1;
            ++joined;
        }
    }
    return joined;
}

int LYT_StrokeWidthScore(const LytBlock& block, const TMastImage& page) {
    static constexpr int kRowsTenths[] = {25, 30, 50, 70, 75};
    long kept = 0;
    int keptRuns = 0;
    for (int tenths : kRowsTenths) {
        // The table values act as percentages here: a height of 40 gives the rows 10, 12, 20, 28
        // and 30 below the top.
        const int y = block.y + block.h * tenths / 100;
        if (y < 0 || y >= page.height) continue;
        std::vector<int> runs;
        int run = 0;
        for (int x = std::max<int>(block.x, 0); x <= std::min(right(block), 8 * page.width - 1); ++x) {
            if (packedInk(page, x, y)) {
                ++run;
            } else if (run) {
                runs.push_back(run);
                run = 0;
            }
        }
        if (run) runs.push_back(run);
        // A run longer than the mean of those kept so far is a bar or a joined stroke.
        long rowSum = 0;
        int rowCount = 0;
        for (int length : runs) {
            // Compares with the mean without dividing. Runs of 4, 3, 9, 4 keep 4 and 3; then 9 * 2
            // and 4 * 2 both exceed the sum 7. The first run is always kept, so the result depends
            // on the order from left to right.
            if (rowCount > 0 && length * rowCount > rowSum) continue;
            rowSum += length;
            ++rowCount;
        }
        kept += rowSum;
        keptRuns += rowCount;
    }
    // Two kept runs summing to 7 score 350; a block without ink on the sampled rows scores 0.
    return keptRuns ? static_cast<int>(100 * kept / keptRuns) : 0;
}

}  // namespace qx
