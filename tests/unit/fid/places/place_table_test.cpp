// The generated place table: its fixed head rows, the form of every level's rows, and
// the name lookups that read it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fid/place_table.h"
#include "gbk.h"

namespace {

using namespace qx;

TEST(PlaceTable, HeadRowsAndLeaguesStandInTheirOrder) {
    ASSERT_EQ(kPlaceProvinceFirst, 5);
    ASSERT_EQ(kPlaceCityFirst, 27);
    EXPECT_EQ(std::string(placeRow(0)), u8"广西"_gbk);
    EXPECT_EQ(std::string(placeRow(4)), u8"内蒙古"_gbk);
    EXPECT_EQ(std::string(placeRow(5)), u8"河北省"_gbk);
    EXPECT_EQ(std::string(placeRow(26)), u8"安徽省"_gbk);
    ASSERT_EQ(kPlaceBannerFirst - kPlaceLeagueFirst, 3);
    EXPECT_EQ(std::string(placeRow(kPlaceLeagueFirst)), u8"内蒙古阿拉善盟"_gbk);
    EXPECT_EQ(std::string(placeRow(kPlaceLeagueFirst + 2)), u8"内蒙古兴安盟"_gbk);
    EXPECT_EQ(placeRow(kPlaceRowCount), nullptr);
}

TEST(PlaceTable, EveryRowEndsInItsLevelWordAndFitsItsCell) {
    struct Level {
        PlaceRows rows;
        std::u8string_view word;
    };
    const Level levels[] = {{cityRows(), u8"市"},       {countyRows(), u8"县"},
                            {districtRows(), u8"区"},   {{kPlaceBannerFirst, kPlacePrefectureFirst}, u8"旗"},
                            {prefectureRows(), u8"自治州"}};
    for (const Level& level : levels) {
        ASSERT_LT(level.rows.first, level.rows.end);
        const std::string word = qxtest::gbk(level.word);
        for (int r = level.rows.first; r < level.rows.end; ++r) {
            const std::string_view row = kPlaceRows[r];
            EXPECT_TRUE(row.ends_with(word)) << qxtest::utf8FromGbk(row);
            EXPECT_LT(row.size(), static_cast<size_t>(kPlaceNameSize));
        }
    }
    EXPECT_EQ(kPlaceRowCount, prefectureRows().end);
}

TEST(PlaceTable, NamesAreFoundBehindTheirProvinceCityOrRegion) {
    struct Case {
        std::u8string_view text;
        int expected;
    };
    const Case cities[] = {
        {u8"防城港市", 1},  // behind the region name 广西
        {u8"北京市", 1},    // begins its row
        {u8"永济市", 1},    // behind 省
        {u8"西昌市", 1},    // behind its prefecture's 州
        {u8"港城市", 0},
        {u8"市", 0},        // too short
    };
    for (const Case& c : cities) {
        const std::string text = qxtest::gbk(c.text);
        EXPECT_EQ(IDC_IsCityName(text.c_str(), nullptr), c.expected) << qxtest::utf8FromGbk(text);
    }
    const Case counties[] = {
        {u8"枞阳县", 1},        // behind 市
        {u8"册亨县", 1},        // behind 州
        {u8"上思县", 1},
        {u8"北京市密云县", 0},  // begins no county row in the middle
        {u8"安徽省", 0},        // begins county rows, which a county name may not
    };
    for (const Case& c : counties) {
        const std::string text = qxtest::gbk(c.text);
        EXPECT_EQ(IDC_IsCountyName(text.c_str(), nullptr), c.expected) << qxtest::utf8FromGbk(text);
    }
    // With an end only the part before it counts.
    const std::string address = u8"永济市城东街道"_gbk;
    EXPECT_EQ(IDC_IsCityName(address.c_str(), address.c_str() + 6), 1);
    EXPECT_EQ(IDC_IsCityName(address.c_str(), address.c_str() + 2), 0);
}

TEST(PlaceTable, RowTestsOfWholeCharacters) {
    const std::string a = u8"江苏省常州市钟楼区"_gbk;
    EXPECT_EQ(IDC_ContainsIgnoringLastChar(a.c_str(), u8"常州市钟楼"_gbk.c_str()), 1);
    EXPECT_EQ(IDC_ContainsIgnoringLastChar(a.c_str(), u8"钟楼县"_gbk.c_str()), 1);   // 县 left out
    EXPECT_EQ(IDC_ContainsIgnoringLastChar(a.c_str(), u8"天宁区"_gbk.c_str()), 0);
    EXPECT_EQ(IDC_PlaceRowContains(u8"常州市钟楼"_gbk.c_str(), kPlaceDistrictFirst, kPlaceLeagueFirst), 1);
    EXPECT_EQ(IDC_PlaceRowHasAllChars(u8"常钟楼"_gbk.c_str(), kPlaceDistrictFirst, kPlaceLeagueFirst), 1);
    EXPECT_EQ(IDC_PlaceRowContains(u8"常州1"_gbk.c_str(), 0, kPlaceRowCount), 0);  // not only Chinese
}

}  // namespace
