// The fast forms of the segment detectors' region search against their plain forms, on
// card photographs in gray: the visiting order stored sorted against the one linked bin
// by bin (the same maps, the same pixels with a direction in the same order), and region
// growing by candidate windows against growing by single neighbours (the same regions
// from every seed, the same pixels taken).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

TEST(GradientOrderForms, SortedStoreVisitsTheLinkedOrderOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<std::string> files = qxtest::samplePhotos(3);
    if (files.empty()) GTEST_SKIP() << "no photographs";
    for (const std::string& file : files) {
        qx::ImagePtr colour(qx::loadImageFile(file.c_str()));
        ASSERT_TRUE(colour) << file;
        qx::ImagePtr gray(qx::IMG_ColorToGrayCopy(colour.get()));
        ASSERT_TRUE(gray) << file;
        const std::vector<unsigned char> pixels = contiguousGray(*gray);
        GradientField sorted, linked;
        ASSERT_TRUE(sorted.reset(gray->width, gray->height) && linked.reset(gray->width, gray->height));
        qx::EDG_GradientOrder(pixels.data(), gray->width, gray->height, sorted);
        qx::EDG_GradientOrderLinked(pixels.data(), gray->width, gray->height, linked);
        EXPECT_EQ(sorted.magnitude, linked.magnitude) << file;
        EXPECT_EQ(sorted.direction, linked.direction) << file;
        const auto order = seedOrder(linked);
        EXPECT_GT(order.size(), 1000u) << file;  // a photograph has edges to visit
        EXPECT_EQ(seedOrder(sorted), order) << file;
        EXPECT_EQ(sorted.nodes.size(), order.size()) << file;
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
        GradientField fast, plain;
        ASSERT_TRUE(fast.reset(width, height) && plain.reset(width, height));
        qx::EDG_GradientOrder(pixels.data(), width, height, fast);
        qx::EDG_GradientOrder(pixels.data(), width, height, plain);
        qx::Region fastRegion, plainRegion;
        int seeds = 0, large = 0;
        for (int n = fast.head; n >= 0; n = fast.nodes[n].next) {
            const int x = fast.nodes[n].x, y = fast.nodes[n].y;
            if (fast.used[fast.at(x, y)]) continue;
            // Both reaches of the window: widened along the seed's edge and not.
            const bool widen = seeds++ % 2 == 0;
            qx::EDG_GrowRegionInto(fastRegion, x, y, fast, widen);
            qx::EDG_GrowRegionPlain(plainRegion, x, y, plain, widen);
            ASSERT_EQ(fastRegion.points.size(), plainRegion.points.size()) << file << " seed " << x << "," << y;
            ASSERT_TRUE(std::equal(fastRegion.points.begin(), fastRegion.points.end(), plainRegion.points.begin(),
                                   [](const qx::GeoPoint& a, const qx::GeoPoint& b) { return a.x == b.x && a.y == b.y; }))
                << file << " seed " << x << "," << y;
            ASSERT_EQ(fastRegion.direction, plainRegion.direction) << file;
            if (fastRegion.points.size() > 100) ++large;
        }
        EXPECT_GT(large, 10) << file;  // long edges, not only specks, were grown
        EXPECT_EQ(fast.used, plain.used) << file;
    }
}

}  // namespace
