/*
 * Checks what the layout rules of a card kind erase from a binary picture. A test draws a face,
 * may add marks where the layout expects paper, runs the rules in place on a fresh export and
 * compares ink: none where the marks stood, the drawn amount where the text stands. A return of 1
 * means that the kind has rules and the picture was accepted, even when nothing was erased.
 */
#include "card/noise_rules.h"

#include <gtest/gtest.h>

#include "card/card_kind.h"
#include "drawn_card.h"

namespace {

using namespace cardtest;

struct Area {
    int x0, y0, x1, y1;
};

int inkOf(const TMastImage& image, Area a) { return inkIn(image, a.x0, a.y0, a.x1, a.y1); }

// Where the drawn faces hold their text.
constexpr Area kFrontText{100, 125, 800, 583};
constexpr Area kFrontNumber{475, 745, 1254, 792};
constexpr Area kFrontPortrait{930, 160, 1310, 660};
constexpr Area kBackAuthority{340, 640, 1100, 679};
// The second date starts at 850 and ends at 850 + 192 + 28 + 23 = 1093; the digits end at row 745
// + 39 = 784.
constexpr Area kBackValidity{340, 745, 1100, 784};
constexpr Area kBackTitles{100, 70, 1300, 410};
// The portrait reaches left to column 980, so this area holds part of it and the count covers that
// part too.
constexpr Area kTemporaryText{110, 88, 1210, 805};

TEST(NoiseRules, OnlyTheFourKindsWithALayoutHaveRules) {
    const Canvas drawing = drawnFront();
    for (int kind : {int{qx::kCardIdentity}, int{qx::kCardUnknown}, 18}) {
        qx::ImagePtr image = drawing.byteBinary();
        EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), kind), 0);
        EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
    }
    qx::ImagePtr gray = drawing.gray();
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(gray.get(), qx::kCardFront), 0);
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(nullptr, qx::kCardFront), 0);
}

TEST(NoiseRules, FrontLosesWhatLiesBelowBesideAndBetweenItsLines) {
    Canvas c = drawnFront();
    c.glyph(300, 840, 30, 30);                 // below the number line
    // Solid 6 x 6 squares in rows 520 to 525; the address lines end at row 510 and start again at
    // 538.
    c.glyphRow(300, 520, 3, 6, 6, 12);         // specks between the two address lines
    qx::ImagePtr image = c.byteBinary();
    const qx::ImagePtr drawn = drawnFront().byteBinary();
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), qx::kCardFront), 1);
    EXPECT_EQ(inkIn(*image, 300, 840, 329, 869), 0);
    EXPECT_EQ(inkIn(*image, 300, 520, 335, 525), 0);
    EXPECT_EQ(inkOf(*image, kFrontPortrait), 0);
    // The specks lie inside this area, so equal counts need them gone and the characters whole.
    EXPECT_EQ(inkOf(*image, kFrontText), inkOf(*drawn, kFrontText));
    EXPECT_EQ(inkOf(*image, kFrontNumber), inkOf(*drawn, kFrontNumber));
}

// Upside down, the number line lies near the top, in rows 115 to 162. The rules then erase
// nothing, not even the portrait.
TEST(NoiseRules, FrontUpsideDownIsLeftAsItIs) {
    const Canvas drawing = drawnFront().turned(180);
    qx::ImagePtr image = drawing.byteBinary();
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), qx::kCardFront), 1);
    EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
}

// The dash between the dates survives: the validity line loses only the four dots of 36 pixels,
// 144 in all.
TEST(NoiseRules, BackKeepsOnlyItsTwoLines) {
    const qx::ImagePtr drawn = drawnBack().byteBinary();
    qx::ImagePtr image = drawnBack().byteBinary();
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), qx::kCardBack), 1);
    EXPECT_EQ(inkOf(*image, kBackTitles), 0);
    EXPECT_EQ(inkOf(*image, kBackAuthority), inkOf(*drawn, kBackAuthority));
    // The four dots between the dates go too: low marks with nothing above or below.
    EXPECT_EQ(inkOf(*image, kBackValidity), inkOf(*drawn, kBackValidity) - 4 * 6 * 6);
}

// The authority line is absent, so the back's pair of lines cannot be found and even the emblem
// stays.
TEST(NoiseRules, BackWithOneLineIsLeftAsItIs) {
    Canvas c(1440, 908);
    c.ring(100, 70, 350, 320, 30);
    c.glyphRow(340, 745, 20, 30, 40, 40);
    qx::ImagePtr image = c.byteBinary();
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), qx::kCardBack), 1);
    EXPECT_TRUE(sameInk(*image, *c.byteBinary()));
}

TEST(NoiseRules, TemporaryCardLosesMarksAroundItsNumberLine) {
    Canvas c = drawnTemporary();
    c.glyph(300, 850, 30, 30);      // below the number
    // This mark also lies inside kTemporaryText, so the last count would be too high if it stayed.
    c.glyph(1150, 700, 30, 30);     // above its right end
    c.fill(1250, 780, 1269, 787);   // a low dash right of it
    qx::ImagePtr image = c.byteBinary();
    const qx::ImagePtr drawn = drawnTemporary().byteBinary();
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), qx::kCardTemporary), 1);
    EXPECT_EQ(inkIn(*image, 300, 850, 329, 879), 0);
    EXPECT_EQ(inkIn(*image, 1150, 700, 1179, 729), 0);
    EXPECT_EQ(inkIn(*image, 1250, 780, 1269, 787), 0);
    EXPECT_EQ(inkOf(*image, kTemporaryText), inkOf(*drawn, kTemporaryText));
}

TEST(NoiseRules, ZoneDocumentKeepsOnlyItsCodeLines) {
    Canvas c(1440, 908);
    for (int y : {150, 250, 350}) c.glyphRow(100, y, 8, 36, 40, 45);
    c.fill(60, 600, 1300, 603);  // a rule across the page
    c.glyphRow(60, 700, 44, 24, 40, 30);
    c.glyphRow(60, 770, 44, 24, 40, 30);
    qx::ImagePtr image = c.byteBinary();
    const Area codeLines{60, 700, 1374, 809};
    // Counted before the call, because the rules erase in this same image.
    const int drawnCode = inkOf(*image, codeLines);
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), qx::kCardZone), 1);
    // Rows 0 to 699 hold the three text lines and the rule; the first code line starts right
    // below.
    EXPECT_EQ(inkIn(*image, 0, 0, 1439, 699), 0);
    EXPECT_EQ(inkOf(*image, codeLines), drawnCode);
}

TEST(NoiseRules, ZoneRulesNeedALine) {
    Canvas c(1200, 800);
    // Gaps of 160 and 260 pixels between 40-pixel characters keep these rows from passing as
    // lines.
    c.glyphRow(200, 200, 3, 40, 44, 200);
    c.glyphRow(300, 500, 2, 40, 44, 300);
    qx::ImagePtr image = c.byteBinary();
    EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), qx::kCardZone), 1);
    EXPECT_TRUE(sameInk(*image, *c.byteBinary()));
}

// Text and specks on the picture's edges: every strip looked at past them is cut at the
// border, and the rules still find the lines.
TEST(NoiseRules, FacesTouchingTheBorderAreJudgedInsideThePicture) {
    Canvas front(1440, 908);
    front.glyphRow(0, 0, 8, 46, 46, 56);
    for (int y : {200, 300, 400}) front.glyphRow(0, y, 10, 44, 46, 50);
    // The number line covers rows 860 to 907 and so touches the last row of the picture.
    front.glyphRow(500, 860, 18, 32, 48, 44);
    for (auto [x, y] : {std::pair{700, 0}, std::pair{300, 902}, std::pair{1434, 500}}) front.fill(x, y, x + 5, y + 5);
    Canvas back(1440, 908);
    back.glyphRow(0, 760, 12, 40, 40, 47);
    back.glyphRow(0, 868, 20, 24, 40, 28);
    back.fill(700, 902, 705, 907);
    back.fill(1434, 800, 1439, 805);
    const struct {
        const Canvas& drawing;
        int kind;
        // The area leaves out the specks, which the rules may erase, so its ink has to stay the
        // same.
        Area kept;
    } cases[] = {{front, qx::kCardFront, {500, 860, 1439, 907}},
                 {back, qx::kCardBack, {0, 760, 600, 907}},
                 {front, qx::kCardTemporary, {500, 860, 1439, 907}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        qx::ImagePtr image = c.drawing.byteBinary();
        const int drawn = inkOf(*image, c.kept);
        EXPECT_EQ(qx::IMG_RemoveNoiseByCardKind(image.get(), c.kind), 1);
        EXPECT_EQ(inkOf(*image, c.kept), drawn);
    }
}

}  // namespace
