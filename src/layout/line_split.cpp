// The line splitter and the vertical-column test. A text line is a run of rows whose
// projection stays above a threshold; the rows between two lines form a valley, and the
// line below the valley starts at its last blank row.
#include "layout/line_split.h"

#include <algorithm>

#include "g2b/work_array.h"
#include "layout/band_split.h"
#include "image/block_children.h"
#include "image/projections.h"
#include "layout/tree_passes.h"
#include "layout/vertical_refine.h"

namespace qx {
namespace {

// Lines shorter than this (rows) are strokes, rules or specks.
constexpr int kMinLineRows = 16;
// A block with more lines than this is left uncut, not cut into the first 48.
constexpr int kMaxLines = 48;
// Text rows are confirmed by the projection this many rows further on, in steps of 2.
constexpr int kConfirmRows[] = {0, 2, 4, 6};
// Leaves the line splitter may judge vertical: narrower than this many cells...
constexpr int kVerticalLeafCells = 30;
// ... and more than this many times as tall (rows) as wide (cells).
constexpr int kVerticalLeafRatio = 14;

struct Thresholds {
    int low;   // the lowest projection of a valley starts here
    int high;  // a text row exceeds this
};

// The second pass caps both limits, so wide blocks are cut at fainter valleys: w = 200 gives {2,
// 4} there and {3, 4} in the first pass. Below 150 cells the first pass uses fixed values, and
// only the ink share moves the upper one between 1 and 2.
Thresholds thresholdsFor(const LytBlock& b, const LayoutPage& page, bool secondPass) {
    const int w = b.w;
    if (secondPass) return {std::min(w / 20, 2), std::min(w / 15, 4)};
    if (w >= 150) return {3 * w / 200, w / 50};
    const bool inky = LYT_InkPercent(boxOf(b), page.rows, page.W, page.H) > 4;
    return {1, inky ? 2 : 1};
}

// A block too small to hold more than one line.
bool leftWhole(const LytBlock& b, const LayoutPage& page) {
    // The width is multiplied by 8 to compare cells with rows. On a page of 100 cells by 1000 rows
    // big is 1000, so the limits are 7 cells and 62 rows; a block of 6 cells by 45 rows also meets
    // both proportion tests and stays whole.
    const int big = std::max(8 * page.W, page.H);
    return b.w < big / 128 && b.h < big / 16 && b.h < 32 * b.w / 3 && b.w < 5 * b.h / 32;
}

struct Line {
    int top, bottom;  // relative rows; bottom exclusive
};

// The scan of one block's row projection.
struct LineScan {
    // The profile is borrowed and must outlive the scan. run() walks it once, noteValleyRow
    // gathers what a valley looks like, and closeAt turns that into a line when text resumes.
    LineScan(const int* p, int h, int w, Thresholds t) : p(p), h(h), w(w), t(t) {}
    const int* p;
    int h;
    int w;
    Thresholds t;
    std::vector<Line> lines;
    bool open = false;
    int top = 0;
    // Since the last line start:
    int firstZero = -1;
    int lowest = 0;
    int lowestRow = -1;
    // Of the current valley:
    int valleyMinRow = -1;

    // Because rows further on must pass too, the last rows of a line already count as valley: if
    // ink ends at row 40 and row 41 is blank, row 35 fails through row 41. Where the look-ahead
    // leaves the profile, p[i] stands in for it.
    bool textRow(int i) const {
        for (int step : kConfirmRows) {
            const int value = i + step < h ? p[i + step] : p[i];
            if (value <= t.high) return false;
        }
        return true;
    }

    void restartValley() {
        firstZero = -1;
        // Starting at the lower limit means that only rows below it can set lowestRow.
        lowest = t.low;
        lowestRow = -1;
        valleyMinRow = -1;
    }

    void noteValleyRow(int i) {
        if (p[i] == 0 && firstZero < 0) firstZero = i;
        // The strict comparison keeps the first of several equally low rows.
        if (p[i] < lowest) {
            lowest = p[i];
            lowestRow = i;
        }
        if (valleyMinRow < 0 || p[i] < p[valleyMinRow]) valleyMinRow = i;
    }

    // Where stepping down for the line's bottom starts.
    int valleyStart() const {
        // A blank row is the best place to cut, then a row under the lower limit, then merely the
        // weakest row. The result is -1 when no valley row has been seen, which closeAtEnd has to
        // handle.
        if (firstZero >= 0) return firstZero;
        if (lowestRow >= 0) return lowestRow;
        return valleyMinRow;
    }

    int firstZeroFrom(int s) const {
        int r = s;
        while (r < h && p[r] != 0) ++r;
        // Without a blank row the search ends at the last row, so the result can be used as an
        // index.
        return std::min(r, h - 1);
    }

    // The row at which the next line starts: the last blank row before i.
    int nextTop(int i, int s) const {
        // With blank rows 41 to 47, faint ink in 48 and 49 and text from 50, the next line starts
        // at 47, so the faint rows stay with it. Without a blank row the lines meet at s.
        if (firstZero < 0) return s;
        int r = i - 1;
        while (r > firstZero && p[r] != 0) --r;
        return r;
    }

    // Closes the open line at the valley before row i; false when the scan ends.
    bool closeAt(int i, bool& keepOpen) {
        keepOpen = false;
        const int s = valleyStart();
        const int r = firstZeroFrom(s);
        const bool nearBottom = h - 1 - r < kMinLineRows;
        // When the valley start still holds ink, the bottom moves down to the next blank row only
        // if that is near. With top 0 and s 30, a blank at 40 is taken (10 < 15), while one at 50
        // is not and the line ends at 30.
        const int bottom = (r - s < (s - top) / 2 || nearBottom) ? r : s;
        if (bottom - top < kMinLineRows) {
            // A narrow gap in a narrow block does not end the line. With h = 320 the gap may be at
            // most 6 rows and the width must be below 50 cells.
            const bool smallValley = r < i && i - r <= std::min(h / 16, 6) && w < std::min(5 * h / 32, 100);
            if (smallValley && !nearBottom) {
                keepOpen = true;
                return true;
            }
        } else {
            lines.push_back({top, bottom});
        }
        // Fewer than 16 rows remain below a valley near the bottom, too few for another line, so
        // the scan stops there.
        return !nearBottom;
    }

    void closeAtEnd() {
        const int s = valleyStart();
        const int bottom = s >= 0 ? firstZeroFrom(s) : h - 1;
        if (bottom - top > kMinLineRows - 1) lines.push_back({top, bottom});
    }

    void run() {
        restartValley();
        bool previousText = false;
        for (int i = 0; i < h; ++i) {
            if (!textRow(i)) {
                noteValleyRow(i);
                previousText = false;
                continue;
            }
            const bool afterValley = !previousText;
            previousText = true;
            if (!open) {
                open = true;
                // The first line starts at the block's top, so faint rows above the first text row
                // belong to it.
                top = 0;
                restartValley();
                continue;
            }
            // Only the first text row after a valley can close a line; the rows that follow it
            // have nothing to decide.
            if (!afterValley) continue;
            bool keepOpen = false;
            const int s = valleyStart();
            const bool goesOn = closeAt(i, keepOpen);
            if (keepOpen) {
                valleyMinRow = -1;
                continue;
            }
            if (!goesOn) {
                open = false;
                // Returning here skips closeAtEnd, which would otherwise record the last line
                // again.
                return;
            }
            // nextTop reads firstZero, so it must run before the valley is reset.
            top = nextTop(i, s);
            restartValley();
        }
        if (open) closeAtEnd();
    }
};

// Lines are relative to the block and children are placed on the page: with b.y = 100 the line {9,
// 41} becomes a child at 109 with height 32. On failure the children already appended stay in the
// tree.
bool makeLineChildren(LytBlock& b, const std::vector<Line>& lines) {
    b.type = kBlockSplit;
    b.splitLines = 1;
    for (const Line& line : lines)
        if (!appendChild(b, b.x, b.y + line.top, b.w, line.bottom - line.top)) return false;
    return true;
}

// The cheap size tests come first, since the column test allocates and projects. A leaf of 10
// cells needs more than 140 rows to be considered.
bool splitsAsVertical(LytBlock& b, const LayoutPage& page) {
    return isLeaf(b) && b.w < kVerticalLeafCells && b.h > kVerticalLeafRatio * b.w && SEG_IsVerticalColumn(b, page);
}

// One work buffer serves the whole walk, as leaves are handled one after another. Children made by
// cutting a leaf are not visited in the same walk.
void SEG_SplitLeavesWalk(LytContext* ctx, LytBlock& block, const LayoutPage& page, bool secondPass, int* work) {
    if (block.children) {
        for (LytBlock* child : childrenOf(block)) SEG_SplitLeavesWalk(ctx, *child, page, secondPass, work);
        return;
    }
    SEG_SplitComponent(ctx, &block, page, secondPass, work);
}

// ---- the horizontal-text test -------------------------------------------------------

// Runs of non-zero entries; only two or more blank entries end a run.
RangeList looseRuns(const int* profile, int n) {
    // The profile 3 0 2 0 0 5 gives the runs 0 to 2 and 5 to 5: the single blank is bridged, the
    // double one separates.
    RangeList runs;
    int i = 0;
    while (i < n) {
        if (profile[i] == 0) {
            ++i;
            continue;
        }
        const int start = i;
        int last = i;
        while (i < n) {
            if (profile[i] != 0) {
                last = i;
                ++i;
            } else if (i + 1 < n && profile[i + 1] != 0) {
                ++i;  // a single blank entry stays inside the run
            } else {
                break;
            }
        }
        runs.add(start, last);
    }
    return runs;
}

// Columns from the first to the last holding ink in the given rows (page coordinates).
int inkWidth(const LayoutPage& page, const ImageRect& rect, int top, int bottom) {
    // The result is a span, not a count: ink in cells 3 and 9 only gives 7.
    int first = -1, last = -1;
    for (int x = rect.left; x <= rect.right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (page.rows[y][x]) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

int inkHeight(const LayoutPage& page, const ImageRect& rect, int left, int right) {
    int first = -1, last = -1;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (page.rows[y][x]) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// The profile trimmed to its first and last ink entries; false without ink.
bool trimmedRange(const int* profile, int n, int& first, int& last) {
    first = 0;
    while (first < n && profile[first] == 0) ++first;
    // In a profile without ink first reaches n and last is meaningless, so callers must look at
    // the return value before using either.
    last = n - 1;
    while (last > first && profile[last] == 0) --last;
    return first < n;
}

}  // namespace

// The result tells of failure, not of cutting: 1 also covers blocks left whole, and 0 means a
// missing block or buffer or a child that could not be added.
int SEG_SplitComponent(LytContext* ctx, LytBlock* block, const LayoutPage& page, bool secondPass, int* work) {
    if (!block || !work) return 0;
    // The size tests, the thresholds and the length of the projection all use the box, so it has
    // to fit the ink first.
    LYT_ShrinkToInk(block, page.rows, page.W, page.H);
    if (splitsAsVertical(*block, page)) {
        block->vertical = 1;
        // Even if refining leaves the block a leaf, its vertical mark keeps it from being cut into
        // rows below.
        LYT_RefineBlocks(block, page.rows, page.H);
    }
    if (!isLeaf(*block) || block->vertical || block->empty) return 1;
    if (leftWhole(*block, page)) return 1;

    int* p = work;
    LYT_RowProjection(page.rows, p, boxOf(*block));
    LineScan scan(p, block->h, block->w, thresholdsFor(*block, page, secondPass));
    scan.run();
    // A single line would only repeat the block as its own child, so at least two are needed.
    if (static_cast<int>(scan.lines.size()) > kMaxLines || scan.lines.size() < 2) return 1;
    if (!makeLineChildren(*block, scan.lines)) return 0;
    if (secondPass && block->childCount >= 2)
        for (LytBlock* child : childrenOf(*block)) LYT_SplitMergeByProjection(ctx, block, child, page);
    return 1;
}

int SEG_SplitAllLeaves(LytContext* ctx, LytBlock* root, const LayoutPage& page, bool secondPass) {
    if (!root) return 0;
    int width = 0, height = 0;
    SEG_MaxLeafSize(root, &width, &height);
    // Sized once from the largest leaf, so that the buffer serves the whole walk. For 1000 rows by
    // 100 cells it holds 21500 ints; the second term matters only for tiny leaves and keeps the h
    // + 100 the splitter asks for.
    WorkArray<int> work(std::max(21L * height + 5L * width, height + 100L));
    if (!work) return 0;
    SEG_SplitLeavesWalk(ctx, *root, page, secondPass, work.data());
    return 1;
}

// The values are only raised, so the caller must set them before the first call.
void SEG_MaxLeafSize(const LytBlock* block, int* width, int* height) {
    if (!block || !width || !height) return;
    if (isLeaf(*block)) {
        *width = std::max<int>(*width, block->w);
        *height = std::max<int>(*height, block->h);
        return;
    }
    for (const LytBlock* child : childrenOf(*block)) SEG_MaxLeafSize(child, width, height);
}

// Compares how uneven the two projections are. Lines of horizontal text make the row profile swing
// between ink and gaps, while columns do the same to the column profile, so the block counts as
// vertical when the rows vary less.
bool SEG_IsVerticalColumn(const LytBlock& block, const LayoutPage& page) {
    if (!isLeaf(block) || block.type != kBlockOrdinary || block.w == 0 || block.h == 0) return false;
    // So thin a strip is taken as vertical without looking at its ink: 4 cells wide and 100 rows
    // high passes, as 100 > 96.
    if (block.w < 8 && block.h > 24 * block.w) return true;
    WorkArray<int> rowsProfile(block.h);
    WorkArray<int> columnsProfile(block.w);
    if (!rowsProfile || !columnsProfile) return false;
    LYT_RowProjection(page.rows, rowsProfile.data(), boxOf(block));
    LYT_ColumnProjection(page.rows, columnsProfile.data(), boxOf(block));
    int top, bottom, left, right;
    if (!trimmedRange(rowsProfile.data(), block.h, top, bottom)) return false;
    trimmedRange(columnsProfile.data(), block.w, left, right);
    // Ink confined to one row or one cell column leaves nothing to compare.
    if (top == bottom || left == right) return false;

    const ImageRect ink = rectOf(block.x + left, block.y + top, block.x + right, block.y + bottom);
    // On a tall page a block of up to a quarter of the page height is not ruled out by the
    // horizontal test; the variances alone decide.
    const bool shortOnTallPage = page.tall() && block.h <= page.H / 4;
    if (SEG_LooksHorizontal(ink, page) && !shortOnTallPage) return false;
    return RGN_ProfileVarianceY(rowsProfile.data(), rectOf(0, top, 0, bottom)) <
           RGN_ProfileVarianceX(columnsProfile.data(), rectOf(left, 0, right, 0));
}

// A chain of tests from cheap to costly, the first clear one giving the answer: a single column
// run, the share of character-sized column runs, then the shape of each run measured on the page.
// If none decides, the mean proportions of rows and columns are compared.
bool SEG_LooksHorizontal(const ImageRect& rect, const LayoutPage& page) {
    const int w = rect.right - rect.left + 1;
    const int h = rect.bottom - rect.top + 1;
    if (w <= 0 || h <= 0) return false;
    WorkArray<int> rowsProfile(h);
    WorkArray<int> columnsProfile(w);
    if (!rowsProfile || !columnsProfile) return false;
    LYT_RowProjection(page.rows, rowsProfile.data(), rect);
    LYT_ColumnProjection(page.rows, columnsProfile.data(), rect);
    const RangeList rowRuns = looseRuns(rowsProfile.data(), h);
    const RangeList columnRuns = looseRuns(columnsProfile.data(), w);
    if (rowRuns.count() == 0) return false;

    long rowRunRows = 0;
    for (int i = 0; i < rowRuns.count(); ++i) rowRunRows += rowRuns.length(i);
    // With a single column run the mean row run must be lower than about four times the width in
    // cells, which is half the width in pixels. At w = 10 a mean of 39 rows reads as horizontal
    // and 40 does not.
    if (columnRuns.count() == 1) return 2 * (rowRunRows / rowRuns.count()) < 8 * w;

    if (columnRuns.count() > 0) {
        long columnSum = 0;
        for (int i = 0; i < columnRuns.count(); ++i) columnSum += columnRuns.length(i);
        const long m = columnSum / columnRuns.count();
        // The integer divisions round down at each step: h = 100 gives 25, 12, 24 and finally 8.
        const int charLimit = (h / 4 / 2 * 2) / 3;
        int characterSized = 0;
        for (int i = 0; i < columnRuns.count(); ++i) {
            const int c = columnRuns.length(i);
            // A run counts when it is close to the mean: for m = 4 lengths 3 to 7 qualify,
            // provided they are also below charLimit.
            if (m < 2 * c && c / 2 < m && c < charLimit) ++characterSized;
        }
        // Vertical text should show mostly character-wide columns. With three runs, one of that
        // size is too few and the block reads as horizontal; two let the tests go on.
        if (3 * characterSized < 2 * columnRuns.count()) return true;
    }

    int tallRowRuns = 0;
    long rowScore = 0;
    for (int i = 0; i < rowRuns.count(); ++i) {
        const int top = rect.top + rowRuns.starts[i];
        const int bottom = rect.top + rowRuns.ends[i];
        const int width = inkWidth(page, rect, top, bottom);
        const int height = rowRuns.length(i);
        if (height > 4 * width) ++tallRowRuns;
        // Ten times the width in pixels over the height, kept as an integer: 5 cells by 20 rows
        // gives 20, a ratio of 2.
        rowScore += 80L * width / height;
    }
    if (tallRowRuns >= rowRuns.count() / 2) return false;

    int slimColumnRuns = 0;
    long columnScore = 0;
    for (int i = 0; i < columnRuns.count(); ++i) {
        const int left = rect.left + columnRuns.starts[i];
        const int right = rect.left + columnRuns.ends[i];
        const int height = inkHeight(page, rect, left, right);
        const int width = columnRuns.length(i);
        if (16 * width > height) ++slimColumnRuns;
        // The mirror of rowScore, height over pixel width on the same scale of ten, so the two
        // means can be compared directly at the end.
        columnScore += 10L * height / (8 * width);
    }
    if (slimColumnRuns >= rowRuns.count() / 2) return true;
    rowScore /= rowRuns.count();
    columnScore = columnRuns.count() ? columnScore / columnRuns.count() : 0;
    return columnScore <= rowScore;
}

bool SEG_IsShortWideBlock(const TMastImage* page, const LytBlock* block) {
    if (!page || !block) return false;
    return 4 * block->h <= page->height && !block->vertical && block->w > 2 * block->h;
}

bool SEG_HasWideBlock(const LytBlock* block, int pageWidth) {
    if (!block) return false;
    // For a page 1200 pixels wide the leaf limit is 200, so 26 cells (208) pass and 25 do not. For
    // a parent the limit is 171, met by a child of 22 cells (176); only direct children are
    // examined.
    if (isLeaf(*block)) return 8 * block->w > pageWidth / 6;
    for (const LytBlock* child : childrenOf(*block))
        if (8 * child->w > pageWidth / 7) return true;
    return false;
}

void SEG_PropagateType(LytBlock* block) {
    if (!block || isLeaf(*block)) return;
    // The type moves down one level and the walk stops there, so grandchildren are not touched.
    // Split blocks are walked through, and a block of another type ends the descent.
    if (block->type == kBlockOrdinary) {
        for (LytBlock* child : childrenOf(*block)) child->type = kBlockOrdinary;
        block->type = kBlockSplit;
        return;
    }
    if (block->type == kBlockSplit)
        for (LytBlock* child : childrenOf(*block)) SEG_PropagateType(child);
}

namespace {

// Latin scripts keep no growth of a single row: it is the tip of a letter of the line
// next to it, not part of this one.
bool keepsSingleRowGrowth(int languageCode) {
    return !(languageCode == 1 || languageCode == 3 || languageCode == 4 || languageCode == 7);
}

bool rowHasInk(const LayoutPage& page, int y, int left, int right) {
    // A row off the page counts as blank, which stops upward and downward growth at the page edge
    // without a separate test.
    if (y < 0 || y >= page.H) return false;
    for (int x = std::max(left, 0); x <= std::min(right, page.W - 1); ++x)
        if (page.rows[y][x]) return true;
    return false;
}

bool columnHasInk(const LayoutPage& page, int x, int top, int bottom) {
    if (x < 0 || x >= page.W) return false;
    for (int y = std::max(top, 0); y <= std::min(bottom, page.H - 1); ++y)
        if (page.rows[y][x]) return true;
    return false;
}

void extendLeaf(const LayoutPage& page, LytBlock& b, int languageCode) {
    // Growth covers touching rows only and ends at the first blank one. A leaf 50 rows high may
    // gain 20 each way; one of 100 rows is held to 30.
    const int reach = std::min(2 * b.h / 5, 30);
    const int left = b.x;
    const int right = b.x + b.w - 1;
    const bool keepOne = keepsSingleRowGrowth(languageCode);
    int up = 0;
    while (up < reach && rowHasInk(page, b.y - 1 - up, left, right)) ++up;
    if (up == 1 && !keepOne) up = 0;
    int down = 0;
    const int bottom = b.y + b.h - 1;
    while (down < reach && rowHasInk(page, bottom + 1 + down, left, right)) ++down;
    if (down == 1 && !keepOne) down = 0;
    // Top and height are updated before the sideways step, so the columns are tested over the
    // grown height and the reach to the right follows from it.
    b.y = static_cast<int16_t>(b.y - up);
    b.h = static_cast<uint16_t>(b.h + up + down);
    const int sideReach = std::min(b.h / 4, page.W - right);
    int more = 0;
    while (more < sideReach && columnHasInk(page, right + 1 + more, b.y, b.y + b.h - 1)) ++more;
    b.w = static_cast<uint16_t>(b.w + more);
}

}  // namespace

void SEG_ExtendToTouchingInk(const LayoutPage& page, LytBlock* block, int languageCode) {
    if (!block || !page.rows) return;
    if (!isLeaf(*block)) {
        for (LytBlock* child : childrenOf(*block)) SEG_ExtendToTouchingInk(page, child, languageCode);
        return;
    }
    // Leaves of other types keep their box.
    if (block->type == kBlockOrdinary) extendLeaf(page, *block, languageCode);
}

long SEG_CollectLeafHeights(const LytBlock* block, int* array, int* count, int capacity) {
    if (!block || !count) return 0;
    if (isLeaf(*block)) {
        // The array fills from the current count, so one count can run through several calls. A
        // full or null array stops the storing but not the sum, which still covers all leaves.
        if (array && *count < capacity) array[(*count)++] = block->h;
        return block->h;
    }
    long sum = 0;
    for (const LytBlock* child : childrenOf(*block)) sum += SEG_CollectLeafHeights(child, array, count, capacity);
    return sum;
}

}  // namespace qx
