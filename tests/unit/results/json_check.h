// A small strict JSON reader for the rendering tests: it accepts exactly one object whose
// members are strings (all the field rendering writes) and returns them decoded, or
// nothing for any text that is not valid JSON of that shape.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jsontest {

using Members = std::vector<std::pair<std::string, std::string>>;

// Reads once from front to back, with pos_ as the only state. Each step either consumes what it
// expects or makes the whole parse fail, so a Reader serves for one call of object. Members keep
// their order and repeated keys.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    std::optional<Members> object() {
        Members members;
        skipSpace();
        if (!take('{')) return std::nullopt;
        skipSpace();
        if (take('}')) return finished(members);
        for (;;) {
            auto key = string();
            skipSpace();
            // A key that failed to parse is tested before the colon is taken, and *key is used
            // only after both checks have passed.
            if (!key || !take(':')) return std::nullopt;
            skipSpace();
            auto value = string();
            if (!value) return std::nullopt;
            members.emplace_back(*key, *value);
            skipSpace();
            if (take('}')) return finished(members);
            if (!take(',')) return std::nullopt;
            // After a comma the loop demands another key, so a comma before the closing brace is
            // refused.
            skipSpace();
        }
    }

private:
    std::optional<Members> finished(const Members& members) {
        skipSpace();
        // Anything but white space behind the closing brace makes the text invalid.
        if (pos_ != text_.size()) return std::nullopt;
        return members;
    }

    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n'))
            ++pos_;
    }

    bool take(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    // Four hex digits reach at most 0xFFFF, so three bytes are enough. For example 0xE9 gives 0xC3
    // (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string value;
        while (pos_ < text_.size()) {
            // Without the unsigned type, bytes from 0x80 up could be negative and would be refused
            // below as control characters.
            const auto c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"') return value;
            // JSON allows control characters only as escapes, so a raw line break inside a string
            // fails the parse.
            if (c < 0x20) return std::nullopt;
            if (c != '\\') {
                value += static_cast<char>(c);
                continue;
            }
            if (pos_ >= text_.size()) return std::nullopt;
            const char e = text_[pos_++];
            switch (e) {
                case '"': value += '"'; break;
                case '\\': value += '\\'; break;
                case '/': value += '/'; break;
                case 'b': value += '\b'; break;
                case 'f': value += '\f'; break;
                case 'n': value += '\n'; break;
                case 'r': value += '\r'; break;
                case 't': value += '\t'; break;
                case 'u': {
                    // Checked before the loop, which reads four characters without looking at the
                    // end.
                    if (pos_ + 4 > text_.size()) return std::nullopt;
                    unsigned code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const char h = text_[pos_++];
                        // Each digit moves the earlier ones up four bits: "001f" goes 0, 0, 1,
                        // 0x1F.
                        code <<= 4;
                        if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
                        else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
                        else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
                        else return std::nullopt;
                    }
                    appendUtf8(value, code);
                    break;
                }
                default: return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    // Only a reference, so the text must outlive the Reader. parseObject keeps to this by
    // finishing within one expression, and the returned members are copies.
    const std::string& text_;
    size_t pos_ = 0;
};

inline std::optional<Members> parseObject(const std::string& utf8) { return Reader(utf8).object(); }

}  // namespace jsontest
