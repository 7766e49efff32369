// Fixtures of the recogniser tests: a scratch folder, an engine context to load through,
// and writers of small data files built field by field from the formats' description,
// so that every number a reader meets is one the test put there.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "context_block.h"
#include "engine/options.h"
#include "scratch_dir.h"

namespace ocrtest {

using Bytes = std::vector<uint8_t>;

// A fresh scratch folder of the recogniser tests.
class ScratchDir : public qxtest::ScratchDir {
public:
    ScratchDir() : qxtest::ScratchDir("ocr") {}
};

// A zeroed handle block with its context: options, path strings and the data folder.
class Engine : public qxtest::ContextBlock {
public:
    explicit Engine(const ScratchDir& dir, int language = 1) : ContextBlock(dir.dir(), language) {}

    qx::OcrOptions& options() { return *context()->options; }
    void setConfig(const std::string& path) { std::strcpy(context()->configPath, path.c_str()); }
    uint32_t errorCode() const { return context()->errors->code; }
};

// Little-endian by default, as the data files are.
class Writer {
public:
    Writer& u8(uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Writer& u16(uint32_t v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
    Writer& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Writer& u32be(uint32_t v) { return u8(v >> 24).u8(v >> 16 & 0xFF).u8(v >> 8 & 0xFF).u8(v & 0xFF); }
    Writer& text(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Writer& raw(const Bytes& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Writer& zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    Writer& padTo(size_t size) {
        if (bytes.size() < size) bytes.resize(size, 0);
        return *this;
    }
    Writer& pad4() { return padTo((bytes.size() + 3) / 4 * 4); }
    size_t size() const { return bytes.size(); }

    Bytes bytes;
};

// ---- BIN_THRESHOLD --------------------------------------------------------------------

struct ThresholdSet {
    std::string name;
    std::vector<uint16_t> values;
};

// Values of one set: value[k] for every k below n.
inline std::vector<uint16_t> uniformSet(uint16_t value, size_t n = 128) { return std::vector<uint16_t>(n, value); }

inline Bytes thresholdFile(int version, const std::vector<ThresholdSet>& sets, int declaredCount = -1) {
    Writer w;
    w.text("BIN_THRESHOLD " + std::to_string(declaredCount < 0 ? sets.size() : declaredCount));
    w.padTo(27).u8('0' + version).padTo(32);
    for (const ThresholdSet& set : sets) {
        Writer name;
        name.text(set.name).padTo(14);
        w.raw(name.bytes).u16(static_cast<uint32_t>(set.values.size()));
        for (uint16_t v : set.values) w.u16(v);
    }
    return w.bytes;
}

// The five named sets, every limit the same.
inline Bytes namedThresholds(uint16_t limit) {
    std::vector<ThresholdSet> sets;
    for (const char* name : {"thre_1_EN", "thre_2_CN", "thre_3_FS", "thre_4_SL", "thre_2_CN5"})
        sets.push_back({name, uniformSet(limit)});
    return thresholdFile(5, sets);
}

// ---- BIN_PATTERN ----------------------------------------------------------------------

using KeyRows = std::array<std::array<uint32_t, 16>, 256>;

// Rows of the index worked out the plain way: row[k][s] is the first template with key
// k and sub-key s or more, else the first template of a higher key, else the count.
inline KeyRows indexRows(const std::vector<Bytes>& templates, int keyByte) {
    KeyRows rows{};
    const uint32_t count = static_cast<uint32_t>(templates.size());
    for (int k = 0; k < 256; ++k)
        for (int s = 0; s < 16; ++s) {
            uint32_t found = count;
            for (uint32_t t = 0; t < count; ++t) {
                const int key = templates[t][keyByte];
                const int sub = templates[t][5] & 0x0F;
                if ((key == k && sub >= s) || key > k) {
                    found = t;
                    break;
                }
            }
            rows[k][s] = found;
        }
    return rows;
}

// The same for templates whose key and sub-key the test gives (two-byte data store
// neither where the index reads them from one-byte data).
inline KeyRows indexRowsOf(const std::vector<std::pair<int, int>>& keySub) {
    std::vector<Bytes> templates;
    for (auto [key, sub] : keySub) {
        Bytes t(6, 0);
        t[4] = static_cast<uint8_t>(key);
        t[5] = static_cast<uint8_t>(sub);
        templates.push_back(t);
    }
    return indexRows(templates, 4);
}

struct SubRecordContents {
    uint32_t gridRows = 94;
    uint32_t gridColumns = 94;
    uint32_t prototypeLength = 0;
    std::vector<Bytes> prototypes;
    // Grid cell -> first template of its code (and, for B, its template count).
    std::vector<std::pair<uint32_t, uint32_t>> firstTemplates;
    std::vector<std::pair<uint32_t, uint8_t>> counts;
    Bytes tableArea;
    Bytes cellThresholds;
    std::vector<Bytes> templates;
};

struct PatternContents {
    int kind = 3;
    int32_t flags = 0;
    uint8_t indexMark = 0;
    uint8_t padding = 0;
    std::optional<uint8_t> paddingByte;   // header byte 26 when it differs from padding
    uint32_t packed = 1;
    uint32_t length = 56;
    std::vector<Bytes> templates;
    std::optional<KeyRows> rows;          // default: indexRows of the templates
    std::optional<uint32_t> countInFile;  // a template count that lies
    std::optional<SubRecordContents> a;
    std::optional<SubRecordContents> b;
};

inline uint32_t gridCell(uint8_t c0, uint8_t c1) { return (c0 - 0xA1) * 94u + (c1 - 0xA1); }

inline Bytes subRecordData(const SubRecordContents& s, int kind, uint32_t templateLength, bool isA) {
    Writer d;
    d.u32(static_cast<uint32_t>(s.prototypes.size())).u32(s.prototypeLength).u32(s.gridRows).u32(s.gridColumns);
    d.u32(static_cast<uint32_t>(s.templates.size())).u32(0);
    for (Bytes p : s.prototypes) {
        p.resize(s.prototypeLength, 0);
        d.raw(p);
    }
    d.pad4();
    const bool shortIndex = kind == 9 || kind == 10;
    std::vector<uint32_t> index(s.gridRows * s.gridColumns, 0);
    for (auto [cell, first] : s.firstTemplates) index[cell] = first;
    for (uint32_t v : index) shortIndex ? d.u16(v) : d.u32(v);
    d.pad4();
    if (isA) {
        d.raw(s.tableArea);
        d.raw(s.cellThresholds);
    } else {
        std::vector<uint8_t> counts(s.gridRows * s.gridColumns, 0);
        for (auto [cell, n] : s.counts) counts[cell] = n;
        d.raw(counts).pad4();
    }
    for (Bytes t : s.templates) {
        t.resize(templateLength, 0);
        d.raw(t);
    }
    return d.bytes;
}

inline Bytes patternFile(const PatternContents& layout) {
    Writer w;
    w.text("BIN_PATTERN").padTo(24).u8(layout.indexMark).u8(0).u8(layout.paddingByte ? *layout.paddingByte : layout.padding);
    w.u8('0' + layout.kind);
    w.u32be(static_cast<uint32_t>(layout.flags));
    std::vector<Bytes> templates = layout.templates;
    for (Bytes& t : templates) t.resize(layout.length, 0);
    if (layout.kind <= 1) {
        w.zeros(1024);
    } else {
        w.u32be(256 * 64);
        const KeyRows rows = layout.rows ? *layout.rows : indexRows(templates, layout.packed ? 4 : 16);
        for (const auto& row : rows)
            for (uint32_t v : row) w.u32(v);
    }
    const uint32_t count = static_cast<uint32_t>(templates.size());
    const uint32_t blockLength = 20 + count * layout.length;
    w.u32(blockLength).u32(0).u32(layout.countInFile ? *layout.countInFile : count).u32(layout.length).u32(layout.packed);
    for (const Bytes& t : templates) w.raw(t);
    if (!layout.a) return w.bytes;
    w.pad4();
    const Bytes aData = subRecordData(*layout.a, layout.kind, layout.length, true);
    w.u32be(static_cast<uint32_t>(4 + layout.padding + aData.size())).zeros(layout.padding).raw(aData).pad4();
    const Bytes bData = subRecordData(*layout.b, layout.kind, layout.length, false);
    w.u32be(static_cast<uint32_t>(4 + bData.size())).raw(bData);
    return w.bytes;
}

// A one-byte template of a packed nibble pattern (layout A): code, index key, then the
// 102 features from feature 5 as nibble pairs, class byte last.
inline Bytes nibbleTemplate(const std::string& code, uint8_t key, const std::array<uint8_t, 102>& features,
                            uint8_t classByte = 0, uint32_t length = 56) {
    Bytes t(length, 0);
    std::memcpy(t.data(), code.data(), code.size());
    t[4] = key;
    for (int j = 0; j < 51; ++j) t[5 + j] = static_cast<uint8_t>(features[2 * j] << 4 | features[2 * j + 1]);
    t[length - 1] = classByte;
    return t;
}

// A small kind-7 file: two main templates, one prototype and template in each of A and B.
inline PatternContents chinesePatternContents() {
    auto sub = [](bool isA) {
        SubRecordContents s;
        s.prototypeLength = 2 + 36 + 5;
        s.prototypes = {Bytes{0xB0, 0xA1}};
        s.firstTemplates = {{gridCell(0xB0, 0xA1), 0}};
        if (isA) {
            s.tableArea = Bytes(1296, 0);
            s.cellThresholds = Bytes(288, 0);
        } else {
            s.counts = {{gridCell(0xB0, 0xA1), 1}};
        }
        s.templates = {Bytes{0xB0, 0xA1}};
        return s;
    };
    PatternContents layout;
    layout.kind = 7;
    layout.flags = -1;
    layout.length = 88;
    layout.templates = {Bytes{0xB0, 0xA1}, Bytes{0xB0, 0xA2}};
    layout.rows = indexRowsOf({{0, 0}, {0, 0}});
    layout.a = sub(true);
    layout.b = sub(false);
    return layout;
}

// ---- BIN_DIC --------------------------------------------------------------------------

// A version-2 (or later) word list: zero-separated words after the 56-byte header.
inline Bytes wordListDictionary(const std::vector<std::string>& words, uint32_t maxEntries, char version = '2',
                                uint32_t filter = 0, char scramble = '0') {
    Writer w;
    w.text("BIN_DIC").padTo(24).u32be(filter).u8(version).u8(0).u8(scramble).u8(0);
    w.u32(24).u32(0).u32(0).u32(0).u32(maxEntries).u32(0);  // word area at 32 + 24 = 56
    for (const std::string& word : words) w.text(word).u8(0);
    return w.bytes;
}

// ---- Data packages ------------------------------------------------------------------

// A package listing and holding the members: "ZW", the big-endian directory size at 12,
// directory entries {u16 length, 4 bytes, name}, then member records {u32 length, name,
// zeros up to the 32-byte header, data}, each padded to a multiple of 4.
inline Bytes packageFile(const std::vector<std::pair<std::string, Bytes>>& members) {
    Writer directory;
    for (const auto& [name, data] : members) {
        Writer entry;
        entry.zeros(6).text(name).u8(0);
        directory.u8(entry.size() >> 8).u8(entry.size() & 0xFF).raw(Bytes(entry.bytes.begin() + 2, entry.bytes.end()));
    }
    Writer w;
    w.text("ZW").zeros(10).u32be(static_cast<uint32_t>(directory.size())).raw(directory.bytes);
    for (const auto& [name, data] : members) {
        Writer record;
        record.u32be(static_cast<uint32_t>(32 + data.size())).text(name).padTo(32).raw(data).pad4();
        w.raw(record.bytes);
    }
    return w.bytes;
}

// ---- A start's data folder ---------------------------------------------------------

// Latin patterns of one template, "A".
inline Bytes latinPatternFile() {
    PatternContents layout;
    layout.templates = {nibbleTemplate("A", 10, {})};
    return patternFile(layout);
}

// The names of the smallest data files a Chinese start needs, as chineseStartConfig
// gives them.
namespace startfiles {
constexpr const char* kThresholds = "thr.dat";
constexpr const char* kDictionary = "en.dic";
constexpr const char* kLabels = "key.dic";
constexpr const char* kLatin = "en.dat";
constexpr const char* kChinese = "ch1.dat";
}  // namespace startfiles

// A configuration naming those files; the keys given last go into the Chinese section.
inline std::string chineseStartConfig(const std::string& moreChineseKeys = "") {
    return std::string("[OCR Resource]\n"
                       "THR_DAT = thr.dat\n"
                       "[OCR Switches]\n"
                       "OcrDefine = 3\n"
                       "[Resource EN]\n"
                       "EN_DIC = en.dic\n"
                       "EN_KEYDIC = key.dic\n"
                       "EN_DAT = en.dat\n"
                       "[Resource CH]\n"
                       "CH_C = CHC\n"
                       "CHC01 = ch1.dat\n") +
           moreChineseKeys;
}

// Writes those files: thresholds, two dictionaries, the Latin patterns and one Chinese
// pattern file.
inline void writeChineseStartFiles(const qxtest::ScratchDir& dir) {
    dir.write(startfiles::kThresholds, namedThresholds(400));
    dir.write(startfiles::kDictionary, wordListDictionary({"CARD", "NAME"}, 8));
    dir.write(startfiles::kLabels, wordListDictionary({"ADDRESS"}, 8));
    dir.write(startfiles::kLatin, latinPatternFile());
    dir.write(startfiles::kChinese, patternFile(chinesePatternContents()));
}

}  // namespace ocrtest
