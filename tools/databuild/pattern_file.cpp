/*
 * Serialises a pattern into one byte buffer in file order: header, key index or zero fill, main
 * template block and, for the staged kinds, sub-blocks A and B. The main list is sorted before the
 * index is built, because the index holds positions in that sorted list. Lengths that are known
 * only after a part is written are first put down as zero and then overwritten in place. Contents
 * that do not fit the layout end in std::logic_error.
 */
#include "databuild/pattern_file.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "ocr/data_format.h"

namespace qxdata {
namespace {

namespace fmt = qx::format;

// The output buffer, with both byte orders because the format mixes them. The put methods
// overwrite four bytes that must already exist; they fill in lengths reserved earlier.
class Bytes {
public:
    std::vector<uint8_t> data;
    size_t size() const { return data.size(); }
    void u8(uint8_t v) { data.push_back(v); }
    void u16le(uint16_t v) { u8(v & 0xFF); u8(v >> 8); }
    void u32le(uint32_t v) { u16le(v & 0xFFFF); u16le(v >> 16); }
    void u32be(uint32_t v) { u8(v >> 24); u8((v >> 16) & 0xFF); u8((v >> 8) & 0xFF); u8(v & 0xFF); }
    void append(const std::vector<uint8_t>& bytes) { data.insert(data.end(), bytes.begin(), bytes.end()); }
    // Alignment counts from the start of the buffer, which is the start of the file, not from the
    // start of the current part.
    void padTo4() { while (data.size() % 4) u8(0); }
    void putU32le(size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) data[at + i] = (v >> (8 * i)) & 0xFF; }
    void putU32be(size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) data[at + i] = (v >> (24 - 8 * i)) & 0xFF; }
};

// The first code of the GB2312 Chinese rows; its group may start at template 0.
constexpr Code2 kFirstTableCode{0xB0, 0xA1};

using KeyRows = std::vector<std::array<uint32_t, fmt::kSubKeyCount>>;

// The index over the sorted templates: row k, entry s is the first template of key k's
// bucket whose sub-key is at least s. Entries past a bucket's last sub-key, and rows past
// the last key, hold the end of the bucket or list: the searches take [row[s], row[s+1])
// as a sub-bucket and [row[k][0], row[k+1][0]) as a bucket, so an entry one short of the
// end would hide a bucket's last template from them.
KeyRows buildKeyRows(const std::vector<TemplateRecord>& sorted) {
    const uint32_t count = static_cast<uint32_t>(sorted.size());
    KeyRows rows(fmt::kKeyCount);
    // `next` is the lowest key whose row has no start yet, so one template also fills the rows of
    // the absent keys before it. For sorted keys 2, 2, 5, rows 0 to 2 start at 0, rows 3 to 5 at 2
    // and all later rows at 3, the list's end.
    uint32_t next = 0;
    for (uint32_t t = 0; t < count; ++t) {
        const uint32_t key = sorted[t].key;
        if (key < next) continue;
        for (uint32_t j = next; j <= key; ++j) rows[j][0] = t;
        next = key + 1;
    }
    for (uint32_t j = next; j < fmt::kKeyCount; ++j) rows[j][0] = count;
    // The same filling within one bucket. For a bucket at templates 10 to 12 with sub-keys 1, 1,
    // 4, entries 0 and 1 hold 10, entries 2 to 4 hold 12, and the rest hold 13. Entry 0 is
    // rewritten with the value it already had, so the row starts used as bucket ends stay valid.
    for (int k = 0; k < fmt::kKeyCount; ++k) {
        const uint32_t start = rows[k][0];
        const uint32_t end = k + 1 < fmt::kKeyCount ? rows[k + 1][0] : count;
        uint32_t s = 0;
        for (uint32_t t = start; t < end; ++t) {
            const uint32_t sub = sorted[t].subKey & 0x0F;
            if (sub < s) continue;
            for (uint32_t j = s; j <= sub; ++j) rows[k][j] = t;
            s = sub + 1;
        }
        for (uint32_t j = s; j < fmt::kSubKeyCount; ++j) rows[k][j] = end;
    }
    return rows;
}

void writeHeader(Bytes& out, const PatternContents& contents) {
    std::string magic(fmt::kPatternMagic);
    // Cutting or padding the magic to this length puts the index mark at its fixed offset.
    magic.resize(fmt::kPatternIndexMark, ' ');
    for (char c : magic) out.u8(static_cast<uint8_t>(c));
    // The mark is inverted: 0 stands for an indexed file, 1 for one whose templates are all
    // scanned.
    out.u8(contents.indexed ? 0 : 1);
    out.u8(0);
    out.u8(0);  // no padding before sub-record A's data
    // The kind is stored as a character counted from '0', so kind 6 is '6' and kind 10 is ':', the
    // character after '9'.
    out.u8(static_cast<uint8_t>('0' + contents.layout.kind));
    out.u32be(static_cast<uint32_t>(contents.headerFlags));
}

// The templates follow five 32-bit words. The first word is the length of the whole block, those
// words included, and is filled in at the end. Templates carry no length of their own, so one of a
// different size would shift all those after it.
void writeTemplateBlock(Bytes& out, const std::vector<TemplateRecord>& templates, uint32_t length) {
    const size_t start = out.size();
    out.u32le(0);
    out.u32le(0);
    out.u32le(static_cast<uint32_t>(templates.size()));
    out.u32le(length);
    out.u32le(1);  // packed templates
    for (const TemplateRecord& t : templates) {
        if (t.bytes.size() != length) throw std::logic_error("template of the wrong length");
        out.append(t.bytes);
    }
    out.putU32le(start, static_cast<uint32_t>(out.size() - start));
}

// Maps a two-byte code to its row-by-row position in the grid, or -1 when either byte lies
// outside. B0A1 is 15 rows below A1A1 in the same column, so its cell is 15 * kGridSide.
long gridCell(uint8_t lead, uint8_t trail) {
    if (lead < fmt::kGridFirstByte || trail < fmt::kGridFirstByte) return -1;
    const long row = lead - fmt::kGridFirstByte, column = trail - fmt::kGridFirstByte;
    return row < fmt::kGridSide && column < fmt::kGridSide ? row * fmt::kGridSide + column : -1;
}

// Writes the table that the kind calls for, then the thresholds, which follow for every kind. Only
// the Gabor table has a length word, so the other sizes are checked against the format's constants
// before anything is appended.
void writeTableArea(Bytes& out, const PatternContents& contents) {
    const int kind = contents.layout.kind;
    const CellTableData& c = contents.cells;
    if (kind == fmt::kKindDirections6) {
        if (c.kind6Parameters.size() != size_t(fmt::kKind6TableBytes)) throw std::logic_error("kind-6 table size");
        out.append(c.kind6Parameters);
    } else if (kind == fmt::kKindGabor9) {
        // The area kind-9 data set aside, too small for a filter table.
        for (int i = 0; i < fmt::kKind9TableBytes; ++i) out.u8(0);
    } else if (kind == fmt::kKindGabor10 || kind == fmt::kKindGabor11) {
        if (c.filters.size() != size_t(fmt::kGaborTableValues)) throw std::logic_error("Gabor table size");
        const uint32_t length = fmt::kGaborTableValues * 2;
        out.u32le(length);
        for (int16_t v : c.filters) out.u16le(static_cast<uint16_t>(v));
        // The next part starts (length + 7) rounded down to 4 after the length word.
        while (out.size() % 4) out.u8(0);
    } else {
        if (c.directions.size() != size_t(fmt::kDirectionRows * fmt::kDirections)) throw std::logic_error("direction table size");
        for (int16_t v : c.directions) out.u16le(static_cast<uint16_t>(v));
    }
    if (c.thresholds.size() != size_t(fmt::cellThresholdBytes(kind))) throw std::logic_error("cell threshold size");
    out.append(c.thresholds);
}

// The data of one sub-record, its templates grouped by code in grid order.
void writeSubRecord(Bytes& out, const PatternContents& contents, const SubRecordContents& sub, bool isA) {
    const int kind = contents.layout.kind;
    const uint32_t length = contents.layout.templateLength;
    std::vector<const std::vector<uint8_t>*> templates;
    // Sorting pointers leaves the caller's templates in place. The sort is stable, so templates of
    // one code keep their given order.
    for (const auto& t : sub.templates) templates.push_back(&t);
    std::stable_sort(templates.begin(), templates.end(), [](auto* x, auto* y) {
        return gridCell((*x)[0], (*x)[1]) < gridCell((*y)[0], (*y)[1]);
    });
    // The kernels skip a code whose group starts at template 0, unless it is the
    // table's first code B0A1: any other first code gets a placeholder before it, under
    // the grid's first code A1A1, which no prototype names.
    std::vector<uint8_t> placeholder;
    if (!templates.empty() && !((*templates[0])[0] == kFirstTableCode.lead && (*templates[0])[1] == kFirstTableCode.trail)) {
        if ((*templates[0])[0] == fmt::kGridFirstByte && (*templates[0])[1] == fmt::kGridFirstByte)
            throw std::logic_error("the placeholder code A1A1 is taken");
        // The copy has the right template length, and only its code is changed. It is declared
        // outside this block because the list keeps a pointer to it until the templates are
        // written.
        placeholder = *templates[0];
        placeholder[0] = placeholder[1] = fmt::kGridFirstByte;
        templates.insert(templates.begin(), &placeholder);
    }
    constexpr int cells = fmt::kGridSide * fmt::kGridSide;
    // A cell without templates keeps 0, the same value as a group that starts at template 0. With
    // the placeholder in front, the first real group starts at 1 and can be told apart.
    std::vector<uint32_t> first(cells, 0);
    std::vector<uint32_t> count(cells, 0);
    for (uint32_t i = 0; i < templates.size(); ++i) {
        const long cell = gridCell((*templates[i])[0], (*templates[i])[1]);
        if (cell < 0) throw std::logic_error("sub-record code off the GB2312 grid");
        // Grouped templates make the first index and the count enough to find a code's whole run:
        // a placeholder followed by three templates of one code gives that code first = 1 and
        // count = 3.
        if (count[cell]++ == 0) first[cell] = i;
    }

    out.u32le(static_cast<uint32_t>(sub.prototypes.size()));
    out.u32le(static_cast<uint32_t>(contents.layout.prototypeLength));
    out.u32le(fmt::kGridSide);
    out.u32le(fmt::kGridSide);
    // This count includes the placeholder, as do the positions in the code index.
    out.u32le(static_cast<uint32_t>(templates.size()));
    out.u32le(0);
    for (const auto& p : sub.prototypes) {
        if (p.size() != size_t(contents.layout.prototypeLength)) throw std::logic_error("prototype of the wrong length");
        out.append(p);
    }
    out.padTo4();
    // Some kinds store the code index in 16 bits per cell, which limits the first position of a
    // group to 65535.
    const bool shortIndex = fmt::usesShortCodeIndex(kind);
    for (uint32_t f : first) {
        if (shortIndex && f > 0xFFFF) throw std::logic_error("too many templates for a u16 code index");
        shortIndex ? out.u16le(static_cast<uint16_t>(f)) : out.u32le(f);
    }
    out.padTo4();
    // The same place in the layout holds the cell tables in sub-record A and one count byte per
    // grid cell in B.
    if (isA) {
        writeTableArea(out, contents);
    } else {
        for (uint32_t n : count) {
            if (n > 255) throw std::logic_error("more than 255 templates for one code");
            out.u8(static_cast<uint8_t>(n));
        }
        out.padTo4();
    }
    for (const auto* t : templates) {
        if (t->size() != length) throw std::logic_error("sub-record template of the wrong length");
        out.append(*t);
    }
}

// Puts a big-endian length before a sub-record. The length covers its own four bytes but not the
// padding after the data, so it must be filled in before padTo4 runs.
void writeSubBlock(Bytes& out, const PatternContents& contents, const SubRecordContents& sub, bool isA) {
    const size_t start = out.size();
    out.u32be(0);
    writeSubRecord(out, contents, sub, isA);
    out.putU32be(start, static_cast<uint32_t>(out.size() - start));
    out.padTo4();
}

}  // namespace

std::vector<uint8_t> encodePattern(const PatternContents& contents) {
    std::vector<TemplateRecord> sorted = contents.main;
    // The order must agree with buildKeyRows, which also looks at the low four bits of the sub-key
    // only. Full ties keep the caller's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TemplateRecord& x, const TemplateRecord& y) {
        if (x.key != y.key) return x.key < y.key;
        if ((x.subKey & 0x0F) != (y.subKey & 0x0F)) return (x.subKey & 0x0F) < (y.subKey & 0x0F);
        return x.order < y.order;
    });
    Bytes out;
    writeHeader(out, contents);
    // Kinds without sub-keys get no key rows; zeros fill the space up to the fixed offset of the
    // template block.
    if (contents.layout.kind <= fmt::kKindNoSubKeys) {
        while (out.size() < size_t(fmt::kPlainTemplateBlock)) out.u8(0);
    } else {
        out.u32be(fmt::kKeyRowsBytes);
        for (const auto& row : buildKeyRows(sorted))
            for (uint32_t entry : row) out.u32le(entry);
    }
    writeTemplateBlock(out, sorted, contents.layout.templateLength);
    if (fmt::isStagedKind(contents.layout.kind)) {
        if (!contents.a || !contents.b) throw std::logic_error("the Chinese kinds need both sub-records");
        out.padTo4();
        writeSubBlock(out, contents, *contents.a, true);
        writeSubBlock(out, contents, *contents.b, false);
    }
    return out.data;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts because buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

}  // namespace qxdata
