// The front-side field template and the grouping of character boxes.
#include "card/front_template.h"

#include <gtest/gtest.h>

#include "card/region_cut.h"
#include "images.h"

using namespace qx;
using namespace imagingtest;

namespace {

ComponentEntry box(int x0, int y0, int x1, int y1) {
    ComponentEntry e{};
    e.x0 = static_cast<uint16_t>(x0), e.y0 = static_cast<uint16_t>(y0);
    e.x1 = static_cast<uint16_t>(x1), e.y1 = static_cast<uint16_t>(y1);
    e.width = static_cast<uint16_t>(x1 - x0 + 1), e.height = static_cast<uint16_t>(y1 - y0 + 1);
    e.count = 1;
    return e;
}

TEST(FrontTemplate, BoxesFromAnchorAndScale) {
    FrontTemplate t{};
    ASSERT_EQ(IDC_FrontFieldTemplate(&t, packCorner(2000, 1000), 1000), 1);
    // Box 6 adds its right and bottom factors: (2000 - 1044, 1000 - 90, 2000 + 38, 1000 + 23).
    EXPECT_EQ(t.boxes[6].x0, 956);
    EXPECT_EQ(t.boxes[6].y0, 910);
    EXPECT_EQ(t.boxes[6].x1, 2038);
    EXPECT_EQ(t.boxes[6].y1, 1023);
    // Box 2 at scale 500: 2000 - 672, 1000 - 304 (304.5 truncated), 2000 - 325, 1000 - 254.
    ASSERT_EQ(IDC_FrontFieldTemplate(&t, packCorner(2000, 1000), 500), 1);
    EXPECT_EQ(t.boxes[2].x0, 1328);
    EXPECT_EQ(t.boxes[2].y0, 696);
    EXPECT_EQ(t.boxes[2].x1, 1675);
    EXPECT_EQ(t.boxes[2].y1, 746);
    EXPECT_EQ(IDC_FrontFieldTemplate(nullptr, 0, 1000), 0);
}

TEST(FrontTemplate, ComponentInsideAcrossOrOutside) {
    FrontTemplate t{};
    IDC_FrontFieldTemplate(&t, packCorner(2000, 1000), 1000);
    // Box 2 is (656, 391) to (1350, 491).
    const ComponentEntry inside = box(700, 400, 760, 480);
    const ComponentEntry across = box(1300, 400, 1400, 480);
    const ComponentEntry outside = box(10, 10, 40, 40);
    EXPECT_EQ(IDC_RectInTemplate(&inside, &t), kInsideTemplateBox);
    EXPECT_EQ(IDC_RectInTemplate(&across, &t), kAcrossTemplateBox);
    EXPECT_EQ(IDC_RectInTemplate(&outside, &t), kOutsideTemplate);
    EXPECT_EQ(IDC_RectInTemplate(nullptr, &t), -1);
}

TEST(FrontTemplate, RowsMarkedAsDottedLines) {
    FrontTemplate t{};
    IDC_FrontFieldTemplate(&t, packCorner(100, 100), 50);
    // Box 0 at scale 50: x 33..52, y 53..61 (100 - 47, 100 - 39).
    ImagePtr image = filled(120, 120, 2, 0);
    ASSERT_EQ(IDC_MarkTemplateRows(&t, image.get()), 1);
    EXPECT_EQ(image->rows[53][33], 1);
    EXPECT_EQ(image->rows[53][34], 0);
    EXPECT_EQ(image->rows[53][36], 1);
    EXPECT_EQ(image->rows[61][51], 1);  // 33 + 6 * 3, the last dot before x1 = 52
    EXPECT_EQ(image->rows[57][33], 0);  // inside the box nothing is drawn

    // Box 0 now runs from x = -17 to 2: the dots keep their spacing from -17.
    IDC_FrontFieldTemplate(&t, packCorner(50, 100), 50);
    ImagePtr clipped = filled(120, 120, 2, 0);
    ASSERT_EQ(IDC_MarkTemplateRows(&t, clipped.get()), 1);
    EXPECT_EQ(clipped->rows[53][0], 0);
    EXPECT_EQ(clipped->rows[53][1], 1);
    EXPECT_EQ(clipped->rows[53][2], 0);
}

TEST(FrontTemplate, GroupsOfSimilarCharacters) {
    ComponentList list;
    for (int i = 0; i < 5; ++i) list.entries.push_back(box(100 + 40 * i, 50, 129 + 40 * i, 81));  // 30 x 32
    for (int i = 0; i < 3; ++i) list.entries.push_back(box(100 + 70 * i, 200, 159 + 70 * i, 259));  // 60 x 60
    list.entries.push_back(box(10, 10, 15, 15));      // a speck
    list.entries.push_back(box(10, 300, 209, 330));   // a rule
    CharSize size{};
    ASSERT_EQ(IDC_GroupCharBoxes(&list, &size), 1);
    EXPECT_EQ(size.groupCount, 2);
    EXPECT_EQ(size.groupWidth, 30);
    EXPECT_EQ(size.groupHeight, 32);
    EXPECT_EQ(size.smallestWidth, 30);
    EXPECT_EQ(size.topGroup.values[1], 50);
    EXPECT_EQ(size.bottomGroup.values[3], 259);
    EXPECT_EQ(size.rightGroup.values[2], 299);  // the last 60-pixel box ends at 159 + 140
    BoxPair copy{};
    EXPECT_EQ(UTL_CopyBoxPair(&copy, &size.groups[0]), 1);
    EXPECT_EQ(copy.values, size.groups[0].values);
    EXPECT_EQ(UTL_CopyBoxPair(nullptr, &copy), 0);
}

}  // namespace
