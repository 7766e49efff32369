/*
 * Reads tab-separated reading lines, collects the candidates of each code point, and settles on
 * one reading per character. Lines are gathered completely before any choice is made, so the order
 * of the fields in the input does not matter. Tone marks are turned into a letter and a tone digit
 * only when choosing, by the same parser that is offered to callers.
 */
#include "databuild/pinyin_source.h"

#include <sstream>
#include <vector>

#include "databuild/encoding.h"

namespace qxdata {
namespace {

struct MarkedVowel {
    const char* utf8;
    char letter;
    char tone;
};
// The vowels with tone marks that Mandarin readings use.
constexpr MarkedVowel kMarked[] = {
    {"ā", 'a', '1'}, {"á", 'a', '2'}, {"ǎ", 'a', '3'}, {"à", 'a', '4'}, {"ē", 'e', '1'}, {"é", 'e', '2'},
    {"ě", 'e', '3'}, {"è", 'e', '4'}, {"ī", 'i', '1'}, {"í", 'i', '2'}, {"ǐ", 'i', '3'}, {"ì", 'i', '4'},
    {"ō", 'o', '1'}, {"ó", 'o', '2'}, {"ǒ", 'o', '3'}, {"ò", 'o', '4'}, {"ū", 'u', '1'}, {"ú", 'u', '2'},
    {"ǔ", 'u', '3'}, {"ù", 'u', '4'}, {"ǖ", 'v', '1'}, {"ǘ", 'v', '2'}, {"ǚ", 'v', '3'}, {"ǜ", 'v', '4'},
    {"ü", 'v', 0},   {"ń", 'n', '2'}, {"ň", 'n', '3'}, {"ǹ", 'n', '4'}, {"ḿ", 'm', '2'}, {"ê", 'e', 0},
};

struct Candidates {
    std::string mandarin;                       // first kMandarin reading
    std::vector<std::pair<std::string, long>> frequent;  // kHanyuPinlu: reading and count
    std::vector<std::string> listed;            // other dictionaries' readings in order
};

// Sorts one field's value into the candidates by its format; other fields are ignored. Only the
// first kMandarin word is kept.
void splitReadings(const std::string& field, const std::string& value, Candidates& c) {
    std::istringstream words(value);
    std::string w;
    if (field == "kMandarin") {
        if (words >> w) c.mandarin = w;
    } else if (field == "kHanyuPinlu") {
        while (words >> w) {
            // A word such as "hǎo(12)" becomes the reading "hǎo" with count 12; a word without
            // both brackets is skipped.
            const auto open = w.find('('), close = w.find(')');
            if (open == std::string::npos || close == std::string::npos) continue;
            c.frequent.push_back({w.substr(0, open), std::atol(w.substr(open + 1, close - open - 1).c_str())});
        }
    } else if (field == "kXHC1983" || field == "kHanyuPinyin" || field == "kTGHZ2013") {
        while (words >> w) {
            // Whatever stands before the first colon is dropped and the rest is split at commas,
            // so "123:hāo,hǎo" lists two readings. A word without a colon is taken whole.
            const auto colon = w.find(':');
            std::istringstream list(colon == std::string::npos ? w : w.substr(colon + 1));
            std::string r;
            while (std::getline(list, r, ',')) c.listed.push_back(r);
        }
    }
}

// A toned kMandarin reading wins at once. A toneless one gives way to the toned reading with the
// highest count, then to the first toned one listed, and stands if neither exists.
PinyinReading choose(const Candidates& c) {
    const PinyinReading customary = parseMarkedPinyin(c.mandarin);
    if (customary.tone || c.mandarin.empty()) return customary;
    // Starting at -1 lets a reading with count 0 be chosen. The strict comparison below keeps the
    // earlier reading on a tie.
    long best = -1;
    PinyinReading chosen = customary;
    for (const auto& [reading, count] : c.frequent) {
        const PinyinReading r = parseMarkedPinyin(reading);
        if (r.tone && count > best) best = count, chosen = r;
    }
    if (best >= 0) return chosen;
    for (const std::string& reading : c.listed) {
        const PinyinReading r = parseMarkedPinyin(reading);
        if (r.tone) return r;
    }
    return customary;
}

}  // namespace

// Walks the UTF-8 bytes, trying the marked letters at each position before plain ASCII. "lǚ" gives
// the spelling "lv" and tone '3'. If several letters carry a tone, the last one decides.
PinyinReading parseMarkedPinyin(const std::string& marked) {
    PinyinReading r;
    for (size_t i = 0; i < marked.size();) {
        bool found = false;
        for (const MarkedVowel& v : kMarked) {
            const std::string_view m(v.utf8);
            if (marked.compare(i, m.size(), m) == 0) {
                r.spelling += v.letter;
                if (v.tone) r.tone = v.tone;
                i += m.size();
                found = true;
                break;
            }
        }
        if (found) continue;
        // Bytes that are neither listed nor ASCII letters are dropped one at a time, so the loop
        // always moves on.
        const char c = marked[i++];
        if (c >= 'a' && c <= 'z') r.spelling += c;
        else if (c >= 'A' && c <= 'Z') r.spelling += static_cast<char>(c - 'A' + 'a');
    }
    return r;
}

std::map<char32_t, PinyinReading> readUnihanReadings(std::istream& in) {
    std::map<char32_t, Candidates> all;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("U+", 0) != 0) continue;
        // Without a first tab, t1 + 1 wraps to 0 and the second search is still valid; the test
        // below then rejects the line.
        const auto t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos) continue;
        // The digits after "U+" are hexadecimal; std::stoul throws if there are none.
        const char32_t cp = static_cast<char32_t>(std::stoul(line.substr(2, t1 - 2), nullptr, 16));
        splitReadings(line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1), all[cp]);
    }
    std::map<char32_t, PinyinReading> out;
    for (const auto& [cp, c] : all) {
        // A line of any field creates an entry, so characters without a kMandarin reading are left
        // out here, even when other fields gave them readings.
        if (c.mandarin.empty()) continue;
        const PinyinReading r = choose(c);
        if (!r.spelling.empty()) out[cp] = r;
    }
    return out;
}

}  // namespace qxdata
