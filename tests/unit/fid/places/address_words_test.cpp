// Address word tests and the place suffixes restored from recognition candidates.
#include <gtest/gtest.h>

#include <string>

#include "../recognised_line.h"
#include "fid/address_words.h"
#include "gbk.h"

namespace {

using namespace qx;
using fidtest::Char;
using fidtest::RecognisedLine;

TEST(AddressText, PlaceWordsHouseNumbersAndProvinceNames) {
    struct Case {
        std::u8string_view text;
        int expected;
    };
    const Case cases[] = {
        {u8"张三李住", 1},            // 住 as the fourth character: second byte at 7
        {u8"张三李四住", 0},          // as the fifth: second byte at 9
        {u8"北京市东城区", 1},        // 区 anywhere
        {u8"北京市", 1},              // 市 too early, but 北京
        {u8"延陵西路12号", 1},        // house number at the end
        {u8"公民身份号码", 0},
        {u8"公民身份号码123", 0},
        {u8"张三", 0},
        {u8"1", 0},
    };
    for (const Case& c : cases) {
        const std::string text = qxtest::gbk(c.text);
        EXPECT_EQ(IDC_IsAddressText(text.c_str()), c.expected) << qxtest::utf8FromGbk(text);
    }
}

// A line 册亨具城南路 whose 具 carries 县 among its candidates.
int suffixRepair(int firstScore, int suffixScore, std::string& text) {
    RecognisedLine line({{u8"册", 0, 29},
                         {u8"亨", 32, 61},
                         {u8"具", 64, 93, 0, 29, firstScore, {{u8"真", 300}, {u8"县", suffixScore}}},
                         {u8"城", 96, 125},
                         {u8"具", 128, 157, 0, 29, 900}});
    const int result = IDC_FixPlaceSuffixChars(&line.entry());
    text = qxtest::utf8FromGbk(line.text());
    return result;
}

TEST(PlaceSuffix, RestoredFromAStrongOrCloseCandidate) {
    struct Case {
        int first, suffix;
        std::string expected;
    };
    const Case cases[] = {
        {800, 650, "册亨县城县"},   // a strong candidate wins everywhere in the text
        {560, 420, "册亨县城县"},   // close behind a weak first reading
        {700, 600, "册亨具城具"},   // the first reading is sure
        {590, 450, "册亨县城县"},
        {590, 430, "册亨具城具"},   // 160 behind: not close
        {560, 400, "册亨具城具"},   // not above 400
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(suffixRepair(c.first, c.suffix, text), 1);
        EXPECT_EQ(text, c.expected) << c.first << " " << c.suffix;
    }
    EXPECT_EQ(IDC_FixPlaceSuffixChars(nullptr), 0);
}

TEST(CharBoundary, OnlyAtTheFirstByteOfACharacter) {
    const std::string text = u8"a北京b市"_gbk;
    EXPECT_EQ(IDC_IsCharBoundary(text.c_str(), text.c_str()), 1);
    EXPECT_EQ(IDC_IsCharBoundary(text.c_str(), text.c_str() + 1), 1);
    EXPECT_EQ(IDC_IsCharBoundary(text.c_str(), text.c_str() + 2), 0);   // trail byte of 北
    EXPECT_EQ(IDC_IsCharBoundary(text.c_str(), text.c_str() + 6), 1);   // 市
    EXPECT_EQ(IDC_IsCharBoundary(text.c_str(), text.c_str() + 7), 0);   // fewer than 2 bytes left
    EXPECT_EQ(IDC_IsCharBoundary(text.c_str() + 1, text.c_str()), 0);   // before the start
}

TEST(ContainsAllChars, InOrder) {
    const std::string text = u8"江苏省常州市"_gbk;
    EXPECT_EQ(IDC_ContainsAllChars(text.c_str(), u8"江常市"_gbk.c_str()), 1);
    EXPECT_EQ(IDC_ContainsAllChars(text.c_str(), u8"常江"_gbk.c_str()), 0);
    EXPECT_EQ(IDC_ContainsAllChars(text.c_str(), "a"), 0);
}

}  // namespace
