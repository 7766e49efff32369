// Look-ups in the letter tries and the Chinese successor lists. Node words and list
// entries are read through the byte reader, so an index that a damaged table gets wrong
// reads as an empty node instead of past the data.
#include "postproc/word_tries.h"

#include "base/byte_reader.h"
#include "postproc/letter_classes.h"

namespace qx {
namespace {

constexpr int kNodeBytes = 4;
constexpr uint32_t kLetterMask = 0xFF;
constexpr int kIndexShift = 16;
// Bits 10-15 in place; bits 8 and 9 are the link bits.
constexpr uint32_t kEndFlagMask = 0xFC00;
constexpr int kEndFlagShift = 8;
// A sibling list rises strictly in letter order, so no list is longer than this; the
// bound stops a damaged table that links back from looping.
constexpr int kMaxSiblings = 256;
// Table numbers of the look-up kinds 0..3.
constexpr int kTableOfKind[] = {3, 0, 2, 1};
constexpr int kGeneralTable = 3;

constexpr int kListHeaderBytes = 4;
constexpr int kListCountOffset = 2;
constexpr int kSuccessorBytes = 4;

uint8_t letterOf(uint32_t node) { return static_cast<uint8_t>(node & kLetterMask); }

uint16_t storedToSortKey(uint16_t stored) {
    return static_cast<uint16_t>((stored & 0xFF) << 8 | stored >> 8);
}

// The table 3 of a section of a multi-language entry for a language code, when the
// entry has that section.
const TrieTable* generalTableOf(const OppEntry& entry, uint16_t language) {
    int section = -1;
    if (entry.language == kOppAllWestern && language <= kOppLastEuropean) section = language;
    if (entry.language == kOppAllCentral) {
        if (language == kOppEnglish) section = 0;
        if (language >= kOppFirstCentral && language <= kOppLastCentral) section = language - kOppLastEuropean;
    }
    if (section < 0) return nullptr;
    return &entry.sectionTables[kGeneralTable][section];
}

}  // namespace

uint16_t OPP_FirstChild(uint32_t node) {
    return (node & kNodeHasChild) ? static_cast<uint16_t>(node >> kIndexShift) : kNoNode;
}

uint16_t OPP_NextSibling(uint32_t node) {
    if (!(node & kNodeHasSibling)) return kNoNode;
    const uint32_t index = node >> kIndexShift;
    if (!(node & kNodeHasChild)) return static_cast<uint16_t>(index);
    // The sibling after a child index of "none" would wrap round to the root.
    return index + 1 >= kNoNode ? kNoNode : static_cast<uint16_t>(index + 1);
}

const TrieTable& OPP_TableOfKind(const OppEntry& entry, int kind) {
    const int table = kind >= 0 && kind < kTrieTables ? kTableOfKind[kind] : kGeneralTable;
    return entry.tables[table];
}

uint32_t OPP_NodeAt(const TrieTable& table, uint32_t index) {
    if (!table.nodes || index >= table.nodeCount) return 0;
    ByteReader reader(table.nodes, static_cast<size_t>(table.nodeCount) * kNodeBytes);
    return reader.u32le(static_cast<size_t>(index) * kNodeBytes);
}

int32_t OPP_FindChild(const OppEntry* entry, uint16_t node, uint8_t letter, int kind) {
    if (letter == 0) return node;
    if (!entry) return -1;
    const TrieTable& table = OPP_TableOfKind(*entry, kind);
    if (!table.nodes || table.nodeCount == 0) return -1;
    const uint8_t wanted = OPP_ToLower(letter);

    uint32_t index = node == kNoNode ? 0 : OPP_FirstChild(OPP_NodeAt(table, node));
    for (int step = 0; index != kNoNode && index < table.nodeCount && step < kMaxSiblings; ++step) {
        const uint32_t word = OPP_NodeAt(table, index);
        if (letterOf(word) >= wanted) return letterOf(word) == wanted ? static_cast<int32_t>(index) : -1;
        index = OPP_NextSibling(word);
    }
    return -1;
}

uint16_t OPP_WalkWord(const OppEntry* entry, uint16_t node, const char* word, int kind) {
    if (!word || !*word) return node;
    for (const char* p = word; *p; ++p) {
        const int32_t next = OPP_FindChild(entry, node, static_cast<uint8_t>(*p), kind);
        if (next < 0) return kNoNode;
        node = static_cast<uint16_t>(next);
    }
    return node;
}

uint8_t OPP_IsWordEnd(const OppEntry* entry, uint16_t node, int kind) {
    if (!entry || node >= kNoNode) return 0;
    const uint32_t word = OPP_NodeAt(OPP_TableOfKind(*entry, kind), node);
    return static_cast<uint8_t>((word & kEndFlagMask) >> kEndFlagShift);
}

bool OPP_CheckWord(const OppEntry* entry, const char* word, int kind) {
    if (OPP_IsWordEnd(entry, OPP_WalkWord(entry, kNoNode, word, kind), kind) != 0) return true;
    if (kind == kKindWhole || kind == kKindEnding)
        return OPP_IsWordEnd(entry, OPP_WalkWord(entry, kNoNode, word, kKindGeneral), kKindGeneral) != 0;
    return false;
}

uint16_t OPP_NthChild(const OppEntry* entry, uint16_t node, uint8_t n, uint8_t* letter, int kind) {
    if (!entry) return kNoNode;
    const TrieTable& table = OPP_TableOfKind(*entry, kind);
    if (!table.nodes || table.nodeCount == 0) return kNoNode;
    uint32_t index = node == kNoNode ? 0 : OPP_FirstChild(OPP_NodeAt(table, node));
    for (int step = 0; step < n && index != kNoNode; ++step) index = OPP_NextSibling(OPP_NodeAt(table, index));
    if (index == kNoNode || index >= table.nodeCount) return kNoNode;
    if (letter) *letter = letterOf(OPP_NodeAt(table, index));
    return static_cast<uint16_t>(index);
}

uint8_t OPP_CheckWordInLanguage(OppEntry* entry, const char* word, uint16_t language) {
    if (!entry) return 0;
    const bool multi = entry->language == kOppAllWestern || entry->language == kOppAllCentral;
    if (multi && !entry->multiData.empty()) {
        const TrieTable* table = generalTableOf(*entry, language);
        if (!table) return 0;
        entry->tables[kGeneralTable] = *table;
    }
    return OPP_IsWordEnd(entry, OPP_WalkWord(entry, kNoNode, word, kKindGeneral), kKindGeneral);
}

int32_t OPP_ScnFindCode(const OppScnEntry* entry, uint16_t code) {
    if (!entry || entry->codeCount == 0) return -1;
    ByteReader index(entry->codeIndex);
    ByteReader offsets(entry->offsets);
    const uint16_t wanted = storedToSortKey(code);
    auto keyAt = [&](int i) { return index.u16be(static_cast<size_t>(i) * 2); };
    auto offsetAt = [&](int i) { return static_cast<int32_t>(offsets.u32le(static_cast<size_t>(i) * 4)); };

    int low = 0, high = entry->codeCount - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        const uint16_t key = keyAt(mid);
        if (key == wanted) return offsetAt(mid);
        if (key < wanted) low = mid + 1;
        else high = mid - 1;
    }
    return keyAt(low) == wanted && index.ok() ? offsetAt(low) : -1;
}

std::optional<ScnSuccessor> OPP_ScnFirstNotBelow(std::span<const uint8_t> successors, uint32_t offset, uint16_t code) {
    if (offset == kNoSuccessorList) return std::nullopt;
    ByteReader list(successors);
    const uint16_t count = list.u16le(static_cast<size_t>(offset) + kListCountOffset);
    for (uint32_t i = 0; i < count && list.ok(); ++i) {
        const size_t at = static_cast<size_t>(offset) + kListHeaderBytes + static_cast<size_t>(i) * kSuccessorBytes;
        const ScnSuccessor entry{list.u16le(at), list.u8(at + 2), list.u8(at + 3)};
        if (!list.ok()) break;
        if (entry.code >= code) return entry;
    }
    return std::nullopt;
}

bool OPP_ScnHasSuccessor(std::span<const uint8_t> successors, uint32_t offset, uint16_t code) {
    const std::optional<ScnSuccessor> found = OPP_ScnFirstNotBelow(successors, offset, code);
    return found && found->code == code;
}

}  // namespace qx
