// Identity-card field correction on recognised-line fixtures: the lines of a card as a
// recogniser gives them, with their character boxes, walked by the field correction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../recognised_lines.h"
#include "fid/fid_stage.h"
#include "fid/id_number.h"
#include "fid/idcard_fields.h"

using namespace qx;
using fidtest::Card;
using fidtest::Char;
using fidtest::Line;

namespace {

// A label of two characters at 0 and 40, the value from 130 on, pitch 40.
// Labels are printed smaller than the values.
std::vector<Char> labelled(const std::string& label, const std::string& value, int h = 30) {
    std::vector<Char> chars = fidtest::charsOf(label, 0, 40, 20, h - 8);
    for (const Char& c : fidtest::charsOf(value, 130, 34, 28, h)) chars.push_back(c);
    return chars;
}

std::vector<Char> plain(const std::string& text, int x0 = 0, int pitch = 34, int h = 30) {
    return fidtest::charsOf(text, x0, pitch, 28, h);
}

// Characters as the card's font sets them: narrow digits and points, wide Chinese.
std::vector<Char> typeset(const std::string& text, int x0, int h = 30) {
    std::vector<Char> chars;
    int x = x0;
    for (size_t i = 0; i < text.size();) {
        const bool wide = static_cast<unsigned char>(text[i]) >= 0x81;
        const std::string code = text.substr(i, wide ? 2 : 1);
        const int w = wide ? 28 : code == "." ? 5 : code == "-" ? 10 : 16;
        const int top = code == "." ? h - 6 : code == "-" ? h / 2 - 2 : 0;
        const int bottom = code == "-" ? h / 2 + 1 : h - 1;
        chars.push_back({code, x, top, x + w - 1, bottom});
        x += w + (wide ? 4 : 3);
        i += code.size();
    }
    return chars;
}

// Check characters of the numbers below were worked with the weights of the standard:
// 110101199001050025 (sequence digit 2, a woman), 110101199001050017 (7, a man).
std::vector<Line> frontLines(const std::string& number, const std::string& sexValue = u8"男"_gbk) {
    return {
        {60, 40, 300, 30, u8"姓名张三丰"_gbk, labelled(u8"姓名"_gbk, u8"张三丰"_gbk)},
        {60, 100, 500, 30, u8"性别"_gbk + sexValue + u8"民族汉"_gbk,
         [&] {
             auto c = labelled(u8"性别"_gbk, sexValue);
             for (const Char& k : fidtest::charsOf(u8"民族汉"_gbk, 230, 40, 28, 30)) c.push_back(k);
             return c;
         }()},
        {60, 150, 450, 30, u8"出生1990年1月5日"_gbk, labelled(u8"出生"_gbk, u8"1990年1月5日"_gbk)},
        {60, 200, 600, 30, u8"住址北京市东城区"_gbk, labelled(u8"住址"_gbk, u8"北京市东城区"_gbk)},
        {190, 255, 400, 30, u8"景山前街4号院3单元10"_gbk, plain(u8"景山前街4号院3单元10"_gbk)},
        {190, 300, 30, 30, u8"号"_gbk, plain(u8"号"_gbk)},
        {60, 420, 700, 36, u8"公民身份号码"_gbk + number, labelled(u8"公民身份号码"_gbk, number, 36)},
    };
}

TEST(FrontFields, ReadsEveryFieldOfAFrontFace) {
    Card card(frontLines("110101199001050017"));
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    EXPECT_EQ(card.field(0, kFieldName), u8"张三丰"_gbk);
    EXPECT_EQ(card.field(1, kFieldSex), u8"男"_gbk);
    EXPECT_EQ(card.field(1, kFieldFolk), u8"汉"_gbk);
    EXPECT_EQ(card.field(2, kFieldBirthDate), u8"1990年01月05日"_gbk);
    EXPECT_EQ(card.field(6, kFieldIdNumber), "110101199001050017");
    EXPECT_EQ(card.entry(6).scoreB[kFieldIdNumber], 1);
}

TEST(FrontFields, AddressOverThreeLinesEndingInHao) {
    Card card(frontLines("110101199001050017"));
    IDC_CorrectFrontFields(card.context());
    const std::string address = card.field(3, kFieldAddress);
    EXPECT_NE(address.find(u8"东城区景山前街4号院3单元10号"_gbk), std::string::npos) << address;
    EXPECT_EQ(card.text(4), "");
    EXPECT_EQ(card.text(5), "");
}

// A first address line that fills the printed width wraps: the short rest of the address
// on the line below belongs to it.
TEST(FrontFields, FullFirstAddressLineTakesTheLineBelow) {
    auto lines = frontLines("110101199001050017");
    lines[3] = {60, 200, 600, 30, u8"住址北京市东城区景山前街四"_gbk, labelled(u8"住址"_gbk, u8"北京市东城区景山前街四"_gbk)};
    lines[4] = {190, 255, 200, 30, u8"号院3单元"_gbk, plain(u8"号院3单元"_gbk)};
    lines.erase(lines.begin() + 5);
    Card card(lines);
    IDC_CorrectFrontFields(card.context());
    EXPECT_EQ(card.field(3, kFieldAddress), u8"北京市东城区景山前街四号院3单元"_gbk);
    EXPECT_EQ(card.text(4), "");
}

// The number's label recognised as a line of its own, apart from the digits (read
// right, and with its first or its fifth character misread), comes after the address in
// reading order; it is not part of the address.
TEST(FrontFields, NumberLabelApartFromItsDigitsStaysOutOfTheAddress) {
    for (const std::string& label : {u8"公民身份号码"_gbk, u8"厶民身份号码"_gbk, u8"公民身份骂码"_gbk}) {
        auto lines = frontLines("110101199001050017");
        lines[6] = {60, 420, 230, 30, label, plain(label, 0, 38)};
        lines.push_back({330, 416, 540, 36, "110101199001050017", plain("110101199001050017", 0, 30, 36)});
        Card card(lines);
        ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
        const std::string address = card.field(3, kFieldAddress);
        EXPECT_NE(address.find(u8"景山前街"_gbk), std::string::npos) << address;
        EXPECT_EQ(address.find(u8"身份"_gbk), std::string::npos) << address;
        EXPECT_EQ(card.field(7, kFieldIdNumber), "110101199001050017");
    }
}

// Labels that survive binarisation make the birth line look like a line of Chinese text
// (出生, 年, 月, 日 and a day misread as a character); it stays the birth date and the
// address below it keeps its own line.
TEST(FrontFields, BirthLineWithItsLabelsIsNotTakenAsTheAddress) {
    auto lines = frontLines("110101199001050017");
    lines[2] = {60, 150, 450, 30, u8"出生1990年12月乙日"_gbk, labelled(u8"出生"_gbk, u8"1990年12月乙日"_gbk)};
    Card card(lines);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    EXPECT_EQ(card.field(2, kFieldAddress), "");
    EXPECT_NE(card.field(2, kFieldBirthDate), "");
    const std::string address = card.field(3, kFieldAddress);
    EXPECT_EQ(address.find(u8"北京市东城区"_gbk), 0u) << address;
}

TEST(FrontFields, SexFollowsTheSequenceDigitOfAValidNumber) {
    Card card(frontLines("110101199001050025"));
    IDC_CorrectFrontFields(card.context());
    EXPECT_EQ(card.field(1, kFieldSex), u8"女"_gbk);
}

TEST(FrontFields, SexFromTheNumberWithoutASexLine) {
    auto lines = frontLines("110101199001050025");
    lines[1] = {60, 100, 500, 30, u8"民族汉"_gbk, fidtest::charsOf(u8"民族汉"_gbk, 0, 40, 28, 30)};
    Card card(lines);
    IDC_CorrectFrontFields(card.context());
    EXPECT_EQ(card.field(6, kFieldSex), u8"女"_gbk);
}

TEST(FrontFields, NumbersThatFailAreMarked) {
    struct Case {
        const char* number;
        bool birthDerived;
    };
    // A wrong check character, 17 digits, and one digit too many that cannot be cut
    // (no plausible century where it would have to be).
    for (const Case c : {Case{"110101199001050018", true}, Case{"11010119900105001", false}}) {
        Card card(frontLines(c.number));
        IDC_CorrectFrontFields(card.context());
        const std::string number = card.field(6, kFieldIdNumber);
        EXPECT_EQ(number, std::string(c.number) + kWrongNumberMarker);
        EXPECT_EQ(card.entry(6).scoreB[kFieldIdNumber], 0);
    }
}

// One digit too many, and a line filling the whole text buffer (no room left behind it).
TEST(FrontFields, OverlongNumberNeverEscapesTheMarker) {
    for (const std::string& digits : {std::string("5511010119900105001"), std::string(kEntryTextSize - 1, '7')}) {
        Card card(frontLines(digits));
        IDC_CorrectFrontFields(card.context());
        const std::string number = card.field(6, kFieldIdNumber);
        EXPECT_NE(number.find("wrong number"), std::string::npos) << number.size();
        EXPECT_LT(number.size(), static_cast<size_t>(kEntryTextSize));
    }
}

TEST(FrontFields, NationDefaultsToHan) {
    auto lines = frontLines("110101199001050017");
    lines[1] = {60, 100, 300, 30, u8"性别男"_gbk, labelled(u8"性别"_gbk, u8"男"_gbk)};
    Card card(lines);
    IDC_CorrectFrontFields(card.context());
    EXPECT_EQ(card.field(0, kFieldFolk), u8"汉"_gbk);
}

// A short line is the nation's last resort only when no line named a group: here the
// number line, read with a stray 回 in front, named one and then went to the number, so
// 汉 goes to the first line and the mark below the number keeps its own text.
TEST(FrontFields, NationLineTakenByTheNumberLeavesHanToTheFirstLine) {
    auto lines = frontLines("110101199001050017");
    lines[1] = {60, 100, 300, 30, u8"性别男"_gbk, labelled(u8"性别"_gbk, u8"男"_gbk)};
    const std::string number = u8"回"_gbk + "110101199001050017";
    lines[6] = {60, 420, 700, 36, number, plain(number, 130, 34, 36)};
    lines.push_back({60, 500, 30, 30, u8"卜"_gbk, plain(u8"卜"_gbk)});
    Card card(lines);
    IDC_CorrectFrontFields(card.context());
    ASSERT_EQ(card.field(6, kFieldIdNumber), "110101199001050017");
    EXPECT_EQ(card.field(0, kFieldFolk), u8"汉"_gbk);
    EXPECT_EQ(card.field(7, kFieldFolk), "");
    EXPECT_EQ(card.text(7), u8"卜"_gbk);
}

// Lines that give no field (a noise picture's specks read as marks) get no defaults:
// a nation and a sex alone would be a card read from nothing.
TEST(FrontFields, NoDefaultsWhereNoLineGaveAField) {
    Card card({{60, 40, 90, 30, "~-", plain("~-")}, {60, 100, 60, 30, ".~", plain(".~")}});
    IDC_CorrectFrontFields(card.context());
    EXPECT_EQ(card.field(0, kFieldFolk), "");
    EXPECT_EQ(card.field(1, kFieldSex), "");
}

TEST(FrontFields, TableNameOfAnotherGroup) {
    auto lines = frontLines("110101199001050017");
    lines[1] = {60, 100, 500, 30, u8"性别男民族傈僳"_gbk, labelled(u8"性别"_gbk, u8"男民族傈僳"_gbk)};
    Card card(lines);
    IDC_CorrectFrontFields(card.context());
    EXPECT_EQ(card.field(1, kFieldFolk), u8"傈僳"_gbk);
}

// A long number row, recognised in pieces that keep adding digits, stays inside the
// line buffer and is marked.
TEST(FrontFields, NumberAppendStaysBounded) {
    auto lines = frontLines("1");
    lines.pop_back();
    const std::string digits(300, '7');
    lines.push_back({60, 420, 100, 36, "1234", plain("1234")});
    lines.push_back({170, 421, 100, 36, digits, plain(digits, 0, 1)});
    lines.push_back({280, 422, 100, 36, digits, plain(digits, 0, 1)});
    Card card(lines);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    for (int i = 0; i < 9; ++i) {
        const std::string number = card.field(i, kFieldIdNumber);
        EXPECT_LT(number.size(), static_cast<size_t>(kEntryTextSize));
        if (!number.empty()) EXPECT_NE(number.find("wrong number"), std::string::npos);
    }
}

std::vector<Line> backLines(const std::string& validity) {
    return {
        {60, 360, 600, 30, u8"签发机关北京市公安局东城分局"_gbk, labelled(u8"签发机关"_gbk, u8"北京市公安局东城分局"_gbk)},
        {60, 420, 600, 30, u8"有效期限"_gbk + validity,
         [&] {
             auto c = fidtest::charsOf(u8"有效期限"_gbk, 0, 26, 20, 22);
             for (const Char& k : typeset(validity, 130)) c.push_back(k);
             return c;
         }()},
    };
}

TEST(BackFields, AuthorityAndLongTermValidity) {
    Card card(backLines(u8"2010.05.01-长期"_gbk), kKindBack);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    EXPECT_NE(card.field(0, kFieldAuthority).find(u8"公安局"_gbk), std::string::npos);
    EXPECT_EQ(card.field(1, kFieldValidity), u8"2010.05.01-长期"_gbk);
}

// The label recognised as a line of its own beside the authority, its 机 misread so that
// only the spacing tells it: the cut reads the spacing of the whole row (wide between
// the label's characters, narrow in the value), and the authority starts at its first
// character.
TEST(BackFields, LabelApartFromTheAuthorityIsCut) {
    Card card({
        {60, 360, 130, 30, u8"签发仉关"_gbk, fidtest::charsOf(u8"签发仉关"_gbk, 0, 40, 28, 30)},
        {230, 360, 400, 30, u8"北京市公安局东城分局"_gbk, fidtest::charsOf(u8"北京市公安局东城分局"_gbk, 0, 32, 28, 30)},
        backLines(u8"2010.05.01-长期"_gbk)[1],
    }, kKindBack);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    const std::string authority = card.field(0, kFieldAuthority);
    EXPECT_EQ(authority.find(u8"北京市公安局"_gbk), 0u) << qxtest::utf8FromGbk(authority);
    EXPECT_EQ(authority.find(u8"关"_gbk), std::string::npos) << qxtest::utf8FromGbk(authority);
}

TEST(BackFields, DatedValidity) {
    Card card(backLines("2010.05.01-2020.05.01"), kKindBack);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    EXPECT_EQ(card.field(1, kFieldValidity), "2010.05.01-2020.05.01");
}

// The temporary card collects the digits of its validity from the pieces of the row;
// long pieces never overrun the line buffer.
TEST(TemporaryCard, ValidityPiecesStayBounded) {
    const std::string digits(300, '1');
    Card card({
        {60, 100, 300, 30, u8"有效期限"_gbk, plain(u8"有效期限"_gbk)},
        {370, 101, 300, 30, "2010" + digits, plain("2010" + digits, 0, 1)},
        {680, 102, 300, 30, digits, plain(digits, 0, 1)},
    }, kKindTemporary);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    EXPECT_LT(card.text(0).size(), static_cast<size_t>(kEntryTextSize));
}

// The period recognised in three pieces of its row: every piece with digits joins the
// label line, not only the first.
TEST(TemporaryCard, ValidityCollectsEveryPieceOfTheRow) {
    Card card({
        {60, 100, 130, 30, u8"有效期限"_gbk, plain(u8"有效期限"_gbk)},
        {200, 101, 150, 30, "2010.05.01-", typeset("2010.05.01-", 0)},
        {360, 102, 140, 30, "2030.05.01", typeset("2030.05.01", 0)},
    }, kKindTemporary);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    EXPECT_EQ(card.text(1), "");
    EXPECT_EQ(card.text(2), "");
    const std::string validity = card.field(0, kFieldValidity);
    EXPECT_NE(validity.find("2030"), std::string::npos) << validity;
}

// A temporary card runs three months: its end date is read, not copied from the start.
TEST(TemporaryCard, ValidityEndsMonthsAfterItsStart) {
    Card card({
        {60, 100, 520, 30, u8"有效期限2016.03.18-2016.06.18"_gbk,
         [] {
             auto c = plain(u8"有效期限"_gbk);
             for (const Char& k : typeset("2016.03.18-2016.06.18", 150)) c.push_back(k);
             return c;
         }()},
    }, kKindTemporary);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    EXPECT_EQ(card.field(0, kFieldValidity), "2016.03.18-2016.06.18");
}

// On a temporary card the authority stands below the address: the line keeps the
// authority it was given and is not swallowed by the address.
TEST(TemporaryCard, AuthorityBelowTheAddressKeepsItsLine) {
    auto lines = frontLines("110101199001050017");
    lines.insert(lines.begin() + 6, {60, 360, 500, 30, u8"签发机关北京市公安局东城分局"_gbk,
                                     labelled(u8"签发机关"_gbk, u8"北京市公安局东城分局"_gbk)});
    Card card(lines, kKindTemporary);
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    const std::string address = card.field(3, kFieldAddress);
    EXPECT_EQ(address.find(u8"签发"_gbk), std::string::npos) << address;
    EXPECT_NE(card.text(6), "");
    const std::string authority = card.field(6, kFieldAuthority);
    EXPECT_NE(authority.find(u8"公安局"_gbk), std::string::npos) << authority;
}

// The number recognised behind its label: the line is read as the number from its first
// digit on, so the region above it is placed from that digit. The digit "1" at 130..157
// of a line at x 60, y 420, 36 high: R = 217 + 14, T = 420, E = 8 x 35 = 280.
TEST(FrontFields, RegionAboveANumberBehindItsLabel) {
    Card card(frontLines("110101199001050017"));
    ASSERT_EQ(IDC_CorrectFrontFields(card.context()), 1);
    EXPECT_EQ(card.text(6), "110101199001050017");
    const int16_t* region = card.context()->region;
    EXPECT_EQ(region[1], 0);                          // 420 - 488, clipped
    EXPECT_EQ(region[3], 420 - (65 * 280 >> 8));      // 349
    EXPECT_TRUE(region[0] == 231 + (249 * 280 >> 8) || region[0] == 231 + (185 * 280 >> 8)) << region[0];
}

// A temporary card prints its labels hardly smaller than the name (boxes measured on a
// drawn card): the last character, a little taller still, must not restart the name on
// its own and leave the label in. Worked by hand, 程 is the jump: it is wider by more
// than an eighth and flatter than the proportions of the label characters before it.
TEST(SmallSteps, UniformNameCharsAfterALabelOfNearlyTheirSize) {
    Card card({{8, 11, 269, 50, u8"姓名程燕"_gbk,
                {{u8"姓"_gbk, 6, 6, 43, 44}, {u8"名"_gbk, 56, 6, 89, 45}, {u8"程"_gbk, 147, 5, 190, 45},
                 {u8"燕"_gbk, 200, 2, 243, 47}}}});
    FieldEntry& entry = card.context()->entries[0];
    std::string text = entry.text;
    EXPECT_EQ(IDC_KeepUniformChars(&entry, text.data()), 1);
    EXPECT_EQ(text.c_str(), u8"程燕"_gbk);
}

TEST(SmallSteps, NumberDateDigitsAndSwaps) {
    std::string number = "110101299013350017";  // century 29, month 13, day 35
    IDC_FixIdNumberDateDigits(number.data());
    EXPECT_STREQ(number.c_str(), "110101209010300017");
    // 440524198001010013 with its 5 read as 3: trying the swaps place by place, the
    // first that satisfies the check (worked by hand) restores the 5.
    std::string misread = "440324198001010013";
    EXPECT_EQ(IDC_TrialIdDigitSwaps(misread.data()), 1);
    EXPECT_STREQ(misread.c_str(), "440524198001010013");
    std::string valid = "110101199001050017";
    EXPECT_EQ(IDC_TrialIdDigitSwaps(valid.data()), 0);
    EXPECT_STREQ(valid.c_str(), "110101199001050017");
}

}  // namespace
