/*
 * Turns in-memory tables into the byte layouts of the recogniser's data files and returns them as
 * vectors; writing them out is left to the caller. Each public encoder puts down a header and
 * appends its body, and the word list and the pinyin table share encodeEntries. Byte order differs
 * by field, so the choice among the put helpers is part of the format. Unsuitable words are
 * dropped silently, while a bad pinyin entry or code table throws std::logic_error.
 */
#include "databuild/data_files.h"

#include <algorithm>
#include <stdexcept>

#include "ocr/data_format.h"

namespace qxdata {
namespace {

namespace fmt = qx::format;

// A sorted table is searched with at most 13 halvings, so it holds at most 8192 codes;
// longer tables take the direct-index form.
constexpr size_t kSortedTableMaxCodes = 8192;

void putU16le(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}
void putU32le(std::vector<uint8_t>& out, uint32_t v) {
    putU16le(out, v & 0xFFFF);
    putU16le(out, v >> 16);
}
void putU32be(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back((v >> s) & 0xFF);
}
// Appends exactly width bytes: a longer text is cut and a shorter one padded with zeros, so the
// fields after it keep their offsets.
void putText(std::vector<uint8_t>& out, std::string_view text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// The header of a version-2 dictionary whose words follow it.
std::vector<uint8_t> dictionaryHeader(bool exempt, uint32_t entries) {
    std::vector<uint8_t> out;
    putText(out, fmt::kDictionaryMagic, fmt::kDictionaryFilter);
    putU32be(out, exempt ? static_cast<uint32_t>(fmt::kFilterExempt) : 0);
    out.push_back('2');  // version: the loader builds the entry table
    out.push_back(0);
    out.push_back('0');  // not scrambled
    out.push_back(0);
    constexpr uint32_t kHeaderBytes = 64;
    // The word area is given relative to the format's offset base, not to the start of the file.
    // The words follow the 64 header bytes directly, so kHeaderBytes must stay equal to the padded
    // length below.
    putU32le(out, kHeaderBytes - fmt::kDictionaryOffsetBase);  // word area
    putU32le(out, 0);
    putU32le(out, 0);
    putU32le(out, 0);
    putU32le(out, entries);
    while (out.size() < kHeaderBytes) out.push_back(0);
    return out;
}

const std::string kLastEntry = "\xFF\xFF";

std::vector<uint8_t> encodeEntries(const std::vector<std::string>& entries, bool exempt) {
    // Room for every entry, the closing one and the copy of slot 1 in slot 0.
    std::vector<uint8_t> out = dictionaryHeader(exempt, static_cast<uint32_t>(entries.size() + 2));
    for (const std::string& e : entries) {
        // The zero byte is the only separator between entries, so an entry must not contain one
        // itself.
        out.insert(out.end(), e.begin(), e.end());
        out.push_back(0);
    }
    return out;
}

// Where plain char is signed, comparing without the casts would put the byte 0xB0 before the
// letter A and break the order a look-up by lead byte needs.
bool byUnsignedBytes(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
}

// In direct form the count is the number of slots, empty ones included; in sorted form it is the
// number of pairs.
std::vector<uint8_t> codeTableHeader(uint8_t leadThreshold, bool direct, uint32_t count) {
    std::vector<uint8_t> out;
    putText(out, fmt::kCodeTableMagic, fmt::kCodeTableLeadThreshold);
    out.push_back(leadThreshold);
    out.push_back(direct ? 1 : 0);
    putU32be(out, count);
    return out;
}

}  // namespace

std::vector<uint8_t> encodeThresholds(const std::array<ThresholdSet, 5>& sets) {
    std::vector<uint8_t> out;
    std::string head(fmt::kThresholdMagic);
    head += " 5";
    putText(out, head, fmt::kThresholdEntries);
    // Overwrites one byte of the padded heading, so it has to come after putText. The sum gives a
    // digit only for versions 0 to 9.
    out[fmt::kThresholdVersionByte] = '0' + fmt::kThresholdNamedVersion;
    for (int i = 0; i < fmt::kThresholdSets; ++i) {
        putText(out, fmt::kThresholdSetNames[i], fmt::kThresholdNameBytes);
        // Each set is its name, the value count and then the values, all numbers low byte first:
        // 120 values take 240 bytes.
        putU16le(out, kThresholdSetValues);
        for (uint16_t v : sets[i]) putU16le(out, v);
    }
    return out;
}

std::vector<uint8_t> encodeDictionary(std::vector<std::string> words, bool exempt) {
    std::vector<std::string> entries;
    for (std::string& w : words) {
        // A zero byte would end the entry early, and one-byte words are too short for the two-byte
        // minimum.
        if (w.size() < 2 || w.find('\0') != std::string::npos || w.find('\n') != std::string::npos) continue;
        if (w.find(fmt::kPinyinMark) != std::string::npos) continue;  // would turn it into a pinyin table
        entries.push_back(std::move(w));
    }
    std::sort(entries.begin(), entries.end(), byUnsignedBytes);
    // std::unique removes only neighbouring duplicates, so it relies on the sort above. The
    // closing entry is added afterwards to keep it last.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    entries.push_back(kLastEntry);
    return encodeEntries(entries, exempt);
}

std::vector<uint8_t> encodePinyinTable(const std::vector<PinyinEntry>& input) {
    std::vector<std::string> entries;
    for (const PinyinEntry& e : input) {
        // The tone must be a character from '1' to '4', not a number.
        if (e.tone < '1' || e.tone > '4' || e.spelling.empty()) throw std::logic_error("pinyin entry without tone or spelling");
        std::string s;
        s += static_cast<char>(e.code.lead);
        s += static_cast<char>(e.code.trail);
        s += e.tone;
        s += e.spelling;
        s += fmt::kPinyinMark;
        s += e.tone;
        entries.push_back(s);
    }
    // Code and tone lead each entry, so the readings of one code stand together in tone order.
    // Equal entries are not merged here.
    std::sort(entries.begin(), entries.end(), byUnsignedBytes);
    // The closing entry takes the same shape, so the loader's rewrite leaves it whole.
    entries.push_back(kLastEntry + "1z$1");
    return encodeEntries(entries, true);
}

std::vector<uint8_t> encodeDirectCodeTable(const std::map<Code2, Code2>& pairs, uint8_t leadThreshold) {
    uint32_t count = 0;
    for (const auto& [from, to] : pairs) {
        if (from.lead < leadThreshold) throw std::logic_error("code below the lead threshold");
        // The table ends at the highest source code in use. With threshold 0x81 and highest code
        // 82 40 that is 1 x 256 + 64 + 1 = 321 slots, or 642 bytes. The check above keeps the
        // subtraction from going negative.
        count = std::max<uint32_t>(count, (from.lead - leadThreshold) * 256u + from.trail + 1);
    }
    std::vector<uint8_t> out = codeTableHeader(leadThreshold, true, count);
    std::vector<uint16_t> targets(count, 0);
    for (const auto& [from, to] : pairs) targets[(from.lead - leadThreshold) * 256u + from.trail] = to.value();
    // Targets are stored lead byte first, as in the sorted form.
    for (uint16_t t : targets) {
        out.push_back(t >> 8);
        out.push_back(t & 0xFF);
    }
    return out;
}

std::vector<uint8_t> encodeSortedCodeTable(const std::vector<std::pair<Code2, Code2>>& input) {
    if (input.size() > kSortedTableMaxCodes) throw std::logic_error("a sorted code table holds at most 8192 codes");
    auto pairs = input;
    // The sort is stable, so pairs with the same source code keep their input order; both stay in
    // the table.
    std::stable_sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<uint8_t> out = codeTableHeader(fmt::kDefaultLeadThreshold, false, static_cast<uint32_t>(pairs.size()));
    // Sources and targets form two parallel arrays. With n pairs, the target of source i starts 2
    // x n bytes after that source.
    for (const auto& p : pairs) { out.push_back(p.first.lead); out.push_back(p.first.trail); }
    for (const auto& p : pairs) { out.push_back(p.second.lead); out.push_back(p.second.trail); }
    return out;
}

}  // namespace qxdata
