// Every saved fuzz input, seeds and the cases that once failed alike, fed to the entry
// point of its target in the normal build, so that a fault the fuzzers found stays mended.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Replay : public ::testing::TestWithParam<qxfuzz::Target> {};

TEST_P(Replay, EveryCorpusFileRunsThrough) {
    const fs::path corpus = fs::path(QX_SOURCE_DIR) / "tests" / "fuzz" / GetParam().name / "corpus";
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        const std::vector<uint8_t> bytes = readFile(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(GetParam().entry(bytes.data(), bytes.size()), 0);
        ++files;
    }
    EXPECT_GT(files, 0) << "a corpus holds at least its seeds";
}

INSTANTIATE_TEST_SUITE_P(Corpus, Replay, ::testing::ValuesIn(qxfuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
