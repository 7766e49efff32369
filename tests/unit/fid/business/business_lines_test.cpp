// Line tests and address repairs of business-card lines.
#include "fid/business_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gbk.h"

using namespace qx;

namespace {

// Feeds tables of card text to the line classifiers and to the repairs that rewrite a line in
// place. The language code selects how the bytes are read, and Chinese samples are converted to
// GBK first because the functions work on bytes of that code page. Repairs write into the caller's
// memory, so the tests copy each literal into a writable buffer, with spare room where the text
// may grow. A repair's return value tells whether it accepted the line, not whether it changed it.
constexpr int kLatin = 1;
constexpr int kGbk = 2;

struct LineCase {
    const char* text;
    int expected;
};

TEST(BusinessLineTests, AddressLines) {
    // Digits alone do not make an address, as the fax row shows, and the last row begins with the
    // letters PARK but must not count as one.
    for (const LineCase c : {LineCase{"12 NANJING ROAD", 1}, LineCase{"FAX 021-12345678", 0},
                             LineCase{"SUITE 1201, CENTRAL TOWER", 1}, LineCase{"VIA ROMA 12", 1},
                             LineCase{"JOHN SMITH", 0}, LineCase{"SALES MANAGER", 0}, LineCase{"HONG KONG CITY", 1},
                             LineCase{"P.O. BOX 1234", 1}, LineCase{"PARKER HANNIFIN", 0}})
        EXPECT_EQ(BCK_IsAddressLine(kLatin, c.text), c.expected) << c.text;
    // The converted string is a temporary that lives until the end of the full expression, so its
    // c_str() is valid for the call.
    EXPECT_EQ(BCK_IsAddressLine(kGbk, u8"上海市南京东路100号"_gbk.c_str()), 1);
    EXPECT_EQ(BCK_IsAddressLine(kGbk, u8"中山大道西5F"_gbk.c_str()), 1);  // a floor number
    EXPECT_EQ(BCK_IsAddressLine(kGbk, u8"张建国"_gbk.c_str()), 0);
    // The same character 号 that closes the street number above appears here before the digits, and
    // the line is refused.
    EXPECT_EQ(BCK_IsAddressLine(kGbk, u8"用户号12345678"_gbk.c_str()), 0);
    EXPECT_EQ(BCK_IsAddressLine(kLatin, nullptr), 0);
}

TEST(BusinessLineTests, WordsThatAreNoAddress) {
    for (const LineCase c : {LineCase{"TEL 0755 1234", 1}, LineCase{"NETWORK DEVICE", 1}, LineCase{"JOHN & SONS", 1},
                             LineCase{"ABC CO", 1}, LineCase{"12 NANJING ROAD", 0}})
        EXPECT_EQ(BCK_IsNonAddressWordLine(kLatin, c.text), c.expected) << c.text;
    EXPECT_EQ(BCK_IsNonAddressWordLine(kGbk, u8"传真号码"_gbk.c_str()), 1);
    // Null answers 1 here but 0 in BCK_IsAddressLine; both results mean that the line is not an
    // address.
    EXPECT_EQ(BCK_IsNonAddressWordLine(kLatin, nullptr), 1);
}

TEST(BusinessLineTests, CompanyUnitAndTitle) {
    for (const LineCase c : {LineCase{"ABC TRADING CO., LTD", 1}, LineCase{"SHENZHEN XYZ CO.", 1},
                             LineCase{"GREAT WALL LIMITED", 1}, LineCase{"SALES MANAGER", 0}})
        EXPECT_EQ(BCK_IsCompanyLine(kLatin, c.text), c.expected) << c.text;
    EXPECT_EQ(BCK_IsCompanyLine(kGbk, u8"深圳华信科技"_gbk.c_str()), 1);
    EXPECT_EQ(BCK_IsCompanyLine(kGbk, u8"北京东方电子(集团)"_gbk.c_str()), 0);  // two bytes before the bracket
    EXPECT_EQ(BCK_IsCompanyLine(kGbk, u8"东方电子 (集团)"_gbk.c_str()), 1);

    for (const LineCase c : {LineCase{"RESEARCH CENTER", 1}, LineCase{"DIVISION OF SYSTEM", 1}, LineCase{"JOHN SMITH", 0}})
        EXPECT_EQ(BCK_IsUnitLine(kLatin, c.text), c.expected) << c.text;
    EXPECT_EQ(BCK_IsUnitLine(kGbk, u8"北京办"_gbk.c_str()), 1);

    // ADVANCED LTD is accepted despite its company ending, so a title verdict does not by itself
    // rule out a company line. SR counts before a separate word but not at the start of an e-mail
    // address.
    for (const LineCase c : {LineCase{"SENIOR ENGINEER", 1}, LineCase{"VICE PRESIDENT", 1}, LineCase{"SR SALES", 1},
                             LineCase{"ADVANCED LTD", 1}, LineCase{"JOHN SMITH", 0}, LineCase{"SR.JOHN@ABC.COM", 0}})
        EXPECT_EQ(BCK_IsTitleLine(kLatin, c.text), c.expected) << c.text;
    EXPECT_EQ(BCK_IsTitleLine(kGbk, u8"副总经理"_gbk.c_str()), 1);
}

TEST(BusinessLineTests, EmailAndWebLines) {
    for (const LineCase c : {LineCase{"info@abc.com", 1}, LineCase{"www.abc.com.cn", 1}, LineCase{"abc.net", 1},
                             LineCase{"abc.net.au", 0}, LineCase{"Tel 13800138000", 0},
                             LineCase{"sales@abc.co.uk", 1}, LineCase{"via roma.it", 0}}) {
        // The function takes a writable pointer because it may mend the text while testing it, so
        // the literal is copied first.
        std::string text = c.text;
        EXPECT_EQ(BCK_IsEmailOrWebLine(text.data()), c.expected) << c.text;
    }
    std::string misread = "li@abc.cxm";
    EXPECT_EQ(BCK_IsEmailOrWebLine(misread.data()), 1);
    // The misread ending cxm is corrected to com during the test. The length stays the same, so
    // the string object remains consistent.
    EXPECT_EQ(misread, "li@abc.com");
}

TEST(BusinessLineTests, NamesAndWords) {
    EXPECT_EQ(BCK_IsTradeWord("CHINA", 0), 1);
    EXPECT_EQ(BCK_IsTradeWord("NET", 0), 0);
    EXPECT_EQ(BCK_IsTradeWord("NANJING", 0), 1);      // a first word ending in ING
    // The second argument matters: INTERNATIONAL is refused with 0 and accepted with 1.
    EXPECT_EQ(BCK_IsTradeWord("INTERNATIONAL", 0), 0);
    EXPECT_EQ(BCK_IsTradeWord("INTERNATIONAL", 1), 1);
    EXPECT_EQ(BCK_IsTradeWord("", 1), 0);
    EXPECT_EQ(BCK_HasCountryName("MADE IN CHINA"), 1);
    // A country name has to stand as a word of its own; CHINA inside a longer word does not count.
    EXPECT_EQ(BCK_HasCountryName("CHINATOWN"), 0);
    EXPECT_EQ(BCK_HasCompanyFormSuffix("FERRARI SPA"), 1);
    EXPECT_EQ(BCK_HasForeignGivenName(u8"约翰"_gbk.c_str()), 1);
    // The second argument is the length of the text, 7 for this one. The third, when 1, lets a
    // lower-case initial through, as the two calls below show.
    EXPECT_EQ(BCK_IsInitialsName("J K.LEE", 7, 0), 1);
    EXPECT_EQ(BCK_IsInitialsName("j K.LEE", 7, 0), 0);
    EXPECT_EQ(BCK_IsInitialsName("j K.LEE", 7, 1), 1);
    EXPECT_EQ(BCK_IsInitialsName("JOHN LEE", 8, 0), 0);
    EXPECT_EQ(BCK_IsLabelledNumberLine("Room 1203 West Wing"), 1);
    EXPECT_EQ(BCK_IsLabelledNumberLine("Tel: 010-65521234"), 0);  // no word after the digits
}

TEST(BusinessLineTests, CompanyWordVerdict) {
    // The verdict depends on what follows the word: 厂 followed by 长 is a job title and gives -1,
    // while 厂 at the end of the line gives 1.
    EXPECT_EQ(BCK_CompanyWordVerdict(u8"第一机械厂长"_gbk.c_str(), u8"厂"_gbk.c_str()), -1);
    EXPECT_EQ(BCK_CompanyWordVerdict(u8"第一机械厂"_gbk.c_str(), u8"厂"_gbk.c_str()), 1);
    EXPECT_EQ(BCK_CompanyWordVerdict(u8"技术服务部"_gbk.c_str(), u8"服务"_gbk.c_str()), -1);
    // The character after 中心 is 会, as it is after 工程 in the next check, yet the verdicts are
    // opposite, so that character alone does not decide.
    EXPECT_EQ(BCK_CompanyWordVerdict(u8"研发中心会议室"_gbk.c_str(), u8"中心"_gbk.c_str()), 1);
    EXPECT_EQ(BCK_CompanyWordVerdict(u8"工程会"_gbk.c_str(), u8"工程"_gbk.c_str()), -1);
}

struct RepairCase {
    const char* in;
    const char* out;
};

TEST(BusinessLineRepairs, DomainEndings) {
    for (const RepairCase c : {RepairCase{"WWW.ABC.NEL", "WWW.ABC.NET"}, RepairCase{"WWW.ABC.IR", "WWW.ABC.IT"},
                               RepairCase{"WWW.ABCD.LW", "WWW.ABCD.TW"}, RepairCase{"WWW.ABC.ONG", "WWW.ABC.ORG"},
                               RepairCase{"WWW.ABC.CON", "WWW.ABC.COm"}, RepairCase{"WWW.ABC.CONL", "WWW.ABC.COM "},
                               RepairCase{"WWW.ABC.CO.HR", "WWW.ABC.CO.KR"}, RepairCase{"WWW.CONSULT.COM", "WWW.CONSULT.COM"},
                               RepairCase{"WWW.ABC COM", "WWW.ABC.COM"}, RepairCase{"WWW.ABC.IP", "WWW.ABC.JP"}}) {
        std::string text = c.in;
        text.reserve(64);
        EXPECT_EQ(BCK_RepairDomainSuffix(text.data()), 1);
        // Compared as a C string, since the repair writes through the raw pointer and the string
        // object does not learn of any change in length.
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    // NEL is mended in the longer address above, but this five-character text is refused with 0.
    char shortText[] = "A.NEL";
    EXPECT_EQ(BCK_RepairDomainSuffix(shortText), 0);
    EXPECT_EQ(BCK_RepairDomainSuffix(nullptr), 0);
}

TEST(BusinessLineRepairs, EmailAddresses) {
    // The first row loses its label and its capitals. In the second the outer brackets go and the
    // misread "(om" becomes "com"; in the third the blank is dropped and the comma becomes a dot.
    for (const RepairCase c : {RepairCase{"E-mail: John.Li@abc.com", "john.li@abc.com"},
                               RepairCase{"(john_li@abc.(om)", "john_li@abc.com"},
                               RepairCase{"li ming@abc,com.cn", "liming@abc.com.cn"}}) {
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.in);
        EXPECT_EQ(BCK_RepairEmailAddress(text, 0, kLatin), 1);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(BusinessLineRepairs, WebAddresses) {
    // A label in front is removed, a damaged scheme such as ILTP becomes http, a missing W is
    // added and the result is in lower case.
    for (const RepairCase c : {RepairCase{"HTTP;//WWW.ABC.COM", "http://www.abc.com"},
                               RepairCase{"WEB: WW.ABC.COM.CN", "www.abc.com.cn"},
                               RepairCase{"Website:www.abc.com", "www.abc.com"},
                               RepairCase{"URL http://abc.org", "http://abc.org"},
                               RepairCase{"ILTP://www.abc.net", "http://www.abc.net"}}) {
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.in);
        EXPECT_EQ(BCK_RepairWebAddress(text, sizeof text, nullptr, kLatin), 1);
        EXPECT_STREQ(text, c.out) << c.in;
    }
    // The longest growth a repair can make stays within the documented room.
    char grown[32] = "XTP//WWWABCD";
    // Measured before the repair overwrites the text; this input has 12 characters, so the result
    // may have at most 12 plus kWebRepairRoom.
    const int before = static_cast<int>(std::strlen(grown));
    EXPECT_EQ(BCK_RepairWebAddress(grown, sizeof grown, nullptr, kLatin), 1);
    EXPECT_LE(static_cast<int>(std::strlen(grown)), before + kWebRepairRoom);
}

// The WWW repair adds a byte; the buffer size decides whether the result is written.
TEST(BusinessLineRepairs, WebAddressStaysWithinItsBuffer) {
    struct BoundCase {
        const char* in;
        // The capacity counts the terminator. WW.ABC.COM.CN grows from 13 to 14 characters and so
        // needs 15 bytes: with 15 it is repaired, with 14 it is refused and stays unchanged,
        // capitals included.
        int capacity;
        int result;
        const char* out;
    };
    for (const BoundCase c : {BoundCase{"WW.ABC.COM.CN", 15, 1, "www.abc.com.cn"},
                              BoundCase{"WW.ABC.COM.CN", 14, 0, "WW.ABC.COM.CN"},
                              BoundCase{"X TP://WWW.ABC.COM", 19, 1, "http://www.abc.com"},
                              BoundCase{"WWW.ABC.COM", 0, 0, "WWW.ABC.COM"}}) {
        // Guard bytes after the stated capacity show any write beyond it.
        char buffer[48];
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, c.in, std::strlen(c.in) + 1);
        // Taken after the input is copied in, so it records exactly what lies beyond the capacity
        // just before the call.
        const std::string guard(buffer + c.capacity, buffer + sizeof buffer);
        EXPECT_EQ(BCK_RepairWebAddress(buffer, c.capacity, nullptr, kLatin), c.result) << c.in;
        EXPECT_STREQ(buffer, c.out) << c.in;
        // Skipped for the row with capacity 0, where the bytes beyond the capacity are the text
        // itself; the string comparison above already covers them.
        if (c.capacity > static_cast<int>(std::strlen(c.in)))
            EXPECT_EQ(std::string(buffer + c.capacity, buffer + sizeof buffer), guard) << c.in;
    }
}

TEST(BusinessLineRepairs, PhoneNumbers) {
    // Letters read in place of digits are mended, l to 1 and O to 0, while the EXT of an extension
    // survives because the second argument is 1.
    for (const RepairCase c : {RepairCase{"Tel:(010)6552-1234 EXT 88", "(010)6552-1234 EXT 88"},
                               RepairCase{"TEL 0l0-6552 1234", "010-6552 1234"},
                               RepairCase{"Mobile: +86 139 O123 4567", "+86 139 0123 4567"}}) {
        char text[64];
        std::snprintf(text, sizeof text, "%s", c.in);
        EXPECT_EQ(BCK_CleanPhoneNumber(text, 1, nullptr, kLatin), 1);
        EXPECT_STREQ(text, c.out) << c.in;
    }
    std::string chinese = u8"电话:010-12345678转8"_gbk;
    EXPECT_EQ(BCK_CleanPhoneNumber(chinese.data(), 1, nullptr, kGbk), 1);
    EXPECT_STREQ(chinese.c_str(), (u8"010-12345678转8"_gbk).c_str());
    std::string dropped = u8"电话:010-12345678转8"_gbk;
    // With 0 as the second argument the two-byte 转 is replaced by a single blank, so the extension
    // digit remains but its marker is gone.
    EXPECT_EQ(BCK_CleanPhoneNumber(dropped.data(), 0, nullptr, kGbk), 1);
    EXPECT_STREQ(dropped.c_str(), "010-12345678 8");
    // In a single-byte code page a high byte is one character: the digit after the
    // number sign of code page 1251 stays.
    char cyrillic[] = "8495 \xb9" "12345";
    EXPECT_EQ(BCK_CleanPhoneNumber(cyrillic, 0, nullptr, 4), 1);
    // The high byte becomes one blank beside the blank already there, which gives two. Read as the
    // first half of a two-byte character it would have taken the 1 with it.
    EXPECT_STREQ(cyrillic, "8495  12345");
}

}  // namespace
