// The clean-up of a 0/255 area: a one-pixel hole in ink is filled and a lone speck on
// white goes, wherever along the row they lie. The clean-up passes over whole spans of
// eight pixels with nothing to do, so the defects are drawn at every column of a row
// wide enough for several spans, and the rest of the picture must come out as drawn.
#include "g2b/threshold_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned char kInk = 0;
constexpr unsigned char kPaper = 255;
constexpr int kWidth = 40;
constexpr int kHeight = 9;
constexpr int kDefectRow = 4;

struct Area {
    std::vector<unsigned char> bytes;
    std::vector<unsigned char*> rows;
    TMastImage image{};

    explicit Area(unsigned char ground) : bytes(kWidth * kHeight, ground), rows(kHeight) { point(); }
    Area(const Area& other) : bytes(other.bytes), rows(kHeight) { point(); }
    void point() {
        for (int y = 0; y < kHeight; ++y) rows[y] = bytes.data() + y * kWidth;
        image.rows = rows.data();
        image.width = kWidth;
        image.height = kHeight;
    }
    unsigned char& at(int x, int y) { return rows[y][x]; }
    void clean(qx::CleanUp rules) { qx::cleanUpBinary(image, {0, 0, kWidth - 1, kHeight - 1}, rules); }
    // The first pixel that is not the ground, as "x,y", or "" for none.
    std::string firstOtherThan(unsigned char ground) const {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (bytes[y * kWidth + x] != ground) return std::to_string(x) + "," + std::to_string(y);
        return "";
    }
};

// The columns the card rules (two-pixel margin) and the quick rules (one pixel) work on.
constexpr int kFirstCardColumn = 2, kLastCardColumn = kWidth - 3;

TEST(BinaryCleanUp, HoleInInkIsFilledAtEveryColumn) {
    for (int x = kFirstCardColumn; x <= kLastCardColumn; ++x) {
        Area area(kInk);
        area.at(x, kDefectRow) = kPaper;
        area.clean(qx::CleanUp::Card);
        EXPECT_EQ(area.firstOtherThan(kInk), "") << "hole at column " << x;
    }
}

TEST(BinaryCleanUp, SpeckOnPaperGoesAtEveryColumn) {
    for (const qx::CleanUp rules : {qx::CleanUp::Card, qx::CleanUp::Quick}) {
        const int first = rules == qx::CleanUp::Card ? kFirstCardColumn : 1;
        const int last = rules == qx::CleanUp::Card ? kLastCardColumn : kWidth - 2;
        for (int x = first; x <= last; ++x) {
            Area area(kPaper);
            area.at(x, kDefectRow) = kInk;
            area.clean(rules);
            EXPECT_EQ(area.firstOtherThan(kPaper), "") << "speck at column " << x;
        }
    }
}

// Ink from the left edge to column edge, top to bottom, with a notch in its straight
// right side: the notch is filled and the rest stays. The notch opens a row of paper to
// its right, eight pixels or more, with ink above and below only at its first pixel.
TEST(BinaryCleanUp, NotchInAnInkSideIsFilled) {
    for (int edge = kFirstCardColumn + 1; edge <= kLastCardColumn; ++edge) {
        Area expected(kPaper);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x <= edge; ++x) expected.at(x, y) = kInk;
        Area area = expected;
        area.at(edge, kDefectRow) = kPaper;
        area.clean(qx::CleanUp::Card);
        EXPECT_EQ(area.bytes, expected.bytes) << "notch at column " << edge;
    }
}

// A rule one pixel thick loses its first pixel, which has no ink on three sides, then
// the next, and so on: it vanishes, however long, wherever it starts.
TEST(BinaryCleanUp, OnePixelRuleVanishesWhereverItStarts) {
    constexpr int kLength = 17;
    for (const qx::CleanUp rules : {qx::CleanUp::Card, qx::CleanUp::Quick}) {
        for (int start = kFirstCardColumn; start + kLength - 1 <= kLastCardColumn; ++start) {
            Area area(kPaper);
            for (int x = start; x < start + kLength; ++x) area.at(x, kDefectRow) = kInk;
            area.clean(rules);
            EXPECT_EQ(area.firstOtherThan(kPaper), "") << "rule from column " << start;
        }
    }
}

TEST(BinaryCleanUp, NoRulesLeaveTheAreaAlone) {
    Area area(kPaper);
    area.at(10, kDefectRow) = kInk;
    area.clean(qx::CleanUp::None);
    EXPECT_EQ(area.firstOtherThan(kPaper), "10,4");
}

}  // namespace
