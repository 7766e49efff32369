// The threshold record: one loaded BIN_THRESHOLD file with the cumulative distance
// limits of the threshold sets that a recogniser's mode selects.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ocr/pattern_data.h"

struct EngineContext;

namespace qx {

// Entries of the work array and of a converted set.
constexpr int kThresholdWorkLength = 128;

struct ThresholdRecord {
    char fileName[kFileNameLength] = {};
    uint8_t* fileData = nullptr;
    uint32_t fileSize = 0;
    // The raw values of each set, set i at index i; an empty set was not in the file.
    std::vector<std::vector<uint16_t>> sets;
    // Limits the classifiers copy in before a search; entry 0 is -1 at creation.
    std::array<int32_t, kThresholdWorkLength> work{};
    // converted[i][k] = raw value [k + 11] / 4 for k = 5 to 106, once registered.
    std::vector<std::array<uint16_t, kThresholdWorkLength>> converted;
    uint8_t setCount = 0;
    uint8_t version = 0;
    EngineContext* context = nullptr;

    // The raw values of the set a mode (1 to 5) selects, or null when it is missing.
    const std::vector<uint16_t>* rawSet(int mode) const;
    const std::array<uint16_t, kThresholdWorkLength>* convertedSet(int mode) const;
};

// Loads the threshold file; null when it is missing (error 21, "File not found") or
// malformed.
ThresholdRecord* BIN_LoadThreshold(const char* path, EngineContext* context);
// A record with n empty sets and its work array initialised; null on failure.
ThresholdRecord* BIN_NewThresholdRecord(int n);
// Hands the file data back, frees the record and nulls the variable.
void BIN_ReleaseThreshold(ThresholdRecord** variable);
// Fills the converted sets from the raw ones.
void BIN_ConvertThresholds(ThresholdRecord& record);

}  // namespace qx
