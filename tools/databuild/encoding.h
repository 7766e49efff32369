// Conversions between the engine's GBK and BIG5 codes, Unicode code points and UTF-8,
// done by the C library's iconv, and the character sets the data cover.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qxdata {

// A two-byte code as the engine stores it: lead byte, trail byte.
struct Code2 {
    uint8_t lead = 0;
    uint8_t trail = 0;
    uint16_t value() const { return static_cast<uint16_t>(lead << 8 | trail); }
    bool operator==(const Code2&) const = default;
    auto operator<=>(const Code2& other) const { return value() <=> other.value(); }
};

// The text converted between two iconv encodings; nullopt when iconv cannot convert all
// of it.
std::optional<std::string> convertText(std::string_view text, const char* from, const char* to);

// The code point of a one-character text of the encoding; nullopt when it is not exactly one.
std::optional<char32_t> codePointOf(std::string_view bytes, const char* encoding);
std::string utf8Of(char32_t codePoint);
// The code point in the encoding's bytes (one or two); nullopt when it has none.
std::optional<std::string> encode(char32_t codePoint, const char* encoding);

// The 6,763 Chinese characters of GB2312 in code order (levels 1 and 2).
std::vector<Code2> gb2312Hanzi();
// Every two-byte code of GBK that iconv decodes, in code order.
std::vector<Code2> gbkCodes();
// Every two-byte code of BIG5 that iconv decodes, in code order.
std::vector<Code2> big5Codes();

}  // namespace qxdata
