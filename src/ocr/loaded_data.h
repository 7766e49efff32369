// The list of every data file the recogniser loaded at start. Recognisers that name the
// same pattern file share its record through it, and engine close frees every record
// in one walk. The list owns the records.
#pragma once

#include <cstdint>

struct EngineContext;

namespace qx {

struct DictionaryRecord;
struct PatternRecord;
struct ConfRecord;
struct ThresholdRecord;

enum LoadedKind : uint32_t {
    kLoadedDictionary = 1,
    kLoadedPattern = 2,
    kLoadedConf = 3,
    kLoadedThreshold = 4,
};

// One loaded file; the pointer of its kind holds the record, the others are null.
struct LoadedNode {
    DictionaryRecord* dictionary = nullptr;
    PatternRecord* pattern = nullptr;
    ConfRecord* conf = nullptr;
    ThresholdRecord* threshold = nullptr;
    LoadedNode* previous = nullptr;
    LoadedNode* next = nullptr;
    uint32_t kind = 0;

    // The file name of the record, or null when the node holds none.
    const char* fileName() const;
};

// A new empty node linked at the end of the list (or made its head); unlinked for a
// null head pointer; null when memory runs out.
LoadedNode* BIN_AppendLoaded(LoadedNode** head);
// The first node of the kind whose file name equals the file-name part of path (at most
// 39 characters compared); null when none.
LoadedNode* BIN_FindLoaded(LoadedNode** head, uint32_t kind, const char* path);
// Unlinks the node and releases its record completely.
void BIN_RemoveLoaded(LoadedNode** head, LoadedNode* node);
// Removes the first node holding the record; nothing when none does.
void BIN_RemoveLoadedData(LoadedNode** head, const DictionaryRecord* record);
void BIN_RemoveLoadedData(LoadedNode** head, const PatternRecord* record);
void BIN_RemoveLoadedData(LoadedNode** head, const ConfRecord* record);
void BIN_RemoveLoadedData(LoadedNode** head, const ThresholdRecord* record);
// Removes every node from the head on, so records are freed in registration order.
void BIN_RemoveLoadedData(LoadedNode** head);

// The pattern record of the file: the loaded one with one more reference, or a new one
// appended to the list; null on failure.
PatternRecord* BIN_GetPattern(const char* path, LoadedNode** head, int language, EngineContext* context);
// Loads a dictionary and appends it; null (and "Fail to load %s") on failure.
DictionaryRecord* BIN_RegisterDictionary(const char* path, LoadedNode** head, int language,
                                         EngineContext* context);
// Loads the threshold file, converts its sets and appends it; null on failure.
ThresholdRecord* BIN_RegisterThreshold(const char* path, LoadedNode** head, EngineContext* context);
// Loads a BIN_CONF file and appends it to the list of the head; null on failure.
ConfRecord* BIN_RegisterConf(const char* path, LoadedNode** head, EngineContext* context);
// The registration slot of a further pattern file: loads nothing and returns 0.
int BIN_LoadPatternStub(const char* path, LoadedNode** head, int language, EngineContext* context);

}  // namespace qx
