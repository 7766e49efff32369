// Writing BIN_PATTERN files of every kind: the header, the two-level index over the
// main template list, the template block and, for the Chinese kinds, the two prototype
// sub-records with their code index, cell tables and code-grouped templates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "databuild/encoding.h"
#include "databuild/kind_features.h"

namespace qxdata {

// A template as the file stores it, with the keys the main list is ordered by.
struct TemplateRecord {
    std::vector<uint8_t> bytes;   // the pattern's template length
    uint8_t key = 0;              // index key
    uint8_t subKey = 0;           // sub-key, 0 to 15
    uint8_t order = 0;            // order within a sub-bucket (feature 7 where the search needs it)
};

// One prototype sub-record: prototypes to shortlist codes from and the templates of each
// code, which the writer groups in code order.
struct SubRecordContents {
    std::vector<std::vector<uint8_t>> prototypes;
    std::vector<std::vector<uint8_t>> templates;  // two-byte code first
};

// Sub-record A's cell tables, one of them present by kind.
struct CellTableData {
    std::vector<uint8_t> kind6Parameters;   // 81 angles, 8 centres, 8 tolerances (i16), 2 padding
    std::vector<int16_t> directions;        // kinds 7, 8, 12+: 81 x 8 weights
    std::vector<int16_t> filters;           // kinds 10, 11: the Gabor filter table
    std::vector<uint8_t> thresholds;        // eight per cell
};

struct PatternContents {
    KindLayout layout;
    int32_t headerFlags = 0;          // negative for two-byte codes
    bool indexed = true;              // false: the classifiers scan every template
    std::vector<TemplateRecord> main; // in any order; the writer sorts it
    std::optional<SubRecordContents> a;   // kinds 6 and above
    std::optional<SubRecordContents> b;
    CellTableData cells;
};

// The file's bytes.
std::vector<uint8_t> encodePattern(const PatternContents& contents);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Header flags of two-byte data: negative, and no script bit outside any mask.
constexpr int32_t kTwoByteFlags = INT32_MIN;

}  // namespace qxdata
