// The prototype sub-records of the Chinese pattern kinds: prototypes to shortlist codes
// from, a code index over the GB2312 grid and the templates grouped by code; sub-record
// A also carries the cell extractors' tables and the work area the staged classifiers
// share. Every count is checked against the block it comes in.
#include <algorithm>
#include <cstdlib>

#include "base/byte_reader.h"
#include "base/log.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

using namespace format;

// Rows 0 to 255 hold the distance of a byte pair; the extra row 256 holds the middle field of each
// byte.
constexpr int kFieldDistanceRows = 257;
// Bounds the memory that a grid size taken from the data can ask for.
constexpr uint32_t kMaxGridCells = 256 * 256;

// Cumulative limits of the fine stages, copied behind the map values of the work area.
constexpr int16_t kLimits6[kLimitValues] = {
    8,   15,  18,  22,  26,  30,  33,  39,  43,  45,  50,  50,  51,  56,  61,  65,  67,  71,  75,  77,
    79,  79,  84,  85,  86,  87,  95,  96,  96,  99,  103, 105, 107, 109, 112, 114, 120, 121, 122, 123,
    128, 130, 132, 133, 141, 146, 148, 150, 153, 159, 163, 165, 168, 171, 174, 176, 179, 182, 185, 188};
constexpr int16_t kLimits8[30] = {7,  11, 18, 20, 24, 28, 34, 36, 39, 46, 50, 55, 57, 59, 62,
                                  67, 70, 72, 75, 78, 82, 83, 89, 94, 95, 95, 98, 99, 101, 106};
constexpr int16_t kLimits9[30] = {9,  13, 18, 21, 24, 27, 30, 32, 35, 38, 41, 43, 57, 59, 62,
                                  67, 70, 72, 75, 78, 82, 83, 89, 94, 95, 95, 98, 99, 101, 106};

// The tables for kinds 8, 9 and 10 have 30 values and the one for other kinds has 60, so the
// caller copies by the span's size.
std::span<const int16_t> limitTableOf(int kind) {
    if (kind == kKindDirections8) return kLimits8;
    if (kind == kKindGabor9 || kind == kKindGabor10) return kLimits9;
    return kLimits6;
}

// Reads the parts of a sub-record's data in file order.
class SubRecordReader {
public:
    // Reading starts at kSubPrototypes, just where the prototypes begin; the header fields are
    // fetched by offset through u32(), which does not move the position.
    SubRecordReader(std::span<const uint8_t> data) : file_(data) {}

    bool ok() const { return file_.ok(); }
    uint32_t u32(size_t offset) { return file_.u32le(offset); }
    // The next part of `length` bytes; `padTo4` pads its end to a multiple of 4.
    std::span<const uint8_t> next(uint64_t length, bool padTo4 = false) {
        // The part is cut before the position moves on, and a range that does not fit shows up in
        // ok(), which callers test before they use the bytes.
        const auto part = file_.sub(position_, length);
        position_ += padTo4 ? roundUp4(length) : length;
        // The last part may end without its padding: 6 bytes at the very end would move the
        // position 2 past the block, so it is drawn back to the end and a following empty part
        // still fits.
        if (position_ > file_.size() && padTo4 && file_.ok()) position_ = file_.size();
        return part;
    }
    void seek(uint64_t position) { position_ = position; }
    uint64_t position() const { return position_; }

private:
    ByteReader file_;
    uint64_t position_ = kSubPrototypes;
};

std::vector<int16_t> decodeI16(std::span<const uint8_t> bytes) {
    std::vector<int16_t> values(bytes.size() / 2);
    ByteReader reader(bytes);
    for (size_t i = 0; i < values.size(); ++i) values[i] = reader.i16le(2 * i);
    return values;
}

// Widens 2-byte or 4-byte entries to one type, so later code need not know the kind; the caller
// passes a span that holds all the entries.
std::vector<uint32_t> decodeCodeIndex(std::span<const uint8_t> bytes, size_t entries, bool shortEntries) {
    std::vector<uint32_t> index(entries);
    ByteReader reader(bytes);
    for (size_t i = 0; i < entries; ++i) index[i] = shortEntries ? reader.u16le(2 * i) : reader.u32le(4 * i);
    return index;
}

// Kind 6 stores 81 gradient angles, 8 direction centres and 8 tolerances; the weight of
// direction k falls from 10000 to 0 as the angle leaves the tolerance of its centre.
std::vector<int16_t> computeDirectionTable(std::span<const uint8_t> parameters) {
    ByteReader reader(parameters);
    std::vector<int16_t> table(kDirectionRows * kDirections);
    for (int r = 0; r < kDirectionRows; ++r)
        for (int k = 0; k < kDirections; ++k) {
            const int16_t angle = reader.i16le(2 * r);
            // The three parameter groups lie one after another as 16-bit values, so centres start
            // behind the 81 angles at value 81 and tolerances at value 89.
            const int16_t centre = reader.i16le(2 * (kDirectionRows + k));
            const int16_t tolerance = reader.i16le(2 * (kDirectionRows + kDirections + k));
            const auto gap = static_cast<int16_t>(std::abs(static_cast<int16_t>(angle - centre)));
            const int d = static_cast<int16_t>(gap - tolerance);
            // Angles inside the tolerance give a negative d and count as 0, which keeps the full
            // weight; from 110 beyond it the weight stays 0.
            const int m = std::clamp(d, 0, 110);
            // Integer form of 10000 * (1 - m / 110), where the 5 rounds to nearest: m = 1 gives
            // 10000 - 91 = 9909, m = 55 gives 5000 and m = 110 gives 0.
            table[r * kDirections + k] = static_cast<int16_t>(10000 - (m * 1000 + 5) / 11);
        }
    return table;
}

std::unique_ptr<BitDistanceTable> buildBitDistance(const uint8_t* bitCounts) {
    auto table = std::make_unique<BitDistanceTable>();
    // The XOR leaves a 1 wherever the two bytes differ, so its bit count is their distance.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) (*table)[a][b] = bitCounts[a ^ b];
    return table;
}

std::vector<uint8_t> buildFieldDistance() {
    std::vector<uint8_t> table(kFieldDistanceRows * 256);
    // Compares one field of the 3-3-2 packing. For 0xB6 (5, 5, 2) and 0x4D (2, 3, 1) the three
    // calls give 3 + 2 + 1 = 6; the largest sum, 7 + 7 + 3 = 17, fits a byte.
    auto field = [](int a, int b, int shift, int mask) { return std::abs((a >> shift & mask) - (b >> shift & mask)); };
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[a * 256 + b] = static_cast<uint8_t>(field(a, b, 5, 7) + field(a, b, 2, 7) + field(a, b, 0, 3));
    for (int b = 0; b < 256; ++b) table[256 * 256 + b] = static_cast<uint8_t>((b >> 2) & 7);
    return table;
}

// The table area of sub-record A: the direction table or the Gabor filter table.
bool readTableArea(SubRecordReader& reader, SubRecord& a, int kind) {
    if (kind == kKindDirections6) {
        a.tableArea = reader.next(kKind6TableBytes);
        if (!reader.ok()) return false;
        // Kind 6 brings parameters from which the weights are worked out, while kinds 7 and 8
        // bring the finished table.
        a.directionTable = computeDirectionTable(a.tableArea);
    } else if (kind == kKindDirections7 || kind == kKindDirections8) {
        a.tableArea = reader.next(kDirectionTableBytes);
        if (!reader.ok()) return false;
        a.directionTable = decodeI16(a.tableArea);
    } else if (kind == kKindGabor9) {
        // Kind-9 data keep no more than this; they carry no complete filter table.
        a.tableArea = reader.next(kKind9TableBytes);
    } else {
        const uint64_t start = reader.position();
        const uint32_t length = reader.u32(start);
        // The length comes from the data, so it must cover the values decoded below before first()
        // may cut them out.
        if (!reader.ok() || length < uint32_t{kGaborTableValues} * 2) return false;
        reader.seek(start + 4);
        const auto filters = reader.next(length);
        if (!reader.ok()) return false;
        a.tableArea = filters;
        a.gaborTable = decodeI16(filters.first(size_t{kGaborTableValues} * 2));
        // Skips the 4-byte length and the filters padded to 4: a length of 10 gives 17 & ~3 = 16,
        // which is 4 + 12. Widening to 64 bits first keeps a huge length from wrapping.
        reader.seek(start + ((uint64_t{length} + 7) & ~uint64_t{3}));
    }
    return reader.ok();
}

// Every code's first template lies in the list; B's groups end inside it too.
bool codeIndexInRange(const SubRecord& sub) {
    for (size_t i = 0; i < sub.codeIndex.size(); ++i) {
        const uint32_t first = sub.codeIndex[i];
        // Zero passes even when there are no templates, since it is also the entry of a code
        // without a group in A.
        if (first != 0 && first >= sub.templateCount) return false;
        // Summed in 64 bits, because a 32-bit sum could wrap and slip under the template count.
        if (sub.perCodeCounts && uint64_t{first} + sub.perCodeCounts[i] > sub.templateCount) return false;
    }
    return true;
}

bool readSubRecord(SubRecord& sub, PatternRecord& pattern, std::span<const uint8_t> data, bool isA) {
    const int kind = pattern.kind;
    SubRecordReader reader(data);
    // The record keeps views into this block: prototypes, counts and templates are pointers, not
    // copies, so the block must outlive the record.
    sub.data = data;
    sub.prototypeCount = reader.u32(kSubPrototypeCount);
    const uint32_t prototypeLength = reader.u32(kSubPrototypeLength);
    sub.gridRows = reader.u32(kSubGridRows);
    sub.gridColumns = reader.u32(kSubGridColumns);
    sub.templateCount = reader.u32(kSubTemplateCount);
    if (!reader.ok()) return false;
    const uint32_t minimumPrototype = 2 + prototypeBitBytes(kind) + (prototypeHasPairs(kind) ? kPrototypePairBytes : 0);
    // The lower bound keeps reads of a prototype's fixed parts inside its record; the upper one
    // lets the length fit the 16-bit field it is stored in.
    if (prototypeLength < minimumPrototype || prototypeLength > 0xFFFF) return false;
    const uint64_t cells = uint64_t{sub.gridRows} * sub.gridColumns;
    if (cells > kMaxGridCells) return false;
    sub.prototypeLength = static_cast<uint16_t>(prototypeLength);

    sub.prototypes = reader.next(uint64_t{sub.prototypeCount} * prototypeLength, true).data();
    const bool shortIndex = usesShortCodeIndex(kind);
    const auto index = reader.next(cells * (shortIndex ? 2 : 4), true);
    // Must come before the decoding, which reads as many entries as the grid has cells.
    if (!reader.ok()) return false;
    sub.codeIndex = decodeCodeIndex(index, cells, shortIndex);
    if (isA) {
        if (!readTableArea(reader, sub, kind)) return false;
        sub.thresholdTable = reader.next(cellThresholdBytes(kind));
    } else {
        // A non-null pointer here is how codeIndexInRange and buildGroupEnds tell B's explicit
        // group sizes from A's implied ones.
        sub.perCodeCounts = reader.next(cells, true).data();
    }
    // The template length belongs to the whole pattern, so A and B store templates of the same
    // size as the main list.
    const auto templates = reader.next(uint64_t{sub.templateCount} * pattern.templateLength);
    if (!reader.ok()) return false;
    sub.templates = templates.data();
    return codeIndexInRange(sub);
}

// Where each code's group of templates ends.
void buildGroupEnds(SubRecord& sub) {
    const size_t cells = sub.codeIndex.size();
    sub.groupEnds.assign(cells, sub.templateCount);
    if (sub.perCodeCounts) {
        // The sum stays within templateCount because codeIndexInRange has already checked it.
        for (size_t i = 0; i < cells; ++i) sub.groupEnds[i] = sub.codeIndex[i] + sub.perCodeCounts[i];
        return;
    }
    // A stores starts without sizes, so a group ends where the next non-zero start lies, found by
    // walking backwards. With 10 templates and starts 0, 3, 0, 7 the ends become 3, 7, 7, 10. This
    // relies on starts that rise with the cell number.
    uint32_t next = sub.templateCount;
    for (size_t i = cells; i-- > 0;) {
        sub.groupEnds[i] = next;
        if (sub.codeIndex[i] != 0) next = sub.codeIndex[i];
    }
}

// A's tables and work area, built once so that the classifiers' inner loops look up.
void buildTablesOfA(SubRecord& a, const PatternRecord& pattern) {
    a.ownBitDistance = buildBitDistance(pattern.tables->bitCounts.data());
    a.bitDistance = a.ownBitDistance.get();
    if (usesFieldBytes(pattern.kind)) {
        a.fieldDistance = buildFieldDistance();
        // Points at row 256 inside fieldDistance, so that vector must not be resized afterwards.
        a.middleField = a.fieldDistance.data() + 256 * 256;
    }
    const int mapValues = usesShortCodeIndex(pattern.kind) ? kGaborWorkAreaValues : kWorkAreaValues;
    // Zero filling matters for the 30-value limit tables, which leave the rest of the limit area
    // at 0.
    a.workArea.assign(mapValues + kLimitValues, 0);
    // The limits are a writable part of the work area, not a constant table: the staged
    // classifiers overwrite the first two for some kinds according to the character's shape flag.
    a.limits = a.workArea.data() + mapValues;
    const auto limits = limitTableOf(pattern.kind);
    std::copy(limits.begin(), limits.end(), a.limits);
    a.ownShortlist = std::make_unique<Shortlist>();
    a.shortlist = a.ownShortlist.get();
}

}  // namespace

long SubRecord::cellOf(uint8_t c0, uint8_t c1) const {
    // The subtraction wraps in 8 bits, so a byte below the grid's first one becomes a large number
    // instead of a negative index.
    const uint8_t row = static_cast<uint8_t>(c0 - kGridFirstByte);
    const uint8_t column = static_cast<uint8_t>(c1 - kGridFirstByte);
    const size_t cell = size_t{row} * kGridSide + column;
    // Callers must test for -1 before they index codeIndex or groupEnds, which have one entry per
    // cell.
    return cell < codeIndex.size() ? static_cast<long>(cell) : -1;
}

std::unique_ptr<SubRecord> BIN_LoadSubRecord(PatternRecord& pattern, std::span<const uint8_t> data,
                                             EngineContext* context, bool isA) {
    // A has to be loaded and stored in the pattern before B, which borrows its tables.
    if (!isA && !pattern.a) return nullptr;
    std::unique_ptr<SubRecord> sub;
    try {
        sub = std::make_unique<SubRecord>();
    } catch (const std::bad_alloc&) {
        LOG_Printf("Fail to allocate memory\n");
        return nullptr;
    }
    if (!readSubRecord(*sub, pattern, data, isA)) return nullptr;
    // Runs after the range checks in readSubRecord, on which its sums depend.
    buildGroupEnds(*sub);
    if (isA) {
        buildTablesOfA(*sub, pattern);
    } else {
        // B shares A's distance table and shortlist without owning them, so A must live as long as
        // B, and what one stage leaves in the shortlist is visible to the other.
        sub->bitDistance = pattern.a->bitDistance;
        sub->shortlist = pattern.a->shortlist;
    }
    return sub;
}

}  // namespace qx
