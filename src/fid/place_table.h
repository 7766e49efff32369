// The table of administrative places that addresses and issuing authorities begin with,
// grouped by level, and the lookups of a text in it.
#pragma once

#include <string_view>

namespace qx {

// Every row is one zero-terminated GBK name of at most this many bytes, terminator
// included: the region or province, then the city, then the lower level.
constexpr int kPlaceNameSize = 56;

// The rows, level after level. The bounds below follow the generated data: each level
// runs from its first row up to the next level's first row.
extern const char* const kPlaceRows[];
extern const int kPlaceRowCount;
extern const int kPlaceRegionFirst;      // autonomous regions named without a province word
extern const int kPlaceProvinceFirst;    // provinces named with 省
extern const int kPlaceCityFirst;        // cities, with their province or region
extern const int kPlaceCountyFirst;      // counties
extern const int kPlaceDistrictFirst;    // districts
extern const int kPlaceLeagueFirst;      // leagues; the banners follow them
extern const int kPlaceBannerFirst;      // banners
extern const int kPlacePrefectureFirst;  // autonomous prefectures

// A half-open range of table rows.
struct PlaceRows {
    int first;
    int end;
};

// The rows of each level, read from the bounds above.
PlaceRows regionRows();                   // rows named by a region without 省
PlaceRows provinceRows();                 // regions and provinces: a text's province prefix
PlaceRows cityRows();
PlaceRows countyRows();
PlaceRows districtRows();
PlaceRows leagueRows();                   // the leagues alone
PlaceRows leagueAndBannerRows();
PlaceRows prefectureRows();

// The row's text; null outside the table.
const char* placeRow(int row);
// Length in bytes of the province row the text begins with, 0 when none.
int provincePrefixLength(const char* text);
// A part matches a row when it occurs in the row and begins it (where allowed), or
// follows 省, 市, 州 or 盟 there, or follows the row's region name.
bool matchesPlaceRow(std::string_view row, std::string_view part, bool mayBeginRow);
// The same against every row of the range.
bool anyRowMatches(PlaceRows rows, std::string_view part, bool mayBeginRow);
// 1 when some row of the range holds the part anywhere.
bool anyRowContains(PlaceRows rows, std::string_view part);
// 1 when some row of the range begins with the part.
bool anyRowBeginsWith(PlaceRows rows, std::string_view part);
// 1 when some row of the range holds the part right behind the word.
bool anyRowHasAfter(PlaceRows rows, std::string_view word, std::string_view part);
// 1 when the text begins with a region name of the table (内蒙古, 广西 ...).
bool isRegionName(std::string_view text);

// 1 when the text (at least 3 bytes; with an end, the part before it, at least 4 bytes)
// is a city of the table, inside a row after its province, region, league or prefecture.
int IDC_IsCityName(const char* text, const char* end);
// The same over the county rows, where the text must not simply begin the row.
int IDC_IsCountyName(const char* text, const char* end);
// 1 when b occurs in a, or b without its last character in a without its last one.
int IDC_ContainsIgnoringLastChar(const char* a, const char* b);
// 1 when a row in [from, to) holds every character of the text in order.
int IDC_PlaceRowHasAllChars(const char* text, int from, int to);
// 1 when a row in [from, to) holds the text.
int IDC_PlaceRowContains(const char* text, int from, int to);

}  // namespace qx
