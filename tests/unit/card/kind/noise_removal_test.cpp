#include "card/noise_removal.h"

#include <gtest/gtest.h>

#include "card/card_kind.h"
#include "card/char_size.h"
#include "card/card_raster.h"
#include "drawn_card.h"
#include "image/kind_convert.h"

namespace {

using namespace cardtest;

// Four lines of 26 x 30 characters in the upper left of a 1000 x 700 card; the last
// line is the shortest, so no kind finds its layout and only the filters act.
Canvas textPage() {
    Canvas c(1000, 700);
    for (int y : {100, 160, 220}) c.glyphRow(60, y, 12, 26, 30, 34, 3);
    c.glyphRow(60, 280, 8, 26, 30, 34, 3);
    return c;
}

constexpr int kTextRight = 60 + 11 * 34 + 25;
int textInk(const TMastImage& image) { return inkIn(image, 0, 0, kTextRight, 309); }

// A ring a little larger than a character, alone in the lower right quarter.
Canvas textWithCornerRing() {
    Canvas c = textPage();
    c.ring(700, 450, 733, 483, 3);
    return c;
}

int ringInk(const TMastImage& image) { return inkIn(image, 700, 450, 733, 483); }

TEST(NoiseRemoval, CornerBlobsGoOnlyForFrontAndTemporaryCard) {
    const Canvas drawing = textWithCornerRing();
    const int drawnText = textInk(*drawing.byteBinary());
    const struct {
        int kind;
        bool ringStays;
    } cases[] = {{qx::kCardIdentity, true}, {qx::kCardFront, false}, {qx::kCardBack, true}, {qx::kCardTemporary, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        qx::ImagePtr image = drawing.byteBinary();
        EXPECT_EQ(qx::IMG_RemoveNoise(image.get(), c.kind), 1);
        EXPECT_EQ(ringInk(*image) > 0, c.ringStays);
        EXPECT_EQ(textInk(*image), drawnText);
    }
}

TEST(NoiseRemoval, PackedImageIsCleanedAndPackedAgain) {
    const Canvas drawing = textWithCornerRing();
    qx::ImagePtr image = drawing.packed();
    EXPECT_EQ(qx::IMG_RemoveNoise(image.get(), qx::kCardFront), 1);
    EXPECT_TRUE(qx::IMG_IsPacked(image.get()));
    EXPECT_EQ(ringInk(*image), 0);
    EXPECT_EQ(textInk(*image), textInk(*drawing.packed()));
}

TEST(NoiseRemoval, ImagesThatAreNotBinaryAreLeftAlone) {
    const Canvas drawing = textWithCornerRing();
    qx::ImagePtr gray = drawing.gray();
    EXPECT_EQ(qx::IMG_RemoveNoise(gray.get(), qx::kCardFront), 0);
    EXPECT_TRUE(qx::IMG_IsGray(gray.get()));
    EXPECT_EQ(gray->rows[450][700], 40);  // the ring's corner
    EXPECT_EQ(qx::IMG_RemoveNoise(nullptr, qx::kCardFront), 0);
    EXPECT_EQ(qx::IMG_RemoveSpecksAndBlobs(gray.get()), 0);
}

TEST(NoiseRemoval, RowsOfFourDotsAndLargeBlobsGo) {
    Canvas c = textPage();
    c.glyphRow(500, 200, 3, 6, 6, 20);      // three dots stay
    c.glyphRow(500, 400, 5, 6, 6, 20);      // five dots go
    c.fill(650, 450, 949, 649);             // larger than a fifteenth of the card
    qx::ImagePtr image = c.byteBinary();
    EXPECT_EQ(qx::IMG_RemoveSpecksAndBlobs(image.get()), 1);
    EXPECT_EQ(inkIn(*image, 500, 200, 560, 205), 3 * 36);
    EXPECT_EQ(inkIn(*image, 500, 400, 600, 405), 0);
    EXPECT_EQ(inkIn(*image, 650, 450, 949, 649), 0);
    EXPECT_EQ(textInk(*image), textInk(*textPage().byteBinary()));
}

TEST(NoiseRemoval, MarksOutOfCharacterSizeGo) {
    Canvas c = textPage();
    c.fill(600, 100, 603, 219);   // a rule standing up
    c.fill(100, 400, 399, 403);   // a rule lying down
    c.fill(700, 300, 701, 301);   // a speck
    c.ring(600, 450, 719, 529, 3);  // a frame far larger than a character
    qx::ImagePtr image = c.byteBinary();
    EXPECT_EQ(qx::IDC_RemoveByCharSize(image.get()), 1);
    EXPECT_EQ(inkIn(*image, 0, 400, 999, 699), 0);
    EXPECT_EQ(textInk(*image), textInk(*textPage().byteBinary()));
}

TEST(NoiseRemoval, TextAreaKeepsTextAndDropsMarksAndBlocks) {
    Canvas c = textPage();
    c.fill(900, 600, 909, 649);  // a stroke far below and right of the text
    c.fill(400, 280, 431, 311);  // a filled square beside the last line
    qx::ImagePtr image = c.byteBinary();
    EXPECT_EQ(qx::IMG_CleanByTextArea(image.get()), 1);
    EXPECT_EQ(inkIn(*image, 900, 600, 909, 649), 0);
    EXPECT_EQ(inkIn(*image, 400, 280, 431, 311), 0);
    EXPECT_EQ(textInk(*image), textInk(*textPage().byteBinary()));
}

// Specks on every edge of the card: the strips looked at beside, above and below them
// reach past the picture and are cut at its border.
TEST(NoiseRemoval, MarksOnTheBorderAreJudgedInsideThePicture) {
    Canvas c = textWithCornerRing();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{994, 0}, std::pair{0, 694}, std::pair{994, 694}, std::pair{500, 0},
                        std::pair{0, 350}})
        c.fill(x, y, x + 5, y + 5);
    c.glyph(974, 300, 26, 30, 3);
    c.glyph(460, 670, 26, 30, 3);
    for (int kind : {qx::kCardIdentity, qx::kCardFront, qx::kCardBack, qx::kCardTemporary, qx::kCardZone}) {
        SCOPED_TRACE(kind);
        qx::ImagePtr image = c.byteBinary();
        EXPECT_EQ(qx::IMG_RemoveNoise(image.get(), kind), 1);
    }
}

// Sixty body characters of 24 and an identity number of eighteen 24 x 40 digits. The
// five-bin windows find a plateau over a single size and end on its last centre, two
// above it (26); the number line's height replaces that, being more than a third
// larger, while its pitch of 29 stays within the width peak's tolerance.
TEST(CharSize, NumberLineSetsTheHeightWhenItIsClearlyTaller) {
    for (bool withNumber : {false, true}) {
        SCOPED_TRACE(withNumber);
        Canvas c(1000, 700);
        for (int y : {100, 150, 200}) c.glyphRow(100, y, 20, 24, 24, 30, 3);
        if (withNumber) c.glyphRow(100, 500, 18, 24, 40, 30, 3);
        qx::ImagePtr image = c.byteBinary();
        qx::ComponentsPtr list = qx::componentsOf(qx::InkRaster::of(*image));
        qx::CharSize size{};
        ASSERT_EQ(qx::IDC_EstimateCharSize(image.get(), list.get(), &size), 1);
        EXPECT_EQ(size.height, withNumber ? 40 : 26);
        EXPECT_EQ(size.width, 26);
    }
    qx::CharSize size{};
    EXPECT_EQ(qx::IDC_EstimateCharSize(nullptr, nullptr, &size), 0);
}

}  // namespace
