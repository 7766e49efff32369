// Lookups of texts in the place table: which level a name belongs to, and whether it
// stands in a row the way an address writes it.
#include "fid/place_table.h"

#include <algorithm>
#include <string>

#include "base/strings.h"
#include "fid/address_words.h"

namespace qx {

namespace {

// Words a lower place follows inside a row: province, city, prefecture, league.
constexpr std::string_view kParentWords[] = {"省", "市", "州", "盟"};
constexpr int kCharBytes = 2;
// A region name in front of a place is 4 (广西) or 6 (内蒙古) bytes long.
constexpr size_t kShortRegionBytes = 4;
constexpr size_t kLongRegionBytes = 6;
// Texts compared without their last character must be shorter than this.
constexpr int kLastCharCompareLimit = 200;

// Something must stand before the parent word, so a row that begins with the word itself does not
// count. The early return also keeps the subtraction from wrapping below zero.
bool followsParentWord(std::string_view row, size_t at) {
    if (at <= kCharBytes) return false;
    const std::string_view before = row.substr(at - kCharBytes, kCharBytes);
    for (std::string_view word : kParentWords)
        if (before == word) return true;
    return false;
}

// The bytes before the place must be a complete region row: a place right behind 广西 starts at byte
// 4, one behind 内蒙古 at byte 6.
bool followsRegionName(std::string_view row, size_t at) {
    if (at != kShortRegionBytes && at != kLongRegionBytes) return false;
    const std::string_view head = row.substr(0, at);
    for (int r = kPlaceRegionFirst; r < kPlaceProvinceFirst; ++r)
        if (head == kPlaceRows[r]) return true;
    return false;
}

// The text without its last character (one or two bytes).
std::string_view withoutLastChar(std::string_view text) {
    // Stepping from the front keeps double-byte characters whole. An empty text or one of a single
    // character gives an empty result.
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1) last = i;
    return text.substr(0, last);
}

// Tests the lead bytes alone, and an empty text passes; the callers therefore check for that
// themselves.
bool isDoubleByteOnly(std::string_view text) {
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2)
        if (static_cast<unsigned char>(text[i]) <= 0x80) return false;
    return true;
}

// The end is exclusive. A part marked by it needs 4 bytes, two Chinese characters, and an end
// before the text or behind its terminator gives 0; a whole text needs 3 bytes.
int isNameOfLevel(const char* text, const char* end, PlaceRows rows, bool mayBeginRow) {
    if (!text) return 0;
    std::string_view part(text);
    if (end) {
        if (end < text || end - text < 4 || end - text > static_cast<long>(part.size())) return 0;
        part = part.substr(0, end - text);
    } else if (part.size() < 3) {
        return 0;
    }
    return anyRowMatches(rows, part, mayBeginRow) ? 1 : 0;
}

}  // namespace

PlaceRows regionRows() { return {kPlaceRegionFirst, kPlaceProvinceFirst}; }
// Starts at the regions, so they count as provinces too. These ranges exclude their end and rely
// on the order of the table's sections.
PlaceRows provinceRows() { return {kPlaceRegionFirst, kPlaceCityFirst}; }
PlaceRows cityRows() { return {kPlaceCityFirst, kPlaceCountyFirst}; }
PlaceRows countyRows() { return {kPlaceCountyFirst, kPlaceDistrictFirst}; }
PlaceRows districtRows() { return {kPlaceDistrictFirst, kPlaceLeagueFirst}; }
PlaceRows leagueRows() { return {kPlaceLeagueFirst, kPlaceBannerFirst}; }
// Spans two neighbouring sections, the leagues and the banners after them.
PlaceRows leagueAndBannerRows() { return {kPlaceLeagueFirst, kPlacePrefectureFirst}; }
PlaceRows prefectureRows() { return {kPlacePrefectureFirst, kPlaceRowCount}; }

const char* placeRow(int row) {
    return row >= 0 && row < kPlaceRowCount ? kPlaceRows[row] : nullptr;
}

// The first row in table order that begins the text decides; the result is its length in bytes, 4
// for 广西.
int provincePrefixLength(const char* text) {
    if (!text) return 0;
    const std::string_view t(text);
    const PlaceRows rows = provinceRows();
    for (int r = rows.first; r < rows.end; ++r)
        if (t.starts_with(kPlaceRows[r])) return STR_Len(kPlaceRows[r]);
    return 0;
}

bool isRegionName(std::string_view text) {
    for (int r = kPlaceRegionFirst; r < kPlaceProvinceFirst; ++r)
        if (text.starts_with(kPlaceRows[r])) return true;
    return false;
}

// Judges the first occurrence alone: when the part begins the row, the flag decides and no later
// occurrence is looked at.
bool matchesPlaceRow(std::string_view row, std::string_view part, bool mayBeginRow) {
    if (part.empty()) return false;
    const size_t at = row.find(part);
    if (at == std::string_view::npos) return false;
    if (at == 0) return mayBeginRow;
    return followsParentWord(row, at) || followsRegionName(row, at);
}

bool anyRowMatches(PlaceRows rows, std::string_view part, bool mayBeginRow) {
    for (int r = rows.first; r < rows.end; ++r)
        if (matchesPlaceRow(kPlaceRows[r], part, mayBeginRow)) return true;
    return false;
}

// Accepts the part at any position, unlike the match above. The empty part must be refused first,
// because find would report it in every row.
bool anyRowContains(PlaceRows rows, std::string_view part) {
    if (part.empty()) return false;
    for (int r = rows.first; r < rows.end; ++r)
        if (std::string_view(kPlaceRows[r]).find(part) != std::string_view::npos) return true;
    return false;
}

bool anyRowBeginsWith(PlaceRows rows, std::string_view part) {
    if (part.empty()) return false;
    for (int r = rows.first; r < rows.end; ++r)
        if (std::string_view(kPlaceRows[r]).starts_with(part)) return true;
    return false;
}

// The two must be adjacent in the row. With an empty part the word alone would match, hence the
// early return.
bool anyRowHasAfter(PlaceRows rows, std::string_view word, std::string_view part) {
    if (part.empty()) return false;
    std::string joined(word);
    joined += part;
    return anyRowContains(rows, joined);
}

int IDC_IsCityName(const char* text, const char* end) {
    return isNameOfLevel(text, end, cityRows(), true);
}

// Unlike a city, a county that begins its row is refused; it has to follow a parent word or a
// region name.
int IDC_IsCountyName(const char* text, const char* end) {
    return isNameOfLevel(text, end, countyRows(), false);
}

// Finds b in a, first as written and then with the last character of both dropped, so 海淀区 and 海淀县
// match through 海淀. The minimum of 4 bytes keeps a lone Chinese character from shrinking to an
// empty text, which would be found in anything.
int IDC_ContainsIgnoringLastChar(const char* a, const char* b) {
    if (!a || !b) return 0;
    const std::string_view sa(a), sb(b);
    if (sa.size() < 4 || sb.size() < 4) return 0;
    if (sa.find(sb) != std::string_view::npos) return 1;
    // The limit applies to the shortened comparison; long texts have already been compared in
    // full.
    if (static_cast<int>(sa.size()) >= kLastCharCompareLimit ||
        static_cast<int>(sb.size()) >= kLastCharCompareLimit)
        return 0;
    return withoutLastChar(sa).find(withoutLastChar(sb)) != std::string_view::npos ? 1 : 0;
}

// The row range excludes its end and is clamped to the table, so a negative start or an end beyond
// the last row is harmless.
int IDC_PlaceRowHasAllChars(const char* text, int from, int to) {
    if (!text || !isDoubleByteOnly(text) || !*text) return 0;
    for (int r = std::max(from, 0); r < to && r < kPlaceRowCount; ++r)
        if (IDC_ContainsAllChars(kPlaceRows[r], text)) return 1;
    return 0;
}

// Here the text must stand in the row as one piece; the range is treated as in the function above.
int IDC_PlaceRowContains(const char* text, int from, int to) {
    if (!text || !isDoubleByteOnly(text) || !*text) return 0;
    for (int r = std::max(from, 0); r < to && r < kPlaceRowCount; ++r)
        if (STR_Find(kPlaceRows[r], text)) return 1;
    return 0;
}

}  // namespace qx
