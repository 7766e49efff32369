#include "card/card_type.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "card/card_kind.h"
#include "drawn_card.h"
#include "gbk.h"

namespace {

using namespace cardtest;

struct Classified {
    int kind;
    int angle;
    std::string printed;
};

Classified classify(TMastImage& image) {
    ClassifierContext cc;
    testing::internal::CaptureStdout();
    const int kind = qx::IDC_ClassifyCardType(&cc.context, &image);
    std::fflush(stdout);
    return {kind, cc.angle(), testing::internal::GetCapturedStdout()};
}

struct Face {
    const char* name;
    Canvas (*draw)();
    int kind;
    std::u8string message;
};

const Face kFaces[] = {
    {"front", drawnFront, qx::kCardFront, u8"Card Type ：二代身份证正面\n"},
    {"back", drawnBack, qx::kCardBack, u8"Card Type ：二代身份证背面\n"},
    {"temporary", drawnTemporary, qx::kCardTemporary, u8"Card Type ：临时身份证\n"},
};

TEST(CardType, DrawnFacesAreToldApartAndNamed) {
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.name);
        const Canvas drawing = face.draw();
        qx::ImagePtr image = drawing.byteBinary();
        const Classified c = classify(*image);
        EXPECT_EQ(c.kind, face.kind);
        EXPECT_EQ(c.angle, 0);
        EXPECT_EQ(c.printed, qxtest::gbk(face.message));
        EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
    }
}

TEST(CardType, UpsideDownFaceIsTurnedUpright) {
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.name);
        const Canvas drawing = face.draw();
        qx::ImagePtr image = drawing.turned(180).byteBinary();
        const Classified c = classify(*image);
        EXPECT_EQ(c.kind, face.kind);
        EXPECT_EQ(c.angle, 180);
        EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
    }
}

// Lines that run down the picture read as no text; the second look, a quarter turn
// later, finds the card, upright or upside down.
TEST(CardType, CardLyingOnItsSideIsReadAfterAQuarterTurn) {
    for (const Face& face : {kFaces[0], kFaces[1]})
        for (auto [laidBy, undoneBy] : {std::pair{90, 270}, std::pair{270, 90}}) {
            SCOPED_TRACE(std::string(face.name) + " laid by " + std::to_string(laidBy));
            const Canvas drawing = face.draw();
            qx::ImagePtr image = drawing.turned(laidBy).byteBinary();
            const Classified c = classify(*image);
            EXPECT_EQ(c.kind, face.kind);
            EXPECT_EQ(c.angle, undoneBy);
            EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
            EXPECT_TRUE(qx::IMG_IsByteBinary(image.get()));
        }
}

// Gray pictures go through the quick binarisation, packed ones are unpacked first.
TEST(CardType, GrayAndPackedPicturesAreReadAlike) {
    const Canvas front = drawnFront();
    for (bool packed : {false, true}) {
        qx::ImagePtr image = packed ? front.packed() : front.gray();
        const int kind = image->flags;
        EXPECT_EQ(classify(*image).kind, qx::kCardFront) << "kind " << kind;
        EXPECT_EQ(image->flags, kind);
    }
}

// Two code lines of 44 characters under a few lines of text; no message for this kind.
Canvas drawnZoneDocument() {
    Canvas c(1440, 908);
    for (int y : {150, 250, 350}) c.glyphRow(100, y, 10, 36, 40, 45);
    c.glyphRow(60, 700, 44, 24, 40, 30);
    c.glyphRow(60, 770, 44, 24, 40, 30);
    return c;
}

TEST(CardType, ZoneDocumentIsReadSilentlyInEitherOrientation) {
    const Canvas drawing = drawnZoneDocument();
    for (int turn : {0, 180}) {
        qx::ImagePtr image = drawing.turned(turn).byteBinary();
        const Classified c = classify(*image);
        EXPECT_EQ(c.kind, qx::kCardZone);
        EXPECT_EQ(c.angle, turn);
        EXPECT_EQ(c.printed, "");
        EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
    }
}

TEST(CardType, PictureWithoutCharactersIsUnknownAndStaysAsItWas) {
    Canvas drawing(1200, 800);
    drawing.ellipse(600, 400, 300, 200);  // a portrait alone
    qx::ImagePtr image = drawing.byteBinary();
    const Classified c = classify(*image);
    EXPECT_EQ(c.kind, qx::kCardUnknown);
    EXPECT_EQ(c.angle, 0);
    EXPECT_EQ(c.printed, qxtest::gbk(u8"Card Type ：未知类型\n"));
    EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
}

// A few scattered characters form no line either way: the second look is undecided
// too, and the picture is turned back to the orientation it came in.
TEST(CardType, SecondUndecidedLookTurnsThePictureBack) {
    Canvas drawing(1200, 800);
    drawing.glyphRow(200, 200, 3, 40, 44, 200);
    drawing.glyphRow(300, 500, 2, 40, 44, 300);
    qx::ImagePtr image = drawing.byteBinary();
    const Classified c = classify(*image);
    EXPECT_EQ(c.kind, qx::kCardUnknown);
    EXPECT_EQ(c.angle % 360, 0);
    EXPECT_EQ(image->width, 1200);
    EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
    EXPECT_TRUE(qx::IMG_IsByteBinary(image.get()));
}

// A front-like page whose dense number line is the second of three lines and whose
// first line is sparse: the number line cannot be measured against a line two above
// it, and the kind stays unknown without a second look.
TEST(CardType, SparseFirstLineAboveTheNumberLeavesTheKindUnknown) {
    Canvas drawing(1440, 908);
    drawing.glyphRow(100, 150, 6, 40, 40, 50);
    drawing.glyphRow(100, 370, 24, 28, 40, 40);
    drawing.glyphRow(100, 590, 10, 40, 40, 50);
    qx::ImagePtr image = drawing.byteBinary();
    const Classified c = classify(*image);
    EXPECT_EQ(c.kind, qx::kCardUnknown);
    EXPECT_EQ(c.angle, 0);
    EXPECT_TRUE(sameInk(*image, *drawing.byteBinary()));
}

TEST(CardType, WithoutTransformLogOrPictureNothingHappens) {
    const Canvas drawing = drawnFront();
    qx::ImagePtr image = drawing.turned(180).byteBinary();
    EngineContext noLog{};
    EXPECT_EQ(qx::IDC_ClassifyCardType(&noLog, image.get()), 0);
    EXPECT_EQ(qx::IDC_ClassifyCardType(nullptr, image.get()), 0);
    EXPECT_TRUE(sameInk(*image, *drawing.turned(180).byteBinary()));
    ClassifierContext cc;
    cc.log.entries[0] = 90;
    EXPECT_EQ(qx::IDC_ClassifyCardType(&cc.context, nullptr), 0);
    EXPECT_EQ(cc.angle(), 90);
}

TEST(CardType, CountInRectangleByMode) {
    auto entry = [](int x0, int y0, int x1, int y1, uint8_t flag) {
        qx::ComponentEntry e{};
        e.x0 = x0, e.y0 = y0, e.x1 = x1, e.y1 = y1, e.removed = flag;
        return e;
    };
    const qx::ComponentEntry entries[] = {
        entry(10, 10, 20, 20, 0),  // live, inside
        entry(30, 10, 40, 20, 1),  // erased by the segmenter
        entry(50, 10, 60, 20, 2),  // dropped from a line
        entry(10, 10, 61, 20, 0),  // reaches one column past the rectangle
    };
    EXPECT_EQ(qx::IDC_CountCompsInRect(entries, 4, qx::kCountNotErased, 10, 60, 10, 20), 2);
    EXPECT_EQ(qx::IDC_CountCompsInRect(entries, 4, qx::kCountLive, 10, 60, 10, 20), 1);
    EXPECT_EQ(qx::IDC_CountCompsInRect(entries, 4, qx::kCountLive, 10, 61, 10, 20), 2);
    EXPECT_EQ(qx::IDC_CountCompsInRect(entries, 4, 2, 0, 100, 0, 100), 0);
}

}  // namespace
