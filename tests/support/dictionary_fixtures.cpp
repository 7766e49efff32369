// Test helpers of the dictionary post-processor.
#include "dictionary_fixtures.h"

#include <fstream>
#include <random>

#include "base/log.h"

namespace pptest {
namespace {

// One buffer serves every LogCapture, since the sink is a plain function with no object to write
// to. Starting a new capture therefore clears the text of an earlier one.
std::string captured;
void collect(const char* text) { captured += text; }

void putTable(Bytes& b, const std::vector<uint32_t>& table) {
    for (uint32_t word : table) putU32(b, word);
}

}  // namespace

void putU16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(Bytes& b, uint32_t v) {
    putU16(b, v & 0xFFFF);
    putU16(b, v >> 16);
}

// Overwrites four bytes in place, low byte first; b must already reach at + 4, since nothing is
// appended here.
void setU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes section(const std::vector<uint32_t>& general, const std::vector<uint32_t>& whole,
              const std::vector<uint32_t>& endings, const std::vector<uint32_t>& pieces) {
    // The tables lie in this order, which is not that of the parameters: general comes last. The
    // header is five words, 20 bytes: the size of the whole section, then the byte size of each
    // table. A single general word gives 24, 0, 0, 0, 4 and then the word itself.
    const std::vector<uint32_t>* tables[] = {&whole, &endings, &pieces, &general};
    Bytes b;
    uint32_t size = 20;
    for (auto* t : tables) size += static_cast<uint32_t>(t->size() * 4);
    putU32(b, size);
    for (auto* t : tables) putU32(b, static_cast<uint32_t>(t->size() * 4));
    for (auto* t : tables) putTable(b, *t);
    return b;
}

std::vector<uint32_t> oneLetterWord(char letter, uint32_t flags) { return {node(letter, false, false, flags, 0)}; }

Bytes multiFile(const std::vector<Bytes>& sections) {
    Bytes b;
    for (const Bytes& s : sections) putU32(b, static_cast<uint32_t>(s.size()));
    for (const Bytes& s : sections) b.insert(b.end(), s.begin(), s.end());
    return b;
}

// Offsets count from the start of the list area, not of the file. A list takes four bytes plus
// four per successor, so after a first list of two successors the second starts at 12. Each code
// must hold two bytes.
Bytes successionFile(const std::vector<SuccessionList>& lists) {
    Bytes area;
    std::vector<uint32_t> offsets;
    for (const SuccessionList& list : lists) {
        offsets.push_back(static_cast<uint32_t>(area.size()));
        putU16(area, 0);
        putU16(area, static_cast<uint32_t>(list.next.size()));
        for (const Successor& s : list.next) {
            area.push_back(static_cast<uint8_t>(s.code[0]));
            area.push_back(static_cast<uint8_t>(s.code[1]));
            area.push_back(s.weight);
            area.push_back(s.flags);
        }
    }
    Bytes b;
    // Holds the place of the file size, which setU32 fills in once everything is appended.
    putU32(b, 0);
    putU16(b, static_cast<uint32_t>(lists.size()));
    for (const SuccessionList& list : lists) {
        b.push_back(static_cast<uint8_t>(list.code[0]));
        b.push_back(static_cast<uint8_t>(list.code[1]));
    }
    for (uint32_t offset : offsets) putU32(b, offset);
    b.insert(b.end(), area.begin(), area.end());
    setU32(b, 0, static_cast<uint32_t>(b.size()));
    return b;
}

TempFolder::TempFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("qx_dicts_" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

LogCapture::LogCapture() {
    captured.clear();
    qx::LOG_SetSink(collect);
}

// Sets null rather than an earlier sink, so two captures must not overlap.
LogCapture::~LogCapture() { qx::LOG_SetSink(nullptr); }

const std::string& LogCapture::text() const { return captured; }

}  // namespace pptest
