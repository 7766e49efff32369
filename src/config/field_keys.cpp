// The two field-key tables and the selection of reported fields by the configuration.
#include "config/field_keys.h"

#include <cstdint>
#include <cstdio>
#include <span>

#include "base/strings.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "engine/options.h"

namespace qx {

namespace {

struct KeyEntry {
    uint32_t id;
    char key[kFieldKeyLength];
    uint8_t defaultEnabled;
};

// The identity-card keys carry their double quotes: the JSON rendering prints them as
// they stand.
constexpr KeyEntry kIdCardKeys[kIdCardKeyEntries] = {
    {0, " ", 0},
    {1, "\"Name\"", 1},
    {2, "\"NameCh\"", 1},
    {3, "\"CardNo\"", 1},
    {4, "\"Sex\"", 1},
    {5, "\"Birthday\"", 1},
    {6, "\"Address\"", 1},
    {7, "\"IssueAuthority\"", 1},
    {8, "\"IssueDate\"", 1},
    {9, "\"ValidPeriod\"", 1},
    {10, "\"Nation\"", 1},
    {11, "\"Folk\"", 1},
};

constexpr KeyEntry kCardKeys[kCardKeyEntries] = {
    {0, " ", 0},           {1, "Name", 1},        {2, "FirstName", 1},    {3, "LastName", 1},
    {4, "Design", 1},      {5, "Title", 1},       {6, "Depart", 1},       {7, "Company", 1},
    {8, "Address", 1},     {9, "PostCode", 1},    {10, "City", 1},        {11, "State", 1},
    {12, "Country", 1},    {13, "POBOX", 1},      {14, "Tel", 1},         {15, "HomeTel", 1},
    {16, "HP", 1},         {17, "DID", 1},        {18, "Fax", 1},         {19, "Pager", 1},
    {20, "Email", 1},      {21, "Web", 1},        {22, "Code", 1},        {23, "Acct.", 1},
    {24, "Bank", 1},       {25, "Cheque", 1},     {26, "Cable", 0},       {27, "Telex", 1},
    {28, "ICQ", 1},        {29, "Ad_country", 1}, {30, "Ad_province", 1}, {31, "Ad_city", 1},
    {32, "Ad_Street", 1},  {33, "Ad_Building", 1}, {34, "Add_No", 1},     {35, "Extra", 1},
    {36, "Memo", 1},       {38, "NONES", 0},      {37, "PreName", 0},
};

// How one table is laid into the slots and which configuration keys select from it.
struct KeyTable {
    std::span<const KeyEntry> entries;
    int keyCut;        // characters of a key the slots keep at first
    int selectorKeys;  // the keys F01 .. Fnn that are read
};

constexpr KeyTable kIdCardTable{kIdCardKeys, 20, 14};
constexpr KeyTable kCardTable{kCardKeys, 14, 36};

constexpr int kSelectorValueSize = 20;

void layOutKeys(OcrOptions& options, const KeyTable& table) {
    for (const KeyEntry& entry : table.entries) {
        FieldKeySlot& slot = options.fieldKeys[entry.id];
        STR_CopyN(slot.key, entry.key, table.keyCut);
        slot.enabled = 0;
    }
}

// The configured selector value of field number n ("F01", "F02", ...), or empty.
void readSelector(int n, char (&value)[kSelectorValueSize], EngineContext* engine) {
    char key[16];  // room for any int the format may be handed
    std::snprintf(key, sizeof key, "F%02d", n);
    value[0] = '\0';
    PRF_GetProfileString("Field Key", key, "", value, kSelectorValueSize,
                         engine ? engine->configPath : nullptr, engine);
}

// Enables the slot whose key the value names; false when it names none.
bool selectKey(OcrOptions& options, const KeyTable& table, const char* value) {
    for (const KeyEntry& entry : table.entries) {
        if (STR_CmpNoCase(value, entry.key) != 0) continue;
        FieldKeySlot& slot = options.fieldKeys[entry.id];
        STR_CopyN(slot.key, entry.key, kFieldKeyLength - 1);
        slot.enabled = 1;
        return true;
    }
    return false;
}

int buildKeyTable(OcrOptions* options, EngineContext* engine, const KeyTable& table) {
    if (!options) return 0;
    layOutKeys(*options, table);
    int matches = 0;
    for (int n = 1; n <= table.selectorKeys; ++n) {
        char value[kSelectorValueSize];
        readSelector(n, value, engine);
        if (value[0] != '\0' && selectKey(*options, table, value)) ++matches;
    }
    // A configuration that selects nothing leaves every field at its default.
    if (matches == 0)
        for (const KeyEntry& entry : table.entries) options->fieldKeys[entry.id].enabled = entry.defaultEnabled;
    options->fieldKeys[0].enabled = static_cast<uint8_t>(table.entries.size());
    return 1;
}

}  // namespace

int FID_IdCardKeyTable(OcrOptions* options, EngineContext* engine) {
    return buildKeyTable(options, engine, kIdCardTable);
}

int FID_CardKeyTable(OcrOptions* options, EngineContext* engine) {
    return buildKeyTable(options, engine, kCardTable);
}

}  // namespace qx
