/*
 * Draws tiny pictures of '#' and '.', extracts their connected components through the raster's row
 * table and checks the entries that come back. An entry holds an inclusive box, a pixel count and
 * a pointer into its list's point array, so it must not be used once SEG_FreeComponents has run on
 * that list. Erasing needs an entry together with the raster it came from, while the half turn
 * works on the list alone. The shape tests at the end pass single entries or the bare row table to
 * yes-or-no checks.
 */
#include <gtest/gtest.h>

#include "g2b/component_tests.h"
#include "drawn.h"
#include "g2b/components.h"

using namespace qx;

namespace {

// The caller owns the list and releases it with SEG_FreeComponents. It is null when extraction
// gives no result, and the log then tells a reported error from a silent one.
struct Extracted {
    ComponentList* list;
    std::string log;
};

// The log is what the extraction printed. Google Test allows one stdout capture at a time, so the
// start and the read must stay paired around the call.
Extracted extract(drawn::Raster& raster, int connectivity) {
    testing::internal::CaptureStdout();
    ComponentList* list = SEG_ExtractComponents(raster.table(), raster.width(), raster.height(), connectivity);
    return {list, testing::internal::GetCapturedStdout()};
}

// Bytes of 0 and 1 pass; a leftover 0x80 or 0xFF would show that extraction had not rewritten that
// ink pixel.
bool allInkIsOne(const drawn::Raster& raster) {
    for (const auto& row : raster.bytes)
        for (unsigned char v : row)
            if (v > 1) return false;
    return true;
}

}  // namespace

TEST(Components, TooFewInkPixelsGiveNoList) {
    struct Case {
        drawn::Picture picture;
        int connectivity;
        bool reportsError;
    };
    // The cases fit a room of half the ink pixels, rounded down: three pixels in two components
    // leave room for one and report the error, while one pixel or none gives null without it.
    const Case cases[] = {
        {{"....", ".#..", "...."}, 1, false},  // one pixel: no entry fits
        {{"#...", "...#"}, 1, true},           // two components, room for one
        {{"##..", "...#"}, 1, true},
        {{"#.", ".#"}, 0, true},               // a diagonal pair is two 4-connected components
        {{"....", "...."}, 1, false},
    };
    for (const Case& c : cases) {
        drawn::Raster raster(c.picture, 0xFF);
        const Extracted result = extract(raster, c.connectivity);
        EXPECT_EQ(result.list, nullptr);
        EXPECT_EQ(result.log == "Error : 32\n", c.reportsError) << result.log;
        // Even without a list, the ink bytes have been rewritten to 1 and the picture keeps its
        // shape.
        EXPECT_TRUE(allInkIsOne(raster));
        EXPECT_EQ(raster.picture(), c.picture);
    }
    EXPECT_EQ(SEG_ExtractComponents(nullptr, 4, 4, 1), nullptr);
}

TEST(Components, EntriesComeInRasterOrderWithTheirFirstPixelFirst) {
    drawn::Picture picture = {
        ".....##.",
        "..#...#.",
        ".###....",
        "..#.#..#",
        "....#..#",
    };
    drawn::Raster raster(picture, 0x80);
    const Extracted result = extract(raster, 1);
    ASSERT_NE(result.list, nullptr);
    ComponentList& list = *result.list;
    ASSERT_EQ(list.count(), 3);
    struct Box {
        uint32_t count;
        int x0, x1, y0, y1;
        ComponentPoint first;
    };
    const Box expected[] = {
        {3, 5, 6, 0, 1, {5, 0}},
        {7, 1, 4, 1, 4, {2, 1}},  // the cross and, by its corner, the pair below it
        {2, 7, 7, 3, 4, {7, 3}},
    };
    // The sum of the counts so far is also where the next run starts: offsets 0, 3 and 10, ending
    // at the 12 ink pixels.
    uint32_t total = 0;
    for (int i = 0; i < 3; ++i) {
        const ComponentEntry& e = list.entries[i];
        EXPECT_EQ(e.count, expected[i].count) << i;
        EXPECT_EQ(e.x0, expected[i].x0);
        EXPECT_EQ(e.x1, expected[i].x1);
        EXPECT_EQ(e.y0, expected[i].y0);
        EXPECT_EQ(e.y1, expected[i].y1);
        EXPECT_EQ(e.width, e.x1 - e.x0 + 1);
        EXPECT_EQ(e.points[0].x, expected[i].first.x);
        EXPECT_EQ(e.points[0].y, expected[i].first.y);
        EXPECT_EQ(e.points, list.points.data() + total);  // runs tile the point array
        total += e.count;
    }
    EXPECT_EQ(total, 12u);
    EXPECT_TRUE(allInkIsOne(raster));
    SEG_FreeComponents(result.list);
    SEG_FreeComponents(nullptr);
}

TEST(Components, DiagonalNeighboursJoinOnlyWithEightConnectivity) {
    drawn::Raster raster({"#..", ".#.", "..#"});
    const Extracted result = extract(raster, 1);
    ASSERT_NE(result.list, nullptr);
    EXPECT_EQ(result.list->count(), 1);
    EXPECT_EQ(result.list->entries[0].count, 3u);
    SEG_FreeComponents(result.list);
}

TEST(Components, EraseClearsPixelsOnce) {
    drawn::Raster raster({"##..##", "......"});
    const Extracted result = extract(raster, 1);
    ASSERT_NE(result.list, nullptr);
    ComponentEntry& first = result.list->entries[0];
    // Clears the entry's own pixels, (0, 0) and (1, 0), and sets its removed mark; the repeated
    // call below leaves the picture as it is.
    SEG_EraseComponent(&first, raster.table());
    EXPECT_EQ(first.removed, 1);
    EXPECT_EQ(raster.picture(), (drawn::Picture{"....##", "......"}));
    SEG_EraseComponent(&first, raster.table());
    EXPECT_EQ(raster.picture(), (drawn::Picture{"....##", "......"}));
    SEG_EraseComponent(nullptr, raster.table());
    SEG_FreeComponents(result.list);
}

TEST(Components, HalfTurnMirrorsLiveEntriesOnly) {
    drawn::Raster raster({"##....", "#...##", "......"});
    const Extracted result = extract(raster, 1);
    ASSERT_NE(result.list, nullptr);
    ComponentList& list = *result.list;
    ASSERT_EQ(list.count(), 2);
    // Marked by hand, without touching the raster. Were this entry turned, its x0 of 4 would
    // become 0.
    list.entries[1].removed = 1;
    // In a 6 x 3 image x becomes 5 - x and y becomes 2 - y. The box ends trade places: x 0..1 maps
    // to 5..4 and is stored as 4..5. A second turn brings the start values back.
    SEG_RotateComponents180(&list, 6, 3);
    const ComponentEntry& turned = list.entries[0];
    EXPECT_EQ(turned.x0, 4);
    EXPECT_EQ(turned.x1, 5);
    EXPECT_EQ(turned.y0, 1);
    EXPECT_EQ(turned.y1, 2);
    EXPECT_EQ(turned.points[0].x, 5);  // (0, 0) becomes (5, 2)
    EXPECT_EQ(turned.points[0].y, 2);
    EXPECT_EQ(list.entries[1].x0, 4);  // removed: unchanged
    SEG_RotateComponents180(&list, 6, 3);
    EXPECT_EQ(turned.x0, 0);
    EXPECT_EQ(turned.points[0].x, 0);
    EXPECT_EQ(turned.points[0].y, 0);
    SEG_RotateComponents180(nullptr, 6, 3);
    SEG_FreeComponents(result.list);
}

TEST(ComponentShape, FilledRectangleIsSolidAlongBothAxes) {
    drawn::Picture picture(10, std::string(20, '#'));
    drawn::Raster raster(picture);
    ComponentList* list = SEG_ExtractComponents(raster.table(), 20, 10, 1);
    ASSERT_NE(list, nullptr);
    for (int axis : {0, 1})
        for (int parts : {8, 16}) EXPECT_EQ(IMG_HistThresholdCheck(&list->entries[0], axis, parts), 1);
    SEG_FreeComponents(list);
}

TEST(ComponentShape, RingHasSplitLines) {
    drawn::Picture ring = {
        "..####..",
        ".#....#.",
        "#......#",
        "#......#",
        ".#....#.",
        "..####..",
    };
    drawn::Raster raster(ring);
    ComponentList* list = SEG_ExtractComponents(raster.table(), 8, 6, 1);
    ASSERT_NE(list, nullptr);
    const ComponentEntry& entry = list->entries[0];
    EXPECT_EQ(IMG_HistThresholdCheck(&entry, 1, 8), 0);
    EXPECT_EQ(IMG_HistThresholdCheck(&entry, 0, 8), 0);
    // A parts value below 1 makes every line one part, so two split rows still decide; with one
    // part all six rows would need a gap, and the top and bottom rows have none.
    EXPECT_EQ(IMG_HistThresholdCheck(&entry, 0, 0), 0);
    EXPECT_EQ(IMG_HistThresholdCheck(&entry, 0, 1), 1);
    SEG_FreeComponents(list);
    // Null gives 0, the same answer as a split shape, so 0 alone does not show that an entry was
    // examined.
    EXPECT_EQ(IMG_HistThresholdCheck(nullptr, 0, 8), 0);
}

TEST(ComponentShape, RectBlank) {
    drawn::Raster raster({"....", ".#..", "...."});
    // The arguments are left, top, right and bottom, all inclusive. The first two rectangles run
    // through the ink at (1, 1) and still count as blank: one pixel of thickness settles the
    // answer.
    EXPECT_EQ(IMG_IsRectBlank(1, 0, 1, 2, raster.table()), 1);  // one column wide
    EXPECT_EQ(IMG_IsRectBlank(0, 1, 3, 1, raster.table()), 1);  // one row high
    EXPECT_EQ(IMG_IsRectBlank(0, 0, 2, 2, raster.table()), 0);
    EXPECT_EQ(IMG_IsRectBlank(2, 0, 3, 2, raster.table()), 1);
    EXPECT_EQ(IMG_IsRectBlank(3, 0, 0, 2, raster.table()), 1);  // left past right reads nothing
}
