// The fast forms of the segment detectors' region search against their plain forms, on
// card photographs in gray and on drawn patches that reach every side: the visiting
// order stored sorted against the one linked bin by bin (the same maps, the same pixels
// with a direction in the same order), and region growing by candidate windows against
// growing by single neighbours (the same regions from every seed, the same pixels taken).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "card/edge_primitives.h"
#include "gbk.h"
#include "image/image_loader.h"
#include "image/image_record.h"

namespace {

using qx::GradientField;

std::vector<unsigned char> contiguousGray(const TMastImage& gray) {
    std::vector<unsigned char> bytes(static_cast<size_t>(gray.width) * gray.height);
    for (int y = 0; y < gray.height; ++y)
        std::memcpy(bytes.data() + static_cast<size_t>(y) * gray.width, gray.rows[y], gray.width);
    return bytes;
}

// The pixels along the chain that can seed a region.
std::vector<std::pair<int, int>> seedOrder(const GradientField& field) {
    std::vector<std::pair<int, int>> order;
    for (int n = field.head; n >= 0; n = field.nodes[n].next) {
        const qx::GradientNode& node = field.nodes[n];
        if (field.direction[field.at(node.x, node.y)] != qx::kNoDirection) order.emplace_back(node.x, node.y);
    }
    return order;
}

// The sorted store against the linked chain on one picture: the same maps, and the same
// pixels with a direction in the same order; the number of those.
size_t expectSameOrder(const std::vector<unsigned char>& pixels, int width, int height, const std::string& where) {
    GradientField sorted, linked;
    EXPECT_TRUE(sorted.reset(width, height) && linked.reset(width, height)) << where;
    qx::EDG_GradientOrder(pixels.data(), width, height, sorted);
    qx::EDG_GradientOrderLinked(pixels.data(), width, height, linked);
    EXPECT_EQ(sorted.magnitude, linked.magnitude) << where;
    EXPECT_EQ(sorted.direction, linked.direction) << where;
    const auto order = seedOrder(linked);
    EXPECT_EQ(seedOrder(sorted), order) << where;
    EXPECT_EQ(sorted.nodes.size(), order.size()) << where;
    return order.size();
}

// Grows a region both ways from every seed along the order, the reach widened for every
// second seed: the same points in the same order, the same direction and at the end the
// same pixels taken. The number of regions of more than 100 points.
int expectSameRegions(const std::vector<unsigned char>& pixels, int width, int height, const std::string& where) {
    GradientField fast, plain;
    EXPECT_TRUE(fast.reset(width, height) && plain.reset(width, height)) << where;
    qx::EDG_GradientOrder(pixels.data(), width, height, fast);
    qx::EDG_GradientOrder(pixels.data(), width, height, plain);
    qx::Region fastRegion, plainRegion;
    int seeds = 0, large = 0;
    for (int n = fast.head; n >= 0; n = fast.nodes[n].next) {
        const int x = fast.nodes[n].x, y = fast.nodes[n].y;
        if (fast.used[fast.at(x, y)]) continue;
        const bool widen = seeds++ % 2 == 0;
        qx::EDG_GrowRegionInto(fastRegion, x, y, fast, widen);
        qx::EDG_GrowRegionPlain(plainRegion, x, y, plain, widen);
        const auto samePoint = [](const qx::GeoPoint& a, const qx::GeoPoint& b) { return a.x == b.x && a.y == b.y; };
        const bool same = fastRegion.points.size() == plainRegion.points.size() &&
                          std::equal(fastRegion.points.begin(), fastRegion.points.end(), plainRegion.points.begin(), samePoint);
        EXPECT_TRUE(same) << where << " seed " << x << "," << y;
        EXPECT_EQ(fastRegion.direction, plainRegion.direction) << where << " seed " << x << "," << y;
        if (!same) break;
        if (fastRegion.points.size() > 100) ++large;
    }
    EXPECT_EQ(fast.used, plain.used) << where;
    return large;
}

TEST(GradientOrderForms, SortedStoreVisitsTheLinkedOrderOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<std::string> files = qxtest::samplePhotos(3);
    if (files.empty()) GTEST_SKIP() << "no photographs";
    for (const std::string& file : files) {
        qx::ImagePtr colour(qx::loadImageFile(file.c_str()));
        ASSERT_TRUE(colour) << file;
        qx::ImagePtr gray(qx::IMG_ColorToGrayCopy(colour.get()));
        ASSERT_TRUE(gray) << file;
        const size_t seeds = expectSameOrder(contiguousGray(*gray), gray->width, gray->height, file);
        EXPECT_GT(seeds, 1000u) << file;  // a photograph has edges to visit
    }
}

std::vector<unsigned char> grayPixels(const std::string& file, int& width, int& height) {
    qx::ImagePtr colour(qx::loadImageFile(file.c_str()));
    if (!colour) return {};
    qx::ImagePtr gray(qx::IMG_ColorToGrayCopy(colour.get()));
    if (!gray) return {};
    width = gray->width;
    height = gray->height;
    return contiguousGray(*gray);
}

TEST(RegionGrowingForms, CandidateWindowsGrowTheRegionsOfSingleNeighboursOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<std::string> files = qxtest::samplePhotos(2);
    if (files.empty()) GTEST_SKIP() << "no photographs";
    for (const std::string& file : files) {
        int width = 0, height = 0;
        const std::vector<unsigned char> pixels = grayPixels(file, width, height);
        ASSERT_FALSE(pixels.empty()) << file;
        EXPECT_GT(expectSameRegions(pixels, width, height, file), 10) << file;  // long edges, not only specks
    }
}

// Patches of three gray levels with scattered specks: edges of equal strength (ties in
// the visiting order) run every way and up to every side, where a region's window leaves
// the field; photographs rarely grow a region up to their sides.
std::vector<unsigned char> patchwork(int width, int height, int patchWidth, int patchHeight, unsigned seed) {
    constexpr unsigned char kLevels[] = {40, 120, 200};
    std::minstd_rand random(seed);
    std::vector<unsigned char> patchLevel(static_cast<size_t>(width / patchWidth + 1) * (height / patchHeight + 1));
    for (unsigned char& level : patchLevel) level = kLevels[random() % 3];
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t patch = static_cast<size_t>(y / patchHeight) * (width / patchWidth + 1) + x / patchWidth;
            const bool speck = random() % 16 == 0;
            pixels[static_cast<size_t>(y) * width + x] = speck ? kLevels[random() % 3] : patchLevel[patch];
        }
    return pixels;
}

TEST(RegionGrowingForms, FastFormsMatchThePlainOnesUpToTheSidesOfDrawnPatches) {
    struct Case {
        int width, height, patchWidth, patchHeight;
    };
    // Down to pictures with no pixel of a direction, and patches thin one way and the other.
    constexpr Case kCases[] = {{1, 1, 1, 1}, {2, 2, 1, 1}, {3, 7, 1, 2}, {7, 3, 2, 1}, {17, 5, 3, 2},
                               {40, 31, 6, 3}, {64, 48, 3, 7}, {97, 61, 5, 5}};
    for (const Case& c : kCases)
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) + " seed " + std::to_string(seed);
            const std::vector<unsigned char> pixels = patchwork(c.width, c.height, c.patchWidth, c.patchHeight, seed);
            const size_t seeds = expectSameOrder(pixels, c.width, c.height, where);
            if (c.width * c.height > 100) EXPECT_GT(seeds, 0u) << where;  // edges were drawn
            expectSameRegions(pixels, c.width, c.height, where);
        }
}

}  // namespace
