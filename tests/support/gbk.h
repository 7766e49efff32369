// Test helpers: GBK bytes of a UTF-8 text by iconv, so that expected texts never come
// from the engine's own tables, and the shared sample folder when it is present.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qxtest {

// The text converted from UTF-8 to GBK by iconv.
std::string gbk(std::u8string_view utf8);
// The text converted from GBK to UTF-8 by iconv.
std::string utf8FromGbk(std::string_view gbkText);
// The folder of shared samples next to the checkout, or empty when it is absent.
std::string sharedDir();
// The first `count` JPEG photographs of the shared card samples, in name order; empty
// when the samples are absent.
std::vector<std::string> samplePhotos(size_t count);

}  // namespace qxtest

inline std::string operator""_gbk(const char8_t* text, size_t length) {
    return qxtest::gbk(std::u8string_view(text, length));
}

// Skips the running test when the shared samples are absent.
#define QX_REQUIRE_SHARED()                                                       \
    do {                                                                          \
        if (qxtest::sharedDir().empty()) GTEST_SKIP() << "shared samples absent"; \
    } while (0)
