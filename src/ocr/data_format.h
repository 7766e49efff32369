// The layouts of the recogniser's data files, shared by the engine's readers and the
// data builder that writes them: magics, header offsets, pattern kinds and the sizes the
// readers insist on. The readers in this folder are the one definition of each format;
// a writer that follows these numbers produces files they accept.
//
// Byte order: numbers are little-endian unless a constant below says big-endian (BE).
#pragma once

#include <cstdint>
#include <string_view>

namespace qx::format {

// Every magic may be preceded by blanks or tabs, fewer than this many (24 for BIN_CONF).
constexpr int kMaxLeadingBlanks = 32;
constexpr int kMaxConfLeadingBlanks = 24;

// Exempts a pattern or dictionary file from the single-byte language filter.
constexpr int32_t kFilterExempt = 0x7FFFFFFF;

// ---- BIN_PATTERN --------------------------------------------------------------------
constexpr std::string_view kPatternMagic = "BIN_PATTERN";
constexpr int kPatternIndexMark = 24;     // u8: 1 = no usable index, anything else = indexed
constexpr int kPatternPadding = 26;       // u8: bytes before sub-record A's data, 0..30
constexpr int kPatternMaxPadding = 30;
constexpr int kPatternKindByte = 27;      // u8: '0' + kind
constexpr int kPatternFlags = 28;         // BE i32: negative = every code is two bytes
constexpr int kPatternHeaderSize = 32;

// Kinds 0 and 1: a skipped 1024-byte area, then the template block.
constexpr int kPlainTemplateBlock = 1056;
// Kinds 2 and above: BE u32 index length L at 32, key rows from 36, template block at 36 + L.
// Row k holds 16 little-endian template numbers: entry s is the first template of key k's
// bucket whose sub-key is at least s, or the end of the bucket (the first template of the
// next key, the template count after the last) when there is none; so the templates of
// sub-key s are [row[k][s], row[k][s + 1]). Every entry is at most the template count.
// One-byte data are keyed by template byte 4 and sub-keyed by the low nibble of byte 5;
// two-byte data store neither, so their writer keys each template by the index feature
// of its glyph and sub-keys it by feature 6 (kinds 0 to 4) or feature 5 (kind 5 and the
// staged kinds), sorting by key, sub-key and, for the nibble classifier, feature 7.
constexpr int kIndexLength = 32;
constexpr int kKeyRows = 36;
constexpr int kKeyCount = 256;
constexpr int kSubKeyCount = 16;
constexpr int kKeyRowBytes = kSubKeyCount * 4;
constexpr int kKeyRowsBytes = kKeyCount * kKeyRowBytes;

// Template block, offsets from its start.
constexpr int kBlockLength = 0;           // u32: bytes of the block from its start
constexpr int kBlockTemplateCount = 8;    // u32
constexpr int kBlockTemplateLength = 12;  // u32: bytes per template
constexpr int kBlockPackedFlag = 16;      // u32: 0 = raw feature records, else packed templates
constexpr int kBlockTemplates = 20;

// Index key of a template: byte 4 of packed templates, byte 16 of raw records; the
// sub-key is the low nibble of byte 5.
constexpr int kPackedKeyByte = 4;
constexpr int kRawKeyByte = 16;
constexpr int kSubKeyByte = 5;

// Template lengths that mark two-byte data with special handling in the readers.
constexpr uint32_t kSpecialLengthShort = 56;
constexpr uint32_t kSpecialLengthLong = 128;

// Pattern kinds (the version digit of the header).
constexpr int kKindNoSubKeys = 1;         // kinds 0 and 1 have no sub-key rows
constexpr int kKindFirstIndexed = 2;
constexpr int kKindTwoByteNibble = 5;     // kind 5 with a negative flags word
constexpr int kKindFirstStaged = 6;       // kinds 6 and above carry sub-records A and B
constexpr int kKindDirections6 = 6;       // gradient directions, direction table computed at load
constexpr int kKindDirections7 = 7;       // gradient directions, direction table stored
constexpr int kKindDirections8 = 8;       // 5 x 5 direction cells, 3-3-2 packed features
constexpr int kKindGabor9 = 9;
constexpr int kKindGabor10 = 10;
constexpr int kKindGabor11 = 11;
constexpr int kKindMax = 11;              // the kinds the classifiers know

// Sub-record blocks (kinds 6 and above): A starts at the template block + its length
// rounded up to 4; each block starts with a BE u32 length counted from the block start;
// A's data start 4 + padding bytes in, B's 4 bytes in; B's block follows A's (length
// rounded up to 4).
constexpr int kSubBlockHeader = 4;
// Sub-record data, offsets from its start D.
constexpr int kSubPrototypeCount = 0;
constexpr int kSubPrototypeLength = 4;
constexpr int kSubGridRows = 8;
constexpr int kSubGridColumns = 12;
constexpr int kSubTemplateCount = 16;
constexpr int kSubPrototypes = 24;
constexpr int kGridSide = 94;             // the GB2312 code grid
constexpr uint8_t kGridFirstByte = 0xA1;

// Table area of sub-record A by kind.
constexpr int kDirectionRows = 81;        // (gy + 4) * 9 + (gx + 4)
constexpr int kDirections = 8;
constexpr int kKind6TableBytes = 196;     // 81 angles, 8 centres, 8 tolerances, 2 padding
constexpr int kDirectionTableBytes = kDirectionRows * kDirections * 2;  // 1296
constexpr int kKind9TableBytes = 900;
constexpr int kGaborTableValues = 23040;  // i16: right-part then left-part table
constexpr int kGaborRightValues = 4 * 15 * 256;
// Threshold table of sub-record A: eight bytes per cell.
constexpr int kCellThresholds6 = 36 * 8;  // kinds 6, 7, 11 and above
constexpr int kCellThresholds5 = 25 * 8;  // kinds 8 to 10

// Prototype bit bytes and the five 4-bit-pair bytes that follow them for kinds below 9
// and kind 11.
constexpr int kPrototypeBits6 = 36;
constexpr int kPrototypeBits5 = 25;
constexpr int kPrototypePairBytes = 5;

constexpr bool isStagedKind(int kind) { return kind >= kKindFirstStaged; }
constexpr bool usesShortCodeIndex(int kind) { return kind == kKindGabor9 || kind == kKindGabor10; }
constexpr bool usesFieldBytes(int kind) { return kind >= kKindDirections8 && kind <= kKindGabor10; }
constexpr int prototypeBitBytes(int kind) { return usesFieldBytes(kind) ? kPrototypeBits5 : kPrototypeBits6; }
constexpr bool prototypeHasPairs(int kind) { return kind < kKindGabor9 || kind == kKindGabor11; }
constexpr int cellThresholdBytes(int kind) { return usesFieldBytes(kind) ? kCellThresholds5 : kCellThresholds6; }

// Shortest template a classifier of the kind can read: the readers refuse files whose
// template length is below it, so no comparison reads past a template. The class byte is
// a template's last byte; a writer that keeps it apart from the features gives one more.
constexpr uint32_t minimumTemplateLength(int kind, bool twoByteCodes, bool packedTemplates) {
    if (!packedTemplates) return kRawKeyByte + 1;
    if (kind >= kKindFirstStaged) {
        if (kind == kKindDirections8) return 59;
        if (kind == kKindGabor9) return 38;
        if (kind == kKindGabor10) return 47;
        return 88;
    }
    if (kind == kKindTwoByteNibble && twoByteCodes) return 52;
    if (twoByteCodes) return kind < 4 ? 69 : 53;
    return 56;
}

// ---- BIN_THRESHOLD ------------------------------------------------------------------
constexpr std::string_view kThresholdMagic = "BIN_THRESHOLD";
constexpr int kThresholdVersionByte = 27;  // '0' + version; version 5 names its sets
constexpr int kThresholdEntries = 32;
constexpr int kThresholdEntryHeader = 16;  // name (14 bytes, zero-terminated), u16 count
constexpr int kThresholdNameBytes = 14;
constexpr int kThresholdValueCount = 14;
constexpr int kThresholdMinValues = 118;   // the conversion reads raw value 117
constexpr int kThresholdNamedVersion = 5;
constexpr int kThresholdSets = 5;
constexpr int kThresholdMaxSets = 255;
// Version 5 set names, in set order 1 to 5.
constexpr std::string_view kThresholdSetNames[kThresholdSets] = {
    "thre_1_EN", "thre_2_CN", "thre_3_FS", "thre_4_SL", "thre_2_CN5"};

// ---- BIN_DIC ------------------------------------------------------------------------
constexpr std::string_view kDictionaryMagic = "BIN_DIC";
constexpr int kDictionaryFilter = 24;      // BE u32
constexpr int kDictionaryVersion = 28;     // '0' + version
constexpr int kDictionaryScramble = 30;    // '1' = the word area is scrambled
constexpr int kDictionaryWordArea = 32;    // u32, counted from offset 32
constexpr int kDictionaryEntryTable = 40;  // u32, counted from offset 32 (versions 0 and 1)
constexpr int kDictionaryEntryCount = 48;  // u32
constexpr int kDictionaryIndexV0 = 56;     // version 0: first-byte index, 256 u32
constexpr int kDictionaryOffsetBase = 32;
constexpr int kDictionaryIndexBytes = 256 * 4;
// The words of a scrambled area are XORed, 32-bit word by word from the area's start,
// with this key in their low 16 bits (the first two bytes of each little-endian word).
constexpr uint16_t kDictionaryScrambleKey = 0x5A3C;
// A dictionary entry whose text holds "$" is a pinyin entry (code, one byte, spelling,
// "$", tone digit); a table with such entries becomes version 3.
constexpr char kPinyinMark = '$';
constexpr int kPinyinVersion = 3;

// ---- BIN_CONF -----------------------------------------------------------------------
constexpr std::string_view kConfMagic = "BIN_CONF";
constexpr int kConfFirstTable = 32;        // 256 u32
constexpr int kConfSecondTable = 1056;

// ---- Code tables of the text conversion ---------------------------------------------
constexpr std::string_view kCodeTableMagic = "CODEC_";
constexpr int kCodeTableLeadThreshold = 30;  // u8; a blank means 161
constexpr int kCodeTableFlags = 31;          // bit 0: direct-index table
constexpr int kCodeTableCount = 32;          // BE u32: number of codes N
constexpr int kCodeTableCodes = 36;
// A target code of 0 (both bytes) marks a code the table does not convert. A file without
// the header is all codes: its first half sources, its second half their targets.
constexpr uint8_t kDefaultLeadThreshold = 161;
// Sorted tables (flag bit 0 clear) list their sources in ascending byte order, one entry
// per alternative target; direct tables index their targets by (lead - threshold) * 256
// + trail.

}  // namespace qx::format
