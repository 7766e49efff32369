// The visiting order of the segment detectors, stored sorted, against its plain form
// linked bin by bin, on card photographs in gray: the same maps, and the same pixels
// with a direction in the same order.
#include <gtest/gtest.h>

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

}  // namespace
