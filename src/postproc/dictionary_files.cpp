// The two dictionary loaders. A loader reads the file whole through the data packages,
// checks every size, count and link of the parts the entry will read against the bytes
// there are, and points the entry into the buffer; the buffer goes back to the package
// layer when the load fails or the entry is released.
#include "postproc/dictionary_files.h"

#include <array>
#include <optional>
#include <string>

#include "base/byte_reader.h"
#include "base/log.h"
#include "base/memory.h"
#include "config/data_package.h"
#include "postproc/word_tries.h"

namespace qx {
namespace {

constexpr int kSectionHeaderBytes = 20;  // section size and four table sizes
constexpr int kNodeBytes = 4;
constexpr int kDirectoryWordBytes = 4;
constexpr int kEuropeanSections = 10;
constexpr int kCentralSections = 4;

constexpr int kScnHeaderBytes = 6;       // file size and code count
constexpr int kScnCodeBytes = 2;
constexpr int kScnOffsetBytes = 4;
constexpr int kScnListHeaderBytes = 4;
constexpr int kScnListCountOffset = 2;
constexpr int kScnEntryBytes = 4;

// The file a language code reads, and how many sections its directory lists (0: the
// file is one section without a directory).
struct DictionaryChoice {
    const char* file;
    int sections;
};

std::optional<DictionaryChoice> dictionaryOf(uint16_t language) {
    if (language == kOppEnglish) return DictionaryChoice{kEnglishDictionary, 0};
    if ((language >= kOppFirstEuropean && language <= kOppLastEuropean) || language == kOppAllWestern)
        return DictionaryChoice{kEuropeanDictionary, kEuropeanSections};
    if ((language >= kOppFirstCentral && language <= kOppLastCentral) || language == kOppAllCentral)
        return DictionaryChoice{kCentralDictionary, kCentralSections};
    return std::nullopt;
}

// A file as the package layer handed it out; hands it back unless released.
class LoadedFile {
public:
    LoadedFile(const std::string& path, EngineContext* resources) : resources_(resources) {
        data_ = PKG_LoadMember(path.c_str(), &size_, resources);
    }
    ~LoadedFile() { PKG_ReleaseData(data_, resources_); }
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;

    bool found() const { return data_ != nullptr; }
    std::span<const uint8_t> bytes() const { return {data_, data_ ? size_ : 0}; }
    unsigned char* release() {
        unsigned char* data = data_;
        data_ = nullptr;
        return data;
    }

private:
    EngineContext* resources_;
    unsigned char* data_ = nullptr;
    uint32_t size_ = 0;
};

// Every link of a table names a node inside it (or none): a look-up then never leaves
// the table, whatever else a damaged file holds.
bool linksStayInside(const TrieTable& table) {
    ByteReader reader(table.nodes, static_cast<size_t>(table.nodeCount) * kNodeBytes);
    for (uint32_t i = 0; i < table.nodeCount; ++i) {
        const uint32_t node = reader.u32le(static_cast<size_t>(i) * kNodeBytes);
        const uint16_t child = OPP_FirstChild(node), sibling = OPP_NextSibling(node);
        if (child != kNoNode && child >= table.nodeCount) return false;
        if (sibling != kNoNode && sibling >= table.nodeCount) return false;
    }
    return reader.ok();
}

// The four tables of the section at start, when its sizes fit the file and its tables
// the section; length receives the bytes the header and the four tables take.
std::optional<std::array<TrieTable, kTrieTables>> readSection(std::span<const uint8_t> file, size_t start,
                                                              uint64_t* length) {
    ByteReader reader(file);
    if (start >= file.size()) return std::nullopt;
    const uint32_t sectionSize = reader.u32le(start);
    std::array<uint32_t, kTrieTables> tableSizes{};
    for (int t = 0; t < kTrieTables; ++t) tableSizes[t] = reader.u32le(start + 4 + static_cast<size_t>(t) * 4);
    if (!reader.ok() || sectionSize > file.size() - start) return std::nullopt;

    std::array<TrieTable, kTrieTables> tables{};
    uint64_t at = kSectionHeaderBytes;
    for (int t = 0; t < kTrieTables; ++t) {
        if (tableSizes[t] % kNodeBytes != 0 || at + tableSizes[t] > sectionSize) return std::nullopt;
        tables[t] = TrieTable{tableSizes[t] ? file.data() + start + at : nullptr, tableSizes[t] / kNodeBytes};
        if (!linksStayInside(tables[t])) return std::nullopt;
        at += tableSizes[t];
    }
    if (length) *length = at;
    return tables;
}

// Where section index (1-based) of a file with a directory of count sizes starts.
std::optional<size_t> sectionStart(std::span<const uint8_t> file, int count, int index) {
    ByteReader reader(file);
    uint64_t start = static_cast<uint64_t>(count) * kDirectoryWordBytes;
    for (int i = 1; i < index; ++i) start += reader.u32le(static_cast<size_t>(i - 1) * kDirectoryWordBytes);
    if (!reader.ok() || start >= file.size()) return std::nullopt;
    return static_cast<size_t>(start);
}

bool pointAtOneSection(OppEntry& entry, std::span<const uint8_t> file, const DictionaryChoice& choice) {
    size_t start = 0;
    if (choice.sections > 0) {
        const int index = entry.language <= kOppLastEuropean ? entry.language : entry.language - kOppLastEuropean;
        const std::optional<size_t> found = sectionStart(file, choice.sections, index);
        if (!found) return false;
        start = *found;
    }
    const auto tables = readSection(file, start, nullptr);
    if (!tables) return false;
    for (int t = 0; t < kTrieTables; ++t) entry.tables[t] = (*tables)[t];
    return true;
}

// English becomes section 0 and the sections of the file 1, 2, ...; each section starts
// right after the tables of the one before it.
bool pointAtAllSections(OppEntry& entry, std::span<const uint8_t> english, std::span<const uint8_t> file,
                        int sections) {
    const auto englishTables = readSection(english, 0, nullptr);
    if (!englishTables) return false;
    for (int t = 0; t < kTrieTables; ++t) entry.sectionTables[t][0] = (*englishTables)[t];

    uint64_t start = static_cast<uint64_t>(sections) * kDirectoryWordBytes;
    for (int i = 1; i <= sections; ++i) {
        uint64_t length = 0;
        const auto tables = start < file.size() ? readSection(file, static_cast<size_t>(start), &length) : std::nullopt;
        if (!tables) return false;
        for (int t = 0; t < kTrieTables; ++t) entry.sectionTables[t][i] = (*tables)[t];
        start += length;
    }
    entry.multiData = file;
    for (TrieTable& table : entry.tables) table = TrieTable{};
    return true;
}

void freeLatinEntry(OppEntry* entry) {
    if (!entry) return;
    PKG_ReleaseData(entry->mainData, entry->resources);
    PKG_ReleaseData(entry->englishData, entry->resources);
    MEM_Free(entry);
}

// Every list offset names a whole list inside the successor area.
bool successorListsFit(std::span<const uint8_t> offsets, std::span<const uint8_t> area, int count) {
    ByteReader offsetReader(offsets);
    ByteReader areaReader(area);
    for (int i = 0; i < count; ++i) {
        const uint32_t offset = offsetReader.u32le(static_cast<size_t>(i) * kScnOffsetBytes);
        if (offset == kNoSuccessorList) continue;
        const uint16_t entries = areaReader.u16le(static_cast<size_t>(offset) + kScnListCountOffset);
        if (!areaReader.require(static_cast<size_t>(offset) + kScnListHeaderBytes,
                                static_cast<size_t>(entries) * kScnEntryBytes))
            return false;
    }
    return offsetReader.ok() && areaReader.ok();
}

// Points the entry at the parts of the succession file; false when the file is damaged.
bool pointAtSuccessions(OppScnEntry& entry, std::span<const uint8_t> file) {
    ByteReader reader(file);
    const uint32_t fileSize = reader.u32le(0);
    const uint16_t count = reader.u16le(4);
    if (!reader.ok() || fileSize > file.size() || count == 0) return false;
    const std::span<const uint8_t> declared = file.first(fileSize);
    const size_t indexBytes = static_cast<size_t>(count) * kScnCodeBytes;
    const size_t offsetBytes = static_cast<size_t>(count) * kScnOffsetBytes;
    if (!ByteReader(declared).fits(kScnHeaderBytes, indexBytes + offsetBytes)) return false;

    entry.codeCount = count;
    entry.codeIndex = declared.subspan(kScnHeaderBytes, indexBytes);
    entry.offsets = declared.subspan(kScnHeaderBytes + indexBytes, offsetBytes);
    entry.successors = declared.subspan(kScnHeaderBytes + indexBytes + offsetBytes);
    return successorListsFit(entry.offsets, entry.successors, count);
}

}  // namespace

OppEntry* OPP_LoadDictionary(uint16_t language, const char* directory, EngineContext* resources) {
    if (!directory) {
        LOG_Printf("file path is null\r\n");
        return nullptr;
    }
    auto* entry = MEM_New<OppEntry>();
    if (!entry) {
        LOG_Printf("fail to allocation memory\r\n");
        return nullptr;
    }
    entry->language = language;
    entry->resources = resources;

    const std::optional<DictionaryChoice> choice = dictionaryOf(language);
    if (!choice) {
        freeLatinEntry(entry);
        LOG_Printf("Invalid language type:%d\r\n", language);
        return nullptr;
    }
    const std::string path = std::string(directory) + choice->file;
    LoadedFile file(path, resources);
    if (!file.found()) {
        freeLatinEntry(entry);
        LOG_Printf("fail to open opp db file:%s\r\n", path.c_str());
        return nullptr;
    }

    bool sound = false;
    if (language != kOppAllWestern && language != kOppAllCentral) {
        sound = pointAtOneSection(*entry, file.bytes(), *choice);
    } else {
        const std::string englishPath = std::string(directory) + kEnglishDictionary;
        LoadedFile english(englishPath, resources);
        if (!english.found()) {
            freeLatinEntry(entry);
            LOG_Printf("fail to open opp db file:%s\r\n", englishPath.c_str());
            return nullptr;
        }
        sound = pointAtAllSections(*entry, english.bytes(), file.bytes(), choice->sections);
        if (sound) entry->englishData = english.release();
    }
    if (!sound) {
        freeLatinEntry(entry);
        LOG_Printf("opp db file is bad!\r\n");
        return nullptr;
    }
    entry->mainData = file.release();
    return entry;
}

OppScnEntry* OPP_LoadScnDictionary(uint16_t language, const char* directory, EngineContext* resources) {
    if (!directory) return nullptr;
    auto* entry = MEM_New<OppScnEntry>();
    if (!entry) return nullptr;
    entry->language = language;
    entry->resources = resources;
    if (language != kOppSimplifiedChinese) {
        MEM_Free(entry);
        return nullptr;
    }

    LoadedFile file(std::string(directory) + kChineseDictionary, resources);
    if (!file.found() || !pointAtSuccessions(*entry, file.bytes())) {
        MEM_Free(entry);
        return nullptr;
    }
    entry->english = OPP_LoadDictionary(kOppEnglish, directory, resources);
    if (!entry->english) {
        MEM_Free(entry);
        return nullptr;
    }
    entry->data = file.release();
    return entry;
}

void OPP_FreeEntry(OppEntry* entry) { freeLatinEntry(entry); }

void OPP_FreeScnEntry(OppScnEntry* entry) {
    if (!entry) return;
    freeLatinEntry(entry->english);
    PKG_ReleaseData(entry->data, entry->resources);
    MEM_Free(entry);
}

}  // namespace qx
