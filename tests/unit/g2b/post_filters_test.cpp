/*
 * Checks the filters that tidy a binarised page in place: one keeps the text band and erases ink
 * cut off around it, the others erase a rule along the top or bottom edge. A test draws strokes,
 * rasterises them into a byte-binary page, runs a filter and compares what is left with the
 * drawing that should survive, or counts ink over a range of rows. The return codes are checked as
 * well: 1 for a page acted on, 0 for one left as it is, -1 for an input refused.
 */
#include "g2b/post_filters.h"
#include "g2b/rule_removal.h"

#include <gtest/gtest.h>

#include "drawn_page.h"

namespace {

using namespace g2btest;
using qx::ImagePtr;

// A byte-binary image with the drawing as ink.
ImagePtr binaryPage(int width, int height, const Drawing& drawing) {
    ImagePtr image(qx::IMG_NewFilled(width, height, 0));
    const std::vector<uint8_t> mask = rasterise(drawing, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image->rows[y][x] = mask[static_cast<size_t>(y) * width + x];
    return image;
}

// Bars two pixels wide every `pitch` columns over rows y0..y1: a text line.
Drawing bars(int width, int y0, int y1, int pitch) {
    // Stroke ends are inclusive, and the loop bound keeps both columns of a bar on the page. Width
    // 300 at pitch 6 gives bars at 2, 8, ... 296, which is 50 bars or 100 ink pixels a row; a
    // pitch beyond the width leaves a single bar.
    Drawing d;
    for (int x = 2; x + 1 < width; x += pitch) d.strokes.push_back({x, y0, x + 1, y1});
    return d;
}

Drawing join(std::initializer_list<Drawing> parts) {
    Drawing all;
    for (const Drawing& p : parts) all.strokes.insert(all.strokes.end(), p.strokes.begin(), p.strokes.end());
    return all;
}

qx::ImageRect whole(const TMastImage& image) { return {0, 0, image.width, image.height}; }

// Both y0 and y1 are counted.
int inkRows(const TMastImage& image, int y0, int y1) {
    return countPixels(image, [&](int, int y, int v) { return y >= y0 && y <= y1 && v != 0; });
}

TEST(PostFilter, KeepsTheMiddleLineAndErasesCutNeighbours) {
    // Wide pages count rows against a share of the mean ink; narrow ones (under 200
    // pixels) take every row with two pixels of ink as text: here one 2-pixel bar.
    struct Page {
        int width, pitch;
    };
    for (const Page p : {Page{300, 6}, Page{100, 200}}) {
        const Drawing middle = bars(p.width, 22, 38, p.pitch);
        // The outer lines touch the page's edges, at rows 0 to 6 and 52 to 59, with at least 13
        // blank rows between them and the middle line.
        auto page = binaryPage(p.width, 60, join({bars(p.width, 0, 6, p.pitch), middle, bars(p.width, 52, 59, p.pitch)}));
        ASSERT_EQ(qx::G2B_PostFilter(page.get(), whole(*page), 0), 1) << p.width;
        const Match m = compare(*page, middle, Ink::One);
        EXPECT_EQ(m.missed, 0) << p.width;
        EXPECT_EQ(m.stray, 0) << p.width;
    }
}

TEST(PostFilter, BandsNeedFourRows) {
    auto thin = binaryPage(300, 60, bars(300, 28, 30, 6));
    EXPECT_EQ(qx::G2B_PostFilter(thin.get(), whole(*thin), 0), 0);
    // 50 bars, 3 rows, 2 columns: the full 300 pixels remain, so a result of 0 also means nothing
    // was erased.
    EXPECT_EQ(inkRows(*thin, 28, 30), 50 * 3 * 2);
    auto four = binaryPage(300, 60, bars(300, 28, 31, 6));
    EXPECT_EQ(qx::G2B_PostFilter(four.get(), whole(*four), 0), 1);
}

TEST(PostFilter, SingleBandNearTheTopKeepsWhatLiesAbove) {
    const Drawing specksAbove{{{50, 2, 51, 3}, {150, 2, 151, 3}}};
    const Drawing speckBelow{{{80, 50, 81, 51}}};
    auto page = binaryPage(300, 60, join({specksAbove, bars(300, 10, 30, 6), speckBelow}));
    ASSERT_EQ(qx::G2B_PostFilter(page.get(), whole(*page), 0), 1);
    // Two specks of 2 x 2 pixels above the band survive, while the one below it goes.
    EXPECT_EQ(inkRows(*page, 0, 9), 8);
    EXPECT_EQ(inkRows(*page, 31, 59), 0);
}

TEST(PostFilter, RefusesWhatIsNotByteBinary) {
    auto gray = grayPage(50, 50, [](int, int) { return 200; });
    EXPECT_EQ(qx::G2B_PostFilter(gray.get(), whole(*gray), 0), -1);
    EXPECT_EQ(qx::G2B_PostFilter(nullptr, {0, 0, 1, 1}, 0), -1);
}

TEST(RuleRemoval, ErasesARuleAlongTheTop) {
    const Drawing text = bars(300, 10, 30, 6);
    auto page = binaryPage(300, 40, join({Drawing{{{0, 2, 299, 3}}}, text}));
    EXPECT_EQ(qx::G2B_RemoveTopRule(page.get()), 1);
    const Match m = compare(*page, text, Ink::One);
    EXPECT_EQ(m.missed, 0);
    EXPECT_EQ(m.stray, 0);
}

TEST(RuleRemoval, ErasesARuleAlongTheBottom) {
    const Drawing text = bars(400, 5, 30, 6);
    auto page = binaryPage(400, 40, join({text, Drawing{{{0, 36, 399, 37}}}}));
    EXPECT_EQ(qx::G2B_RemoveBottomRule(page.get(), 1), 1);
    const Match m = compare(*page, text, Ink::One);
    EXPECT_EQ(m.missed, 0);
    EXPECT_EQ(m.stray, 0);
}

TEST(RuleRemoval, NeedsAWideImage) {
    // The rule spans the full width, 2 rows of 100 pixels, so it is the page's shape that stops
    // both removals.
    auto square = binaryPage(100, 100, Drawing{{{0, 2, 99, 3}}});
    EXPECT_EQ(qx::G2B_RemoveTopRule(square.get()), 0);
    EXPECT_EQ(qx::G2B_RemoveBottomRule(square.get(), 1), 0);
    EXPECT_EQ(inkRows(*square, 2, 3), 200);
}

}  // namespace
