// The perspective warp, sampled a row at a time, against its pixel-at-a-time form on
// card photographs: colour and gray, a quadrilateral smaller than the output limit and
// one larger (sampled down), leaning both ways and reaching past the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "card/edge_primitives.h"
#include "card/perspective_warp.h"
#include "gbk.h"
#include "image/image_crop.h"
#include "image/image_loader.h"
#include "image/image_record.h"

namespace {

using qx::ImagePtr;

// Each quadrilateral in thousandths of the picture's width and height.
struct Corners {
    int tlX, tlY, trX, trY, blX, blY, brX, brY;
};

constexpr Corners kQuads[] = {
    {100, 120, 880, 60, 140, 900, 910, 860},    // leaning right, most of the picture
    {300, 250, 700, 300, 280, 700, 690, 640},   // small, below the output limit
    {-50, 30, 1020, -20, 10, 1040, 980, 960},   // corners outside the picture
};

qx::QuadCorners scaled(const Corners& c, int width, int height) {
    auto x = [&](int v) { return v * width / 1000; };
    auto y = [&](int v) { return v * height / 1000; };
    return {x(c.tlX), y(c.tlY), x(c.trX), y(c.trY), x(c.blX), y(c.blY), x(c.brX), y(c.brY)};
}

bool sameBytes(const TMastImage& a, const TMastImage& b) {
    if (a.width != b.width || a.height != b.height || a.flags != b.flags) return false;
    const size_t rowBytes = static_cast<size_t>(qx::IMG_RowBytes(&a));
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.rows[y], b.rows[y], rowBytes) != 0) return false;
    return true;
}

// Each quadrilateral warped by the row form (with the eight-column kernel where the
// processor has one), by the row form without it, and a pixel at a time.
void expectSameWarps(const TMastImage& picture, const std::string& where) {
    for (const Corners& c : kQuads) {
        const qx::QuadCorners q = scaled(c, picture.width, picture.height);
        ImagePtr fast(qx::IMG_Crop(&picture, nullptr)), narrow(qx::IMG_Crop(&picture, nullptr));
        ImagePtr plain(qx::IMG_Crop(&picture, nullptr));
        ASSERT_TRUE(fast && narrow && plain) << where;
        const int expected = qx::GEO_WarpPerspectivePlain(plain.get(), q);
        ASSERT_EQ(qx::GEO_WarpPerspective(fast.get(), q), expected) << where;
        ASSERT_EQ(qx::GEO_WarpPerspectiveNarrow(narrow.get(), q), expected) << where;
        EXPECT_TRUE(sameBytes(*fast, *plain)) << where << " quad " << c.tlX << "," << c.tlY;
        EXPECT_TRUE(sameBytes(*narrow, *plain)) << where << " narrow, quad " << c.tlX << "," << c.tlY;
    }
}

TEST(WarpForms, RowsGiveThePixelAtATimeBytesOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<std::string> files = qxtest::samplePhotos(6);
    if (files.empty()) GTEST_SKIP() << "no photographs";
    for (const std::string& file : files) {
        ImagePtr colour(qx::loadImageFile(file.c_str()));
        ASSERT_TRUE(colour) << file;
        ASSERT_TRUE(qx::IMG_IsColor(colour.get())) << file;
        ImagePtr gray(qx::IMG_ColorToGrayCopy(colour.get()));
        ASSERT_TRUE(gray) << file;
        expectSameWarps(*colour, file + " colour");
        expectSameWarps(*gray, file + " gray");
    }
}

}  // namespace
