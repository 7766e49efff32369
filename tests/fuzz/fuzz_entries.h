// The fuzz entry points: each takes one input as a file of its reader's kind and returns
// 0. The fuzz programs call one each; the replay test calls each on its saved corpus.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxfuzz {

int fuzzBmpReader(const uint8_t* data, size_t size);
int fuzzImageFile(const uint8_t* data, size_t size);
int fuzzProfile(const uint8_t* data, size_t size);
int fuzzDataPackage(const uint8_t* data, size_t size);
int fuzzThresholdData(const uint8_t* data, size_t size);
int fuzzPatternData(const uint8_t* data, size_t size);
int fuzzDictionary(const uint8_t* data, size_t size);
int fuzzCodeTable(const uint8_t* data, size_t size);
int fuzzConfData(const uint8_t* data, size_t size);
int fuzzOppDictionary(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // the folder under tests/fuzz
    int (*entry)(const uint8_t*, size_t);
};

inline constexpr Target kTargets[] = {
    {"bmp_reader", fuzzBmpReader},     {"image_file", fuzzImageFile},
    {"profile", fuzzProfile},          {"data_package", fuzzDataPackage},
    {"threshold_data", fuzzThresholdData}, {"pattern_data", fuzzPatternData},
    {"dictionary", fuzzDictionary},    {"code_table", fuzzCodeTable},
    {"conf_data", fuzzConfData},       {"opp_dictionary", fuzzOppDictionary},
};

}  // namespace qxfuzz
