// Conversion of GBK text to BIG5, of BIG5 back to GBK, and of either into pinyin, with
// code tables that the configuration names and that are loaded on first use.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct EngineContext;

namespace qx {

struct DictionaryRecord;
struct TextString;

// The conversion kinds (the options' Chinese output code).
enum CodeConversion : int {
    kConvertNone = 1,
    kConvertGbkToBig5 = 2,
    kConvertGbkToBig5Too = 3,
    kConvertBig5ToGbk = 4,
    kConvertGbkToPinyin = 5,
    kConvertBig5ToPinyin = 6,
};

// One loaded code table: sorted source codes with their targets, or targets indexed
// directly by code.
struct CodeTable {
    uint8_t* fileData = nullptr;
    uint32_t fileSize = 0;
    uint32_t codes = 0;          // offset of the first code
    uint32_t count = 0;          // N: codes of the file
    uint32_t pairs = 0;          // sorted tables: source codes (each with its target)
    uint8_t leadThreshold = 0;   // a two-byte code starts with a byte at or above it
    uint16_t direct = 0;         // 1: targets indexed by (lead - threshold) * 256 + trail
    int kind = 0;                // the conversion it was loaded for
    char name[8] = {};           // at most 7 characters of the file-name part
    EngineContext* context = nullptr;
};

// The engine's tables, loaded on demand and kept until the engine closes.
struct CodeTableSet {
    uint32_t language = 0;       // language of the text being converted
    CodeTable* backward = nullptr;  // BIG5 to GBK
    CodeTable* forward = nullptr;   // GBK to BIG5
    DictionaryRecord* pinyin = nullptr;
    EngineContext* context = nullptr;
    // Per-byte hints of the text being converted: the top two bits choose among the
    // targets of a code that has several. Empty without hints.
    std::span<const uint8_t> hints;
};

// A new empty set for the engine; null when memory runs out.
CodeTableSet* CODEC_CreateSet(EngineContext* context);
// Frees the tables and the set and clears the pointer.
void CODEC_Release(CodeTableSet** set);
// Frees both tables and the pinyin dictionary; the set stays.
void CODEC_Free(CodeTableSet* set);
// Loads the table the kind needs (key of section "Resource CH"); 1 when its slot holds one.
int CODEC_LoadTables(CodeTableSet* set, int kind);
// Loads one code-table file into the slot (at once 1 when it holds the kind already).
int CODEC_LoadTable(const char* fileName, CodeTable** slot, int kind, EngineContext* context);
// Converts: the table kinds convert text in place; pinyin spells input into text, within
// its capacity. 0 for kinds outside 2..6, a missing table or a failed conversion.
int CODEC_Init(CodeTableSet* set, TextString* text, const TextString* input, int kind);
// What QX_CodeConvert does with a caller's text: the table kinds convert it in place;
// pinyin spells it back into the same buffer, which holds max(3 x length, 256) bytes.
int CODEC_ConvertText(CodeTableSet& set, char* text, int kind);
// Frees one table and clears the slot.
void CODEC_FreeTable(CodeTable** slot);

// Table conversion of a text in place; 1.
int CODEC_ConvertByTable(const CodeTable& table, char* text, std::span<const uint8_t> hints);
// Pinyin of input into out (capacity bytes, terminator included): every character with
// an entry becomes its spelling, the rest is copied. 1 when a character was spelled.
int CODEC_SpellPinyin(const DictionaryRecord& pinyin, std::string_view input, char* out, int capacity);

}  // namespace qx
