// The dictionary record: one loaded BIN_DIC file with its entry table sorted by text and
// its first-byte index. Word look-ups, the word auto-correction and the pinyin tables of
// the text conversion read it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ocr/pattern_data.h"

struct EngineContext;

namespace qx {

// Where a dictionary's data came from, and so how it is handed back.
enum DictionarySource : uint8_t {
    kSourcePackage = 1,   // the package layer (the loader always sets this)
    kSourceExternal = 2,  // answers look-ups through its lookup function
};

constexpr int kNearWordSlots = 20;

// What the near-word search of the word auto-correction leaves in the record.
struct NearWordResult {
    uint32_t bestEntry = 0;
    uint32_t tieEntry = 0;
    std::array<uint32_t, kNearWordSlots> entries{};
    int32_t bestScore = 0;
    int32_t margin = 0;
    std::array<int32_t, kNearWordSlots> scores{};
    int32_t acceptedCount = 0;
    int32_t tieCount = 0;
};

using DictionaryLookup = int (*)(const char* word);

struct DictionaryRecord {
    char fileName[kFileNameLength] = {};
    uint32_t filterWord = 0;
    // Entry i starts at data + entryTable[i]; slot 0 repeats slot 1.
    std::vector<uint32_t> entryTable;
    uint16_t references = 1;
    uint16_t highByteMark = 0;     // the scanned word area held a byte of 128 or more
    uint8_t sourceKind = 0;
    uint8_t tablesInFile = 0;      // the entry table and index came with the file
    uint32_t language = 0;         // the language look-up words are upper-cased by
    uint32_t tableKind = 0;        // written by the text conversion for its pinyin tables
    uint16_t version = 0;
    uint8_t* data = nullptr;       // the file data, or the private copy the loader edits
    uint32_t size = 0;
    uint8_t* packageData = nullptr;  // what the package layer delivered, handed back at release
    // Dictionaries the loader changes (scrambled ones, and word lists whose table it
    // builds) are edited in a copy of their own: the package layer hands the same
    // bytes to every load of a member.
    std::vector<uint8_t> privateCopy;
    uint32_t wordAreaStart = 0;    // offsets into data
    uint32_t wordAreaEnd = 0;
    uint32_t entryCount = 0;       // slots of the entry table, slot 0 included
    // index[b - 1]: the first slot whose entry begins with b; index[255]: the last slot.
    std::array<uint32_t, 256> index{};
    NearWordResult nearWords;
    DictionaryLookup lookup = nullptr;
    EngineContext* context = nullptr;

    const char* entry(uint32_t slot) const { return reinterpret_cast<const char*>(data) + entryTable[slot]; }
};

// Loads the dictionary file; null when it is missing (error 21) or malformed.
DictionaryRecord* BIN_LoadDic(const char* path, int language, EngineContext* context);
// A zeroed record with reference count 1.
DictionaryRecord* BIN_NewDicRecord();
// Drops one reference; at 0 hands the data back and frees the record; 0 for null.
int BIN_ReleaseDic(DictionaryRecord** variable);
// Unscrambles the words of [start, end) in place; 1.
int DIC_Unscramble(uint8_t* start, uint8_t* end);
// Scrambles the words of [start, end) in place: the same XOR, for the data builder.
int DIC_Scramble(uint8_t* start, uint8_t* end);
// Builds the entry table of a version-2 or later dictionary by scanning its word area.
int DIC_BuildEntryTable(DictionaryRecord* dictionary);
// Fills the first-byte index from the entry table; 0 when null or empty.
int DIC_BuildFirstByteIndex(DictionaryRecord* dictionary);
// For language 1 drops the entries that hold a byte of 129 or more; 0 for null.
int DIC_KeepSingleByteEntries(DictionaryRecord* dictionary, int language);

}  // namespace qx
