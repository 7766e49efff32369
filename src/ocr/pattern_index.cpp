// The two-level template index and the language filter that can make it stale. Row k
// of the index holds, for each sub-key s, the first template of key k's bucket whose
// sub-key is at least s, or the end of the bucket when there is none; so the templates
// of sub-key s are [row[k][s], row[k][s + 1]) and nothing of a bucket is out of reach.
#include "ocr/pattern_data.h"

#include <cstring>

namespace qx {
namespace {

using namespace format;

constexpr int kLatinOnly = 1;
constexpr uint8_t kHighestAscii = 128;

int keyOf(const PatternRecord& pattern, const uint8_t* t) {
    return t[pattern.packedTemplates ? kPackedKeyByte : kRawKeyByte];
}

bool holdsNonAscii(const uint8_t* code) {
    return code[0] > kHighestAscii || code[1] > kHighestAscii || code[2] > kHighestAscii;
}

// First template of every key's bucket; keys past the last template's key start at the end.
void buildKeyColumn(PatternRecord& pattern) {
    int next = 0;
    for (uint32_t t = 0; t < pattern.templateCount; ++t) {
        const int key = keyOf(pattern, pattern.firstTemplate + size_t{t} * pattern.templateLength);
        for (; next <= key; ++next) pattern.keyRows[next][0] = t;
    }
    for (; next < kKeyCount; ++next) pattern.keyRows[next][0] = pattern.templateCount;
}

}  // namespace

int BIN_BuildSubKeyRow(const uint8_t* firstTemplate, KeyRow& row, uint32_t start, uint32_t end,
                       uint32_t templateLength) {
    int s = 0;
    for (uint32_t t = start; t < end; ++t) {
        const int sub = firstTemplate[size_t{t} * templateLength + kSubKeyByte] & 0x0F;
        for (; s <= sub; ++s) row[s] = t;
    }
    for (; s < kSubKeyCount; ++s) row[s] = end;
    return 1;
}

int BIN_RebuildPatternIndex(PatternRecord* pattern) {
    if (!pattern || !pattern->indexPresent) return 0;
    buildKeyColumn(*pattern);
    if (pattern->kind >= kKindFirstIndexed)
        for (int k = 0; k < kKeyCount; ++k) {
            const uint32_t end = k < kKeyCount - 1 ? pattern->keyRows[k + 1][0] : pattern->templateCount;
            BIN_BuildSubKeyRow(pattern->firstTemplate, pattern->keyRows[k], pattern->keyRows[k][0], end,
                               pattern->templateLength);
        }
    return 1;
}

int BIN_KeepSingleBytePatterns(PatternRecord* pattern, int language) {
    if (!pattern) return 0;
    if (language != kLatinOnly || pattern->headerFlags == kFilterExempt) return 1;
    const uint32_t length = pattern->templateLength;
    std::vector<uint8_t> kept;
    kept.reserve(size_t{pattern->templateCount} * length);
    bool dropped = false;
    uint32_t keptCount = 0;
    for (uint32_t t = 0; t < pattern->templateCount; ++t) {
        const uint8_t* record = pattern->firstTemplate + size_t{t} * length;
        // Once Chinese templates were dropped, templates without a code go with them.
        const bool drop = holdsNonAscii(record) || (dropped && record[0] == 0);
        dropped = dropped || drop;
        if (drop) continue;
        kept.insert(kept.end(), record, record + length);
        ++keptCount;
    }
    if (keptCount == pattern->templateCount) return 1;
    pattern->keptTemplates = std::move(kept);
    pattern->firstTemplate = pattern->keptTemplates.data();
    pattern->currentTemplate = pattern->firstTemplate;
    pattern->templateCount = keptCount;
    BIN_RebuildPatternIndex(pattern);
    return 1;
}

}  // namespace qx
