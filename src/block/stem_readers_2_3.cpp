// The two- and three-stem readers of the touching-character splitter. Their reading
// numbers are part of their interface: the merge trials, the relabel pass and the line
// corrections compare them, so each reading below carries its number.
#include <algorithm>

#include "block/splitter.h"
#include "block/stem_measures.h"

namespace qx {

using namespace stems;

namespace {

constexpr int kShortClear = 8;  // text bytes the readers for up to eight stems clear

// A double quote: two marks side by side, and the number the callers look for.
constexpr int kQuoteReading = 6;

// The tall margin of these two readers grows with the box: one row per 16.
int tallMargin(int h) { return (h + 15) >> 4; }

struct TwoStems {
    const StemBox& box;
    Stems stems;
    int margin;
    bool arm;
    int pairClass;   // 1 the bar of a "t" after its stem, 2 the second stem taller, else 0
    int openTop;     // A: open-top columns of the joint
    int openBottom;  // B: open-bottom columns of the joint
    int gap;         // g

    bool above(int k, int j) const { return stems.top[j] - stems.top[k] > margin; }
};

// Ink at the top-left beside a taller first stem, and a crossing after it: the bar of "t".
bool firstStemIsT(const StemBox& box, const Stems& stems, bool firstAbove) {
    return firstAbove && box.topClear(box.x) < box.half() && box.col.runs(stems.end[0] + 1) >= 2;
}

// Two stems crossed at the second stem's top as in "tt" or "rt".
bool isTPair(const TwoStems& p) {
    const StemBox& box = p.box;
    const ColumnProfiles& col = box.col;
    const int s1 = p.stems.start[1];
    const int e1 = p.stems.end[1];
    const int tail = box.xEnd - e1;
    const bool crossed = col.runs(e1) >= 2 && col.runs(e1 + 1) >= 2;
    const bool footBeforeSecond =
        box.bottomClear(s1 - 1) < box.quarter() && col.bottom(s1) - col.bottom(s1 + 2) < 2;
    return tail >= 2 && col.ink(box.xEnd - 2) <= box.quarter() && crossed && !footBeforeSecond &&
           box.topClear(e1) <= box.quarter() && box.bottomClear(e1) <= box.quarter();
}

Reading readTwo(const TwoStems& p, BlockObject& block) {
    const StemBox& box = p.box;
    const Stems& st = p.stems;
    const int g = p.gap;
    const int A = p.openTop;
    const int B = p.openBottom;

    if (p.pairClass == 1 && A <= g / 2 && B <= g / 2)
        return p.arm ? word<2>("tr", 3) : word<2>("ti", 4);

    if (A >= g / 3 && B < A) {
        if (p.arm) {
            if (box.bottomClear(st.start[0]) > box.h / 3 && box.bottomClear(st.end[1] - 1) > box.h / 3)
                return word<2>("v", 11);
            if (box.bottomClear(st.start[0]) < 3) return word<2>("ir", 5);
            if (st.top[1] - st.top[0] > 2) return word<2>("tr", 3);
        } else if (p.pairClass == 2) {
            return word<2>("it", 11);
        }
        return word<2>("u", 2);
    }

    if (p.arm) return word<2>("rr", 7);
    if (p.pairClass == 2) return word<2>("rt", 8);
    if (isTPair(p)) return st.top[0] - st.top[1] < 2 ? word<2>("tt", 9) : word<2>("rt", 8);
    if (g > 3 * box.h / 5 && box.col.top(st.end[1]) - st.top[0] < 2) return word<2>("ri", 10);

    // The dot of an "i" over the right half of the box.
    const int dot = findDotBox(block, box.y, [&](const CharBoxRecord& d) {
        return d.x0 > (box.x + box.xEnd) / 2 && d.x1 <= box.xEnd;
    });
    if (dot >= 0) {
        block.boxes[dot].deleted = 1;
        return word<2>("ri", 10);
    }
    if (B > g / 3) return word<2>("n", 1);
    return kNoReading;
}

struct ThreeStems {
    const StemBox& box;
    Stems stems;
    int margin;
    bool arm;
    int arch[2];  // a_k: 1 the stems are joined at the top, as in "n" and "m"
    int cup[2];   // u_k: 0 they are joined at the bottom, as in "u"

    bool above(int k, int j) const { return stems.top[j] - stems.top[k] > margin; }
};

void measureJoint(ThreeStems& t, int k) {
    const JointCounts counts = countJoint(t.box, t.stems, k);
    t.arch[k] = 1;
    t.cup[k] = 1;
    if (counts.openTop == 0 && counts.openBottom == 0) {
        t.arch[k] = 2;
        t.cup[k] = 2;
    } else if (counts.openTop > 0) {
        t.arch[k] = 0;
        if (counts.openTop > t.stems.gap(k) / 3 && counts.openBottom <= counts.openTop) t.cup[k] = 0;
    }
}

// The left third of the box descends without a jump, as the first stroke of a "w".
bool leftSideDescendsSmoothly(const ThreeStems& t) {
    const StemBox& box = t.box;
    const int limit = std::min((box.xEnd + 2 * box.x) / 3, t.stems.start[1]);
    if (box.h - box.bottomClear(box.x + 1) > box.half()) return false;
    for (int c = box.x + 1; c < limit; ++c)
        if (box.col.bottom(c - 1) - box.col.bottom(c + 1) > box.half()) return false;
    return true;
}

Reading fixedCut(Reading reading, int cut) {
    reading.fixedCuts = 1;
    reading.cuts[0] = cut;
    return reading;
}

// Both joints open at the bottom side of the first: the stems hang from arches.
Reading readArchedThree(const ThreeStems& t, BlockObject& block) {
    const StemBox& box = t.box;
    const Stems& st = t.stems;
    if (t.above(0, 2) && t.above(1, 2)) return t.arm ? word<3>("ttr", 14) : word<3>("tti", 15);
    if (t.above(1, 0) && t.above(1, 2)) return t.arm ? word<3>("rtr", 16) : word<3>("rti", 17);
    if (t.above(2, 0) && t.above(2, 1))
        return box.col.top(st.end[1]) > st.top[0] ? word<3>("nt", 18) : word<3>("rrt", 23);
    if (t.cup[1] == 0) {
        if (t.arm) return word<3>("nr", 20);
        const bool footAtSecond = box.bottomClear(st.start[1]) < 2 &&
                                  (box.bottomClear(st.start[1] - 1) <= box.half() ||
                                   box.bottomClear(st.start[1]) <= 0);
        return footAtSecond ? word<3>("ni", 3) : word<3>("ru", 21);
    }
    if (t.arch[1] == 0 && t.arm) return word<3>("nr", 22);
    if ((st.start[2] - st.start[1]) + 2 < st.start[1] - st.start[0]) return word<3>("rn", 23);
    if (t.arch[0] != 0 && t.arch[1] != 0) return word<3>("m", 1);

    // The dot of an "i" before the second stem, or after the second stem.
    const auto dotBeforeSecond = [&](const CharBoxRecord& d) {
        return d.x0 >= box.x && d.x1 < st.start[1] && t.arch[0] == 0;
    };
    const auto dotAfterSecond = [&](const CharBoxRecord& d) {
        return d.x0 > st.end[1] && d.x1 <= box.xEnd && t.arch[1] == 0;
    };
    const int dot = findDotBox(block, box.y, [&](const CharBoxRecord& d) {
        return dotBeforeSecond(d) || dotAfterSecond(d);
    });
    if (dot >= 0) {
        const bool before = dotBeforeSecond(block.boxes[dot]);
        block.boxes[dot].deleted = 1;
        return before ? word<3>("in", 2) : word<3>("ni", 3);
    }
    return word<3>("m", 1);
}

Reading readThree(const ThreeStems& t, BlockObject& block) {
    const StemBox& box = t.box;
    const Stems& st = t.stems;
    if (st.start[0] - box.x > box.w / 4 && t.arch[0] == 1 && t.arch[1] == 1)
        return fixedCut(word<3>("-m", 24), st.start[0]);

    const bool firstIsT = firstStemIsT(box, st, t.above(0, 1) && t.above(0, 2));
    if (firstIsT) {
        if (t.arch[1] != 0) return word<3>("tri", 7);
        return t.arm ? word<3>("tir", 4) : fixedCut(word<3>("tu", 5), st.start[1]);
    }

    if (t.cup[0] != 0) return readArchedThree(t, block);

    if (!(t.above(2, 0) && t.above(2, 1))) {
        if (t.cup[1] != 0) {
            if (t.arm) return t.arch[1] == 1 ? word<3>("irr", 13) : word<3>("ur", 10);
            return word<3>("in", 2);
        }
        if (leftSideDescendsSmoothly(t)) return word<3>("w", 12);
        return t.arm ? word<3>("ur", 10) : word<3>("ui", 11);
    }

    if ((st.start[2] - st.start[1]) + 2 < st.start[1] - st.start[0]) return word<3>("ut", 9);
    return t.cup[1] != 0 ? word<3>("irt", 9) : word<3>("ul", 9);
}

bool usable(int x, int y, int w, int h, const BlockObject* block, const char* text) {
    return text && hasColumnProfiles(block) && x >= 0 && y >= 0 && w > 0 && h > 0;
}

}  // namespace

int SPL_SplitInto2(int x, int y, int w, int h, BlockObject* block, char* text, int* letterCount, int* cuts) {
    if (!text) return 0;
    clearOutputs(text, kShortClear, letterCount);
    if (!usable(x, y, w, h, block, text)) return 0;

    // A pair that ends in the top three sevenths of the block is a double quote, whatever
    // its stems look like.
    if ((y + h) * 7 - 7 <= 3 * block->height) {
        text[0] = '"';
        if (letterCount) *letterCount = 1;
        return kQuoteReading;
    }

    const StemBox box(*block, x, y, w, h);
    Stems found = scanStems(box, 3);
    // Exactly two stems: a first stem that runs to the box's edge leaves no room for a
    // second, and a third stem column after the second is no pair.
    if (found.tooWide || found.count != 2) return 0;
    measureTops(box, found);

    TwoStems pair{box, found, tallMargin(h), false, 0, 0, 0, found.gap(0)};
    pair.arm = hasRightArm(box, found, ArmClearance::BothColumns);
    const bool firstAbove = pair.above(0, 1);
    pair.pairClass = firstStemIsT(box, found, firstAbove) ? 1 : pair.above(1, 0) ? 2 : 0;
    const JointCounts joint = countJoint(box, found, 0);
    pair.openTop = joint.openTop;
    pair.openBottom = joint.openBottom;

    return writeReading(found, readTwo(pair, *block), text, letterCount, cuts);
}

int SPL_SplitInto3(int x, int y, int w, int h, BlockObject* block, char* text, int* letterCount, int* cuts) {
    if (!text) return 0;
    clearOutputs(text, kShortClear, letterCount);
    if (!usable(x, y, w, h, block, text)) return 0;

    const StemBox box(*block, x, y, w, h);
    const std::optional<Stems> found = findExactly(box, 3);
    if (!found) return 0;

    ThreeStems three{box, *found, tallMargin(h), false, {}, {}};
    measureJoint(three, 0);
    measureJoint(three, 1);
    three.arm = hasRightArm(box, three.stems, ArmClearance::EitherColumn);
    return writeReading(three.stems, readThree(three, *block), text, letterCount, cuts);
}

}  // namespace qx
