/*
 * Converts text between encodings through iconv and lists the two-byte codes the data cover. The
 * other conversions rest on convertText, which opens a converter for each call, so no state is
 * kept between calls. Failures come back as nullopt, and decodableCodes uses this to probe which
 * codes exist.
 */
#include "databuild/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace qxdata {
namespace {

// GB2312's Chinese rows, and the last code of its first level, whose row ends early.
constexpr uint8_t kHanziFirstRow = 0xB0;
constexpr uint8_t kHanziLastRow = 0xF7;
constexpr Code2 kLevel1Last{0xD7, 0xF9};

// Owns one iconv descriptor for its scope. iconv_open takes the target first, the reverse of this
// constructor, and its failure value (iconv_t)-1 must not be passed to iconv_close.
class Converter {
public:
    Converter(const char* from, const char* to) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return cd_; }

private:
    iconv_t cd_;
};

std::vector<Code2> decodableCodes(const char* encoding, uint8_t leadFrom, uint8_t leadTo, uint8_t trailFrom) {
    std::vector<Code2> codes;
    for (int lead = leadFrom; lead <= leadTo; ++lead)
        for (int trail = trailFrom; trail <= 0xFE; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            // A pair that iconv rejects, or that decodes to more than one code point, is left out.
            // The loops run in code order, so the result is sorted.
            if (codePointOf(std::string_view(bytes, 2), encoding)) codes.push_back({uint8_t(lead), uint8_t(trail)});
        }
    return codes;
}

}  // namespace

std::optional<std::string> convertText(std::string_view text, const char* from, const char* to) {
    Converter converter(from, to);
    if (!converter.ok()) return std::nullopt;
    // Four output bytes for each input byte cover the widest growth used here, a one-byte
    // character turned into UTF-32.
    std::string in(text), out(text.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    if (iconv(converter.handle(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    // A call without input makes iconv write out what it still holds, such as the closing shift
    // sequence of a stateful encoding.
    if (iconv(converter.handle(), nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<char32_t> codePointOf(std::string_view bytes, const char* encoding) {
    // Naming the byte order keeps iconv from putting a byte order mark in front, which would make
    // one character eight bytes long and fail the size test.
    const auto utf32 = convertText(bytes, encoding, "UTF-32LE");
    if (!utf32 || utf32->size() != 4) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(utf32->data());
    return char32_t(b[0]) | char32_t(b[1]) << 8 | char32_t(b[2]) << 16 | char32_t(b[3]) << 24;
}

// The leading byte tells the length and each further byte carries six bits. U+4E00 takes the
// three-byte branch and gives E4 B8 80.
std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::optional<std::string> encode(char32_t codePoint, const char* encoding) {
    return convertText(utf8Of(codePoint), "UTF-8", encoding);
}

std::vector<Code2> gb2312Hanzi() {
    std::vector<Code2> codes;
    for (int lead = kHanziFirstRow; lead <= kHanziLastRow; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const Code2 code{uint8_t(lead), uint8_t(trail)};
            // Row D7 stops at F9, so its last five cells are skipped: 72 rows x 94 cells - 5 =
            // 6,763 codes.
            if (code.lead == kLevel1Last.lead && code > kLevel1Last) continue;
            codes.push_back(code);
        }
    return codes;
}

std::vector<Code2> gbkCodes() { return decodableCodes("GBK", 0x81, 0xFE, 0x40); }

std::vector<Code2> big5Codes() { return decodableCodes("BIG5", 0xA1, 0xF9, 0x40); }

}  // namespace qxdata
