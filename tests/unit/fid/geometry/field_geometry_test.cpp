// Line geometry of the field correction on recognised-line fixtures: continuing a row,
// joining its pieces, the label cut at a change of spacing, the free label column and
// the region above the identity number.
#include <gtest/gtest.h>

#include <string>

#include "../recognised_lines.h"
#include "fid/field_geometry.h"

using namespace qx;
using fidtest::Card;
using fidtest::charsOf;

namespace {

TEST(OverlapScore, HandWorkedCases) {
    // Height 40 (rows 0..39), 11 rows in common: 1000 x 11 / 40 = 275, below 300.
    EXPECT_EQ(IDC_OverlapScore(0, 39, 0, 28, 67, 0), 0);
    // The same rows 40 pixels apart: v = 1000 x 39 / 40 = 975, t = 1, 975 / 3.
    EXPECT_EQ(IDC_OverlapScore(0, 39, 0, 0, 39, 40), 325);
    // 13 heights apart is too far.
    EXPECT_EQ(IDC_OverlapScore(0, 39, 0, 0, 39, 520), 0);
}

TEST(RowJoin, ThreePiecesInReadingOrder) {
    // The pieces are given out of order; the middle one starts the join.
    Card card({
        {400, 100, 100, 30, "CC", charsOf("CC", 0, 40, 30, 30)},
        {100, 100, 100, 30, "AA", charsOf("AA", 0, 40, 30, 30)},
        {250, 102, 100, 30, "BB", charsOf("BB", 0, 40, 30, 30)},
    });
    FieldEntry* joined = IDC_JoinLineChain(0, 1000, 2, card.context());
    ASSERT_NE(joined, nullptr);
    // Gaps of 50 plus 30/3 = 60 over the joined height 32 give one blank each.
    EXPECT_STREQ(joined->text, "AA BB CC");
    EXPECT_EQ(joined->x, 100);
    EXPECT_EQ(joined->w, 400);
    EXPECT_EQ(joined->line->count, 6);
    EXPECT_EQ(joined->line->records[2].x0, 150);  // the second piece's first character, moved
    IDC_FreeEntry(&joined);
    EXPECT_EQ(joined, nullptr);
}

TEST(RowJoin, LongPiecesNeverOverrunTheText) {
    const std::string piece(400, 'A');
    Card card({{100, 100, 100, 30, piece, charsOf(piece, 0, 1, 1, 30)},
               {250, 100, 100, 30, piece, charsOf(piece, 0, 1, 1, 30)}});
    FieldEntry* joined = IDC_JoinLineChain(0, 1000, 0, card.context());
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(std::string(joined->text).size(), static_cast<size_t>(kEntryTextSize - 1));
    IDC_FreeEntry(&joined);
}

TEST(NextLine, NeverTheLineItself) {
    Card card({{100, 100, 200, 30, "a"}, {100, 100, 200, 30, "b"}, {310, 101, 100, 30, "c"}});
    EXPECT_EQ(IDC_FindNextLine(card.context(), 0), 2);
    EXPECT_EQ(IDC_FindNextLine(card.context(), 2), -1);
    EXPECT_EQ(IDC_FindPrevLine(card.context(), 2), 1);
}

// A line below counts when it lines up with the line (any height), or on an ordinary
// card when it lies clearly below with about the same height; a piece of the row with
// the same height continues it however far to the right it starts.
TEST(Neighbours, BelowAndNextOnAnOrdinaryCard) {
    struct Case {
        const char* what;
        fidtest::Line b;
        int below, belowSimple, next;
    };
    const fidtest::Line a{100, 100, 300, 30, "abcdefghijk"};
    const Case cases[] = {
        {"aligned, half as high", {100, 140, 300, 14, "b"}, 1, 1, -1},
        {"shifted, as high, 70 below", {500, 200, 200, 30, "b"}, 1, -1, -1},
        {"shifted, as high, 10 below", {500, 140, 200, 30, "b"}, -1, -1, -1},
        {"far right on the row, as high", {700, 105, 100, 32, "b"}, -1, -1, 1},
        {"far right on the row, taller", {700, 105, 100, 40, "b"}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Card card({a, c.b});
        EXPECT_EQ(IDC_FindLineBelow(card.context(), 0), c.below) << c.what;
        EXPECT_EQ(IDC_FindLineBelowSimple(card.context(), 0), c.belowSimple) << c.what;
        EXPECT_EQ(IDC_FindNextLine(card.context(), 0), c.next) << c.what;
    }
}

TEST(WideGapTrim, DropsALabelSpacedWiderThanTheValue) {
    // 住 and 址 40 pixels apart, then the address characters 8 apart.
    const std::string text = u8"住址北京市东城区"_gbk;
    std::vector<fidtest::Char> chars;
    int x = 0;
    const int gaps[] = {40, 40, 8, 8, 8, 8, 8, 8};
    for (size_t i = 0; i < text.size(); i += 2) {
        chars.push_back({text.substr(i, 2), x, 0, x + 29, 29});
        x += 30 + gaps[i / 2];
    }
    Card card({{50, 300, 600, 30, text, chars}});
    std::string out = text;
    ASSERT_EQ(IDC_TrimAtWideGap(&card.entry(0), out.data()), 1);
    EXPECT_EQ(std::string(out.c_str()), u8"北京市东城区"_gbk);

    // Evenly spaced characters keep their text.
    Card even({{50, 300, 600, 30, text, charsOf(text, 0, 38, 30, 30)}});
    std::string same = text;
    IDC_TrimAtWideGap(&even.entry(0), same.data());
    EXPECT_EQ(std::string(same.c_str()), text);
}

TEST(LabelColumn, FreeColumnThroughTheLabelsBelow) {
    // Labels at x 100..160, values from x 220 on, on three rows.
    Card card({
        {100, 100, 300, 30, "AB CD", {{"A", 0, 0, 25, 29}, {"B", 35, 0, 60, 29}, {"C", 120, 0, 145, 29}, {"D", 155, 0, 180, 29}}},
        {100, 150, 300, 30, "EF GH", {{"E", 0, 0, 25, 29}, {"F", 35, 0, 60, 29}, {"G", 125, 0, 150, 29}, {"H", 160, 0, 185, 29}}},
    });
    int left = 100;
    int right = 280;
    ASSERT_EQ(IDC_FindGapSlanted(card.context(), left, right, 100, 200, 20, 0, 2), 1);
    EXPECT_EQ(left, 160);
    EXPECT_EQ(right, 220);
    int l2 = 100;
    int r2 = 280;
    EXPECT_EQ(IDC_FindGap(card.context(), l2, r2, 100, 200, 0, 70, 0, 2), 0);
}

TEST(NumberRegion, PlacedFromTheNumberStart) {
    // Digits 32 high (bottom - top = 32): E = 256, so every offset is its multiplier.
    Card card({{300, 400, 540, 33, "110105", charsOf("110105", 0, 20, 16, 33)}});
    card.entry(0).fieldIds[0] = 3;
    card.entry(0).line->records[0].y1 = 32;
    for (int c = 0; c < 6; ++c) card.entry(0).line->records[c].y1 = 32;
    ASSERT_EQ(IDC_EstimateRegion(card.context(), 0), 1);
    // Start "1": right edge 300 + 15, moved by half its width 8: R = 323, T = 400.
    const int16_t* r = card.context()->region;
    EXPECT_EQ(r[0], 323 + 249);
    EXPECT_EQ(r[1], 0);  // 400 - 447 clipped
    EXPECT_EQ(r[2], 856);  // 323 + 556 clipped to the image width
    EXPECT_EQ(r[3], 400 - 65);
    ASSERT_EQ(IDC_EstimateRegion(card.context(), 2), 1);
    EXPECT_EQ(r[0], 323 + 185);
    EXPECT_EQ(r[2], 323 + 492);
}

}  // namespace
