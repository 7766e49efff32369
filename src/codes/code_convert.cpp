// GBK, BIG5 and pinyin conversion of texts. Code tables are files with an optional
// "CODEC_" header, loaded through the package layer when a conversion first needs them;
// pinyin comes from a dictionary whose entries begin with the two code bytes.
#include "codes/code_convert.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text_string.h"
#include "config/config_file.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "ocr/data_file.h"
#include "ocr/data_format.h"
#include "ocr/dictionary.h"

namespace qx {
namespace {

using namespace format;

constexpr const char* kTableSection = "Resource CH";
constexpr int kTableNameChars = 7;
// QX_CodeConvert reads at most this much of the caller's text.
constexpr size_t kMaxConvertedText = 1075;
constexpr int kMinPinyinCapacity = 256;
// Two-byte characters of the pinyin input start at this byte.
constexpr uint8_t kPinyinLeadByte = 160;
constexpr int kPinyinLanguage = 2;

// Codes are stored high byte first, so the bytes B0 A1 read as 0xB0A1 and numeric order equals
// byte order, which the binary search in sortedTarget relies on.
uint16_t codeAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The table file's layout: with a "CODEC_" header its numbers, without one the whole
// file as codes.
bool parseTable(CodeTable& table) {
    ByteReader file(std::span<const uint8_t>(table.fileData, table.fileSize));
    const size_t blanks = file.leadingBlanks();
    // The magic may follow a few blanks, yet the header fields are read at fixed offsets from the
    // file start. A file too short to hold the whole header is therefore treated as header-less.
    const bool headed = blanks < size_t{kMaxLeadingBlanks} && file.startsWith(blanks, kCodeTableMagic) &&
                        file.fits(0, kCodeTableCodes);
    if (!headed) {
        table.codes = 0;
        // Two bytes make one code and an odd last byte is ignored: 4001 bytes give a count of
        // 2000, hence 1000 pairs.
        table.count = table.fileSize / 2;
        table.leadThreshold = kDefaultLeadThreshold;
        table.direct = 0;
        // The N codes of a header-less file are N / 2 sources and their N / 2 targets.
        table.pairs = table.count / 2;
        return true;
    }
    const uint8_t threshold = file.u8(kCodeTableLeadThreshold);
    // A blank in the threshold field stands for the default.
    table.leadThreshold = threshold == ' ' ? kDefaultLeadThreshold : threshold;
    table.direct = file.u8(kCodeTableFlags) & 1;
    table.count = file.u32be(kCodeTableCount);
    table.codes = kCodeTableCodes;
    table.pairs = table.count;
    // A count that promises more codes than the file holds is refused.
    const uint64_t bytes = uint64_t{table.count} * (table.direct ? 2 : 4);
    // A sorted entry takes four bytes, source and target, a direct one only two: a count of 1000
    // needs 4000 or 2000 bytes behind the header. The product is formed in 64 bits because a huge
    // count times four would wrap in 32 bits and pass this test.
    return file.fits(kCodeTableCodes, bytes);
}

// The target of a two-byte code, or 0 when the table has none. The search runs to the
// end, so a sorted table of any length finds every code it holds.
uint16_t sortedTarget(const CodeTable& table, uint16_t code, int hint) {
    const uint8_t* sources = table.fileData + table.codes;
    // All sources come first, then all targets in the same order, so one index serves both arrays.
    const uint8_t* targets = sources + size_t{table.pairs} * 2;
    uint32_t low = 0;
    uint32_t high = table.pairs;
    // Lower-bound search over the half-open range [low, high). It ends on the first of several
    // equal sources, which is where counting by hint has to start.
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (codeAt(sources + 2 * size_t{mid}) < code) low = mid + 1;
        else high = mid;
    }
    // low equals pairs when the code is above every source or the table is empty; that test must
    // come first, or the comparison would read past the sources.
    if (low >= table.pairs || codeAt(sources + 2 * size_t{low}) != code) return 0;
    // A hint picks one of the alternatives of a code, never a target of the next code.
    uint32_t chosen = low;
    // With equal sources at 7 and 8, hint 0 gives 7, hint 1 gives 8, and hint 3 also stops at 8
    // because source 9 differs.
    for (int h = 0; h < hint && chosen + 1 < table.pairs && codeAt(sources + 2 * size_t{chosen + 1}) == code; ++h)
        ++chosen;
    return codeAt(targets + 2 * size_t{chosen});
}

// Each lead byte owns a row of 256 targets. With threshold 0x81, the code 0x82 0x40 has index 1 *
// 256 + 64 = 320. The caller must pass a lead at or above the threshold, since the difference is
// taken as unsigned.
uint16_t directTarget(const CodeTable& table, uint8_t lead, uint8_t trail) {
    const uint32_t index = static_cast<uint32_t>(lead - table.leadThreshold) * 256 + trail;
    if (index >= table.count) return 0;
    return codeAt(table.fileData + table.codes + 2 * size_t{index});
}

int hintAt(std::span<const uint8_t> hints, size_t position) {
    // The top two bits give 0 to 3, so 0x40 yields 1 and 0xC0 yields 3. Positions beyond the hints
    // yield 0, the first alternative.
    return position < hints.size() ? hints[position] >> 6 : 0;
}

// The spelling of a pinyin dictionary entry, without its tone.
std::string_view spellingOf(const DictionaryRecord& pinyin, const char* entry) {
    // In this version the letters follow the two code bytes, after an optional tone digit 1 to 4,
    // and run to the terminator. The returned view points into the dictionary entry, so it must
    // not outlive the dictionary.
    if (pinyin.version == kPinyinVersion) {
        const char* letters = entry + 2;
        if (*letters >= '1' && *letters <= '4') ++letters;
        return letters;
    }
    // Other versions enclose the spelling between two marks. Without both marks the result is
    // empty, and CODEC_SpellPinyin then copies the source character.
    const char* open = std::strchr(entry, kPinyinMark);
    const char* close = open ? std::strchr(open + 1, kPinyinMark) : nullptr;
    if (!close) return {};
    return std::string_view(open + 1, static_cast<size_t>(close - open - 1));
}

// The dictionary entry of a two-byte code: a binary search over the entries of its
// lead byte. Entry 0 counts as none.
const char* pinyinEntry(const DictionaryRecord& pinyin, uint8_t lead, uint8_t trail) {
    if (pinyin.entryCount < 2) return nullptr;
    const uint32_t code = uint32_t{lead} << 8 | trail;
    uint32_t low = pinyin.index[static_cast<uint8_t>(lead - 1)];
    uint32_t high = pinyin.index[lead];
    // The index of the lead is taken as the end of its range: 100 and 130 search entries 100 to
    // 129. When both are equal, one entry is still probed, which does no harm because the full
    // code is compared.
    if (high > low) --high;
    high = std::min(high, pinyin.entryCount - 1);
    while (low <= high) {
        const uint32_t mid = (low + high) / 2;
        const auto* entry = reinterpret_cast<const uint8_t*>(pinyin.entry(mid));
        const uint32_t entryCode = uint32_t{entry[0]} << 8 | entry[1];
        if (entryCode == code) return mid == 0 ? nullptr : pinyin.entry(mid);
        // The bounds are unsigned, so the search has to stop at entry 0 before mid - 1 wraps to a
        // huge upper bound.
        if (entryCode < code) low = mid + 1;
        else if (mid == 0) break;
        else high = mid - 1;
    }
    return nullptr;
}

// Writes into a bounded buffer, stopping when fewer than two bytes remain.
class BoundedOutput {
public:
    BoundedOutput(char* out, int capacity) : out_(out), capacity_(capacity) {}
    bool put(char c) {
        // One byte stays reserved for the terminator, which is rewritten after each character; a
        // capacity of 5 takes four characters.
        if (capacity_ - length_ < 2) return false;
        out_[length_++] = c;
        out_[length_] = 0;
        return true;
    }
    bool put(std::string_view text) {
        for (char c : text)
            if (!put(c)) return false;
        return true;
    }

private:
    char* out_;
    int capacity_;
    int length_ = 0;
};

// Both GBK to BIG5 kinds share one slot. Pinyin kinds have none, so callers must branch them off
// before dereferencing the result.
CodeTable** tableSlot(CodeTableSet& set, int kind) {
    if (kind == kConvertGbkToBig5 || kind == kConvertGbkToBig5Too) return &set.forward;
    if (kind == kConvertBig5ToGbk) return &set.backward;
    return nullptr;
}

const char* tableKey(int kind) {
    switch (kind) {
    case kConvertGbkToBig5:
    case kConvertGbkToBig5Too: return "GB2BIG5";
    case kConvertBig5ToGbk: return "BIG52GB";
    case kConvertGbkToPinyin: return "CH_GBPY";
    case kConvertBig5ToPinyin: return "CH_B5PY";
    default: return nullptr;
    }
}

std::string configuredTablePath(const CodeTableSet& set, int kind) {
    EngineContext* context = set.context;
    if (!context || !context->configPath) return {};
    char value[kPathLength] = {};
    PRF_GetProfileString(kTableSection, tableKey(kind), "", value, sizeof value, context->configPath, context);
    return value[0] ? CFG_ResolveDataPath(value, context->dataDir) : std::string();
}

bool loadPinyin(CodeTableSet& set, int kind) {
    // One dictionary is held for both pinyin kinds, and tableKind tells which. Changing kind
    // releases the old one before the new path is even looked up.
    if (set.pinyin && set.pinyin->tableKind == static_cast<uint32_t>(kind)) return true;
    BIN_ReleaseDic(&set.pinyin);
    const std::string path = configuredTablePath(set, kind);
    if (path.empty()) return false;
    set.pinyin = BIN_LoadDic(path.c_str(), kPinyinLanguage, set.context);
    if (set.pinyin) set.pinyin->tableKind = static_cast<uint32_t>(kind);
    return set.pinyin != nullptr;
}

bool isPinyinKind(int kind) { return kind == kConvertGbkToPinyin || kind == kConvertBig5ToPinyin; }
bool isConversionKind(int kind) { return kind >= kConvertGbkToBig5 && kind <= kConvertBig5ToPinyin; }

}  // namespace

CodeTableSet* CODEC_CreateSet(EngineContext* context) {
    auto* set = new (std::nothrow) CodeTableSet;
    if (set) set->context = context;
    return set;
}

void CODEC_FreeTable(CodeTable** slot) {
    if (!slot || !*slot) return;
    // The file data go back through the context stored in the table, so this must precede the
    // delete.
    releaseDataFile((*slot)->fileData, (*slot)->context);
    delete *slot;
    *slot = nullptr;
}

void CODEC_Free(CodeTableSet* set) {
    if (!set) return;
    CODEC_FreeTable(&set->backward);
    CODEC_FreeTable(&set->forward);
    BIN_ReleaseDic(&set->pinyin);
}

void CODEC_Release(CodeTableSet** set) {
    if (!set || !*set) return;
    CODEC_Free(*set);
    delete *set;
    *set = nullptr;
}

int CODEC_LoadTable(const char* fileName, CodeTable** slot, int kind, EngineContext* context) {
    if (!fileName || !slot) return 0;
    // Only the kind is compared, not the file name: another file for the same kind is not loaded
    // until the slot is freed.
    if (*slot && (*slot)->kind == kind) return 1;
    CODEC_FreeTable(slot);
    DataFile file = loadDataFile(fileName, context);
    if (!file.data) {
        LOG_Printf("File not found : %s\n", fileName);
        return 0;
    }
    auto* table = new (std::nothrow) CodeTable;
    if (!table) {
        // No table owns the file data yet, so they are released directly; from the assignment
        // below on, CODEC_FreeTable releases both.
        releaseDataFile(file.data, context);
        return 0;
    }
    table->fileData = file.data;
    table->fileSize = file.size;
    table->kind = kind;
    table->context = context;
    if (!parseTable(*table)) {
        CODEC_FreeTable(&table);
        return 0;
    }
    // The copy stops at seven characters and name starts zeroed, so its eighth byte remains the
    // terminator.
    std::strncpy(table->name, PATH_FileNamePart(fileName), kTableNameChars);
    LOG_Printf("Load %d codes from <%s>.\n", static_cast<int>(table->count), table->name);
    *slot = table;
    return 1;
}

int CODEC_LoadTables(CodeTableSet* set, int kind) {
    if (!set || !isConversionKind(kind)) return 0;
    if (isPinyinKind(kind)) return loadPinyin(*set, kind) ? 1 : 0;
    CodeTable** slot = tableSlot(*set, kind);
    if (*slot && (*slot)->kind == kind) return 1;
    CODEC_FreeTable(slot);
    const std::string path = configuredTablePath(*set, kind);
    if (path.empty()) return 0;
    return CODEC_LoadTable(path.c_str(), slot, kind, set->context);
}

int CODEC_ConvertByTable(const CodeTable& table, char* text, std::span<const uint8_t> hints) {
    auto* bytes = reinterpret_cast<uint8_t*>(text);
    for (size_t i = 0; bytes[i];) {
        if (bytes[i] < table.leadThreshold) {
            ++i;
            continue;
        }
        // A lead byte at the very end has no partner; going on would step over the terminator.
        if (!bytes[i + 1]) break;
        const uint16_t target = table.direct ? directTarget(table, bytes[i], bytes[i + 1])
                                             : sortedTarget(table, codeAt(bytes + i), hintAt(hints, i));
        // A zero target marks a code the table does not convert.
        if (target != 0) {
            bytes[i] = static_cast<uint8_t>(target >> 8);
            bytes[i + 1] = static_cast<uint8_t>(target & 0xFF);
        }
        // The pair is skipped whole even when unconverted, so its trail byte is never mistaken for
        // a lead. Targets also take two bytes, which keeps positions in step with the hints.
        i += 2;
    }
    return 1;
}

int CODEC_SpellPinyin(const DictionaryRecord& pinyin, std::string_view input, char* out, int capacity) {
    if (!out || capacity < 1) return 0;
    out[0] = 0;
    BoundedOutput output(out, capacity);
    bool spelled = false;
    for (size_t i = 0; i < input.size();) {
        const auto lead = static_cast<uint8_t>(input[i]);
        // Single-byte characters and a lead byte without a trail are copied unchanged.
        if (lead < kPinyinLeadByte || i + 1 >= input.size()) {
            if (!output.put(input[i])) break;
            ++i;
            continue;
        }
        const auto trail = static_cast<uint8_t>(input[i + 1]);
        const char* entry = pinyinEntry(pinyin, lead, trail);
        const std::string_view spelling = entry ? spellingOf(pinyin, entry) : std::string_view();
        // Spellings follow one another without a separator, as the dictionary gives them.
        const bool written = output.put(spelling.empty() ? input.substr(i, 2) : spelling);
        // Set before the space check, so a spelling that was cut off by the capacity still counts
        // as spelled.
        if (!spelling.empty()) spelled = true;
        if (!written) break;
        i += 2;
    }
    return spelled ? 1 : 0;
}

int CODEC_Init(CodeTableSet* set, TextString* text, const TextString* input, int kind) {
    if (!set || !text || !text->text || !isConversionKind(kind)) return 0;
    if (!CODEC_LoadTables(set, kind)) return 0;
    if (isPinyinKind(kind)) {
        if (!input || !input->text) return 0;
        // The source is copied first, so input and text may share a buffer. An input capacity of 0
        // falls back to the general limit.
        const std::string source(input->text, strnlen(input->text, input->capacity ? input->capacity : kMaxConvertedText));
        const int result = CODEC_SpellPinyin(*set->pinyin, source, text->text, text->capacity);
        text->length = static_cast<uint16_t>(std::strlen(text->text));
        return result;
    }
    // The table kinds ignore input and convert what text already holds.
    CODEC_ConvertByTable(**tableSlot(*set, kind), text->text, set->hints);
    text->length = static_cast<uint16_t>(std::strlen(text->text));
    return 1;
}

int CODEC_ConvertText(CodeTableSet& set, char* text, int kind) {
    if (!text || !isConversionKind(kind)) return 0;
    const size_t length = std::strlen(text);
    // Pinyin output overwrites the caller's buffer from its first byte, so it must read from this
    // copy. Only pinyin is limited by the cut; the table kinds work on the full text.
    const std::string copy(text, std::min(length, kMaxConvertedText));
    if (!CODEC_LoadTables(&set, kind)) return 0;
    if (isPinyinKind(kind)) {
        // A text of 100 bytes gets a capacity of 300, one of 20 bytes gets 256.
        const int capacity = std::max(static_cast<int>(3 * length), kMinPinyinCapacity);
        return CODEC_SpellPinyin(*set.pinyin, copy, text, capacity);
    }
    return CODEC_ConvertByTable(**tableSlot(set, kind), text, set.hints);
}

}  // namespace qx
