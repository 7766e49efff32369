// The one way the file readers take numbers and texts out of file bytes: every read is
// checked against the bytes there are. A read that falls outside gives 0 and marks the
// reader failed, so a loader reads its header fields and then asks once whether they
// were all there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qx {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // The size bytes from bytes; a null pointer holds none, whatever size says.
    ByteReader(const uint8_t* bytes, size_t size) : bytes_(bytes ? std::span(bytes, size) : std::span<const uint8_t>()) {}

    size_t size() const { return bytes_.size(); }
    std::span<const uint8_t> bytes() const { return bytes_; }
    bool ok() const { return ok_; }
    // True when length bytes from offset lie inside; offsets near the size limit cannot wrap.
    bool fits(size_t offset, size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    // Marks the reader failed unless the range fits; returns whether every range so far fitted.
    bool require(size_t offset, size_t length) {
        if (!fits(offset, length)) ok_ = false;
        return ok_;
    }

    uint8_t u8(size_t offset) { return require(offset, 1) ? bytes_[offset] : 0; }
    uint16_t u16le(size_t offset) {
        if (!require(offset, 2)) return 0;
        return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    uint16_t u16be(size_t offset) {
        if (!require(offset, 2)) return 0;
        return static_cast<uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
    }
    int16_t i16le(size_t offset) { return static_cast<int16_t>(u16le(offset)); }
    uint32_t u32le(size_t offset) {
        if (!require(offset, 4)) return 0;
        return static_cast<uint32_t>(bytes_[offset]) | static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
               static_cast<uint32_t>(bytes_[offset + 2]) << 16 | static_cast<uint32_t>(bytes_[offset + 3]) << 24;
    }
    int32_t i32le(size_t offset) { return static_cast<int32_t>(u32le(offset)); }
    uint32_t u32be(size_t offset) {
        if (!require(offset, 4)) return 0;
        return static_cast<uint32_t>(bytes_[offset]) << 24 | static_cast<uint32_t>(bytes_[offset + 1]) << 16 |
               static_cast<uint32_t>(bytes_[offset + 2]) << 8 | static_cast<uint32_t>(bytes_[offset + 3]);
    }
    // The bytes [offset, offset + length), or an empty span (and failure) when outside.
    std::span<const uint8_t> sub(size_t offset, size_t length) {
        if (!require(offset, length)) return {};
        return bytes_.subspan(offset, length);
    }
    // The zero-terminated text at offset whose terminator lies before limit (and inside
    // the bytes), without its terminator; nothing when there is no such terminator.
    std::optional<std::string_view> text(size_t offset, size_t limit) const {
        if (limit > bytes_.size()) limit = bytes_.size();
        for (size_t end = offset; end < limit; ++end)
            if (bytes_[end] == 0) return std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset), end - offset);
        return std::nullopt;
    }
    // True when the text stands at offset.
    bool startsWith(size_t offset, std::string_view text) const {
        if (!fits(offset, text.size())) return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (bytes_[offset + i] != static_cast<uint8_t>(text[i])) return false;
        return true;
    }
    // The number of blanks and tabs from the start.
    size_t leadingBlanks() const {
        size_t n = 0;
        while (n < bytes_.size() && (bytes_[n] == ' ' || bytes_[n] == '\t')) ++n;
        return n;
    }

private:
    std::span<const uint8_t> bytes_;
    bool ok_ = true;
};

// Rounds up to a multiple of 4, the alignment of the blocks inside the data files.
constexpr uint64_t roundUp4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

}  // namespace qx
