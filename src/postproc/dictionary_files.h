// Loading the post-processing dictionaries. Every size, count and offset of a file is
// checked against the bytes there are before an entry points into it; the tables are
// then read in place, never copied.
//
// Latin files (little-endian): a section is { u32 section size, 4 x u32 table sizes,
// the four tables back to back }. "enoppdb.dat" is one section; "oppeudb.dat" is a
// directory of 10 u32 section sizes followed by its ten sections, "oppcedb.dat" the same
// with four. A table is an array of 32-bit trie nodes (word_tries.h).
//
// "oppscndb.dat": { u32 file size, u16 code count N (not 0), N two-byte GBK codes sorted
// by lead byte then trail byte, N u32 list offsets into the successor area (0xFFFFFFFF
// none), the successor area }. A successor list is { u16 unused, u16 entry count M,
// M x { two-byte GBK code, u8 weight, u8 flags } }, its entries sorted by the
// little-endian value of the code bytes.
#pragma once

#include <cstdint>

#include "postproc/opp_entry.h"

namespace qx {

constexpr const char* kEnglishDictionary = "enoppdb.dat";
constexpr const char* kEuropeanDictionary = "oppeudb.dat";
constexpr const char* kCentralDictionary = "oppcedb.dat";
constexpr const char* kChineseDictionary = "oppscndb.dat";

// A Latin entry for a language code 0..14, 254 or 255 over the files found under
// directory (a folder prefix ending in a separator, or empty), read through the data
// packages of resources; null (and a log line) when a file is missing or damaged.
OppEntry* OPP_LoadDictionary(uint16_t language, const char* directory, EngineContext* resources);
// A Chinese entry (language 256 only) with its English entry; null without a log line
// when the succession file is missing or damaged.
OppScnEntry* OPP_LoadScnDictionary(uint16_t language, const char* directory, EngineContext* resources);
// Hands the entry's data back and frees it; null is ignored.
void OPP_FreeEntry(OppEntry* entry);
// Frees the English entry, hands the data back and frees the entry; null is ignored.
void OPP_FreeScnEntry(OppScnEntry* entry);

}  // namespace qx
