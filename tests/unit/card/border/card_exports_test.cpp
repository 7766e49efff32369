/*
 * Calls the exported card functions with null arguments, which must give 0, and with a drawn card,
 * to see that results reach the caller. The value 15 has four bits set, one for each side found.
 */
#include <gtest/gtest.h>

#include "drawn_card.h"
#include "qxbcr.h"

TEST(CardExports, CheckTheirArgumentsAndPassResultsOn) {
    qx::ImagePtr image = cardtest::grayImage(900, 700, 50);
    cardtest::fillQuad(*image, {{{150, 120}, {750, 120}, {150, 560}, {750, 560}}}, 210);
    const QX_Rect expected{150, 120, 750, 560};
    EXPECT_EQ(QX_GetBandCardBorder(image.get(), &expected), 15);
    EXPECT_EQ(QX_GetBandCardBorder(image.get(), nullptr), 0);
    EXPECT_EQ(QX_GetBandCardBorder(nullptr, &expected), 0);
    EXPECT_EQ(QX_CheckCardEdgeLine(nullptr, image.get(), expected, 0, 3), 0);

    EXPECT_EQ(QX_GetFileBorder(image.get(), nullptr), 0);
    EXPECT_EQ(QX_GetPerspectiveImg(image.get(), nullptr), 0);
    // The straightened image replaces the old one in the same record. Its size spans the outermost
    // corners: 750 - 150 + 1 = 601 columns and 561 - 120 + 1 = 442 rows.
    const QX_Corners nearlyUpright{150, 120, 750, 122, 151, 560, 750, 561};
    ASSERT_EQ(QX_GetPerspectiveImg(image.get(), &nearlyUpright), 1);
    EXPECT_EQ(image->width, 601);
    EXPECT_EQ(image->height, 442);
    EXPECT_EQ(image->rows[200][300], 210);
}
