// Loading a BIN_THRESHOLD file: the cumulative distance limits of the threshold sets.
// Version-5 files name their sets; older files give them in set order. A set that a
// recogniser can select must hold every value the classifiers read.
#include "ocr/threshold_data.h"

#include <cstring>
#include <new>
#include <string_view>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/log.h"
#include "base/strings.h"
#include "ocr/data_file.h"

namespace qx {
namespace {

using namespace format;

constexpr int kConvertedFirst = 5;
constexpr int kConvertedLast = 106;
constexpr int kConvertedShift = 11;

// The set count written after the magic and optional spaces.
int readSetCount(std::span<const uint8_t> bytes) {
    const size_t blanks = leadingBlankCount(bytes);
    size_t at = blanks + kThresholdMagic.size();
    while (at < bytes.size() && bytes[at] == ' ') ++at;
    if (at >= bytes.size()) return 0;
    // The package layer leaves zero bytes after the data, so the token ends inside.
    int count = 0;
    STR_ReadIntToken(reinterpret_cast<const char*>(bytes.data() + at), &count);
    return count;
}

// The set a version-5 entry name stands for, or -1.
int namedSet(std::span<const uint8_t> nameField) {
    const auto* text = reinterpret_cast<const char*>(nameField.data());
    const std::string_view name(text, strnlen(text, nameField.size()));
    for (int i = 0; i < kThresholdSets; ++i)
        if (name == kThresholdSetNames[i]) return i;
    return -1;
}

bool readSets(ThresholdRecord& record) {
    ByteReader file(std::span<const uint8_t>(record.fileData, record.fileSize));
    uint64_t at = kThresholdEntries;
    const bool named = record.version == kThresholdNamedVersion;
    // Named files fill sets 1 to 5, so they count at least five entries.
    if (named && record.sets.size() < size_t{kThresholdSets}) return false;
    for (int entry = 0; entry < record.setCount; ++entry) {
        const auto name = file.sub(at, kThresholdNameBytes);
        const uint16_t n = file.u16le(at + kThresholdValueCount);
        const auto values = file.sub(at + kThresholdEntryHeader, uint64_t{n} * 2);
        if (!file.ok()) return false;
        const int set = named ? namedSet(name) : entry;
        if (set >= 0) {
            if (n < kThresholdMinValues) return false;
            ByteReader valueReader(values);
            std::vector<uint16_t>& target = record.sets[set];
            target.resize(n);
            for (int i = 0; i < n; ++i) target[i] = valueReader.u16le(2 * size_t(i));
        }
        at += kThresholdEntryHeader + uint64_t{n} * 2;
    }
    if (!named) return true;
    // Every set a recogniser can select must be there.
    for (int i = 0; i < kThresholdSets; ++i)
        if (record.sets[i].empty()) return false;
    return true;
}

}  // namespace

const std::vector<uint16_t>* ThresholdRecord::rawSet(int mode) const {
    if (mode < 1 || mode > static_cast<int>(sets.size()) || sets[mode - 1].empty()) return nullptr;
    return &sets[mode - 1];
}

const std::array<uint16_t, kThresholdWorkLength>* ThresholdRecord::convertedSet(int mode) const {
    if (!rawSet(mode)) return nullptr;
    return &converted[mode - 1];
}

ThresholdRecord* BIN_NewThresholdRecord(int n) {
    if (n < 1 || n > kThresholdMaxSets) return nullptr;
    try {
        auto record = std::make_unique<ThresholdRecord>();
        record->sets.resize(n);
        record->converted.resize(n);
        record->setCount = static_cast<uint8_t>(n);
        record->work[0] = -1;
        return record.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void BIN_ConvertThresholds(ThresholdRecord& record) {
    for (size_t i = 0; i < record.sets.size(); ++i) {
        if (record.sets[i].empty()) continue;
        for (int k = kConvertedFirst; k <= kConvertedLast; ++k)
            record.converted[i][k] = static_cast<uint16_t>(record.sets[i][k + kConvertedShift] / 4);
    }
}

ThresholdRecord* BIN_LoadThreshold(const char* path, EngineContext* context) {
    DataFile file = loadDataFile(path, context);
    if (!file.data) {
        LOG_Printf("File not found : %s\n", path ? path : "");
        return nullptr;
    }
    const int count = hasMagicAfterBlanks(file.bytes(), kThresholdMagic, kMaxLeadingBlanks) ? readSetCount(file.bytes()) : 0;
    ThresholdRecord* record = count > 0 ? BIN_NewThresholdRecord(count) : nullptr;
    if (!record) {
        releaseDataFile(file.data, context);
        return nullptr;
    }
    ByteReader header(file.bytes());
    const uint8_t versionByte = header.u8(kThresholdVersionByte);
    record->version = static_cast<uint8_t>(versionByte == 0 ? 0 : versionByte - '0');
    record->context = context;
    PATH_CopyFileName(path, record->fileName, kFileNameLength);
    record->fileData = file.data;
    record->fileSize = file.size;
    bool loaded = false;
    try {
        loaded = readSets(*record);
    } catch (const std::bad_alloc&) {
    }
    if (!loaded) BIN_ReleaseThreshold(&record);
    return record;
}

void BIN_ReleaseThreshold(ThresholdRecord** variable) {
    if (!variable || !*variable) return;
    releaseDataFile((*variable)->fileData, (*variable)->context);
    delete *variable;
    *variable = nullptr;
}

}  // namespace qx
