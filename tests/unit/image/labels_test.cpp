/*
 * Runs the labelling functions on small pictures drawn as text and compares the result as text.
 * LabelFixture turns a picture into a BinImage and back, so a case reads as picture in, call,
 * picture out. Labelling numbers the connected ink in place, and the box, erase, halving and
 * marked variants then work on such labels, often drawn directly as digits. Box arrays returned by
 * the library are released with MEM_Free, while the fixture frees its own image.
 */
#include <gtest/gtest.h>

#include "drawn.h"
#include "base/memory.h"
#include "image/component_labels.h"

using namespace qx;

namespace {

// A BinImage of a picture: '#' is ink 1, a digit is that value.
struct LabelFixture {
    // Owned by the fixture, so a copied fixture would free it twice. blobs returns a temporary,
    // which C++17 builds directly in the caller's variable.
    BinImage* image;

    explicit LabelFixture(const drawn::Picture& picture) {
        // The first row sets the width: a picture needs at least one row, and no row may be longer
        // than the first.
        image = LYT_CreateBinImage(static_cast<int>(picture[0].size()), static_cast<int>(picture.size()));
        for (size_t y = 0; y < picture.size(); ++y)
            for (size_t x = 0; x < picture[y].size(); ++x) {
                const char c = picture[y][x];
                image->rows[y][x] = c == '#' ? 1 : (c >= '1' && c <= '9' ? c - '0' : 0);
            }
    }
    ~LabelFixture() { LYT_FreeBinImage(image); }

    // Labels as digits, '.' for background.
    drawn::Picture picture() const {
        drawn::Picture out;
        for (int y = 0; y < image->height; ++y) {
            std::string row;
            for (int x = 0; x < image->width; ++x) {
                const int v = image->rows[y][x];
                // Values from 10 up all become '+', so a picture can tell only labels 1 to 9
                // apart.
                row += v == 0 ? '.' : static_cast<char>(v < 10 ? '0' + v : '+');
            }
            out.push_back(row);
        }
        return out;
    }
};

// n isolated blobs of the given pixel count (1 or 5: a plus sign), four cells apart.
LabelFixture blobs(int n, int pixels) {
    const int perRow = 30;
    // Rounds up to whole rows of 30 blobs: 300 blobs give 120 by 40 cells, 130 blobs give 120 by
    // 20.
    drawn::Picture picture((n + perRow - 1) / perRow * 4, std::string(perRow * 4, '.'));
    for (int i = 0; i < n; ++i) {
        // Blob 31 lands at x = 5, y = 5. The offset of 1 leaves room for the arms of a plus, and
        // two empty cells remain between neighbouring arms, so blobs stay apart even with
        // eight-connectivity.
        const int x = i % perRow * 4 + 1, y = i / perRow * 4 + 1;
        picture[y][x] = '#';
        if (pixels == 5) picture[y - 1][x] = picture[y + 1][x] = picture[y][x - 1] = picture[y][x + 1] = '#';
    }
    return LabelFixture(picture);
}

}  // namespace

TEST(Labelling, RegionWithoutInk) {
    LabelFixture f({"....", "...."});
    EXPECT_EQ(LYT_LabelComponents(f.image, 1, 0), 0);
    EXPECT_EQ(f.picture(), (drawn::Picture{"....", "...."}));
    // A missing image is an error, -1, unlike a region without ink or an image without columns,
    // which give 0 components.
    EXPECT_EQ(LYT_LabelComponents(nullptr, 1, 0), -1);
    BinImage* empty = LYT_CreateBinImage(0, 5);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->rows, nullptr);
    EXPECT_EQ(LYT_LabelComponents(empty, 1, 0), 0);
    LYT_FreeBinImage(empty);
    EXPECT_EQ(LYT_CreateBinImage(-1, 5), nullptr);
}

TEST(Labelling, DiagonalTouchJoinsOnlyWithEightConnectivity) {
    LabelFixture eight({"#..", ".#.", "..."});
    // The second argument selects the neighbourhood: 1 also joins across corners, 0 joins only
    // along edges.
    EXPECT_EQ(LYT_LabelComponents(eight.image, 1, 0), 1);
    LabelFixture four({"#..", ".#.", "..."});
    EXPECT_EQ(LYT_LabelComponents(four.image, 0, 0), 2);
    EXPECT_EQ(four.picture(), (drawn::Picture{"1..", ".2.", "..."}));
}

TEST(Labelling, RasterOrderThenColumnOrder) {
    LabelFixture f({
        "....##.",
        ".....#.",
        "#......",
        "##.7...",
    });
    // Any nonzero value is ink, so the 7 is labelled like the rest. Numbers follow the first pixel
    // met row by row, which gives the blob at the top right label 1.
    EXPECT_EQ(LYT_LabelComponents(f.image, 1, 0), 3);
    EXPECT_EQ(f.picture(), (drawn::Picture{"....11.", ".....1.", "2......", "22.3..."}));
    uint8_t count = 0;
    // Renumbering goes by leftmost column instead: the blob at column 0 becomes 1, the one at
    // column 3 becomes 2 and the one at column 4 becomes 3.
    ASSERT_EQ(LYT_CollectLabels(f.image, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(f.picture(), (drawn::Picture{"....33.", ".....3.", "1......", "11.2..."}));
}

TEST(Labelling, ClampsTheRegionToTheImage) {
    LabelFixture f({"#.#", "..."});
    f.image->roiRight = 500;
    f.image->roiBottom = 9;
    EXPECT_EQ(LYT_LabelComponents(f.image, 1, 0), 2);
    // The clamped bounds are written back to the record: 500 becomes 2 and 9 becomes 1, the last
    // column and row.
    EXPECT_EQ(f.image->roiRight, 2);
    EXPECT_EQ(f.image->roiBottom, 1);
}

TEST(Labelling, RegionLimitsWhatIsLabelled) {
    LabelFixture f({"9.#.9", "9.#.9"});
    // Columns 0 and 4 lie outside the region, and their 9s must survive both as values and as ink
    // that is not counted.
    f.image->roiLeft = 1;
    f.image->roiRight = 3;
    EXPECT_EQ(LYT_LabelComponents(f.image, 1, 0), 1);
    EXPECT_EQ(f.picture(), (drawn::Picture{"9.1.9", "9.1.9"}));
}

TEST(Labelling, ExhaustedLabelsFreeSpecksOfTheirGeneration) {
    // 254 specks take labels 2..255; the next one erases them all and labelling goes on.
    LabelFixture specks = blobs(300, 1);
    // 300 - 254 = 46 specks are left after the erasure. While filling, 1 means ink not yet
    // visited, so labels start at 2; the finished labels are moved down to start at 1.
    EXPECT_EQ(LYT_LabelComponents(specks.image, 1, 0), 46);
    int ink = 0, largest = 0;
    for (int y = 0; y < specks.image->height; ++y)
        for (int x = 0; x < specks.image->width; ++x)
            if (const int v = specks.image->rows[y][x]) {
                ++ink;
                largest = std::max(largest, v);
            }
    EXPECT_EQ(ink, 46);
    EXPECT_EQ(largest, 46);
}

TEST(Labelling, ExhaustedLabelsWithoutSpecksStop) {
    LabelFixture crosses = blobs(300, 5);
    // Five pixels are too many for a speck, so no label can be freed and labelling stops with
    // 2..255 used up, which is 254 components.
    EXPECT_EQ(LYT_LabelComponents(crosses.image, 1, 0), 254);
    int ink = 0, largest = 0;
    for (int y = 0; y < crosses.image->height; ++y)
        for (int x = 0; x < crosses.image->width; ++x)
            if (const int v = crosses.image->rows[y][x]) {
                ++ink;
                largest = std::max(largest, v);
            }
    EXPECT_EQ(ink, 254 * 5);  // the 46 blobs never reached are cleared
    EXPECT_EQ(largest, 254);
}

TEST(Labelling, CompactAtEndErasesTheLastSpecks) {
    LabelFixture f({"##..#", "##...", ".#..#"});
    // The last argument asks for a final removal of specks. The left component has five pixels and
    // stays; the two single pixels go.
    EXPECT_EQ(LYT_LabelComponents(f.image, 1, 1), 1);
    EXPECT_EQ(f.picture(), (drawn::Picture{"11...", "11...", ".1..."}));
}

TEST(Labelling, LargeComponentsGrowTheQueue) {
    // One fill has to take in 14400 connected pixels.
    drawn::Picture square(120, std::string(120, '#'));
    LabelFixture f(square);
    EXPECT_EQ(LYT_LabelComponents(f.image, 1, 0), 1);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(f.image->rows[y][x], 1);
}

TEST(Labelling, CompactLeavesLargeLabelsAlone) {
    // Label 3 has seven pixels in two separate pieces, and the smaller piece must stay too.
    LabelFixture f({"1111.2222", "........3", "33333...3"});
    EXPECT_EQ(LYT_CompactLabels(f.image, 0, 0), 0);
    EXPECT_EQ(f.picture(), (drawn::Picture{"1111.2222", "........3", "33333...3"}));
    LabelFixture g({"1.2222.3", "........"});
    // Labels 1 and 3 have one pixel each and are erased; label 2 with its four pixels moves down
    // to 1 to close the gap.
    EXPECT_EQ(LYT_CompactLabels(g.image, 1, 3), 2);
    EXPECT_EQ(g.picture(), (drawn::Picture{"..1111..", "........"}));
}

TEST(LabelBoxes, CountsAndBoxesPerLabel) {
    LabelFixture f({
        "11..5",
        ".1.44",
        "2.3..",
    });
    // The count works both ways: a nonzero value limits the request to labels 1 up to it, while 0
    // asks for all labels and receives the number found.
    uint8_t count = 3;
    LabelBox* boxes = LYT_LabelRegion(f.image, &count);
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes[0].label, 1);
    EXPECT_EQ(boxes[0].pixelCount, 3);
    EXPECT_EQ(boxes[0].right, 1);
    EXPECT_EQ(boxes[0].bottom, 1);
    EXPECT_EQ(boxes[1].label, 2);
    EXPECT_EQ(boxes[1].left, 0);
    EXPECT_EQ(boxes[1].top, 2);
    EXPECT_EQ(boxes[2].pixelCount, 1);  // labels 4 and 5 are not asked for
    MEM_Free(boxes);

    count = 0;
    boxes = LYT_LabelRegion(f.image, &count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(boxes[1].label, 5);  // found in raster order
    EXPECT_EQ(boxes[2].label, 4);
    EXPECT_EQ(boxes[2].pixelCount, 2);
    MEM_Free(boxes);

    LabelFixture blank({"...", "..."});
    count = 0;
    // Without labels there is no array, so nothing has to be freed.
    EXPECT_EQ(LYT_LabelRegion(blank.image, &count), nullptr);
}

TEST(LabelBoxes, ByColumnAndByList) {
    LabelFixture f({"..2", "1.2"});
    uint8_t count = 0;
    LabelRect* rects = LYT_LabelBoxesByColumn(f.image, &count);
    ASSERT_EQ(count, 2);
    // Label 2 starts in a higher row, but label 1 lies further left and comes first.
    EXPECT_EQ(rects[0].label, 1);
    EXPECT_EQ(rects[1].label, 2);
    EXPECT_EQ(rects[1].top, 0);
    EXPECT_EQ(rects[1].bottom, 1);
    MEM_Free(rects);

    const uint8_t wanted[] = {2, 7};
    // There is one box per wanted label, in the order of the list, even for label 7, which does
    // not occur. Callers must check for left > right before using a box.
    rects = LYT_LabelBoxesOf(f.image, wanted, 2);
    EXPECT_EQ(rects[0].left, 2);
    EXPECT_EQ(rects[1].label, 7);
    EXPECT_GT(rects[1].left, rects[1].right);  // no pixel: the box stays inverted
    MEM_Free(rects);
}

TEST(LabelBoxes, EraseOneLabelOrARange) {
    LabelFixture f({"1234", "5671"});
    LYT_EraseLabel(f.image, 1);
    EXPECT_EQ(f.picture(), (drawn::Picture{".234", "567."}));
    // Both ends of the range are included. The remaining labels keep their numbers, so gaps are
    // left.
    LYT_EraseLabelRange(f.image, 3, 5);
    EXPECT_EQ(f.picture(), (drawn::Picture{".2..", ".67."}));
}

TEST(BinImageRecord, ResizeKeepsTheTopLeft) {
    LabelFixture f({"123", "456"});
    ASSERT_EQ(LYT_ResizeBinImage(f.image, 2, 3), f.image);
    EXPECT_EQ(f.picture(), (drawn::Picture{"12", "45", ".."}));
    // The old right bound now lies one past the last column, 1; labelling would clamp it.
    EXPECT_EQ(f.image->roiRight, 2);  // the region is not adjusted
    EXPECT_EQ(LYT_ResizeBinImage(f.image, 0, 3), f.image);
}

TEST(BinImageRecord, RowCopiesUseTheCommonArea) {
    LabelFixture f({"....", "...."});
    unsigned char a[] = {1, 2, 3, 4, 5}, b[] = {6, 7, 8, 9, 1};
    unsigned char* rows[] = {a, b};
    // The source is 5 wide and 1 high, the image 4 by 2: the fifth value is dropped and the second
    // image row stays untouched.
    ASSERT_EQ(LYT_CopyRowsIn(f.image, rows, 5, 1), 1);
    EXPECT_EQ(f.picture(), (drawn::Picture{"1234", "...."}));
    f.image->rows[0][0] = 9;
    // Only three columns are copied out, so index 3 of both arrays keeps its old value.
    ASSERT_EQ(LYT_CopyRowsOut(rows, 3, 2, f.image), 1);
    EXPECT_EQ(a[0], 9);
    EXPECT_EQ(a[3], 4);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[3], 9);
}

TEST(Halving, RegionHalvesByCellsThatFitWhole) {
    LabelFixture six({"12....", "..3..4", "......"});
    six.image->roiRight = 5;
    // Mode 3 halves within the same record. The 2 by 2 cell holding 1 and 2 yields 1, and the
    // cells holding 3 and 4 yield those labels.
    ASSERT_EQ(LYT_HalveLabels(six.image, 3), six.image);
    EXPECT_EQ(six.image->roiRight, 2);
    EXPECT_EQ(six.image->roiBottom, 1);
    EXPECT_EQ(six.picture()[0].substr(0, 3), "134");

    LabelFixture five({"....5", "....5"});
    five.image->roiRight = 4;
    ASSERT_EQ(LYT_HalveLabels(five.image, 3), five.image);
    EXPECT_EQ(five.picture()[0], "....5");  // column 4 belongs to no cell
    EXPECT_EQ(five.image->roiRight, 2);
    // A mode outside those used here is refused with null.
    EXPECT_EQ(LYT_HalveLabels(five.image, 4), nullptr);
}

TEST(Halving, IntoANewRecordOrResized) {
    LabelFixture f({".2..", "3...", "...4", "...."});
    // Mode 1 leaves the source alone and returns a record of its own that the caller must free.
    // Mode 2 below shrinks the source itself, so its result belongs to the fixture.
    BinImage* half = LYT_HalveLabels(f.image, 1);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->width, 2);
    EXPECT_EQ(half->rows[0][0], 2);
    EXPECT_EQ(half->rows[1][1], 4);
    EXPECT_EQ(half->roiRight, 1);  // (3 - 1) / 2
    LYT_FreeBinImage(half);
    ASSERT_EQ(LYT_HalveLabels(f.image, 2), f.image);
    EXPECT_EQ(f.picture(), (drawn::Picture{"2.", ".4"}));
}

TEST(Halving, ScaleInPlaceShrinksAndGrowsTheRegion) {
    LabelFixture f({"#....", ".....", "....#"});
    // 0 shrinks and 1 grows. The ink in the odd last column and row, at (4, 2), survives at (2,
    // 1), whereas LYT_HalveLabels leaves such a column out.
    ASSERT_EQ(LYT_ScaleInPlace(f.image, 0), 1);
    EXPECT_EQ(f.image->roiRight, 2);
    EXPECT_EQ(f.image->roiBottom, 1);
    EXPECT_EQ(f.picture()[0].substr(0, 3), "1..");
    EXPECT_EQ(f.picture()[1].substr(0, 3), "..1");
    ASSERT_EQ(LYT_ScaleInPlace(f.image, 1), 1);
    EXPECT_EQ(f.picture()[0].substr(0, 3), "11.");
    // Row 1 is now the lower half of the doubled pixel at (0, 0), so its earlier content is
    // replaced.
    EXPECT_EQ(f.picture()[1].substr(0, 3), "11.");
}

TEST(Labelling, LabelAndHalveCopiesLabelsOut) {
    LabelFixture f({"##..", "##..", "...#", "...."});
    auto copy = drawn::make(4, 4, QX_IMAGE_BINARY);
    // The copy receives the labels at full size, before the region is halved from 0..3 to 0..1.
    EXPECT_EQ(LYT_LabelAndHalve(f.image, copy.get(), 3), 1);  // the single pixel is a speck
    EXPECT_EQ(copy->rows[1][1], 1);
    EXPECT_EQ(copy->rows[2][3], 0);
    EXPECT_EQ(f.image->roiRight, 1);
}

TEST(MarkedLabelling, KeepsBitSevenThroughLabelling) {
    LabelFixture f({"#..#", "#..#"});
    // Bit 7 is a mark independent of the label in the low seven bits: label 2 with a mark reads
    // 0x82. Labelling, boxes and renumbering all have to look past it.
    f.image->rows[0][0] |= 0x80;
    f.image->rows[1][3] |= 0x80;
    // The low bits are zero, so this is background and does not join the ink beside it.
    f.image->rows[0][1] = 0x80;  // a mark without ink
    EXPECT_EQ(LYT_LabelComponentsMarked(f.image, 1, 0), 2);
    EXPECT_EQ(f.image->rows[0][0], 0x81);
    EXPECT_EQ(f.image->rows[1][0], 0x01);
    EXPECT_EQ(f.image->rows[1][3], 0x82);
    EXPECT_EQ(f.image->rows[0][1], 0x80);
    uint8_t count = 0;
    LabelRect* rects = LYT_LabelRectsMarked(f.image, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rects[1].left, 3);
    MEM_Free(rects);
    count = 0;
    ASSERT_EQ(LYT_CollectLabelsMarked(f.image, &count), 1);
    EXPECT_EQ(f.image->rows[1][3], 0x82);
}

TEST(MarkedLabelling, RunsOutAtTheSevenBitCeiling) {
    LabelFixture crosses = blobs(130, 5);
    // Seven bits hold values up to 127, which leaves labels 2..127, or 126 components. Crosses are
    // no specks, so none of the labels can be freed for the other four.
    EXPECT_EQ(LYT_LabelComponentsMarked(crosses.image, 1, 0), 126);
}
