// The blank-rectangle test reads eight bytes at a time: one ink byte at every place of
// rows of every width around a word's edge, and strips beside the components of card
// photographs as the noise filters ask about them, against the byte-at-a-time form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "card/card_raster.h"
#include "card/ink_copy.h"
#include "g2b/component_tests.h"
#include "gbk.h"
#include "image/image_loader.h"
#include "image/image_record.h"

namespace {

// A rectangle of two or more rows and columns is blank exactly when the ink byte lies
// outside it.
TEST(RectBlank, WordsFindOneInkByteAnywhereInRowsOfEveryWidth) {
    constexpr int kHeight = 3;
    for (int width = 2; width <= 41; ++width)
        for (int ink = 0; ink < width; ++ink) {
            std::vector<unsigned char> bytes(static_cast<size_t>(width) * kHeight, 0);
            std::vector<unsigned char*> rows(kHeight);
            for (int y = 0; y < kHeight; ++y) rows[y] = bytes.data() + static_cast<size_t>(y) * width;
            rows[1][ink] = 7;
            for (int left = 0; left < width; ++left)
                for (int right = left + 1; right < width; ++right) {
                    const int expected = ink < left || ink > right ? 1 : 0;
                    ASSERT_EQ(qx::IMG_IsRectBlank(left, 0, right, 2, rows.data()), expected)
                        << "width " << width << " ink " << ink << " columns " << left << ".." << right;
                }
        }
}

TEST(RectBlank, WordsAnswerAsBytesBesideComponentsOfPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<std::string> files = qxtest::samplePhotos(3);
    if (files.empty()) GTEST_SKIP() << "no photographs";
    std::mt19937 random(7);
    for (const std::string& file : files) {
        qx::ImagePtr picture(qx::loadImageFile(file.c_str()));
        ASSERT_TRUE(picture) << file;
        qx::ImagePtr copy = qx::inkCopyOf(*picture);
        ASSERT_TRUE(copy) << file;
        const qx::InkRaster raster = qx::InkRaster::of(*copy);
        const qx::ComponentsPtr list = qx::componentsOf(raster);
        ASSERT_TRUE(list) << file;
        int blank = 0, inked = 0;
        for (const qx::ComponentEntry& e : list->entries) {
            const int x0 = e.x0, x1 = e.x1, y0 = e.y0, y1 = e.y1;
            const int reach = static_cast<int>(random() % 120);
            const int l = std::max(0, x0 - reach), r = std::min(raster.width - 1, x1 + reach);
            const int t = std::max(0, y0 - reach), b = std::min(raster.height - 1, y1 + reach);
            for (const auto& [left, top, right, bottom] :
                 {std::array{l, y0, x0 - 1, y1}, std::array{x1 + 1, y0, r, y1}, std::array{x0, t, x1, y0 - 1},
                  std::array{x0, y1 + 1, x1, b}}) {
                if (left < 0 || top < 0) continue;
                const int fast = qx::IMG_IsRectBlank(left, top, right, bottom, raster.rows);
                ASSERT_EQ(fast, qx::IMG_IsRectBlankPlain(left, top, right, bottom, raster.rows))
                    << file << " " << left << "," << top << " " << right << "," << bottom;
                (fast ? blank : inked) += 1;
            }
        }
        EXPECT_GT(blank, 0) << file;
        EXPECT_GT(inked, 0) << file;
    }
}

}  // namespace
