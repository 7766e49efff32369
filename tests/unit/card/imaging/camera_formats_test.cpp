// Camera frame conversions on synthetic frames; expected colours worked by hand from
// the conversion formulas (fixed point in units of 1/10000 for 4:2:0, floating point for
// 4:2:2).
#include "card/camera_formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Pixel = std::array<int, 3>;

Pixel at(const std::vector<uint8_t>& out, int width, int outRow, int x) {
    const uint8_t* p = out.data() + (outRow * width + x) * 3;
    return {p[0], p[1], p[2]};
}

// A 4 x 4 frame of four 2 x 2 blocks, luminance and chrominance (U, V) per block:
//   top left     Y 235, U 128, V 128  -> (255, 255, 255)  [2555104, 2555504, 2555805 / 10000]
//   top right    Y 81,  U 90,  V 240  -> (254, 0, 0)      [red 2546984, blue -6716, green 1211]
//   bottom left  Y 145, U 54,  V 34   -> (0, 255, 0)      [red 8972, blue 9932, green 2564655]
//   bottom right Y 16,  U 128, V 128  -> (0, 0, 0)        [5068, 5468, 5682]
constexpr int kSide = 4;
constexpr uint8_t kLuma[2][2] = {{235, 81}, {145, 16}};
constexpr uint8_t kU[2][2] = {{128, 90}, {54, 128}};
constexpr uint8_t kV[2][2] = {{128, 240}, {34, 128}};
const Pixel kExpected[2][2] = {{Pixel{255, 255, 255}, Pixel{254, 0, 0}}, {Pixel{0, 255, 0}, Pixel{0, 0, 0}}};

std::vector<uint8_t> lumaPlane() {
    std::vector<uint8_t> y(kSide * kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) y[r * kSide + c] = kLuma[r / 2][c / 2];
    return y;
}

void expectBlocks(const std::vector<uint8_t>& out) {
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)  // rows are written bottom-up
            EXPECT_EQ(at(out, kSide, kSide - 1 - r, c), kExpected[r / 2][c / 2]) << "row " << r << " column " << c;
}

TEST(CameraFormats, Nv12InterleavesUThenV) {
    std::vector<uint8_t> frame = lumaPlane();
    for (int br = 0; br < 2; ++br)
        for (int bc = 0; bc < 2; ++bc) {
            frame.push_back(kU[br][bc]);
            frame.push_back(kV[br][bc]);
        }
    std::vector<uint8_t> out(kSide * kSide * 3);
    ASSERT_EQ(qx::IMG_Nv12ToColor(frame.data(), out.data(), kSide, kSide), 1);
    expectBlocks(out);
}

TEST(CameraFormats, I420HasTheUPlaneFirst) {
    std::vector<uint8_t> frame = lumaPlane();
    for (const auto& plane : {kU, kV})
        for (int br = 0; br < 2; ++br)
            for (int bc = 0; bc < 2; ++bc) frame.push_back(plane[br][bc]);
    std::vector<uint8_t> out(kSide * kSide * 3);
    ASSERT_EQ(qx::IMG_I420ToColor(frame.data(), out.data(), kSide, kSide), 1);
    expectBlocks(out);
}

TEST(CameraFormats, Yuv422RoundsAndClamps) {
    // 4 x 2: row 0 has Y 100, 100, 200, 200 with (Cr, Cb) = (200, 100) and (128, 250);
    // row 1 is gray 50.
    //   Y 100, Cr 72, Cb -28: red 100 + 100.958 = 200.96 -> 201; green 100 + 9.677 - 51.444
    //   = 58.23 -> 58; blue 100 - 49.588 = 50.41 -> 50.
    //   Y 200, Cr 0, Cb 122: red 200; green 200 - 42.163 = 157.84 -> 158; blue 416 -> 255.
    const std::vector<uint8_t> frame = {100, 100, 200, 200, 50, 50, 50, 50,  // luminance
                                        200, 128, 128, 128,                  // Cr, half width
                                        100, 250, 128, 128};                 // Cb, half width
    std::vector<uint8_t> out(4 * 2 * 3);
    ASSERT_EQ(qx::IMG_Yuv422ToColor(frame.data(), out.data(), 4, 2), 1);
    EXPECT_EQ(at(out, 4, 1, 0), (Pixel{201, 58, 50}));
    EXPECT_EQ(at(out, 4, 1, 1), (Pixel{201, 58, 50}));
    EXPECT_EQ(at(out, 4, 1, 3), (Pixel{200, 158, 255}));
    EXPECT_EQ(at(out, 4, 0, 2), (Pixel{50, 50, 50}));
}

TEST(CameraFormats, NullBuffersAreRefused) {
    std::vector<uint8_t> out(12);
    const uint8_t frame[6] = {};
    EXPECT_EQ(qx::IMG_Nv12ToColor(nullptr, out.data(), 2, 2), 0);
    EXPECT_EQ(qx::IMG_I420ToColor(frame, nullptr, 2, 2), 0);
    EXPECT_EQ(qx::IMG_Yuv422ToColor(frame, out.data(), 0, 2), 0);
}

}  // namespace
