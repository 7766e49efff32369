// The configuration record: one loaded BIN_CONF file, two tables of 256 numbers that the
// loaded-data list can hold.
#pragma once

#include <cstdint>

#include "ocr/pattern_data.h"

struct EngineContext;

namespace qx {

constexpr int kConfTableEntries = 256;

struct ConfRecord {
    char fileName[kFileNameLength] = {};
    const uint8_t* firstTable = nullptr;   // 256 little-endian u32 at file offset 32
    uint8_t* fileData = nullptr;
    uint32_t fileSize = 0;
    const uint8_t* secondTable = nullptr;  // from file offset 1056
    EngineContext* context = nullptr;

    // Entry i of the first table.
    uint32_t first(int i) const;
};

// Loads the file; null when it is missing (error 21, "File not found") or malformed.
ConfRecord* BIN_LoadConf(const char* path, EngineContext* context);
// A zeroed record.
ConfRecord* BIN_NewConfRecord();
// Hands the file data back, frees the record and nulls the variable.
void BIN_FreeConf(ConfRecord** variable);

}  // namespace qx
