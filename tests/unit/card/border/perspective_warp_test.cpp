#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/memory.h"
#include "card/perspective_warp.h"
#include "drawn_card.h"

using namespace qx;

namespace {

// A 400 x 300 pattern of 100-pixel blocks, dark and light like a chess board.
constexpr int kPatternWidth = 400, kPatternHeight = 300;
int patternLevel(double x, double y) { return (static_cast<int>(x) / 100 + static_cast<int>(y) / 100) % 2 ? 220 : 40; }

// A projective map, row by row, with the last entry 1.
struct Projective {
    double m[3][3];
    void apply(double x, double y, double& X, double& Y) const {
        const double w = m[2][0] * x + m[2][1] * y + m[2][2];
        X = (m[0][0] * x + m[0][1] * y + m[0][2]) / w;
        Y = (m[1][0] * x + m[1][1] * y + m[1][2]) / w;
    }
    // The inverse by the adjugate.
    Projective inverse() const {
        const auto& a = m;
        const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        Projective r{};
        r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
        r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
        r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
        r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
        r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
        r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
        r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
        r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
        r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
        return r;
    }
};

// The pattern seen in perspective: drawn through the inverse map onto a gray table.
ImagePtr photographPattern(const Projective& toPhoto, QuadCorners& corners) {
    ImagePtr photo = cardtest::grayImage(800, 600, 128);
    const Projective toPattern = toPhoto.inverse();
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x) {
            double u, v;
            toPattern.apply(x, y, u, v);
            if (u >= 0 && v >= 0 && u < kPatternWidth && v < kPatternHeight)
                photo->rows[y][x] = static_cast<unsigned char>(patternLevel(u, v));
        }
    double X, Y;
    int* out[4][2] = {{&corners.tlX, &corners.tlY}, {&corners.trX, &corners.trY}, {&corners.blX, &corners.blY},
                      {&corners.brX, &corners.brY}};
    const double at[4][2] = {{0, 0}, {kPatternWidth, 0}, {0, kPatternHeight}, {kPatternWidth, kPatternHeight}};
    for (int i = 0; i < 4; ++i) {
        toPhoto.apply(at[i][0], at[i][1], X, Y);
        *out[i][0] = static_cast<int>(std::lround(X));
        *out[i][1] = static_cast<int>(std::lround(Y));
    }
    return photo;
}

}  // namespace

TEST(PerspectiveWarp, StraightensAKnownQuadrilateral) {
    const Projective toPhoto{{{1.15, 0.12, 90}, {0.04, 1.1, 70}, {0.00025, 0.0002, 1}}};
    QuadCorners corners{};
    ImagePtr photo = photographPattern(toPhoto, corners);
    const int topEdge = static_cast<int>(std::hypot(corners.trX - corners.tlX, corners.trY - corners.tlY));
    const int leftEdge = static_cast<int>(std::hypot(corners.blX - corners.tlX, corners.blY - corners.tlY));
    ASSERT_EQ(CRD_GetPerspectiveImg(photo.get(), &corners), 1);
    ASSERT_EQ(photo->width, topEdge);
    ASSERT_EQ(photo->height, leftEdge);
    // The upright output is the pattern scaled to the top and left edge lengths (the
    // fixed-point weights sum to a little under one: a level may come out one lower).
    for (int by = 0; by < 3; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            const int x = (100 * bx + 50) * topEdge / kPatternWidth, y = (100 * by + 50) * leftEdge / kPatternHeight;
            EXPECT_NEAR(photo->rows[y][x], patternLevel(100 * bx + 50, 100 * by + 50), 1) << bx << "," << by;
        }
}

TEST(PerspectiveWarp, NearlyUprightQuadrilateralIsCropped) {
    ImagePtr image = cardtest::grayImage(300, 200, 10);
    cardtest::fillQuad(*image, {{{50, 40}, {250, 40}, {50, 160}, {250, 160}}}, 200);
    const QuadCorners corners{50, 40, 250, 44, 53, 160, 251, 165};
    ASSERT_EQ(CRD_GetPerspectiveImg(image.get(), &corners), 1);
    EXPECT_EQ(image->width, 251 - 50 + 1);
    EXPECT_EQ(image->height, 165 - 40 + 1);
    EXPECT_EQ(image->rows[0][0], 200);
}

TEST(PerspectiveWarp, TrapezoidWithUnlikeSidesIsLeftAlone) {
    ImagePtr image = cardtest::grayImage(300, 200, 10);
    const QuadCorners corners{100, 20, 200, 20, 20, 180, 280, 180};  // 100 wide at the top, 260 below
    ASSERT_EQ(CRD_GetPerspectiveImg(image.get(), &corners), 1);
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 200);
    EXPECT_EQ(CRD_GetPerspectiveImg(nullptr, &corners), 0);
    EXPECT_EQ(CRD_GetPerspectiveImg(image.get(), nullptr), 0);
}

TEST(PerspectiveWarp, LargeOutputIsSampledDownTo1440) {
    ImagePtr image = cardtest::grayImage(2100, 1300, 90);
    ASSERT_EQ(GEO_WarpPerspective(image.get(), {10, 10, 2010, 10, 10, 1210, 2010, 1210}), 1);
    EXPECT_EQ(image->width, 1439);
    EXPECT_EQ(image->height, 863);
    EXPECT_EQ(image->rows[400][700], 90);
}

TEST(PerspectiveWarp, PointsOutsideThePictureStayWhite) {
    // The top edge climbs from row 0 to row -2: the output's first row samples just
    // above the picture, the left part of every row left of it.
    ImagePtr image = cardtest::grayImage(300, 200, 0);
    ASSERT_EQ(GEO_WarpPerspective(image.get(), {-40, 0, 260, -2, -40, 150, 260, 148}), 1);
    for (int x = 60; x < 180; ++x) EXPECT_EQ(image->rows[0][x], 255) << x;
    for (int y = 2; y < 140; y += 20) {
        EXPECT_EQ(image->rows[y][20], 255);
        EXPECT_EQ(image->rows[y][100], 0);
    }
}

TEST(PerspectiveWarp, DegenerateQuadrilateralsLeaveTheImage) {
    ImagePtr image = cardtest::grayImage(100, 80, 30);
    EXPECT_EQ(GEO_WarpPerspective(image.get(), {10, 10, 10, 10, 10, 60, 10, 60}), 0);  // no width
    EXPECT_EQ(image->width, 100);
    // All four corners on one line: no mapping exists.
    EXPECT_EQ(GEO_WarpPerspective(image.get(), {0, 0, 40, 40, 20, 20, 60, 60}), 0);
    EXPECT_EQ(image->width, 100);
}

TEST(LinearSolver, SolvesAndRejectsASingularLastPivot) {
    LinearSystem system(2);
    const float rows[2][3] = {{2, 1, 5}, {1, 3, 10}};  // x = 1, y = 3
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) system.at(r, c) = rows[r][c];
    ASSERT_EQ(MAT_SolveLinear(system), 1);
    float solution[2];
    MAT_BackSubstitute(system, solution);
    EXPECT_NEAR(solution[0], 1.0f, 1e-5);
    EXPECT_NEAR(solution[1], 3.0f, 1e-5);
    // Only the last pivot vanishes here.
    LinearSystem singular(2);
    const float same[2][3] = {{1, 1, 2}, {1, 1, 3}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) singular.at(r, c) = same[r][c];
    EXPECT_EQ(MAT_SolveLinear(singular), 0);
}

TEST(CropQuad, CutsInsideTheFrameAndRefusesEmptyCuts) {
    ImagePtr image = cardtest::grayImage(300, 200, 10);
    cardtest::fillQuad(*image, {{{50, 40}, {250, 40}, {50, 160}, {250, 160}}}, 200);
    const QuadCorners skewed{50, 40, 250, 60, 40, 160, 240, 180};
    ASSERT_EQ(CRD_CropQuad(image.get(), &skewed), 1);  // small: cut, not warped
    EXPECT_EQ(image->width, 250 - 40);
    EXPECT_EQ(image->height, 180 - 40);
    EXPECT_EQ(image->rows[10][15], 200);

    ImagePtr small = cardtest::grayImage(300, 200, 10);
    const QuadCorners thin{50, 40, 55, 40, 50, 160, 55, 160};
    EXPECT_EQ(CRD_CropQuad(small.get(), &thin), 0);
    const QuadCorners offPicture{400, 300, 500, 300, 400, 400, 500, 400};
    EXPECT_EQ(CRD_CropQuad(small.get(), &offPicture), 0);
    EXPECT_EQ(small->width, 300);
}

// A packed picture whose kind also carries the byte-binary bit is cut into rows of a
// byte a pixel, its pixels set bit by bit: every other byte of the cut is white, never
// what the heap held before.
TEST(CropQuad, LeavesNoByteOfAPackedCutUnwritten) {
    TMastImage* raw = nullptr;
    ASSERT_TRUE(IMG_Create(&raw, 30, 24, QX_IMAGE_PACKED, 0, nullptr));
    ImagePtr image(raw);
    image->flags = QX_IMAGE_PACKED | QX_IMAGE_BINARY;
    const QuadCorners upright{2, 2, 27, 2, 2, 21, 27, 21};
    constexpr int kCutWidth = 25, kCutHeight = 19, kPixelBytes = (kCutWidth + 7) / 8;
    // A block of the cut's size, dirtied and freed, which the allocator is likely to
    // hand out again for the cut's rows.
    const size_t rowsBytes = static_cast<size_t>(IMG_Stride(kCutWidth, QX_IMAGE_GRAY)) * kCutHeight;
    void* dirty = MEM_RawAlloc(rowsBytes);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0x5A, rowsBytes);
    MEM_RawFree(dirty);

    ASSERT_EQ(CRD_CropQuad(image.get(), &upright), 1);
    ASSERT_EQ(image->width, kCutWidth);
    ASSERT_EQ(image->height, kCutHeight);
    for (int y = 0; y < kCutHeight; ++y)
        for (int x = kPixelBytes; x < IMG_Stride(kCutWidth, QX_IMAGE_GRAY); ++x)
            ASSERT_EQ(image->rows[y][x], 255) << x << "," << y;
}
