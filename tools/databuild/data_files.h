// Writing the recogniser's other data files: the BIN_THRESHOLD sets of cumulative
// limits, BIN_DIC word lists (also the pinyin tables) and the "CODEC_" code tables of
// the GBK, BIG5 conversion.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "databuild/encoding.h"

namespace qxdata {

// Values of one threshold set: the classifiers read raw values up to 117.
constexpr int kThresholdSetValues = 120;
using ThresholdSet = std::array<uint16_t, kThresholdSetValues>;

// A version-5 threshold file with the five named sets in set order 1 to 5.
std::vector<uint8_t> encodeThresholds(const std::array<ThresholdSet, 5>& sets);

// A version-2 BIN_DIC file of the words, which the loader indexes: entries of two bytes
// or more, sorted by their unsigned bytes, zero-terminated, with an FF FF entry after
// the last so that a look-up of the last lead byte has an upper end. `exempt` keeps GBK
// entries from the single-byte language filter.
std::vector<uint8_t> encodeDictionary(std::vector<std::string> words, bool exempt);

// One pinyin entry: a two-byte code, its spelling in small letters and its tone 1 to 4.
struct PinyinEntry {
    Code2 code;
    std::string spelling;
    char tone = '1';
};
// A pinyin table: entries of code, tone, spelling, "$" and tone, which the loader turns
// into code, tone digit and spelling.
std::vector<uint8_t> encodePinyinTable(const std::vector<PinyinEntry>& entries);

// A code table with the "CODEC_" header in direct-index form: the target of the code
// (lead, trail) stands at (lead - threshold) x 256 + trail; 0 where there is none.
std::vector<uint8_t> encodeDirectCodeTable(const std::map<Code2, Code2>& pairs, uint8_t leadThreshold);
// The same in sorted form (at most 8192 pairs): source codes ascending, then targets.
std::vector<uint8_t> encodeSortedCodeTable(const std::vector<std::pair<Code2, Code2>>& pairs);

}  // namespace qxdata
