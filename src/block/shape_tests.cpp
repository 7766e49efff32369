// Box shape tests on the block image and its column profiles, the candidate tests that
// go with them, and two small edits of a box array.
#include "block/shape_tests.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "base/char_classes.h"
#include "block/candidate_pickers.h"
#include "block/stem_measures.h"

namespace qx {

using stems::ColumnProfiles;
using stems::hasColumnProfiles;

namespace {

bool hasImage(const BlockObject* block) { return block && block->image && block->image->rows; }

// The first ink column of row y among columns from..to (inclusive), nothing when the row
// holds none there or lies outside the block.
std::optional<int> firstInk(const BlockObject& block, int y, int from, int to) {
    if (y < 0 || y >= block.height || y >= block.image->height) return std::nullopt;
    const unsigned char* row = block.image->rows[y];
    if (!row) return std::nullopt;
    const int last = std::min(to, static_cast<int>(block.width) - 1);
    for (int c = std::max(from, 0); c <= last; ++c)
        if (row[c]) return c;
    return std::nullopt;
}

// The last ink column of row y among columns to..from, searched leftward.
std::optional<int> lastInk(const BlockObject& block, int y, int from, int to) {
    if (y < 0 || y >= block.height || y >= block.image->height) return std::nullopt;
    const unsigned char* row = block.image->rows[y];
    if (!row) return std::nullopt;
    for (int c = std::min(from, static_cast<int>(block.width) - 1); c >= std::max(to, 0); --c)
        if (row[c]) return c;
    return std::nullopt;
}

// Rows of a stem's column that start early, then late, then early again: the stem is
// interrupted by a bowl or an arm rather than standing alone.
struct EarlyLateEarly {
    int stage = 0;  // 0 nothing yet, 1 an early row, 2 a late row after it
    bool seen = false;
    void row(bool early, bool late) {
        if (stage == 0 && early) stage = 1;
        else if (stage == 1 && late) stage = 2;
        else if (stage == 2 && early) seen = true;
    }
};

// Paints the columns from..to between their top and bottom ink with the label.
void paintColumns(BlockObject& block, int from, int to, int label) {
    const ColumnProfiles col(block);
    for (int c = std::max(from, 0); c <= std::min(to, block.width - 1); ++c) {
        const int top = col.top(c);
        const int bottom = block.height - 1 - col.bottom(c);
        for (int y = std::max(top, 0); y <= std::min(bottom, block.image->height - 1); ++y)
            if (block.image->rows[y]) block.image->rows[y][c] = static_cast<unsigned char>(label);
    }
}

// 1 when the stem beside the box's left side stands alone (bulge painted over), 0 when no
// stem stands there; nothing when the row pattern says the stem is interrupted.
std::optional<int> testLeftSide(BlockObject& block, const CharBoxRecord& box) {
    const ColumnProfiles col(block);
    const int w = box.w;
    const int h = box.h;
    int stem = -1;
    for (int c = box.x0 + 1; c < box.x0 + w / 6; ++c)
        if (col.ink(c) > 3 * h / 4) {
            stem = c;
            break;
        }
    if (stem < 0) return 0;
    if (col.runs(stem) >= 2) {
        EarlyLateEarly pattern;
        for (int y = box.y0 + 1; y <= box.y1 - 1; ++y) {
            const int start = firstInk(block, y, box.x0, box.x0 + w / 2).value_or(box.x0 + w / 2 + 1);
            pattern.row(start <= box.x0 + w / 8, start > box.x0 + w / 3);
        }
        if (pattern.seen) return std::nullopt;
    }
    paintColumns(block, box.x0, stem - 1, box.label);
    return 1;
}

int testRightSide(BlockObject& block, const CharBoxRecord& box) {
    const ColumnProfiles col(block);
    const int w = box.w;
    const int h = box.h;
    const int from = col.ink(box.x1) == 0 ? box.x1 - 1 : box.x1;
    int stem = -1;
    for (int c = from; c >= box.x1 - w / 6; --c)
        if (col.ink(c) > 3 * h / 4) {
            stem = c;
            break;
        }
    if (stem < 0) return 1;
    if (col.runs(stem) >= 2) {
        EarlyLateEarly pattern;
        const int middle = box.x0 + w / 2;
        for (int y = box.y0 + 1; y <= box.y1 - 1; ++y) {
            const int end = lastInk(block, y, box.x1, middle).value_or(middle - 1);
            pattern.row(end >= box.x1 - w / 8, end < box.x1 - w / 3);
        }
        if (pattern.seen) return 0;
    }
    paintColumns(block, stem, from, box.label);
    return 1;
}

}  // namespace

int BLK_CompareLowerLeftEdge(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasImage(block)) return 0;
    const int to = x + w - 2;
    const auto half = firstInk(*block, y + h / 2, x, to);
    const auto third = firstInk(*block, y + h / 3, x, to);
    const auto lower = firstInk(*block, y + h - h / 4 - 1, x, to);
    if (!half || !third || !lower) return 0;
    const int upper = std::max(*half, *third);
    // An empty bottom row lies right of anything; an empty row above it reads as the
    // bottom row.
    const int bottom = firstInk(*block, y + h - 1, x, to).value_or(INT_MAX);
    const int aboveBottom = firstInk(*block, std::max(y + h - 2, y), x, to).value_or(bottom);
    return *lower < upper && *lower < bottom && *lower < aboveBottom ? 1 : 2;
}

int BLK_IsMiddleIndented(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasImage(block)) return 0;
    const int to = x + w - 1;
    const auto upper = firstInk(*block, y + (h + 2) / 4, x, to);
    const auto middle = firstInk(*block, y + (h + 1) / 2, x, to);
    const auto lower = firstInk(*block, y + h - h / 4 - 1, x, to);
    if (!upper || !middle || !lower) return 0;
    return *middle > *upper && *middle > *lower ? 1 : 2;
}

int BLK_HasLeftProfileStep(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasColumnProfiles(block)) return 1;
    const ColumnProfiles col(*block);
    const int least = std::max(h / 12, 2);
    for (int c = x + 1; c < x + w / 3; ++c) {
        const int step = col.top(c + 1) - col.top(c - 1);
        if (step > least && step < h / 3) return 2;
    }
    return 1;
}

int BLK_TestProfileEnds(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasColumnProfiles(block) || w < 4) return 0;
    const ColumnProfiles col(*block);
    const auto reachesUpperHalf = [&](int c) { return col.top(c) - y < h / 2; };
    for (int c = x + w - 1; c >= x; --c) {
        if (!reachesUpperHalf(c)) continue;
        if (col.top(c) > col.top(c - 2) && col.top(c - 1) > col.top(c - 3)) return 2;
        break;
    }
    for (int c = x; c <= x + w - 1; ++c) {
        if (!reachesUpperHalf(c)) continue;
        if (col.top(c + 2) < col.top(c) && col.top(c + 3) < col.top(c + 1)) return 1;
        break;
    }
    return 0;
}

int BLK_HasThreeStems(int x, int y, int w, int h, const BlockObject* block) {
    if (!hasColumnProfiles(block) || w <= 0 || h <= 0) return 0;
    const stems::StemBox box(*block, x, y, w, h);
    const ColumnProfiles& col = box.col;
    const auto isStem = [&](int c) { return col.ink(c) >= h / 2; };

    // Stems from the right: the first column (leftmost) and the column after each run.
    int starts[3];
    int ends[3];
    int found = 0;
    int c = x + w - 1;
    while (c >= x && found < 3) {
        if (!isStem(c)) {
            --c;
            continue;
        }
        const int runEnd = c + 1;
        while (c >= x && isStem(c)) --c;
        if (runEnd - (c + 1) > h / 2) return 0;
        starts[found] = c + 1;
        ends[found] = runEnd;
        ++found;
    }
    if (found < 3) return 0;

    // A stem is short when most of it starts in the lower half of the box.
    bool shortStem[3];
    for (int k = 0; k < 3; ++k) {
        int high = 0;
        int low = 0;
        for (int s = starts[k]; s < ends[k]; ++s) {
            if (box.openTop(s)) ++high;
            if (box.openBottom(s)) ++low;
        }
        shortStem[k] = high > (ends[k] - starts[k]) / 3 && high >= low;
    }
    return shortStem[0] && !shortStem[1] ? 1 : 0;
}

int BLK_TestLeftStem(BlockObject* block, const CharBoxRecord* box, int side) {
    if (!hasImage(block) || !hasColumnProfiles(block) || !box) return 0;
    if (side >= 0) {
        const std::optional<int> left = testLeftSide(*block, *box);
        if (left && (*left == 0 || side > 0)) return *left;
        if (!left && side > 0) return 1;
    }
    return testRightSide(*block, *box);
}

int BLK_HasCandidate(const ShortCandidates* list, int byte) {
    if (!list) return 0;
    const int count = std::clamp(static_cast<int>(list->count), 0, kShortCands);
    for (int i = 0; i < count; ++i)
        if (static_cast<unsigned char>(list->codes[i][0]) == byte) return 1;
    return 0;
}

int BLK_PickCandByHeight(const uint8_t* map, int code, int position, int unused, BlockObject* block, int mode) {
    if (!map || !block || position < 0 || position >= kBlockTextBytes) return code;
    const int index = map[position];
    if (index > kMapFirstNonBox || index >= kBoxCapacity) return code;
    CharBoxRecord& box = block->boxes[index];
    switch (mode) {
        case 1: return box.h <= block->charHeight + 2 ? BLK_PickLetterCand(box.cands, code) : code;
        case 0: return box.h >= block->charHeight - 1 ? BLK_PickDigitCand(box.cands, code) : code;
        case 2: return BLK_PickCyrillicCand(box.cands, code);
        default: return code;
    }
}

int TXT_CountUpperMatches(const char* a, int n, const char* b) {
    if (!a || !b || n < 1) return 0;
    int matches = 0;
    for (int i = 0; i < n; ++i)
        if (TXT_ToUpper(static_cast<unsigned char>(a[i])) == static_cast<unsigned char>(b[i])) ++matches;
    return matches == n ? 0 : matches;
}

// The last index an edit may work at; the array's last records stay put.
constexpr int kEditableIndexLimit = 149;

int BLK_InsertBoxRecord(CharBoxRecord* boxes, int index, int* count) {
    if (!boxes || !count) return 0;
    if (index < 0 || index >= *count || index >= kEditableIndexLimit || *count >= kBoxCapacity) return 0;
    std::copy_backward(boxes + index, boxes + *count, boxes + *count + 1);
    ++*count;
    return 1;
}

int BLK_RemoveBoxRecord(CharBoxRecord* boxes, int index, int* count) {
    if (!boxes || !count) return 0;
    if (index < 0 || index >= *count - 1 || index >= kEditableIndexLimit || *count > kBoxCapacity) return 0;
    std::copy(boxes + index + 1, boxes + *count, boxes + index);
    --*count;
    boxes[*count] = CharBoxRecord{};
    return 1;
}

int TXT_IsShortOrDelimiter(int byte, int a, int b) {
    if (a < b / 2) return 1;
    return TXT_IsDelimiter(static_cast<unsigned char>(byte)) ? 1 : 0;
}

}  // namespace qx
