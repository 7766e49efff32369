// Stem measures shared by the readers of the touching-character splitter.
#include "block/stem_measures.h"

#include <algorithm>
#include <cstring>

namespace qx::stems {

// Must hold before columns are read through a StemBox; SPL_EstimateCount tests it before it builds
// one.
bool hasColumnProfiles(const BlockObject* block) {
    return block && block->colInk && block->colRuns && block->colTop && block->colBottom;
}

// The end is one past the stem's last column, except at the right edge. In a box of columns 10 to
// 19, a stem on 12 to 14 gives 12 and 15, while one on 17 to 19 gives 17 and 19, so its width
// comes out one smaller.
Stems scanStems(const StemBox& box, int capacity) {
    Stems stems;
    const int lastColumn = box.xEnd - 1;
    int c = box.x;
    while (c <= lastColumn) {
        if (!box.isStemColumn(c)) {
            ++c;
            continue;
        }
        const int start = c;
        while (c <= lastColumn && box.isStemColumn(c)) ++c;
        // A run that reaches the right edge ends at the box's last column.
        const int end = c <= lastColumn ? c : lastColumn;
        // Stops at once with the stems found so far, so callers must look at tooWide before they
        // use the count.
        if (end - start > box.half()) {
            stems.tooWide = true;
            return stems;
        }
        // Stems beyond the capacity are counted but not stored; that is how findExactly, which
        // passes n as the capacity, notices a box with too many.
        if (stems.count < capacity && stems.count < kMaxStems) {
            stems.start[stems.count] = start;
            stems.end[stems.count] = end;
        }
        ++stems.count;
    }
    return stems;
}

// Ink above the box is cut off at box.y. An empty range, such as a one-column stem at the right
// edge, gives the full height, as if it held no ink.
int stemTop(const StemBox& box, int start, int end) {
    int top = box.col.height();
    for (int c = start; c < end; ++c) top = std::min(top, box.col.top(c));
    return std::max(top, box.y);
}

void measureTops(const StemBox& box, Stems& stems) {
    const int stored = std::min(stems.count, kMaxStems);
    for (int k = 0; k < stored; ++k) stems.top[k] = stemTop(box, stems.start[k], stems.end[k]);
}

std::optional<Stems> findExactly(const StemBox& box, int n) {
    Stems stems = scanStems(box, n);
    if (stems.tooWide || stems.count != n) return std::nullopt;
    measureTops(box, stems);
    return stems;
}

// Covers columns from to to - 1. The two counts are independent, so one column can add to both.
// SPL_EstimateCount starts at the left stem's first column, so that stem's own columns are
// included.
JointCounts countJoint(const StemBox& box, int from, int to) {
    JointCounts counts;
    for (int c = from; c < to; ++c) {
        if (box.openTop(c)) ++counts.openTop;
        if (box.openBottom(c)) ++counts.openBottom;
        counts.deepestTop = std::max(counts.deepestTop, box.col.top(c));
        counts.highestBottom = std::max(counts.highestBottom, box.bottomClear(c));
    }
    return counts;
}

namespace {

// The lowest ink jumps up by more than half the box height within two columns.
bool bottomJumpsUp(const StemBox& box, int fromColumn) {
    const ColumnProfiles& col = box.col;
    // Both overlapping pairs must jump, which rules out a single odd column: with half 10, bottoms
    // of 0, 0, 12, 12 pass, while 0, 0, 12, 0 do not.
    for (int c = box.xEnd - 1; c >= fromColumn; --c) {
        if (col.bottom(c + 1) - col.bottom(c - 1) > box.half() &&
            col.bottom(c) - col.bottom(c - 2) > box.half())
            return true;
    }
    return false;
}

}  // namespace

// Expects at least one stem with its top already measured. A stem that touches the right edge
// leaves a tail of one column and so has no arm.
bool hasRightArm(const StemBox& box, const Stems& stems, ArmClearance clearance) {
    const int last = stems.last();
    const int tail = box.xEnd - stems.end[last];
    if (tail <= 2) return false;
    // The arm must start near the height of the stem's top; one that begins a quarter or more
    // lower is other ink.
    if (box.col.top(box.xEnd - 2) - stems.top[last] >= box.quarter()) return false;

    const bool clearLast = box.openBottom(box.xEnd - 1);
    const bool clearBefore = box.openBottom(box.xEnd - 2);
    const bool clearBelow =
        clearance == ArmClearance::BothColumns ? clearLast && clearBefore : clearLast || clearBefore;
    if (!clearBelow) return false;

    // The tail must be as wide as the last two stems on average, and at least 3: widths 4 and 6
    // ask for 5 columns. A single stem asks for half its width. A narrower tail still counts if
    // the bottom edge jumps.
    const int pairWidth = last >= 1 ? (stems.width(last - 1) + stems.width(last)) / 2 : stems.width(last) / 2;
    return tail >= std::max(pairWidth, 3) || bottomJumpsUp(box, stems.end[last]);
}

void clearOutputs(char* text, int clearBytes, int* letterCount) {
    std::memset(text, 0, clearBytes);
    if (letterCount) *letterCount = 0;
}

// Copies the letters without a closing zero, so text must have been zeroed by clearOutputs first.
// An empty reading returns 0 and leaves the outputs as they are.
int writeReading(const Stems& stems, const Reading& reading, char* text, int* letterCount, int* cuts) {
    if (!reading) return 0;
    const int letters = static_cast<int>(std::strlen(reading.letters));
    std::memcpy(text, reading.letters, letters);
    if (letterCount) *letterCount = letters;
    if (!cuts) return reading.number;

    if (reading.fixedCuts > 0) {
        for (int j = 0; j < reading.fixedCuts; ++j) cuts[j] = reading.cuts[j];
        return reading.number;
    }
    // Each cut follows the last stem of its letter: letters of 2, 1 and 3 stems are cut at cut(1)
    // and cut(2). The last letter needs none.
    int stem = 0;
    for (int j = 0; j + 1 < letters; ++j) {
        stem += stemsOfLetter(reading.letters[j]);
        cuts[j] = stems.cut(stem - 1);
    }
    return reading.number;
}

bool StemShape::aboveEach(int k, std::initializer_list<int> others) const {
    return std::all_of(others.begin(), others.end(), [&](int j) { return above(k, j); });
}

bool StemShape::aboveAll(int k) const {
    for (int j = 0; j < n(); ++j)
        if (j != k && !above(k, j)) return false;
    return true;
}

// One character per joint: 'x' accepts anything, 'n' anything but 0, a digit that exact value.
// "x1n" skips joint 0, wants 1 at joint 1 and nonzero at joint 2. Joints past the pattern's end
// are not tested, and the pattern must not be longer than the joints.
bool StemShape::joints(const char* pattern) const {
    for (int k = 0; pattern[k]; ++k) {
        const char want = pattern[k];
        if (want == 'x') continue;
        if (want == 'n' ? J(k) == 0 : J(k) != want - '0') return false;
    }
    return true;
}

std::optional<StemShape> shapeFor(const StemBox& box, int n, int filledGapLimit, bool wantArm) {
    std::optional<Stems> stems = findExactly(box, n);
    if (!stems) return std::nullopt;
    StemShape shape{box, *stems};
    for (int k = 0; k + 1 < n; ++k) {
        const JointCounts counts = countJoint(box, shape.stems, k);
        if (counts.openTop == 0 && counts.openBottom == 0) {
            // A filled joint shows no opening to judge by, so its width decides; one that is too
            // wide rejects the whole box.
            if (shape.stems.gap(k) > filledGapLimit) return std::nullopt;
            shape.joint[k] = kFilled;
        } else {
            // More open columns at the top mean the stems meet below. A tie counts as joined
            // below: 5 and 5 give kJoinedBelow, 3 at the top and 5 at the bottom kJoinedAbove.
            shape.joint[k] = counts.openBottom <= counts.openTop ? kJoinedBelow : kJoinedAbove;
        }
    }
    if (wantArm) shape.arm = hasRightArm(box, shape.stems, ArmClearance::EitherColumn);
    return shape;
}

}  // namespace qx::stems
