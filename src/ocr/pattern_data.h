// The pattern record: one loaded BIN_PATTERN file with its template list, its two-level
// index and, for Chinese data of kind 6 and above, the two prototype sub-records the
// staged classifiers shortlist from. The file is checked once when it is loaded; the
// classifiers trust what the record holds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ocr/data_format.h"

struct EngineContext;

namespace qx {

struct ByteTables;

constexpr int kFileNameLength = 40;  // 39 characters and a zero

// Row k of the index: the first template of key k's bucket whose sub-key is at least s.
using KeyRow = std::array<uint32_t, format::kSubKeyCount>;

// bitDistance[a][b] = the number of set bits of a XOR b.
using BitDistanceTable = std::array<std::array<uint8_t, 256>, 256>;

// The work of one shortlist stage: up to 1000 two-byte codes with their scores.
struct Shortlist {
    static constexpr int kSlots = 1000;
    std::array<std::array<char, 3>, kSlots> codes{};
    std::array<uint16_t, kSlots> scores{};
};

// Values of sub-record A's work area: the shortlists and the cell extractors' maps use
// the first ones, the limit table follows them.
constexpr int kWorkAreaValues = 18432;       // 48 x 48 x 8 direction weights
constexpr int kGaborWorkAreaValues = 9216;   // four 48 x 48 response maps (kinds 9, 10)
constexpr int kLimitValues = 60;

// One prototype sub-record (A for stage 1, B for stage 2).
struct SubRecord {
    std::span<const uint8_t> data;           // from its start D to the end of its block
    uint32_t gridRows = 0;
    uint32_t gridColumns = 0;
    std::vector<uint32_t> codeIndex;         // first template of each grid code
    // One past the last template of each code's group: for A the next code's first
    // template (the template count after the last code), for B first + its count.
    std::vector<uint32_t> groupEnds;
    const uint8_t* prototypes = nullptr;
    uint32_t prototypeCount = 0;
    uint16_t prototypeLength = 0;
    const uint8_t* templates = nullptr;
    uint32_t templateCount = 0;
    const BitDistanceTable* bitDistance = nullptr;  // A's, shared by B
    std::unique_ptr<BitDistanceTable> ownBitDistance;
    // A, kinds 8 to 10: 257 rows of 256; rows 0..255 the 3-3-2 field distance, row 256
    // the middle field of b.
    std::vector<uint8_t> fieldDistance;
    const uint8_t* middleField = nullptr;
    const uint8_t* perCodeCounts = nullptr;  // B: templates per grid code
    Shortlist* shortlist = nullptr;          // A's, shared by B
    std::unique_ptr<Shortlist> ownShortlist;
    std::vector<int16_t> workArea;           // A: map values, then the limit table
    int16_t* limits = nullptr;               // A: behind the map values of the work area
    std::span<const uint8_t> tableArea;      // A
    std::span<const uint8_t> thresholdTable; // A: eight bytes per cell
    // A: 81 rows of 8 direction weights (computed for kind 6, stored for kinds 7, 8, 12+).
    std::vector<int16_t> directionTable;
    // A, kinds 10 and 11: the pre-summed Gabor kernel rows (23,040 values).
    std::vector<int16_t> gaborTable;

    // The grid cell of the code (c0, c1), or -1 when the code lies off the grid.
    long cellOf(uint8_t c0, uint8_t c1) const;
    const uint8_t* templateAt(uint32_t index, uint32_t length) const { return templates + index * length; }
    const uint8_t* prototypeAt(uint32_t index) const { return prototypes + index * prototypeLength; }
};

struct PatternRecord {
    char fileName[kFileNameLength] = {};
    uint8_t* fileData = nullptr;             // as the package layer delivered it
    uint32_t fileSize = 0;
    std::array<KeyRow, format::kKeyCount> keyRows{};
    std::span<const uint8_t> templateBlock;
    const uint8_t* firstTemplate = nullptr;
    const uint8_t* currentTemplate = nullptr;
    std::vector<uint8_t> keptTemplates;      // the templates the language filter kept
    int32_t headerFlags = 0;
    uint32_t packedTemplates = 0;
    uint32_t templateCount = 0;
    uint32_t templateLength = 0;
    int16_t references = 1;
    bool ownsByteTables = true;
    uint16_t indexPresent = 1;
    uint16_t templateLength16 = 0;
    uint16_t kind = 0;
    const ByteTables* tables = nullptr;      // weight, bit-count and third table
    std::unique_ptr<ByteTables> ownTables;
    const uint8_t* featureSelection = nullptr;
    std::unique_ptr<SubRecord> a;
    std::unique_ptr<SubRecord> b;
    EngineContext* context = nullptr;

    bool twoByteCodes() const { return headerFlags < 0; }
};

// Loads the pattern file through the package layer; null when it is missing (error 21)
// or malformed.
PatternRecord* BIN_LoadPattern(const char* path, int language, EngineContext* context);
// Drops one reference; at 0 frees the record and nulls the variable.
void BIN_ReleasePattern(PatternRecord** variable);
// A zeroed record with reference count 1, index flag 1 and its own byte tables.
PatternRecord* BIN_NewPatternRecord();
// Builds sub-record A (isA) or B from its data, which run from D to the end of its
// block; null when they are malformed, or for B without A.
std::unique_ptr<SubRecord> BIN_LoadSubRecord(PatternRecord& pattern, std::span<const uint8_t> data,
                                             EngineContext* context, bool isA);
// For language 1 drops templates whose code holds a byte above 128; 0 for null.
int BIN_KeepSingleBytePatterns(PatternRecord* pattern, int language);
// Rebuilds the key rows and, from kind 2 on, the sub-key rows; 0 without an index.
int BIN_RebuildPatternIndex(PatternRecord* pattern);
// Fills one row of 16 template numbers from the sub-keys of templates start..end-1; 1.
int BIN_BuildSubKeyRow(const uint8_t* firstTemplate, KeyRow& row, uint32_t start, uint32_t end,
                       uint32_t templateLength);
// Quantises the raw feature record into out (or in place when out is null).
void CC_PackFeatures(const PatternRecord& pattern, uint8_t* out, uint8_t* raw, bool noPack);

}  // namespace qx
