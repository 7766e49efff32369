// The column counts of the stroke-density test, sixteen columns a step, against their
// plain form on the sample text lines (darkened to ink and clear, and the gray bytes as
// they are, where nearly every byte counts as ink) and on random rows of every width.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "block/italic.h"
#include "gbk.h"
#include "image/image_loader.h"
#include "image/image_record.h"

namespace {

std::vector<std::string> sampleLines(size_t count) {
    std::vector<std::string> files;
    const std::string folder = qxtest::sharedDir() + "/glyphs/lines";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    if (files.size() > count) files.resize(count);
    return files;
}

qx::ImagePtr blankLine(int width, int height) {
    TMastImage* raw = nullptr;
    if (!qx::IMG_Create(&raw, width, height, QX_IMAGE_GRAY, 0, nullptr)) return nullptr;
    return qx::ImagePtr(raw);
}

struct Counts {
    std::vector<int32_t> ink, runs;
    explicit Counts(int w) : ink(static_cast<size_t>(w), 0), runs(static_cast<size_t>(w), 0) {}
};

void expectSameCounts(const TMastImage& line, const std::string& where) {
    const int w = line.width;
    Counts fast(w), plain(w);
    for (int y = 0; y < line.height; ++y) {
        const unsigned char* above = y > 0 ? line.rows[y - 1] : nullptr;
        qx::ITL_CountColumnRuns(line.rows[y], above, w, fast.ink.data(), fast.runs.data());
        qx::ITL_CountColumnRunsPlain(line.rows[y], above, 0, w, plain.ink.data(), plain.runs.data());
    }
    EXPECT_EQ(fast.ink, plain.ink) << where;
    EXPECT_EQ(fast.runs, plain.runs) << where;
}

TEST(StrokeCountForms, SixteenColumnsAStepCountAsOneOnSampleLines) {
    QX_REQUIRE_SHARED();
    const std::vector<std::string> files = sampleLines(40);
    if (files.empty()) GTEST_SKIP() << "no sample lines";
    int oddWidths = 0;
    for (const std::string& file : files) {
        qx::ImagePtr line(qx::loadImageFile(file.c_str()));
        ASSERT_TRUE(line) << file;
        if (!qx::IMG_IsGray(line.get())) continue;
        if (line->width % 16 != 0) ++oddWidths;
        expectSameCounts(*line, file + " gray");
        for (int y = 0; y < line->height; ++y)
            for (int x = 0; x < line->width; ++x) line->rows[y][x] = line->rows[y][x] < 128 ? 1 : 0;
        expectSameCounts(*line, file + " ink");
    }
    EXPECT_GT(oddWidths, 0);  // the columns after the last whole step were counted too
}

// Rows of random ink over every width up to three whole steps and a part, so that the
// columns after the last whole step and rows narrower than one step are counted too,
// and ink under ink starts no run.
TEST(StrokeCountForms, SixteenColumnsAStepCountAsOneOnRandomRows) {
    constexpr int kRows = 12;
    std::minstd_rand random(7);
    for (int w = 1; w <= 3 * 16 + 5; ++w) {
        qx::ImagePtr line = blankLine(w, kRows);
        ASSERT_TRUE(line);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < w; ++x) line->rows[y][x] = random() % 3 == 0 ? 0 : static_cast<unsigned char>(1 + random() % 255);
        expectSameCounts(*line, "width " + std::to_string(w));
    }
}

}  // namespace
