// Addresses judged and repaired against the place table. Every routine works on a copy
// of the text without blanks; GBK words are searched as plain byte strings.
#include "fid/address_repair.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/strings.h"
#include "fid/address_words.h"
#include "fid/place_table.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

using std::string;
using std::string_view;
constexpr size_t npos = string_view::npos;
constexpr int kGbk = 2;                 // language code of GBK text
constexpr size_t kCharBytes = 2;

// ---- text helpers ---------------------------------------------------------------

string withoutBlanks(string_view text) {
    string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

bool contains(string_view text, string_view word) { return text.find(word) != npos; }

int doubleByteCount(const string& text) { return BCK_CountDoubleByte(text.c_str(), kGbk); }

// The first occurrence of word at a character boundary of text, from a byte on.
size_t findAtBoundary(const string& text, string_view word, size_t from = 0) {
    for (size_t at = text.find(word, from); at != npos; at = text.find(word, at + 1))
        if (IDC_IsCharBoundary(text.c_str(), text.c_str() + at)) return at;
    return npos;
}

// The text up to and including the first occurrence of word; empty when absent.
string_view upToAndIncluding(string_view text, string_view word) {
    const size_t at = text.find(word);
    return at == npos ? string_view() : text.substr(0, at + word.size());
}

string_view afterFirst(string_view text, string_view word) {
    const size_t at = text.find(word);
    return at == npos ? string_view() : text.substr(at + word.size());
}

bool endsWith(string_view text, string_view word) { return text.ends_with(word); }

// True when 市 stands in the text with at least one more byte after it; the position
// right after 市 goes to end.
bool cityWordInside(string_view text, size_t& end) {
    const size_t at = text.find("市");
    if (at == npos || text.size() - at < 3) return false;
    end = at + kCharBytes;
    return true;
}

bool isRegionRow(string_view text) {
    const PlaceRows rows = regionRows();
    for (int r = rows.first; r < rows.end; ++r)
        if (text == kPlaceRows[r]) return true;
    return false;
}

// Some occurrence of part in the row stands right behind word.
bool rowHasPartAfter(string_view row, string_view word, string_view part) {
    for (size_t at = row.find(part); at != npos; at = row.find(part, at + 1))
        if (at >= word.size() && row.substr(at - word.size(), word.size()) == word) return true;
    return false;
}

// The common misreadings mended before an address is judged: 亳 read as 毫, and 8
// read as 日 before 号.
void fixCommonMisreadings(string& text) {
    for (size_t at = text.find("毫州市"); at != npos; at = text.find("毫州市", at + kCharBytes))
        text.replace(at, kCharBytes, "亳");
    for (size_t at = text.find("日号"); at != npos; at = text.find("日号", at + 1)) text.replace(at, kCharBytes, "8");
}

bool withinLimit(const char* text) { return text && STR_Len(text) <= kAddressTextLimit; }

// ---- similarity -----------------------------------------------------------------

// Window sizes in bytes, longest first: long common runs are matched before short ones.
constexpr size_t kWindows[] = {10, 8, 6, 4, 2};

// Candidate position (1-based) of the first matched byte after i, or 0.
int nextMatchedPosition(const std::vector<int>& position, size_t i) {
    for (size_t k = i + 1; k < position.size(); ++k)
        if (position[k]) return position[k];
    return 0;
}

void matchWindows(string_view candidate, string_view p, std::vector<int>& position, size_t window) {
    size_t searchStart = 0;
    for (size_t i = 0; i < p.size();) {
        if (position[i]) {
            searchStart = position[i];
            i += kCharBytes;
            continue;
        }
        if (p.size() - i < window) {
            i += kCharBytes;
            continue;
        }
        const size_t hit = candidate.find(p.substr(i, window), searchStart);
        const int next = nextMatchedPosition(position, i);
        // A hit must keep the matched bytes in the candidate's order.
        const bool keepsOrder = next == 0 || hit + window <= static_cast<size_t>(next - 1);
        if (hit != npos && keepsOrder) {
            for (size_t k = 0; k < window; ++k) position[i + k] = static_cast<int>(hit + k + 1);
            searchStart = hit + window;
            i += window;
        } else {
            i += kCharBytes;
        }
    }
}

// ---- place prefix correction ----------------------------------------------------

struct PrefixLevel {
    size_t end = 0;        // bytes of the prefix, level word included
    PlaceRows rows{0, 0};
};

// A 区 in these words names a housing estate or a town part, not a district.
constexpr string_view kNotDistrictWords[] = {"小区", "社区", "开发区", "新", "市区"};
constexpr size_t kSecondDistrictReach = 20;  // a second 区 this close to the start ends the prefix
constexpr size_t kMinPrefixBytes = 6;
constexpr size_t kScoredCountyAt = 4;        // the score alone wants 县 this far in
constexpr int kMinPlaceScore = 26;           // below: no row resembles the prefix
constexpr int kRewriteScore = 51;            // from here the prefix is rewritten
constexpr int kRewriteLengthSlack = 6;       // ... when the lengths differ by less
constexpr string_view kRegionWords[] = {"广西", "新疆", "宁夏", "西藏", "蒙古"};
constexpr string_view kMongolia = "蒙古";
constexpr size_t kMongoliaReach = 5;         // 蒙古 beginning this close marks Inner Mongolia
constexpr int kPerfectScore = 100;

// A 县 followed at once by 市, where the text up to that 市 ends a city of the table,
// is part of that city's own name (辉县市): taken for the county word, it would match
// the address against the counties and rewrite a right city into a wrong county.
bool namesCity(const string& text, size_t county) {
    const size_t city = county + kCharBytes;
    if (text.compare(city, kCharBytes, "市") != 0) return false;
    const string_view name = string_view(text).substr(0, city + kCharBytes);
    const PlaceRows rows = cityRows();
    for (int r = rows.first; r < rows.end; ++r) {
        const string_view row = kPlaceRows[r];
        if (row.size() >= name.size() && row.substr(row.size() - name.size()) == name) return true;
    }
    return false;
}

// The first 县 at a character boundary that is a county word.
size_t findCountyWord(const string& text) {
    size_t at = findAtBoundary(text, "县");
    while (at != npos && namesCity(text, at)) at = findAtBoundary(text, "县", at + kCharBytes);
    return at;
}

// The level word that closes the address's place prefix; the first found decides.
std::optional<PrefixLevel> findPrefixLevel(const string& text, size_t minCountyAt) {
    const size_t county = findCountyWord(text);
    if (county != npos && county >= minCountyAt) return PrefixLevel{county + kCharBytes, countyRows()};
    bool districtAllowed = true;
    for (string_view word : kNotDistrictWords)
        if (contains(text, word)) districtAllowed = false;
    if (districtAllowed) {
        size_t at = findAtBoundary(text, "区");
        if (at != npos) {
            const size_t second = findAtBoundary(text, "区", at + kCharBytes);
            if (second != npos && second < kSecondDistrictReach) at = second;
            return PrefixLevel{at + kCharBytes, districtRows()};
        }
    }
    const std::pair<string_view, PlaceRows> others[] = {
        {"自治州", prefectureRows()}, {"盟", leagueAndBannerRows()}, {"市", cityRows()}, {"省", provinceRows()}};
    for (const auto& [word, rows] : others) {
        const size_t at = findAtBoundary(text, word);
        if (at != npos) return PrefixLevel{at + word.size(), rows};
    }
    return std::nullopt;
}

int lengthDistance(string_view a, string_view b) {
    return std::abs(static_cast<int>(a.size()) - static_cast<int>(b.size()));
}

// A row with 省 and 市 without its city part, from after 省 to after 市.
string withoutCityPart(string_view row) {
    const size_t province = row.find("省");
    const size_t city = row.find("市");
    if (province == npos || city == npos || city < province) return string(row);
    return string(row.substr(0, province + kCharBytes)) + string(row.substr(city + kCharBytes));
}

struct PlaceMatch {
    string candidate;
    int score = -1;
    bool throughMongolia = false;
};

PlaceMatch bestRow(PlaceRows rows, const string& prefix) {
    PlaceMatch best;
    for (int r = rows.first; r < rows.end; ++r) {
        string row = kPlaceRows[r];
        int score = IDC_TextSimilarity(row.c_str(), prefix.c_str());
        // An address often leaves out the city between province and county.
        if (contains(row, "省") && contains(row, "市") && contains(row, "县")) {
            string shorter = withoutCityPart(row);
            const int shorterScore = IDC_TextSimilarity(shorter.c_str(), prefix.c_str());
            if (shorterScore > score) {
                row = std::move(shorter);
                score = shorterScore;
            }
        }
        const bool better = score > best.score || (score == best.score && lengthDistance(row, prefix) <
                                                                               lengthDistance(best.candidate, prefix));
        if (better) best = {row, score, false};
    }
    return best;
}

// Takes a shorter form of the winning row when it scores no lower.
void preferShorter(PlaceMatch& match, const string& form, const string& prefix, bool mongolia) {
    if (form.empty()) return;
    const int score = IDC_TextSimilarity(form.c_str(), prefix.c_str());
    if (score >= match.score) {
        match.candidate = form;
        match.score = score;
        match.throughMongolia = mongolia;
    }
}

void shortenWinner(PlaceMatch& match, const string& prefix) {
    const string row = match.candidate;
    if (!contains(row, "市")) return;
    if (contains(row, "省")) {
        preferShorter(match, string(afterFirst(row, "省")), prefix, false);
        preferShorter(match, withoutCityPart(row), prefix, false);
        return;
    }
    for (string_view region : kRegionWords) {
        const size_t at = row.find(region);
        if (at == npos) continue;
        const bool mongolia = region == kMongolia;
        const string regionName = row.substr(0, at + region.size());
        preferShorter(match, row.substr(at + region.size()), prefix, mongolia);
        preferShorter(match, regionName + string(afterFirst(row, "市")), prefix, mongolia);
        return;
    }
}

// ---- graded place check ---------------------------------------------------------

// What the start of a text confirms: a province prefix, a league, a prefecture.
struct PlaceStart {
    string t;          // the text without blanks
    int p = 0;         // t begins with a province row
    string rest;       // t after that province
    int g = 0;         // a league of the table ends at 盟
    int f = 0;         // an autonomous prefecture of the table ends at 自治州
};

bool leagueConfirmed(const string& t, bool hasProvince) {
    const string_view league = upToAndIncluding(t, "盟");
    if (league.empty()) return false;
    const PlaceRows rows = leagueRows();
    for (int r = rows.first; r < rows.end; ++r) {
        const string_view row = kPlaceRows[r];
        if (hasProvince ? row.starts_with(league) : rowHasPartAfter(row, "古", league)) return true;
    }
    return false;
}

bool prefectureConfirmed(const string& t, bool hasProvince) {
    if (!contains(t, "自治州")) return false;
    const string_view head = upToAndIncluding(t, "自治");
    const PlaceRows rows = prefectureRows();
    for (int r = rows.first; r < rows.end; ++r) {
        const string_view row = kPlaceRows[r];
        if (hasProvince) {
            if (row.starts_with(head)) return true;
            continue;
        }
        for (size_t at = row.find(head); at != npos; at = row.find(head, at + 1))
            if ((at >= kCharBytes && row.substr(at - kCharBytes, kCharBytes) == "省") || isRegionRow(row.substr(0, at)))
                return true;
    }
    return false;
}

PlaceStart readPlaceStart(const char* text) {
    PlaceStart s;
    s.t = withoutBlanks(text);
    const int prefix = provincePrefixLength(s.t.c_str());
    s.p = prefix > 0 ? 1 : 0;
    s.rest = s.t.substr(prefix);
    s.g = leagueConfirmed(s.t, s.p) ? 1 : 0;
    s.f = prefectureConfirmed(s.t, s.p) ? 1 : 0;
    return s;
}

// The text after the league, the prefecture or the province it begins with.
string_view afterStart(const PlaceStart& s) {
    if (s.g) return afterFirst(s.t, "盟");
    if (s.f) return afterFirst(s.t, "自治州");
    return s.p ? string_view(s.rest) : string_view(s.t);
}

int isCity(string_view part) {
    const string text(part);
    return IDC_IsCityName(text.c_str(), nullptr);
}

int isCounty(string_view part) {
    const string text(part);
    return IDC_IsCountyName(text.c_str(), nullptr);
}

constexpr int kFewChars = 3;   // names of at most this many characters are looked up whole

int checkCity(const PlaceStart& s, int length) {
    const string& t = s.t;
    if (length == 0) {
        if (t.size() < 4 || !endsWith(t, "市")) return 0;
        if (doubleByteCount(t) <= kFewChars) return isCity(t) ? 2 : 0;
        if (s.g) return s.g + s.p + (anyRowHasAfter(cityRows(), "盟", afterFirst(t, "盟")) ? 1 : 0);
        if (s.f) return s.f + s.p + (anyRowHasAfter(cityRows(), "州", afterFirst(t, "自治州")) ? 1 : 0);
        if (s.p) return s.p + isCity(s.rest);
        return isCity(t) ? 2 : 0;
    }
    const string_view from = afterStart(s);
    const size_t start = t.size() - from.size();
    if (static_cast<size_t>(length) <= start || static_cast<size_t>(length) > t.size()) return 0;
    const string_view city = string_view(t).substr(start, length - start);
    if (!anyRowMatches(cityRows(), city, true)) return 0;
    const bool district = endsWith(t, "区") && (anyRowContains(districtRows(), from) ||
                                                 string_view(t).substr(length).find("开发区") != npos);
    const bool county = endsWith(t, "县") && anyRowContains(countyRows(), from);
    return district || county ? 2 : 1;
}

int checkCounty(const PlaceStart& s) {
    const string& t = s.t;
    if (t.size() < 4 || !endsWith(t, "县")) return 0;
    if (doubleByteCount(t) <= kFewChars) return isCounty(t) ? 2 : 0;
    const string_view own = s.p ? string_view(s.rest) : string_view(t);
    if (s.g || s.f) {
        const int x = s.g ? s.g : s.f;
        return s.p + x + (anyRowContains(countyRows(), own) ? 1 : 0);
    }
    size_t cityEnd = 0;
    if (cityWordInside(own, cityEnd) && isCity(own.substr(0, cityEnd)))
        return s.p + 1 + isCounty(own.substr(cityEnd));
    if (s.p) return s.p + isCounty(own);
    return isCounty(t) ? 2 : 0;
}

constexpr string_view kInnerMongolia = "内蒙古";

// Some league or banner row holds the part right after 内蒙古.
bool bannerRowHoldsAfterRegion(string_view part) {
    const PlaceRows rows = leagueAndBannerRows();
    for (int r = rows.first; r < rows.end; ++r) {
        const string_view row = kPlaceRows[r];
        if (row.starts_with(kInnerMongolia) && row.substr(kInnerMongolia.size()).starts_with(part)) return true;
    }
    return false;
}

int checkBanner(const PlaceStart& s) {
    const string& t = s.t;
    const string_view own = s.p ? string_view(s.rest) : string_view(t);
    if (s.g) {
        const bool held = s.p ? anyRowContains(leagueAndBannerRows(), own) : bannerRowHoldsAfterRegion(t);
        return s.p + s.g + (held ? 1 : 0);
    }
    size_t cityEnd = 0;
    if (cityWordInside(own, cityEnd) && isCity(own.substr(0, cityEnd)))
        return s.p + 1 + (bannerRowHoldsAfterRegion(own) ? 1 : 0);
    const PlaceRows rows = leagueAndBannerRows();
    bool behindParent = false;
    for (int r = rows.first; r < rows.end && !behindParent; ++r)
        behindParent = rowHasPartAfter(kPlaceRows[r], "盟", own) || rowHasPartAfter(kPlaceRows[r], "市", own);
    if (s.p) return s.p + (behindParent ? 1 : 0);
    return behindParent ? 2 : 0;
}

int checkCityDistrict(const PlaceStart& s) {
    const string_view own = s.p ? string_view(s.rest) : string_view(s.t);
    size_t cityEnd = 0;
    if (cityWordInside(own, cityEnd) && isCity(own.substr(0, cityEnd)))
        return s.p + (anyRowContains(districtRows(), own) ? 2 : 1);
    const PlaceRows rows = districtRows();
    bool behindCity = false;
    for (int r = rows.first; r < rows.end && !behindCity; ++r) behindCity = rowHasPartAfter(kPlaceRows[r], "市", own);
    return s.p + (behindCity ? 1 : 0);
}

int checkPlaceAtLevel(const PlaceStart& s, int level, int length);

// Judges the text by its last word.
int checkByLastWord(const PlaceStart& s, int length) {
    const string& t = s.t;
    if (s.p && s.rest.empty()) return 2;
    if (endsWith(t, "盟")) return s.g ? 2 : 0;
    if (endsWith(t, "自治州")) return s.f ? 2 : 0;
    if (endsWith(t, "市")) return checkPlaceAtLevel(s, 1, length);
    if (endsWith(t, "旗")) return checkPlaceAtLevel(s, 4, length);
    if (endsWith(t, "县")) return checkPlaceAtLevel(s, 2, length);
    if (endsWith(t, "区")) return checkPlaceAtLevel(s, 7, length);
    return 0;
}

int checkPlaceAtLevel(const PlaceStart& s, int level, int length) {
    switch (level) {
    case 1: return checkCity(s, length);
    case 2: return checkCounty(s);
    case 3: return s.p + s.g;
    case 4: return checkBanner(s);
    case 7: return checkCityDistrict(s);
    case 8: return checkByLastWord(s, length);
    case 9: return s.f ? 2 : s.p;
    default: return 0;
    }
}

// ---- address score --------------------------------------------------------------

constexpr size_t kDistrictReach = 15;   // 区 this close behind 市 names the city's district

bool prefectureOrLeagueConfirmed(const string& t) {
    const string_view prefecture = upToAndIncluding(t, "自治州");
    if (!prefecture.empty()) {
        const PlaceRows rows = prefectureRows();
        for (int r = rows.first; r < rows.end; ++r)
            if (string_view(kPlaceRows[r]).starts_with(prefecture) || rowHasPartAfter(kPlaceRows[r], "省", prefecture))
                return true;
    }
    const string_view league = upToAndIncluding(t, "盟");
    if (!league.empty()) {
        const PlaceRows rows = leagueRows();
        for (int r = rows.first; r < rows.end; ++r)
            if (string_view(kPlaceRows[r]).starts_with(league) || rowHasPartAfter(kPlaceRows[r], "古", league))
                return true;
    }
    return false;
}

bool cityConfirmed(const string& t) {
    size_t cityEnd = 0;
    if (!cityWordInside(t, cityEnd)) return false;
    string_view before = string_view(t).substr(0, cityEnd);
    const int prefix = provincePrefixLength(t.c_str());
    string_view city = before.substr(prefix);
    for (string_view word : {string_view("盟"), string_view("自治州")}) {
        const size_t at = city.find(word);
        if (at != npos) city = city.substr(at + word.size());
    }
    if (anyRowMatches(cityRows(), city, true)) return true;
    return IDC_IsCityName(t.c_str(), t.c_str() + cityEnd) != 0;
}

bool lastLevelConfirmed(const string& t) {
    const string_view banner = upToAndIncluding(t, "旗");
    if (!banner.empty() && anyRowContains(leagueAndBannerRows(), banner)) return true;
    const size_t city = t.find("市");
    const size_t district = t.find("区");
    if (city != npos && district != npos && district > city && district - city <= kDistrictReach &&
        anyRowContains(districtRows(), upToAndIncluding(t, "区")))
        return true;
    const size_t county = t.find("县");
    return county != npos && IDC_IsCountyName(t.c_str(), t.c_str() + county + kCharBytes) != 0;
}

}  // namespace

int IDC_TextSimilarity(const char* candidate, const char* text) {
    if (!candidate || !text || !*candidate) return 0;
    string p;
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) > 128) p += *c;
    if (p.empty()) return 0;
    const string_view cand(candidate);
    std::vector<int> position(p.size(), 0);
    for (size_t window : kWindows) matchWindows(cand, p, position, window);
    unsigned matched = 0, consecutive = 0;
    int previous = 0;
    for (int pos : position) {
        if (!pos) continue;
        if (matched > 0 && pos == previous + 1) ++consecutive;
        ++matched;
        previous = pos;
    }
    const unsigned n = static_cast<unsigned>(p.size());
    return static_cast<int>(100u * (matched + consecutive) / (2u * n - 1u));
}

int IDC_CorrectAddressPlace(char* text) {
    if (!withinLimit(text)) return 0;
    string t(text);
    fixCommonMisreadings(t);
    t = withoutBlanks(t);
    STR_Copy(text, t.c_str());
    const auto level = findPrefixLevel(t, 0);
    if (!level || level->end < kMinPrefixBytes) return 0;
    const string prefix = t.substr(0, level->end);
    PlaceMatch match = bestRow(level->rows, prefix);
    if (match.score < kMinPlaceScore) return 0;
    shortenWinner(match, prefix);
    if (lengthDistance(match.candidate, prefix) < kRewriteLengthSlack && match.score >= kRewriteScore) {
        const string rewritten = match.candidate + t.substr(level->end);
        STR_Copy(text, rewritten.c_str());
    }
    const size_t mongolia = t.find(kMongolia);
    return match.throughMongolia || (mongolia != npos && mongolia < kMongoliaReach) ? 2 : 1;
}

int IDC_ScoreAddressPlace(const char* text) {
    if (!withinLimit(text)) return 0;
    const string t = withoutBlanks(text);
    const auto level = findPrefixLevel(t, kScoredCountyAt);
    if (!level || level->end < kMinPrefixBytes) return 0;
    const string prefix = t.substr(0, level->end);
    for (int r = level->rows.first; r < level->rows.end; ++r)
        if (IDC_ContainsIgnoringLastChar(kPlaceRows[r], prefix.c_str())) return kPerfectScore;
    const PlaceMatch match = bestRow(level->rows, prefix);
    return match.score < 0 ? 0 : match.score;
}

int IDC_ScoreAddress(char* text) {
    if (!withinLimit(text)) return 0;
    string fixed(text);
    fixCommonMisreadings(fixed);
    STR_Copy(text, fixed.c_str());
    const string t = withoutBlanks(fixed);
    int score = provincePrefixLength(t.c_str()) > 0 ? 1 : 0;
    if (prefectureOrLeagueConfirmed(t)) ++score;
    if (cityConfirmed(t)) ++score;
    if (lastLevelConfirmed(t)) ++score;
    return score;
}

int IDC_CheckPlace(const char* text, int level, int length) {
    if (!withinLimit(text)) return 0;
    return checkPlaceAtLevel(readPlaceStart(text), level, length);
}

}  // namespace qx
