// Spoiled files: every header byte of a small valid file set to edge values, and the
// file cut at many lengths. The readers may refuse or read them, but must never step
// outside the bytes they were given (the sanitizer build checks that) and must hand
// back only images that agree with their own size.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "image/bmp_file.h"
#include "image_fixtures.h"
#include "qxbcr.h"

using namespace imagefile;

namespace {

constexpr uint8_t kEdgeValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};

void expectSoundImage(const TMastImage* image) {
    if (!image) return;
    EXPECT_GT(image->width, 0);
    EXPECT_GT(image->height, 0);
    EXPECT_NE(image->rows, nullptr);
}

// Each byte of the first count set to each edge value in turn.
template <class Check>
void forEachSpoiledHeader(const Bytes& file, size_t count, Check check) {
    for (size_t at = 0; at < std::min(count, file.size()); ++at)
        for (uint8_t value : kEdgeValues) {
            Bytes spoiled = file;
            spoiled[at] = value;
            check(spoiled);
        }
}

template <class Check>
void forEachCut(const Bytes& file, size_t step, Check check) {
    for (size_t length = 0; length < file.size(); length += step) check(Bytes(file.begin(), file.begin() + long(length)));
}

void expectBmpReadIsSound(const Bytes& file) {
    const qx::ImagePtr image(qx::BMP_ReadMemory(file, nullptr));
    expectSoundImage(image.get());
}

void expectFileLoadIsSound(const Bytes& file) {
    const std::string path = tempPath("spoiled");
    writeBytes(path, file);
    TMastImage* image = QX_LoadImageFile(path.c_str());
    expectSoundImage(image);
    QX_freeImage(nullptr, &image);
    std::remove(path.c_str());
}

std::vector<std::array<uint8_t, 3>> grayPalette(int entries) {
    std::vector<std::array<uint8_t, 3>> palette;
    for (int i = 0; i < entries; ++i) palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
    return palette;
}

}  // namespace

TEST(HostileFiles, SpoiledBitmapsAreReadSafely) {
    const Bytes files[] = {
        bmpFile({.width = 5, .height = 3, .bits = 8, .palette = grayPalette(256),
                 .rows = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}}}),
        bmpFile({.width = 13, .height = 3, .bits = 1, .palette = {{0, 0, 0}, {255, 255, 255}},
                 .rows = {{0xAA, 0x55}, {0xFF, 0x00}, {0x0F, 0xF0}}}),
        bmpFile({.width = 3, .height = 30, .bits = 24, .rows = std::vector<Bytes>(30, Bytes(9, 0x42))}),
    };
    testing::internal::CaptureStdout();
    for (const Bytes& file : files) {
        forEachSpoiledHeader(file, 62, expectBmpReadIsSound);
        forEachCut(file, 1, expectBmpReadIsSound);
    }
    testing::internal::GetCapturedStdout();
}

TEST(HostileFiles, SpoiledPngAndJpegFilesLoadSafely) {
    PngDraft draft{.width = 12, .height = 6, .colourType = PNG_COLOR_TYPE_PALETTE,
                 .palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    for (int y = 0; y < 6; ++y) draft.rows.push_back(Bytes(12, uint8_t(y % 3)));
    const Bytes png = pngFile(draft);

    const std::string jpegPath = tempPath("seed.jpg");
    Bytes samples(16 * 16 * 3);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 13);
    writeJpeg(jpegPath, 16, 16, 3, samples, 75);
    const Bytes jpeg = readBytes(jpegPath);

    testing::internal::CaptureStderr();
    for (const Bytes& file : {png, jpeg}) {
        forEachSpoiledHeader(file, 40, expectFileLoadIsSound);
        forEachCut(file, 7, expectFileLoadIsSound);
    }
    testing::internal::GetCapturedStderr();
}
