// Engine starts on a copy of the shipped data folder in which one data file lies in its
// header (counts, offsets and sizes too large, past the end, negative, or overflowing
// when multiplied) or is cut short. Each start must end, started or refused, quickly and
// without a large allocation: a loader that sizes a table from a number it has not
// checked against the file's length shows up here as a huge request or a slow start, and
// one that reads past its bytes as a sanitizer report.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "qxbcr.h"

#if defined(__SANITIZE_ADDRESS__)
#define QX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_UNDER_ASAN 1
#endif
#endif

#ifdef QX_UNDER_ASAN
// The sanitizer runtime's allocation hooks (not every compiler ships their header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAlloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

// The largest single request made since the last reset: seen through the sanitizer's
// allocation hook, which sees malloc and new alike, or else through operator new.
size_t gLargestRequest = 0;

void noteRequest(size_t size) {
    if (size > gLargestRequest) gLargestRequest = size;
}

#ifdef QX_UNDER_ASAN
void onAlloc(const volatile void*, size_t size) { noteRequest(size); }
void onFree(const volatile void*) {}
const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAlloc, onFree);
#else
void* countedAlloc(size_t size) {
    noteRequest(size);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
#endif

}  // namespace

#ifndef QX_UNDER_ASAN
void* operator new(size_t size) { return countedAlloc(size); }
void* operator new[](size_t size) { return countedAlloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

#ifdef QX_UNDER_ASAN
constexpr double kSlowdown = 10.0;
#else
constexpr double kSlowdown = 1.0;
#endif

constexpr double kStartSeconds = 1.0;
constexpr int kFirstConversion = 2;
constexpr int kLastConversion = 6;
constexpr int kConversionBuffer = 512;
constexpr size_t kLargestAllowedRequest = size_t{64} << 20;
constexpr long kPeakGrowthKb = 64L << 10;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

uint32_t readU32(const Bytes& b, size_t at, bool bigEndian) {
    if (at + 4 > b.size()) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t byte = static_cast<uint8_t>(b[at + i]);
        v |= bigEndian ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return v;
}

void putU32(Bytes& b, size_t at, uint32_t v, bool bigEndian) {
    if (at + 4 > b.size()) return;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(bigEndian ? v >> (8 * (3 - i)) : v >> (8 * i));
}

// The words of a file's header and of the blocks its header points at: every number a
// loader takes a count, an offset or a size from.
std::vector<size_t> headerWords(const std::string& name, const Bytes& file) {
    std::vector<size_t> words;
    for (size_t at = 24; at < 64; at += 4) words.push_back(at);
    const bool pattern = name.size() > 4 && name.compare(name.size() - 4, 4, ".pat") == 0;
    if (!pattern || file.size() < 36) return words;
    // The template block: after the key rows for indexed kinds, at a fixed place else.
    const int kind = file[27] - '0';
    const uint64_t block = kind >= 2 ? 36 + uint64_t{readU32(file, 32, true)} : 1056;
    for (size_t field : {0, 4, 8, 12, 16}) words.push_back(block + field);
    // The two sub-record blocks behind the template block.
    const uint64_t a = block + ((uint64_t{readU32(file, block, false)} + 3) & ~uint64_t{3});
    if (a + 4 > file.size()) return words;
    const uint64_t b = a + ((uint64_t{readU32(file, a, true)} + 3) & ~uint64_t{3});
    for (uint64_t sub : {a, b})
        for (size_t field : {0, 4, 8, 12, 16, 20, 24}) words.push_back(sub + field);
    return words;
}

// One lie told by a file: a header word replaced, or the file cut short. Damages are
// kept as descriptions and applied one at a time, so a large file is copied once a case.
struct Damage {
    enum Kind { kWord, kCut } kind;
    size_t at;
    uint32_t value;
    bool bigEndian;

    std::string what() const {
        if (kind == kCut) return "cut to " + std::to_string(at);
        return "word at " + std::to_string(at) + (bigEndian ? " BE = " : " LE = ") + std::to_string(value);
    }
    Bytes applyTo(const Bytes& file) const {
        if (kind == kCut) return file.substr(0, at);
        Bytes bytes = file;
        putU32(bytes, at, value, bigEndian);
        return bytes;
    }
};

// Numbers that lie: all ones, the largest and the smallest int, one that overflows 32 bits
// once multiplied by 2, 4 or a template length, and one just past the file's end.
std::vector<uint32_t> lies(size_t fileSize) {
    return {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x40000001u, 0x10000000u, static_cast<uint32_t>(fileSize + 1)};
}

std::vector<Damage> damagesOf(const std::string& name, const Bytes& file) {
    std::vector<Damage> damages;
    for (size_t at : headerWords(name, file)) {
        if (at + 4 > file.size()) continue;
        for (bool bigEndian : {false, true})
            for (uint32_t lie : lies(file.size())) damages.push_back({Damage::kWord, at, lie, bigEndian});
    }
    // Cut short: empty, inside the header, just after it, half, one byte short.
    for (size_t length : {size_t{0}, size_t{16}, size_t{31}, size_t{40}, size_t{57}, size_t{1100},
                          file.size() / 2, file.size() - 1}) {
        if (length < file.size()) damages.push_back({Damage::kCut, length, 0, false});
    }
    return damages;
}

class DamagedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new fs::path(fs::temp_directory_path() / ("qxbcr-damaged-" + std::to_string(::getpid())));
        fs::remove_all(*folder_);
        fs::copy(fs::path(QX_SOURCE_DIR) / "data", *folder_);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(*folder_, ignored);
        delete folder_;
    }

    // Starts an engine on the folder, converts a text of each kind, and closes it; the
    // start's return value.
    static int startOnce() {
        QX_HANDLE handle = nullptr;
        const std::string dir = folder_->string() + "/";
        const std::string config = dir + "qxbcr.cfg";
        const int result = QX_StartBCR(&handle, dir.c_str(), config.c_str(), 2, 0);
        // The code tables and pinyin dictionaries load on a conversion's first use.
        if (result == 1)
            for (int kind = kFirstConversion; kind <= kLastConversion; ++kind) {
                char text[kConversionBuffer] = "\xD6\xD0\xCE\xC4 ID \xB0\xA1";
                QX_CodeConvert(handle, text, kind);
            }
        QX_CloseBCR(&handle);
        return result;
    }

    static long peakKb() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    void checkEveryDamage(const std::string& name) {
        const fs::path path = *folder_ / name;
        const Bytes original = readFile(path);
        ASSERT_FALSE(original.empty()) << name;
        ASSERT_EQ(startOnce(), 1) << "the undamaged data start";
        const long basePeak = peakKb();
        for (const Damage& damage : damagesOf(name, original)) {
            writeFile(path, damage.applyTo(original));
            gLargestRequest = 0;
            const auto begin = std::chrono::steady_clock::now();
            const int result = startOnce();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            EXPECT_TRUE(result == 0 || result == 1 || result == 100) << name << ", " << damage.what() << ": " << result;
            EXPECT_LT(seconds, kStartSeconds * kSlowdown) << name << ", " << damage.what();
            EXPECT_LT(gLargestRequest, kLargestAllowedRequest) << name << ", " << damage.what();
            if (kSlowdown == 1.0) EXPECT_LT(peakKb() - basePeak, kPeakGrowthKb) << name << ", " << damage.what();
        }
        writeFile(path, original);
        EXPECT_EQ(startOnce(), 1) << "the restored data start";
    }

    static fs::path* folder_;
};

fs::path* DamagedData::folder_ = nullptr;

// Every file the configuration names; the code tables, which load when a conversion first
// needs them, are used once after each start.
class EachFile : public DamagedData, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachFile, StartsOrIsRefusedQuicklyAndSmall) { checkEveryDamage(GetParam()); }

INSTANTIATE_TEST_SUITE_P(DataFolder, EachFile,
                         ::testing::Values("thresholds.bin", "latin.pat", "latin.dic", "labels.dic", "words.dic",
                                           "punctuation.pat", "hanzi1.pat", "gb2big5.tab", "big52gb.tab",
                                           "gbpinyin.dic", "b5pinyin.dic"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

}  // namespace
