/*
 * Runs the edge primitives on small drawn pictures whose results can be worked out by hand.
 * Pictures come either as a `Buffer`, which serves calls wanting contiguous bytes as well as calls
 * wanting a row table, or as image records from the `cardtest` helpers. The early tests pin exact
 * integer results of smoothing, gray conversion and gradients; the later ones follow edges into
 * segments and blobs, with a pixel or two of tolerance where the detectors place them. A
 * horizontal step is expected on the last dark row, one above the row where the light begins.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "card/edge_primitives.h"
#include "drawn_card.h"

using namespace qx;

namespace {

// A contiguous raster whose rows are handed out as a row table.
struct Buffer {
    int width, height;
    std::vector<unsigned char> bytes;
    // Points into `bytes`, so it holds only while that storage stays put. Returning a Buffer by
    // value moves the vectors at worst and keeps the storage; a copy's rows would still point into
    // the source's bytes.
    std::vector<unsigned char*> rows;
    Buffer(int w, int h, unsigned char level) : width(w), height(h), bytes(static_cast<size_t>(w) * h, level) {
        for (int y = 0; y < h; ++y) rows.push_back(bytes.data() + static_cast<size_t>(y) * w);
    }
    unsigned char& at(int x, int y) { return bytes[static_cast<size_t>(y) * width + x]; }
};

// Dark above row `edge`, light from it down.
Buffer stepEdge(int width, int height, int edge) {
    Buffer b(width, height, 50);
    for (int y = edge; y < height; ++y)
        for (int x = 0; x < width; ++x) b.at(x, y) = 200;
    return b;
}

}  // namespace

TEST(Gausifilter, ShrinksByTheRateAndSmoothsWithTheKernel) {
    Buffer source(100, 80, 90);
    // One byte more than the 50 x 40 output, set to 7 as a guard against writing too far.
    std::vector<unsigned char> out(50 * 40 + 1, 7);
    ASSERT_EQ(gausifilter(source.rows.data(), out.data(), 100, 80, 1, 2), 1);
    EXPECT_EQ(out[50 * 40 - 1], 90);
    EXPECT_EQ(out[50 * 40], 7);  // nothing written past 50 x 40

    // One pixel of 273 spreads as the kernel's weights; the outer frame is sampled only.
    Buffer dot(10, 10, 0);
    dot.at(4, 4) = 255;
    std::vector<unsigned char> same(100, 0);
    ASSERT_EQ(gausifilter(dot.rows.data(), same.data(), 10, 10, 1, 1), 1);
    // The division truncates: the weights 41, 26 and 7 give 38, 24 and 6.
    EXPECT_EQ(same[4 * 10 + 4], 41 * 255 / 273);
    EXPECT_EQ(same[4 * 10 + 3], 26 * 255 / 273);
    EXPECT_EQ(same[4 * 10 + 2], 7 * 255 / 273);
    // A rate with a zero numerator is refused with 0.
    EXPECT_EQ(gausifilter(dot.rows.data(), same.data(), 10, 10, 0, 2), 0);

    // Enlarged, inner output pixels sample next to the source's edge, where the window
    // repeats the edge column: a bright left column weighs 17 + 66 at source column 1,
    // 17 at column 2.
    Buffer column(10, 10, 0);
    for (int y = 0; y < 10; ++y) column.at(0, y) = 255;
    std::vector<unsigned char> twice(20 * 20, 0);
    ASSERT_EQ(gausifilter(column.rows.data(), twice.data(), 10, 10, 2, 1), 1);
    // Output columns 2 and 3 both halve to source column 1, hence the same 77. Column 4 maps to
    // source column 2 and gives 15; column 8 maps to column 4, whose window starts at column 2 and
    // misses the bright one.
    EXPECT_EQ(twice[10 * 20 + 2], (17 + 66) * 255 / 273);
    EXPECT_EQ(twice[10 * 20 + 3], (17 + 66) * 255 / 273);
    EXPECT_EQ(twice[10 * 20 + 4], 17 * 255 / 273);
    EXPECT_EQ(twice[10 * 20 + 8], 0);
}

TEST(Smooth3x3, WeightsAndFrame) {
    for (int frame : {0, 1}) {
        ImagePtr image = cardtest::grayImage(5, 5, 100);
        // The weights sum to 131, so a pixel 131 above its surroundings raises each result by
        // exactly the weight it has there: 27 at the centre, 16 beside it, with no rounding.
        image->rows[2][2] = 231;  // 100 + 131
        IMG_Smooth3x3(image.get(), frame);
        EXPECT_EQ(image->rows[2][2], 127);  // (27 * 231 + 104 * 100) / 131
        EXPECT_EQ(image->rows[1][2], 116);  // (16 * 231 + 115 * 100) / 131
        // With `frame` 0 the outer pixels turn white; with 1 they keep their level.
        EXPECT_EQ(image->rows[0][0], frame ? 100 : 255);
    }
    ImagePtr colour = cardtest::colourImage(5, 5, 10, 20, 30);
    IMG_Smooth3x3(colour.get(), 1);
    EXPECT_EQ(colour->rows[2][6], 10);  // not gray: left alone
}

TEST(ColorToGrayCopy, WeighsTheChannelsIntoANewImage) {
    ImagePtr colour = cardtest::colourImage(3, 2, 100, 50, 200);
    ImagePtr gray(IMG_ColorToGrayCopy(colour.get()));
    ASSERT_TRUE(gray);
    EXPECT_TRUE(IMG_IsGray(gray.get()));
    // The weights sum to 1000 but the shift divides by 1024, so grays come out slightly dark:
    // 116650 >> 10 is 113, where a division by 1000 would give 116.
    EXPECT_EQ(gray->rows[1][2], (334 * 100 + 333 * 250) >> 10);
    // An image that is already gray yields no copy, so callers must handle null here.
    EXPECT_EQ(IMG_ColorToGrayCopy(gray.get()), nullptr);
}

TEST(GradientOrder, ReusedFieldForgetsTheEarlierPicture) {
    // Across the step between rows 9 and 10 the cross gradient is gx = 0, gy = 300: a
    // direction of 270. A flat picture afterwards has no direction anywhere.
    Buffer step = stepEdge(20, 20, 10), flat(20, 20, 50);
    ImagePtr stepImage = cardtest::grayImage(20, 20, 50);
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 20; ++x) stepImage->rows[y][x] = 200;
    ImagePtr flatImage = cardtest::grayImage(20, 20, 50);
    GradientField field;
    // The only reset: every later pass has to overwrite what the pass before it left in the maps.
    ASSERT_TRUE(field.reset(20, 20));
    auto noDirectionLeft = [&] {
        for (int i = 0; i < 20 * 20; ++i)
            if (field.direction[i] != kNoDirection || field.magnitude[i] != 0) return false;
        return true;
    };
    EDG_GradientOrder(step.bytes.data(), 20, 20, field);
    EXPECT_EQ(field.direction[field.at(5, 9)], 270);
    EDG_GradientOrder(flat.bytes.data(), 20, 20, field);
    EXPECT_TRUE(noDirectionLeft());
    EDG_GradientOrderImage(*stepImage, field);
    EXPECT_EQ(field.direction[field.at(5, 9)], 270);
    EDG_GradientOrderImage(*flatImage, field);
    EXPECT_TRUE(noDirectionLeft());
}

TEST(CollectEdgeRuns, FlatImageHasNoSegmentsAndAnEmptyEdgeBox) {
    Buffer flat(120, 90, 128);
    SegmentList segments;
    Rect16 box{};
    ASSERT_EQ(GEO_CollectEdgeRuns(flat.bytes.data(), 120, 90, segments, box), 1);
    EXPECT_EQ(segments.count, 0);
    // Finding no edge still counts as success. The box then comes back inverted, left 120 beyond
    // right 0, which tells it from a real one.
    EXPECT_EQ(box.left, 120);
    EXPECT_EQ(box.top, 90);
    EXPECT_EQ(box.right, 0);
}

TEST(CollectEdgeRuns, StepEdgeGivesOneSegmentAlongIt) {
    Buffer step = stepEdge(300, 200, 100);
    SegmentList segments;
    Rect16 box{};
    ASSERT_EQ(GEO_CollectEdgeRuns(step.bytes.data(), 300, 200, segments, box), 1);
    ASSERT_EQ(segments.count, 1);
    const Segment& s = segments[0];
    // The absolute value leaves open which end of the segment comes first.
    EXPECT_GT(std::abs(s.x1 - s.x0), 280);
    EXPECT_NEAR(s.y0, 99, 1);
    EXPECT_NEAR(s.y1, 99, 1);
    EXPECT_LE(box.left, 2);
    EXPECT_NEAR(box.top, 99, 1);
}

TEST(RegionToSegmentFine, CompactSquareIsNoLine) {
    std::vector<GeoPoint> square, bar;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) square.push_back({40 + x, 40 + y});
    for (int x = 0; x < 60; ++x) bar.push_back({20 + x, 30});
    // One byte per pixel of a picture 100 wide, large enough for every point of both regions; the
    // width is passed along to index it.
    std::vector<uint8_t> scratch(100 * 100, 0);
    Segment s{};
    EXPECT_EQ(EDG_RegionToSegmentFine(scratch, 100, square, s), 0);
    ASSERT_EQ(EDG_RegionToSegmentFine(scratch, 100, bar, s), 1);
    EXPECT_EQ(s.x0, 20);
    // Ends are inclusive: 60 pixels from 20 end at 79.
    EXPECT_EQ(s.x1, 79);
    EXPECT_EQ(s.y0, 30);
    ASSERT_EQ(EDG_RegionToSegment(bar, s), 1);
    EXPECT_EQ(s.x1, 79);
}

TEST(DetectSegmentsAndBlobs, ABusyBlockIsABlobAndKeepsNoSegmentsInside) {
    // A checkerboard of 4-pixel cells, edges in about seven pixels of sixteen, clear of
    // the picture's left part (a blob reaching from there across is taken for no portrait).
    Buffer page = stepEdge(300, 300, 260);
    for (int y = 80; y < 170; ++y)
        for (int x = 200; x < 280; ++x) page.at(x, y) = ((x / 4 + y / 4) % 2) ? 220 : 40;
    ImagePtr edges = cardtest::grayImage(300, 300, 0);
    SegmentList segments;
    BlobList blobs;
    ASSERT_EQ(EDG_DetectSegmentsAndBlobs(page.bytes.data(), 300, 300, segments, edges->rows, blobs), 1);
    ASSERT_EQ(blobs.count, 1);
    EXPECT_NEAR(blobs[0].left, 200, 2);
    EXPECT_NEAR(blobs[0].bottom, 169, 2);
    const Rect16 grown{static_cast<int16_t>(blobs[0].left - 5), static_cast<int16_t>(blobs[0].top - 5),
                       static_cast<int16_t>(blobs[0].right + 5), static_cast<int16_t>(blobs[0].bottom + 5)};
    bool stepFound = false;
    for (const Segment& s : segments) {
        // A segment may cross the grown box or end in it; only one with both ends inside is wrong.
        EXPECT_FALSE(GEO_PointInRect(grown, s.x0, s.y0) && GEO_PointInRect(grown, s.x1, s.y1));
        // Accumulated over the loop because the position of the step's segment in the list is not
        // fixed.
        stepFound |= std::abs(s.y0 - 259) <= 1 && std::abs(s.x1 - s.x0) > 250;
    }
    EXPECT_TRUE(stepFound);
    // The long step segment erased its edge; the blob's edges stay in the map.
    EXPECT_EQ(edges->rows[259][150], 0);
    int blobEdges = 0;
    for (int y = 90; y < 160; ++y)
        for (int x = 210; x < 270; ++x) blobEdges += edges->rows[y][x] == 255;
    // Seven sixteenths of these 4200 pixels would be about 1840; asking for more than 1050 leaves
    // room for thinner edges.
    EXPECT_GT(blobEdges, 60 * 70 / 4);
}

TEST(DetectSegmentsImage, FindsTheEdgeAndClearsItInTheMask) {
    ImagePtr image = cardtest::grayImage(200, 150, 60);
    for (int y = 70; y < 150; ++y)
        for (int x = 0; x < 200; ++x) image->rows[y][x] = 210;
    ImagePtr mask = cardtest::grayImage(200, 150, 0);
    SegmentList segments;
    segments.add({1, 2, 3, 4});  // appended to, not replaced
    ASSERT_EQ(EDG_DetectSegmentsImage(image.get(), segments, mask.get()), 1);
    ASSERT_EQ(segments.count, 2);
    EXPECT_NEAR(segments[1].y0, 69, 1);
    // Without an absolute value this also requires the segment to run from left to right.
    EXPECT_GT(segments[1].x1 - segments[1].x0, 150);
    EXPECT_EQ(mask->rows[69][100], 0);
}
