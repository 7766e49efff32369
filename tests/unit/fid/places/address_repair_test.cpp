// Address texts against the place table: similarity, the graded check, the score and
// the rewrite of a misread place prefix.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "fid/address_repair.h"
#include "gbk.h"

namespace {

using namespace qx;

int similarity(std::u8string_view candidate, std::u8string_view text) {
    return IDC_TextSimilarity(qxtest::gbk(candidate).c_str(), qxtest::gbk(text).c_str());
}

TEST(TextSimilarity, CountsSharedCharactersInOrder) {
    EXPECT_EQ(similarity(u8"江苏省常州市", u8"江苏省常州市"), 100);
    EXPECT_EQ(similarity(u8"江苏省", u8"北京"), 0);
    EXPECT_EQ(similarity(u8"江苏省", u8"Jiangsu"), 0);
    EXPECT_EQ(similarity(u8"", u8"江苏"), 0);
    // 河 and 省 match, 南 does not: 4 matched bytes, 2 of them following their
    // predecessor, over 2 x 6 - 1: 600 / 11.
    EXPECT_EQ(similarity(u8"河北省", u8"河南省"), 54);
    EXPECT_EQ(IDC_TextSimilarity(nullptr, "a"), 0);
}

TEST(CheckPlace, GradesHowManyLevelsTheTableConfirms) {
    struct Case {
        std::u8string_view text;
        int level, length, expected;
    };
    const Case cases[] = {
        {u8"广西防城港市", 1, 0, 2},          // region prefix and its city
        {u8"防城港市", 1, 0, 2},              // a short city on its own
        {u8"江苏省常州市钟楼区", 7, 0, 3},    // province, city, district of that city
        {u8"江苏省常州市钟搂区", 7, 0, 2},    // misread district: province and city only
        {u8"贵州省册亨县", 2, 0, 2},          // province and a county behind its prefecture
        {u8"内蒙古兴安盟", 3, 0, 2},          // province and league
        {u8"四川省凉山彝族自治州", 9, 0, 2},  // prefecture
        {u8"安徽省", 8, 0, 2},                // exactly a province
        {u8"兴安盟", 8, 0, 2},                // a league behind its region in the table
        {u8"安兴盟", 8, 0, 0},                // no such league
        {u8"常州市钟楼区", 1, 6, 2},          // city of 6 bytes, then its district
        {u8"江苏省常州", 1, 0, 0},            // no 市 at the end
        {u8"江苏省", 5, 0, 0},                // no such level
    };
    for (const Case& c : cases) {
        const std::string text = qxtest::gbk(c.text);
        EXPECT_EQ(IDC_CheckPlace(text.c_str(), c.level, c.length), c.expected)
            << qxtest::utf8FromGbk(text) << " level " << c.level;
    }
}

TEST(ScoreAddress, OnePointPerConfirmedLevel) {
    struct Case {
        std::u8string_view text;
        int expected;
    };
    const Case cases[] = {
        {u8"江苏省常州市钟楼区延陵西路1号", 3},        // province, city, district
        {u8"四川省凉山彝族自治州西昌市胜利路", 3},     // province, prefecture, city
        {u8"常州市钟楼区", 2},                         // city and district
        {u8"延陵西路12号", 0},
    };
    for (const Case& c : cases) {
        std::string text = qxtest::gbk(c.text);
        EXPECT_EQ(IDC_ScoreAddress(text.data()), c.expected) << qxtest::utf8FromGbk(text);
    }
}

TEST(CorrectAddressPlace, RewritesAMisreadPlaceToTheTableForm) {
    struct Case {
        std::u8string_view text, expected;
        int result;
    };
    const Case cases[] = {
        // 楼 misread as 搂 in the district.
        {u8"江苏省常州市钟搂区延陵西路1号", u8"江苏省常州市钟楼区延陵西路1号", 1},
        // 苏 misread as 办, with a blank in the line.
        {u8"江办省常州市 钟楼区延陵西路", u8"江苏省常州市钟楼区延陵西路", 1},
        // Inner Mongolia is told to the region estimate.
        {u8"内蒙古兴安盟扎赉特旗音德尔镇", u8"内蒙古兴安盟扎赉特旗音德尔镇", 2},
        // 亳 read as 毫 and 8 read as 日 are mended in any case.
        {u8"安徽省毫州市谯城区日号", u8"安徽省亳州市谯城区8号", 1},
        // No level word at a character boundary: nothing to match.
        {u8"延陵西路12号", u8"延陵西路12号", 0},
        // 辉县市 is a city whose name holds 县: it is not taken for the county 杞县.
        {u8"河南省辉县市南村镇东风村115号", u8"河南省辉县市南村镇东风村115号", 1},
        // A county before a street named 市场 stays a county, misread 城 mended.
        {u8"湖南省汝成县市场路8号", u8"湖南省汝城县市场路8号", 1},
    };
    for (const Case& c : cases) {
        std::array<char, 512> text{};
        const std::string gbk = qxtest::gbk(c.text);
        std::copy(gbk.begin(), gbk.end(), text.begin());
        EXPECT_EQ(IDC_CorrectAddressPlace(text.data()), c.result) << qxtest::utf8FromGbk(gbk);
        EXPECT_EQ(qxtest::utf8FromGbk(text.data()), qxtest::utf8FromGbk(qxtest::gbk(c.expected)));
    }
}

TEST(CorrectAddressPlace, LeavesOverlongTextsAlone) {
    std::string text(201, 'a');
    EXPECT_EQ(IDC_CorrectAddressPlace(text.data()), 0);
    EXPECT_EQ(IDC_ScoreAddress(text.data()), 0);
    EXPECT_EQ(IDC_CheckPlace(text.c_str(), 1, 0), 0);
}

}  // namespace
