// The measures every stem reader of the touching-character splitter decides on: the
// stems of a box (runs of columns inked over at least half the box height), their tops,
// the open columns of the joints between neighbours, the arm of an "r" after the last
// stem, the dot of an "i" above the box, and how a reading is written out with its cuts.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <stdexcept>

#include "block/block_object.h"

namespace qx::stems {

// Stems a reader looks at; the splitter's own count is capped lower.
constexpr int kMaxStems = 20;
// The letters of a reading, at most seven, and the cuts between them.
constexpr int kMaxLetters = 7;

// The block's column profiles, read so that a column outside the block is an empty
// column (no ink, no runs, top and bottom at height - 1). Several tests look one or two
// columns past a box, which at the block's edge lie outside it.
class ColumnProfiles {
public:
    explicit ColumnProfiles(const BlockObject& block) : block_(block) {}
    int ink(int c) const { return inside(c) ? block_.colInk[c] : 0; }
    int runs(int c) const { return inside(c) ? block_.colRuns[c] : 0; }
    int top(int c) const { return inside(c) ? block_.colTop[c] : emptyEdge(); }
    int bottom(int c) const { return inside(c) ? block_.colBottom[c] : emptyEdge(); }
    int height() const { return block_.height; }
    const BlockObject& block() const { return block_; }

private:
    bool inside(int c) const { return c >= 0 && c < block_.width; }
    int emptyEdge() const { return block_.height - 1; }
    const BlockObject& block_;
};

// 1 when the block carries the four column profiles the stem measures read.
bool hasColumnProfiles(const BlockObject* block);

// A box x..x+w-1, y..y+h-1 of the block, with the clearances measured from its edges.
struct StemBox {
    ColumnProfiles col;
    int x, y, w, h;
    int xEnd;  // the first column after the box

    StemBox(const BlockObject& block, int x_, int y_, int w_, int h_)
        : col(block), x(x_), y(y_), w(w_), h(h_), xEnd(x_ + w_) {}
    int half() const { return h >> 1; }
    int quarter() const { return h >> 2; }
    // Rows between the box top and the first ink of the column.
    int topClear(int c) const { return col.top(c) - y; }
    // Rows between the box's bottom row and the lowest ink of the column.
    int bottomClear(int c) const { return col.bottom(c) - (col.height() - y - h); }
    bool openTop(int c) const { return topClear(c) > half(); }
    bool openBottom(int c) const { return bottomClear(c) > half(); }
    bool isStemColumn(int c) const { return col.ink(c) >= half(); }
};

// Stems of a box, left to right: start is the first column of the run, end the first
// column after it (the box's last column when the run reaches the right edge).
struct Stems {
    int count = 0;                    // stems found (may exceed what was stored)
    bool tooWide = false;             // a stem wider than h/2 makes the box unreadable
    std::array<int, kMaxStems> start{};
    std::array<int, kMaxStems> end{};
    std::array<int, kMaxStems> top{};  // T_k, filled by measureTops

    int width(int k) const { return end[k] - start[k]; }
    int gap(int k) const { return start[k + 1] - end[k]; }
    int cut(int k) const { return (end[k] + start[k + 1]) >> 1; }
    int last() const { return count - 1; }
};

// Scans the stems of the box; stores at most capacity of them but keeps counting, and
// stops at the first stem wider than h/2.
Stems scanStems(const StemBox& box, int capacity);
// The smallest top over columns start..end-1, the block height when there is none,
// never above the box top.
int stemTop(const StemBox& box, int start, int end);
// Fills the tops of the stored stems.
void measureTops(const StemBox& box, Stems& stems);
// Exactly n stems, none too wide, with their tops; nothing otherwise.
std::optional<Stems> findExactly(const StemBox& box, int n);

// The open columns of the columns from..to-1, as the joint tests count them.
struct JointCounts {
    int openTop = 0;      // U: columns whose ink starts below the box's upper half
    int openBottom = 0;   // D: columns whose ink ends above the box's lower half
    int deepestTop = 0;   // the largest top profile of the columns
    int highestBottom = 0;  // the largest bottom clearance, at least 0
};
JointCounts countJoint(const StemBox& box, int from, int to);
// Joint k: the columns of stem k and the gap after it.
inline JointCounts countJoint(const StemBox& box, const Stems& stems, int k) {
    return countJoint(box, stems.start[k], stems.start[k + 1]);
}

// Ink leaving the upper part of the last stem to the right, as the arm of an "r" does.
// The two-stem reader wants both of the last two columns clear below, the others one.
enum class ArmClearance { BothColumns, EitherColumn };
bool hasRightArm(const StemBox& box, const Stems& stems, ArmClearance clearance);

// The first box of the block's boxes (deleted ones included) that lies wholly above the
// box top, is less tall than halfH and passes fits; -1 when none.
template <class Fits>
int findDotBox(const BlockObject& block, int boxTop, Fits fits) {
    const int count = block.boxCount < kBoxCapacity ? block.boxCount : kBoxCapacity;
    for (int i = 0; i < count; ++i) {
        const CharBoxRecord& dot = block.boxes[i];
        if (dot.y1 < boxTop && dot.h < block.halfH && fits(dot)) return i;
    }
    return -1;
}

// Stems each letter of a reading takes.
constexpr int stemsOfLetter(char letter) {
    switch (letter) {
        case 'i': case 'l': case 'r': case 't': return 1;
        case 'n': case 'u': case 'v': return 2;
        case 'm': case 'w': return 3;
        case '-': return 0;
        default: return -1;
    }
}

constexpr int stemsOfWord(const char* letters) {
    int total = 0;
    int count = 0;
    for (; *letters; ++letters, ++count) {
        const int stems = stemsOfLetter(*letters);
        if (stems < 0) return -1;
        total += stems;
    }
    return count <= kMaxLetters ? total : -1;
}

// A reading: its letters, its number, and, for the two readings that do not cut in the
// middle of a gap, the cuts themselves.
struct Reading {
    const char* letters = nullptr;
    int number = 0;
    int fixedCuts = 0;                 // cuts given in place of the gap middles
    std::array<int, 2> cuts{};

    explicit operator bool() const { return letters != nullptr; }
};

// A reading whose letters must take exactly n stems; a slip in a letter string is a
// compile error.
template <int N>
consteval Reading word(const char* letters, int number = 1) {
    if (stemsOfWord(letters) != N) throw std::logic_error("the letters do not take the stems");
    return Reading{letters, number};
}

// No reading: the box has stems this reader has no rule for.
constexpr Reading kNoReading{};

// Clears the first clearBytes of text and the letter count, as every reader does first.
void clearOutputs(char* text, int clearBytes, int* letterCount);
// Writes the letters, their count and the cuts (the middle of the gap between two
// letters' outer stems, unless the reading fixes them); the reading number, 0 for none.
int writeReading(const Stems& stems, const Reading& reading, char* text, int* letterCount, int* cuts);

// Joint flags of the readers for four stems and more, from the open columns of joint k:
// a filled (or both-ways bridged) joint, a joint closed at the bottom as in "u", and one
// closed at the top as in "n" and "m".
enum Joint { kJoinedBelow = 0, kJoinedAbove = 1, kFilled = 2 };

// What the readers for four to ten stems decide on.
struct StemShape {
    const StemBox& box;
    Stems stems;
    std::array<int, kMaxStems> joint{};
    bool arm = false;

    int n() const { return stems.count; }
    int J(int k) const { return joint[k]; }
    int T(int k) const { return stems.top[k]; }
    int s(int k) const { return stems.start[k]; }
    // Sk stands above Sj: its top is more than two rows higher.
    bool above(int k, int j) const { return T(j) - T(k) > 2; }
    bool aboveEach(int k, std::initializer_list<int> others) const;
    bool aboveAll(int k) const;
    bool level(int k, int j) const { return T(k) - T(j) < 3 && T(j) - T(k) < 3; }
    // Stems k, k+1, k+2 evenly spaced, as in "m"; otherwise the first stands apart.
    bool evenPitch(int k) const { return s(k + 1) - s(k) <= s(k + 2) - s(k + 1) + 2; }
    // The lowest ink two columns before stem k is within the lower half of the box.
    bool lowBefore(int k, int minStart) const {
        return s(k) > minStart && box.bottomClear(s(k) - 2) < box.half();
    }
    bool highBefore(int k) const { return box.bottomClear(s(k) - 2) >= box.half(); }
    // The joint flags against a pattern of '0', '1', '2', 'x' (any) and 'n' (not 0).
    bool joints(const char* pattern) const;
};

// Prepares a reader for four stems and more: exactly n stems, their tops and joint
// flags (a filled joint wider than filledGapLimit refuses the box) and, when asked, the
// right arm. Nothing when the box is refused.
std::optional<StemShape> shapeFor(const StemBox& box, int n, int filledGapLimit, bool wantArm);

}  // namespace qx::stems
