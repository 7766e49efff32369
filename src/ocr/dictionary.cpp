// Loading a BIN_DIC file. Versions 0 and 1 bring their sorted entry table and first-byte
// index; from version 2 on the file is a word list that the loader scans into a table.
// Offsets and counts are checked against the file before anything is read through them.
#include "ocr/dictionary.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/log.h"
#include "config/data_package.h"
#include "ocr/data_file.h"

namespace qx {
namespace {

using namespace format;

constexpr int kLatinOnly = 1;
constexpr uint8_t kFirstNonAscii = 129;
constexpr int kHeaderBytes = 56;
constexpr char kFirstBuiltVersion = '2';
// Zero bytes kept after a private copy, as the package layer keeps them after its data.
constexpr int kCopyPadding = 4;
// The fewest bytes an entry of a word list takes: two text bytes and their terminator.
constexpr uint32_t kMinEntryBytes = 3;

bool isScrambled(ByteReader& file) { return file.u8(kDictionaryScramble) == '1'; }

// Moves the data into a copy of the dictionary's own and hands the package bytes back.
void takePrivateCopy(DictionaryRecord& d) {
    d.privateCopy.assign(d.data, d.data + d.size);
    d.privateCopy.resize(size_t{d.size} + kCopyPadding, 0);
    releaseDataFile(d.packageData, d.context);
    d.data = d.privateCopy.data();
}

// Versions 0 and 1: the entry table and the index lie in the file.
bool readTablesInFile(ByteReader& file, DictionaryRecord& d, uint64_t tableStart, char versionByte) {
    d.tablesInFile = 1;
    d.wordAreaEnd = static_cast<uint32_t>(tableStart);
    const uint64_t indexStart = versionByte == '1' ? tableStart - kDictionaryIndexBytes : kDictionaryIndexV0;
    if (versionByte == '1' && tableStart < uint64_t{kDictionaryIndexBytes}) return false;
    if (!file.fits(tableStart, uint64_t{d.entryCount} * 4) || !file.fits(indexStart, kDictionaryIndexBytes)) return false;
    if (d.wordAreaStart > d.wordAreaEnd) return false;
    d.entryTable.resize(d.entryCount);
    for (uint32_t i = 0; i < d.entryCount; ++i) {
        const uint64_t at = uint64_t{d.wordAreaStart} + file.u32le(tableStart + 4 * uint64_t{i});
        // Slot 0 holds no entry of its own; every other entry lies in the word area.
        if (at >= d.size || (i > 0 && at >= d.wordAreaEnd)) return false;
        d.entryTable[i] = static_cast<uint32_t>(at);
    }
    for (int b = 0; b < 256; ++b) {
        d.index[b] = file.u32le(indexStart + 4 * size_t(b));
        if (d.index[b] >= std::max<uint32_t>(d.entryCount, 1)) return false;
    }
    return file.ok();
}

bool readDictionary(DictionaryRecord& d, int language) {
    ByteReader file(std::span<const uint8_t>(d.data, d.size));
    if (!file.fits(0, kHeaderBytes)) return false;
    d.filterWord = file.u32be(kDictionaryFilter);
    const char versionByte = static_cast<char>(file.u8(kDictionaryVersion));
    d.version = static_cast<uint16_t>(versionByte - '0');
    const uint64_t wordStart = kDictionaryOffsetBase + uint64_t{file.u32le(kDictionaryWordArea)};
    const uint64_t tableStart = kDictionaryOffsetBase + uint64_t{file.u32le(kDictionaryEntryTable)};
    d.entryCount = file.u32le(kDictionaryEntryCount);
    if (wordStart > d.size) return false;
    d.wordAreaStart = static_cast<uint32_t>(wordStart);

    const bool builds = static_cast<uint8_t>(versionByte) >= static_cast<uint8_t>(kFirstBuiltVersion);
    if (builds) {
        d.wordAreaEnd = d.size;
    } else if (!readTablesInFile(file, d, tableStart, versionByte)) {
        return false;
    }
    const bool scrambled = isScrambled(file);
    if (scrambled || builds) takePrivateCopy(d);
    if (scrambled) DIC_Unscramble(d.data + d.wordAreaStart, d.data + d.wordAreaEnd);
    if (builds && (!DIC_BuildEntryTable(&d) || !DIC_BuildFirstByteIndex(&d))) return false;
    DIC_KeepSingleByteEntries(&d, language);
    return true;
}

bool holdsNonAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<uint8_t>(*text) >= kFirstNonAscii) return true;
    return false;
}

// Completes the index: position 255 holds the last slot, and every empty position below
// takes the value of the nearest filled one above it (position 0 stays as it is).
void completeIndex(DictionaryRecord& d) {
    d.index[255] = d.entryCount - 1;
    for (int p = 254; p >= 1; --p)
        if (d.index[p] == 0) d.index[p] = d.index[p + 1];
}

void noteFirstSlot(DictionaryRecord& d, uint32_t slot) {
    const uint8_t b = static_cast<uint8_t>(d.entry(slot)[0]);
    uint32_t& position = d.index[static_cast<uint8_t>(b - 1)];
    if (position == 0) position = slot;
}

// The pinyin rule: code, one byte, spelling, "$", tone digit becomes code, tone digit,
// spelling.
void applyPinyinRule(uint8_t* text, size_t length) {
    if (length < 3) return;
    text[2] = text[length - 1];
    text[length - 2] = 0;
}

// XORs the low 16 bits of every little-endian word from start up to end.
void xorWords(uint8_t* start, uint8_t* end) {
    for (uint8_t* word = start; word < end; word += 4) {
        word[0] ^= static_cast<uint8_t>(kDictionaryScrambleKey & 0xFF);
        word[1] ^= static_cast<uint8_t>(kDictionaryScrambleKey >> 8);
    }
}

}  // namespace

DictionaryRecord* BIN_NewDicRecord() {
    auto* record = new (std::nothrow) DictionaryRecord;
    if (record) record->references = 1;
    return record;
}

int DIC_Unscramble(uint8_t* start, uint8_t* end) {
    xorWords(start, end);
    return 1;
}

int DIC_Scramble(uint8_t* start, uint8_t* end) {
    xorWords(start, end);
    return 1;
}

int DIC_BuildEntryTable(DictionaryRecord* d) {
    if (!d) return 0;
    if (d->tablesInFile || !d->entryTable.empty()) return 1;
    if (d->entryCount == 0 || d->wordAreaStart > d->wordAreaEnd) return 0;
    // The header's count only caps the list; the table is sized from the words the area
    // can hold, so that a count the file cannot back allocates nothing.
    const uint32_t capacity = std::min(d->entryCount, (d->wordAreaEnd - d->wordAreaStart) / kMinEntryBytes);
    // Slot 0 and at least one more, which slot 0 copies even when the list is empty.
    d->entryTable.assign(size_t{capacity} + 2, 0);
    uint32_t filled = 0;
    int pinyinMarks = 0;
    uint32_t entryStart = d->wordAreaStart;
    for (uint32_t at = d->wordAreaStart; at < d->wordAreaEnd; ++at) {
        uint8_t& byte = d->data[at];
        // Line feeds end entries like zero bytes, so word lists of lines load too.
        if (byte == '\n') byte = 0;
        if (byte != 0) {
            if (byte >= 128) d->highByteMark = 1;
            continue;
        }
        uint8_t* text = d->data + entryStart;
        const size_t length = std::strlen(reinterpret_cast<const char*>(text));
        pinyinMarks += static_cast<int>(std::count(text, text + length, kPinyinMark));
        if (pinyinMarks != 0) applyPinyinRule(text, length);
        if (length >= 2) {
            // A list with more words than its header allows is refused.
            if (filled == capacity) return 0;
            d->entryTable[++filled] = entryStart;
        }
        entryStart = at + 1;
    }
    if (pinyinMarks != 0) d->version = kPinyinVersion;
    d->entryTable[0] = d->entryTable[1];
    d->entryTable.resize(size_t{filled} + 1);
    d->entryCount = filled + 1;
    return 1;
}

int DIC_BuildFirstByteIndex(DictionaryRecord* d) {
    if (!d || d->entryCount < 2) return 0;
    d->index.fill(0);
    for (uint32_t slot = 1; slot < d->entryCount; ++slot) noteFirstSlot(*d, slot);
    completeIndex(*d);
    return 1;
}

int DIC_KeepSingleByteEntries(DictionaryRecord* d, int language) {
    if (!d) return 0;
    if (language != kLatinOnly || !d->highByteMark || d->filterWord == static_cast<uint32_t>(kFilterExempt))
        return 1;
    d->index.fill(0);
    uint32_t kept = 0;
    for (uint32_t slot = 1; slot < d->entryCount; ++slot) {
        if (holdsNonAscii(d->entry(slot))) continue;
        d->entryTable[++kept] = d->entryTable[slot];
        noteFirstSlot(*d, kept);
    }
    d->entryTable[0] = kept > 0 ? d->entryTable[1] : d->entryTable[0];
    d->entryCount = kept + 1;
    d->entryTable.resize(d->entryCount);
    completeIndex(*d);
    return 1;
}

DictionaryRecord* BIN_LoadDic(const char* path, int language, EngineContext* context) {
    DictionaryRecord* record = BIN_NewDicRecord();
    if (!record) return nullptr;
    record->context = context;
    DataFile file = loadDataFile(path, context);
    if (!file.data) {
        BIN_ReleaseDic(&record);
        return nullptr;
    }
    record->sourceKind = kSourcePackage;
    record->data = file.data;
    record->packageData = file.data;
    record->size = file.size;
    if (!hasMagicAfterBlanks(file.bytes(), kDictionaryMagic, kMaxLeadingBlanks)) {
        LOG_Printf("Wrong DCT format : %s\n", path);
        BIN_ReleaseDic(&record);
        return nullptr;
    }
    PATH_CopyFileName(path, record->fileName, kFileNameLength);
    bool loaded = false;
    try {
        loaded = readDictionary(*record, language);
    } catch (const std::bad_alloc&) {
    }
    if (!loaded) BIN_ReleaseDic(&record);
    return record;
}

int BIN_ReleaseDic(DictionaryRecord** variable) {
    if (!variable || !*variable) return 0;
    DictionaryRecord* d = *variable;
    if (--d->references > 0) return 1;
    if (d->sourceKind == kSourceExternal) d->entryCount = 0;
    else if (d->sourceKind == kSourcePackage) releaseDataFile(d->packageData, d->context);
    else if (d->packageData) PKG_ReleaseMember(d->packageData, d->context);
    delete d;
    *variable = nullptr;
    return 1;
}

}  // namespace qx
