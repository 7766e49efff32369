// Small dictionary files written byte by byte from the file layouts, so the loaders and
// look-ups are tested against data that the code under test did not make.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pptest {

using Bytes = std::vector<uint8_t>;

// A trie node word: letter, link bits, six bits of word-end flags and the index.
constexpr uint32_t node(char letter, bool sibling, bool child, uint32_t flags, uint32_t index) {
    return static_cast<uint8_t>(letter) | (sibling ? 1u << 8 : 0) | (child ? 1u << 9 : 0) | flags << 10 | index << 16;
}

void putU16(Bytes& b, uint32_t v);
void putU32(Bytes& b, uint32_t v);
void setU32(Bytes& b, size_t at, uint32_t v);

// A section of four tables; tables not given are empty.
Bytes section(const std::vector<uint32_t>& general, const std::vector<uint32_t>& whole = {},
              const std::vector<uint32_t>& endings = {}, const std::vector<uint32_t>& pieces = {});
// A general table holding the one-letter word of the letter.
std::vector<uint32_t> oneLetterWord(char letter, uint32_t flags = 10);
// A multi-language file: the directory of section sizes, then the sections.
Bytes multiFile(const std::vector<Bytes>& sections);

// One successor: the two GBK bytes of the code, the weight and the flags.
struct Successor {
    std::string code;
    uint8_t weight;
    uint8_t flags;
};
struct SuccessionList {
    std::string code;
    std::vector<Successor> next;  // in the file's order: by the little-endian value of the bytes
};
// A succession file: lists sorted by code as given (the caller keeps them in order).
Bytes successionFile(const std::vector<SuccessionList>& lists);

// A fresh folder for one test's files, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    // The folder with a trailing separator, as the loaders take it.
    std::string prefix() const { return path_.string() + "/"; }
    void write(const std::string& name, const Bytes& bytes) const;

private:
    std::filesystem::path path_;
};

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::string& text() const;
};

}  // namespace pptest
