// The contour profiles measured as bit masks, the direction cells summed from running
// totals and the clean-up passes that pass over idle spans, against their
// pixel-at-a-time forms: on the shared character pictures, as they are and as the engine
// normalises them, and on random images whose ink reaches every edge, which no
// normalised character does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gbk.h"
#include "glyph.h"
#include "image/image_loader.h"
#include "image/image_record.h"
#include "image/kind_convert.h"
#include "ocr/features/cell_features.h"
#include "ocr/features/contour_profiles.h"
#include "ocr/features/stroke_cleanup.h"
#include "ocr/normalise.h"

namespace qx {
namespace {

// A 0/1 image of any size with its row table.
struct Bitmap {
    int width;
    int height;
    std::vector<std::vector<uint8_t>> px;
    std::vector<uint8_t*> rowTable;

    Bitmap(int w, int h) : width(w), height(h), px(size_t(h), std::vector<uint8_t>(size_t(w), 0)) { index(); }
    Bitmap(const Bitmap& other) : width(other.width), height(other.height), px(other.px) { index(); }
    Bitmap& operator=(const Bitmap& other) {
        width = other.width, height = other.height, px = other.px;
        index();
        return *this;
    }
    void index() {
        rowTable.clear();
        for (auto& row : px) rowTable.push_back(row.data());
    }
    uint8_t* const* rows() const { return rowTable.data(); }
};

Bitmap randomBitmap(int w, int h, std::mt19937& random, int inkPercent) {
    Bitmap b(w, h);
    std::uniform_int_distribution<int> percent(0, 99);
    for (auto& row : b.px)
        for (auto& v : row) v = percent(random) < inkPercent ? 1 : 0;
    return b;
}

// The shared character pictures, dark ink made 1, as they are and normalised into the
// work image.
struct CharacterPictures {
    std::vector<Bitmap> raw;
    std::vector<Bitmap> normalised;
};

Bitmap bitmapOf(const TMastImage& image) {
    Bitmap b(image.width, image.height);
    for (int y = 0; y < image.height; ++y) std::copy_n(image.rows[y], image.width, b.px[y].begin());
    return b;
}

CharacterPictures characterPictures(size_t count) {
    CharacterPictures out;
    const std::filesystem::path folder = qxtest::sharedDir() + "/glyphs/chars";
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".bmp") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    if (files.size() > count) files.resize(count);
    for (const std::string& file : files) {
        ImagePtr picture(loadImageFile(file.c_str()));
        if (!picture) continue;
        if (IMG_IsColor(picture.get())) picture.reset(IMG_ColorToGray(picture.get()));
        if (!picture || !IMG_IsGray(picture.get())) continue;
        TMastImage* ink = nullptr;
        if (IMG_Create(&ink, picture->width, picture->height, QX_IMAGE_BINARY, 0, nullptr) != 1) continue;
        ImagePtr inkImage(ink);
        constexpr int kDark = 128;
        for (int y = 0; y < ink->height; ++y)
            for (int x = 0; x < ink->width; ++x) ink->rows[y][x] = picture->rows[y][x] < kDark ? 1 : 0;
        out.raw.push_back(bitmapOf(*ink));
        CharNormaliser normaliser;
        CharBox box;
        box.image = ink;
        box.x1 = int16_t(ink->width - 1);
        box.y1 = int16_t(ink->height - 1);
        if (!normaliseCharImage(normaliser.target(), box, false)) continue;
        Bitmap b(kWorkImageSide, kWorkImageSide);
        for (int y = 0; y < kWorkImageSide; ++y)
            std::copy_n(normaliser.image.rows[y], kWorkImageSide, b.px[y].begin());
        out.normalised.push_back(b);
    }
    return out;
}

// The clean-up passes and the gap fill that pass over spans with nothing to change,
// against the walks over every pixel.
void expectSameCleanUps(const Bitmap& b, const std::string& where) {
    Bitmap fast(b), plain(b);
    CC_SmoothBinary(fast.rows(), b.width, b.height);
    CC_SmoothBinaryPlain(plain.rows(), b.width, b.height);
    EXPECT_EQ(fast.px, plain.px) << where << " smoothing";
    fast = b, plain = b;
    CC_CleanStrokes(fast.rows(), b.width, b.height);
    CC_CleanStrokesPlain(plain.rows(), b.width, b.height);
    EXPECT_EQ(fast.px, plain.px) << where << " stroke cleaning";
    fast = b, plain = b;
    CC_FillStrokeGaps(fast.rows(), b.width, b.height);
    CC_FillStrokeGapsPlain(plain.rows(), b.width, b.height);
    EXPECT_EQ(fast.px, plain.px) << where << " gap fill";
}

void expectSameProfiles(const Bitmap& b, const std::string& where) {
    const ContourProfiles fast = measureContours(b.rows(), b.width, b.height);
    const ContourProfiles plain = measureContoursPlain(b.rows(), b.width, b.height);
    EXPECT_EQ(fast.width, plain.width) << where;
    EXPECT_EQ(fast.height, plain.height) << where;
    for (int c = 0; c < kContourCount; ++c) {
        const auto fastValues = fast[Contour(c)], plainValues = plain[Contour(c)];
        EXPECT_TRUE(std::equal(fastValues.begin(), fastValues.end(), plainValues.begin())) << where << " contour " << c;
    }
    EXPECT_EQ(fast.rowCrossings, plain.rowCrossings) << where;
    EXPECT_EQ(fast.columnCrossings, plain.columnCrossings) << where;
}

// A direction table and thresholds of random values over the whole range the stored
// data may hold, so that every sum and every rounding is exercised.
struct DirectionData {
    std::vector<int16_t> table;
    std::vector<uint8_t> thresholds;
};

DirectionData randomDirectionData(std::mt19937& random) {
    DirectionData d{std::vector<int16_t>(81 * 8), std::vector<uint8_t>(36 * 8)};
    std::uniform_int_distribution<int> weight(-2000, 12000), threshold(0, 255);
    for (auto& v : d.table) v = int16_t(weight(random));
    for (auto& v : d.thresholds) v = uint8_t(threshold(random));
    return d;
}

void expectSameDirectionCells(const Bitmap& b, const DirectionData& d, const std::string& where) {
    std::vector<int16_t> map(size_t(b.width) * b.height * 8);
    for (int grid : {6, 5, 4}) {
        std::array<uint8_t, 64> fast{}, plain{};
        const int n = CC_DirectionCells6(fast.data(), b.rows(), d.table, d.thresholds, map, b.width, b.height, grid, grid);
        EXPECT_EQ(n, CC_DirectionCells6Plain(plain.data(), b.rows(), d.table, d.thresholds, map, b.width, b.height,
                                             grid, grid))
            << where << " grid " << grid;
        EXPECT_EQ(fast, plain) << where << " grid " << grid;
    }
    // The fixed 5 x 5 grid reaches past the side of a smaller image, whose windows the
    // clipping must then leave empty.
    Bitmap fastImage(b), plainImage(b);
    std::array<uint8_t, 25> fast{}, plain{};
    const int n = CC_DirectionCells5(fast.data(), fastImage.rows(), d.table, d.thresholds, map, b.width, b.height, 5, 5);
    EXPECT_EQ(n, CC_DirectionCells5Plain(plain.data(), plainImage.rows(), d.table, d.thresholds, map, b.width,
                                         b.height, 5, 5))
        << where;
    EXPECT_EQ(fast, plain) << where;
    EXPECT_EQ(fastImage.px, plainImage.px) << where;
}

TEST(FeatureFastForms, AgreeOnCharacterPictures) {
    QX_REQUIRE_SHARED();
    const CharacterPictures pictures = characterPictures(300);
    if (pictures.normalised.empty()) GTEST_SKIP() << "no character pictures";
    std::mt19937 random(7);
    const DirectionData data = randomDirectionData(random);
    for (size_t i = 0; i < pictures.normalised.size(); ++i) {
        const std::string where = "character " + std::to_string(i);
        expectSameProfiles(pictures.normalised[i], where);
        expectSameDirectionCells(pictures.normalised[i], data, where);
        expectSameCleanUps(pictures.normalised[i], where);
    }
    for (size_t i = 0; i < pictures.raw.size(); ++i) expectSameCleanUps(pictures.raw[i], "picture " + std::to_string(i));
}

TEST(FeatureFastForms, AgreeOnRandomImagesOfEverySideTheMasksHold) {
    struct Size {
        int width, height;
    };
    // The work image, the largest masked sides, lines of one pixel, and sizes past the
    // masks that go the plain way in both forms.
    constexpr Size kSizes[] = {{48, 48}, {64, 64}, {64, 17}, {17, 64}, {1, 5}, {5, 1}, {33, 40}, {65, 48}, {48, 70}};
    std::mt19937 random(11);
    const DirectionData data = randomDirectionData(random);
    for (const Size& s : kSizes) {
        for (int inkPercent : {3, 30, 60, 97}) {
            const Bitmap b = randomBitmap(s.width, s.height, random, inkPercent);
            const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height) + " ink " +
                                      std::to_string(inkPercent) + "%";
            expectSameProfiles(b, where);
            expectSameCleanUps(b, where);
            if (s.width >= 3 && s.height >= 2) expectSameDirectionCells(b, data, where);
        }
    }
}

}  // namespace
}  // namespace qx
