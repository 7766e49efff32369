// Loading a BIN_CONF file: two tables of numbers behind a short magic.
#include "ocr/conf_data.h"

#include <new>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/log.h"
#include "ocr/data_file.h"

namespace qx {

// Entry i starts at byte 4 * i, so entry 255 takes bytes 1020 to 1023 of the span. It needs a
// record filled by BIN_LoadConf, since firstTable is null in a new one.
uint32_t ConfRecord::first(int i) const {
    return ByteReader(std::span<const uint8_t>(firstTable, kConfTableEntries * 4)).u32le(4 * size_t(i));
}

ConfRecord* BIN_NewConfRecord() { return new (std::nothrow) ConfRecord; }

ConfRecord* BIN_LoadConf(const char* path, EngineContext* context) {
    ConfRecord* record = BIN_NewConfRecord();
    if (!record) return nullptr;
    record->context = context;
    DataFile file = loadDataFile(path, context);
    if (!file.data) {
        LOG_Printf("File not found : %s\n", path ? path : "");
        BIN_FreeConf(&record);
        return nullptr;
    }
    // The record owns the bytes before they are checked, so BIN_FreeConf also releases those of a
    // rejected file.
    record->fileData = file.data;
    record->fileSize = file.size;
    // The first table ends at 32 + 256 * 4 = 1056, where the second begins, so this one offset
    // covers it whole.
    const bool complete = ByteReader(file.bytes()).fits(format::kConfSecondTable, 0);
    if (!complete || !hasMagicAfterBlanks(file.bytes(), format::kConfMagic, format::kMaxConfLeadingBlanks)) {
        BIN_FreeConf(&record);
        return nullptr;
    }
    // Both tables point into fileData and end with it; leading blanks do not shift their offsets.
    record->firstTable = file.data + format::kConfFirstTable;
    record->secondTable = file.data + format::kConfSecondTable;
    PATH_CopyFileName(path, record->fileName, kFileNameLength);
    return record;
}

void BIN_FreeConf(ConfRecord** variable) {
    if (!variable || !*variable) return;
    releaseDataFile((*variable)->fileData, (*variable)->context);
    delete *variable;
    *variable = nullptr;
}

}  // namespace qx
