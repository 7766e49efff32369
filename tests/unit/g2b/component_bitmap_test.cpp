// The component-list bitmap.
#include "g2b/component_bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "g2b/components.h"
#include "image/bmp_file.h"
#include "image/image_record.h"

namespace {

// An L of three points and a lone point; one point lies outside the 8 x 4 picture.
TEST(ComponentBitmap, PaintsEveryPointAndSkipsThoseOutside) {
    qx::ComponentList list;
    list.points = {{1, 0}, {1, 1}, {2, 1}, {6, 3}, {9, 2}};
    list.entries.resize(2);
    list.entries[0].count = 3;
    list.entries[0].points = &list.points[0];
    list.entries[1].count = 2;
    list.entries[1].points = &list.points[3];

    const std::string path = ::testing::TempDir() + "components.bmp";
    ASSERT_EQ(qx::writeComponentsBmp(&list, 8, 4, path.c_str()), 1);

    // The file of so small a picture is below what the file loader accepts; its bytes
    // are read back directly.
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    std::remove(path.c_str());
    const qx::ImagePtr image(qx::BMP_ReadMemory(bytes, nullptr));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(qx::IMG_IsPacked(image.get()));
    ASSERT_EQ(image->width, 8);
    ASSERT_EQ(image->height, 4);
    const char* expected[] = {
        ".#......",
        ".##.....",
        "........",
        "......#.",
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(qx::IMG_PackedPixel(*image, x, y), expected[y][x] == '#') << x << "," << y;
}

TEST(ComponentBitmap, RefusesMissingArgumentsAndEmptySizes) {
    qx::ComponentList list;
    const std::string path = ::testing::TempDir() + "unwritten.bmp";
    EXPECT_EQ(qx::writeComponentsBmp(nullptr, 8, 4, path.c_str()), 0);
    EXPECT_EQ(qx::writeComponentsBmp(&list, 8, 4, nullptr), 0);
    EXPECT_EQ(qx::writeComponentsBmp(&list, 0, 4, path.c_str()), 0);
    EXPECT_EQ(qx::writeComponentsBmp(&list, 8, -1, path.c_str()), 0);
}

}  // namespace
