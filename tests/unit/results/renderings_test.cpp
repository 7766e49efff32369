// The text and JSON renderings of field lists, against hand-laid expected texts, and the
// JSON rendering's promise: whatever the texts and the buffer, the result parses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field_lists.h"
#include "base/memory.h"
#include "results/field_printers.h"
#include "results/json_printer.h"
#include "gbk.h"
#include "json_check.h"

using namespace qx;
using fieldtest::listOf;
using fieldtest::StartedEngine;

namespace {

const std::string kNumber = "110101199003071234";

// The bytes of a UTF-8 literal as a plain string, as the JSON reader gives its values.
std::string utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

std::string printText(StartedEngine& engine, BField* list, int size = 4096) {
    // The filler holds no zero byte, so the string returned below ends where the call put its
    // terminator.
    std::vector<char> out(static_cast<size_t>(size), '#');
    testing::internal::CaptureStdout();  // the printed lines also go to the log
    EXPECT_EQ(QX_PrintFieldInfo(engine.handle(), list, out.data(), size), 1);
    testing::internal::GetCapturedStdout();
    return out.data();
}

std::string printJson(StartedEngine& engine, BField* list, int size = 4096) {
    std::vector<char> out(static_cast<size_t>(size) + 1, '#');
    out[static_cast<size_t>(size)] = '!';  // one byte past the buffer, never written
    testing::internal::CaptureStdout();
    EXPECT_EQ(QX_PrintFieldInfo_JSON(engine.handle(), list, out.data(), size), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out[static_cast<size_t>(size)], '!');
    return out.data();
}

// The members of a JSON rendering, decoded to UTF-8; fails the test when it does not parse.
jsontest::Members membersOf(const std::string& gbkJson) {
    // Converted before parsing, because the second byte of a GBK character can be 0x5C. The reader
    // works byte by byte and would take it for the start of an escape.
    const auto members = jsontest::parseObject(qxtest::utf8FromGbk(gbkJson));
    EXPECT_TRUE(members.has_value()) << qxtest::utf8FromGbk(gbkJson);
    return members.value_or(jsontest::Members{});
}

}  // namespace

TEST(TextRendering, IdentityCardFieldsFollowThePrintOrderWithIndentedContinuations) {
    StartedEngine engine;
    // The list runs 6, 3, 1 but prints as name, number, address. The second address line is
    // indented by 17 characters, the width of the padded key with its colon and space, and an
    // empty line ends the rendering.
    auto list = listOf({{6, u8"广东省深圳市\r\n福田区"_gbk}, {3, kNumber}, {1, u8"张三"_gbk}});
    EXPECT_EQ(printText(engine, list.get()),
              u8"\"Name\"         : 张三\r\n"_gbk + "\"CardNo\"       : " + kNumber + "\r\n" +
                  u8"\"Address\"      : 广东省深圳市\r\n                 福田区\r\n"_gbk + "\r\n");
}

TEST(TextRendering, OtherTextComesLastAndDisabledFieldsStayOut) {
    StartedEngine engine;
    // The slots are indexed by field type, so this switches off the card number.
    engine.slots()[3].enabled = 0;
    // The other text stands first in the list, yet it prints last and with a blank in place of the
    // key.
    auto list = listOf({{14, u8"签发机关"_gbk}, {3, kNumber}, {1, u8"李四"_gbk}});
    EXPECT_EQ(printText(engine, list.get()),
              u8"\"Name\"         : 李四\r\n               : 签发机关\r\n\r\n"_gbk);
}

TEST(TextRendering, ASmallBufferKeepsTheFirstCharacters) {
    StartedEngine engine;
    auto list = listOf({{3, kNumber}});
    // Ten bytes hold nine characters and the terminator: the quoted key takes eight and one space
    // of padding follows.
    EXPECT_EQ(printText(engine, list.get(), 10), "\"CardNo\" ");
}

TEST(TextRendering, BusinessCardsUseTheirOwnOrderAndMarkFlaggedFields) {
    StartedEngine engine;
    // Replaces the identity-card keys that the fixture set up with those for business cards.
    FID_CardKeyTable(engine.options, nullptr);
    auto list = listOf({{14, "0755-1234"}, {7, u8"华为技术"_gbk}, {1, u8"王小明"_gbk}});
    // This is the name, the last record of the list. Its lineIndex of 1 is what puts the "f"
    // before the colon; the other two keep a blank there.
    list->next->next->lineIndex = 1;
    char out[256];
    const int length = PRT_CardFields(engine.slots(), list.get(), out, sizeof out);
    const std::string expected = u8"Name      f: 王小明\r\nCompany    : 华为技术\r\nTel        : 0755-1234\r\n"_gbk;
    EXPECT_EQ(out, expected);
    // The returned length does not count the terminator.
    EXPECT_EQ(length, static_cast<int>(expected.size()));
}

TEST(TextRendering, BusinessCardsPrintANestedListOnlyWhenItSaysSomething) {
    auto list = listOf({{1, "A"}, {1, "B"}});
    // One text in the first nested list is enough for both of its records to print, even the empty
    // one; the second list is empty throughout and prints nothing. release() passes the nested
    // list to its parent record, which frees it. Without key slots the labels stay blank.
    list->subList = listOf({{1, ""}, {1, "inner"}}).release();
    list->next->subList = listOf({{1, ""}, {1, ""}}).release();
    char out[256];
    PRT_CardFields(nullptr, list.get(), out, sizeof out);
    EXPECT_STREQ(out,
                 "           : A\r\n"
                 "           : \r\n"
                 "           : inner\r\n"
                 "           : B\r\n");
}

TEST(TextRendering, NeedsAStartedEngineAndAList) {
    StartedEngine engine;
    auto list = listOf({{1, "x"}});
    char out[64];
    EXPECT_EQ(QX_PrintFieldInfo(nullptr, list.get(), out, sizeof out), 0);
    EXPECT_EQ(QX_PrintFieldInfo(engine.handle(), nullptr, out, sizeof out), 0);
    EXPECT_EQ(QX_PrintFieldInfo_JSON(engine.handle(), nullptr, out, sizeof out), 0);
    // The handle still has an engine, but without a pipeline it no longer counts as started.
    engine.record.pipeline = nullptr;
    EXPECT_EQ(QX_PrintFieldInfo_JSON(engine.handle(), list.get(), out, sizeof out), 0);
}

TEST(JsonRendering, NameAndNumberMakeOneObject) {
    StartedEngine engine;
    // The number comes first in the list; the print order puts the name before it.
    auto list = listOf({{3, kNumber}, {1, u8"张三"_gbk}});
    EXPECT_EQ(printJson(engine, list.get()),
              u8"{\"Name\"             :\"张三\",\r\n\"CardNo\"           :\""_gbk + kNumber + "\"}\r\n");
}

TEST(JsonRendering, TextsBecomeJsonStringsInTheEnginesCode) {
    struct Case {
        std::string text, body;
    };
    const Case cases[] = {
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\dir", "C:\\\\dir"},
        {"a\tb\x01\x1f", "a\\tb\\u0001\\u001f"},
        {u8"广东省\r\n福田区"_gbk, u8"广东省\\r\\n福田区"_gbk},
        // Trail bytes of 0x5C belong to their character and stay as they are.
        {u8"禱告"_gbk, u8"禱告"_gbk},
        {u8"衆\""_gbk, u8"衆\\\""_gbk},
        // A lead byte that starts no character cannot be left before a quote.
        {"ab\xb6", "ab?"},
        {"\xb6\"", "?\\\""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonStringBody(c.text, 1000, true), c.body) << qxtest::utf8FromGbk(c.body);
    // Code-page text has no two-byte codes: a letter before a backslash is a letter.
    EXPECT_EQ(jsonStringBody("\xdf\\", 1000, false), "\xdf\\\\");
}

TEST(JsonRendering, AnyTextKeepsTheDocumentValid) {
    StartedEngine engine;
    // Mixes all that needs care: quotes, a backslash before a line break, a tab, a control
    // character and characters whose second byte is 0x5C. After parsing, the address must equal
    // the input exactly.
    const std::string address = u8"地址\"第一行\\\r\n第二行\t禱衆\x02"_gbk;
    auto list = listOf({{6, address}, {1, u8"张\"三"_gbk}});
    const auto members = membersOf(printJson(engine, list.get()));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], (std::pair<std::string, std::string>("Name", utf8(u8"张\"三"))));
    EXPECT_EQ(members[1].first, "Address");
    EXPECT_EQ(members[1].second, qxtest::utf8FromGbk(address));
}

TEST(JsonRendering, NothingToPrintGivesAnEmptyObject) {
    StartedEngine engine;
    engine.slots()[1].enabled = 0;
    // None of the three prints: the name is switched off, other text is left out of this
    // rendering, and type 12 gives no member either.
    auto list = listOf({{1, u8"张三"_gbk}, {14, u8"其他"_gbk}, {12, "twelve"}});
    EXPECT_EQ(printJson(engine, list.get()), "{}");
    EXPECT_EQ(printJson(engine, list.get(), 3), "{}");
    // "{}" needs three bytes with its terminator. With less room the result is empty and not a
    // lone brace.
    EXPECT_EQ(printJson(engine, list.get(), 2), "");
}

TEST(JsonRendering, ACutBufferKeepsWholeMembersAndAValidDocument) {
    StartedEngine engine;
    auto list = listOf({{1, u8"张三"_gbk}, {3, kNumber}, {6, u8"广东省\r\n深圳市"_gbk}});
    const std::string whole = printJson(engine, list.get());
    size_t previousMembers = 0;
    // Tries each size from one byte up to an exact fit, so that a cut falls at every possible
    // place. The text must always leave room for the terminator, and a larger buffer may never
    // yield fewer members.
    for (int size = 1; size <= static_cast<int>(whole.size()) + 1; ++size) {
        const std::string cut = printJson(engine, list.get(), size);
        ASSERT_LE(cut.size(), static_cast<size_t>(size - 1));
        // Below three bytes there is no room for an object, so the empty result is not parsed.
        if (size < 3) {
            EXPECT_EQ(cut, "");
            continue;
        }
        const auto members = membersOf(cut);
        EXPECT_GE(members.size(), previousMembers) << "size " << size;
        previousMembers = members.size();
    }
    EXPECT_EQ(previousMembers, 3u);
    EXPECT_EQ(printJson(engine, list.get(), static_cast<int>(whole.size()) + 1), whole);
}

TEST(JsonRendering, ALineTooLongIsCutInsideItsStringBetweenCharacters) {
    StartedEngine engine;
    std::string longText;
    // 600 characters of two bytes make 1200 bytes, more than one member line holds, while the
    // buffer of 8192 has room to spare. The cut therefore comes from the line limit.
    for (int i = 0; i < 600; ++i) longText += u8"禱"_gbk;
    auto list = listOf({{6, longText}});
    const std::string json = printJson(engine, list.get(), 8192);
    EXPECT_LE(json.size(), 1023u + 1);  // one member line and the brace
    const auto members = membersOf(json);
    ASSERT_EQ(members.size(), 1u);
    // The character takes three bytes in UTF-8. Half a character turned into a single '?' would
    // leave a remainder.
    EXPECT_EQ(members[0].second.size() % utf8(u8"禱").size(), 0u);
}

TEST(JsonRendering, OtherTextAppearsOnlyAfterANestedListClearedThePrintFlag) {
    StartedEngine engine;
    auto plain = listOf({{1, u8"张三"_gbk}, {14, u8"其他"_gbk}});
    EXPECT_EQ(membersOf(printJson(engine, plain.get())).size(), 1u);

    auto nested = listOf({{1, u8"张三"_gbk}, {14, u8"其他"_gbk}});
    // The nested card number prints right after the record that owns the list. The other text
    // inside the nested list is still left out, while the one behind it in the outer list now
    // appears, which makes three members.
    nested->subList = listOf({{3, kNumber}, {14, u8"内层"_gbk}}).release();
    const auto members = membersOf(printJson(engine, nested.get()));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "Name");
    EXPECT_EQ(members[1], (std::pair<std::string, std::string>("CardNo", kNumber)));
    EXPECT_EQ(members[2], (std::pair<std::string, std::string>("", utf8(u8"其他"))));
}

TEST(JsonRendering, OtherDocumentKindsPrintEveryTextUnderAnEmptyKey) {
    StartedEngine engine;
    engine.options->docKind = kDocBusinessCard;
    // No print order applies here: the members follow the list, and both use the same empty key.
    auto list = listOf({{14, "0755-1234"}, {7, "ACME"}});
    const auto members = membersOf(printJson(engine, list.get()));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], (std::pair<std::string, std::string>("", "0755-1234")));
    EXPECT_EQ(members[1], (std::pair<std::string, std::string>("", "ACME")));
}

TEST(OcrInfo, TheFramedLineNeverPassesTheBuffer) {
    struct Case {
        int size;
        std::string expected;
    };
    // The two line breaks and the terminator take 5 bytes, so size 10 leaves 5 letters, size 6 one
    // and size 5 none. At size 3 only the first line break fits.
    const Case cases[] = {
        {64, "\r\nABCDEFGHIJ\r\n"},
        {10, "\r\nABCDE\r\n"},  // 9 characters and the terminator
        {6, "\r\nA\r\n"},
        {5, "\r\n\r\n"},
        {3, "\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<char> out(static_cast<size_t>(c.size) + 1, '!');
        EXPECT_EQ(PRT_OcrInfo("ABCDEFGHIJ", out.data(), c.size), 1);
        EXPECT_EQ(std::string(out.data()), c.expected) << c.size;
        EXPECT_EQ(out[static_cast<size_t>(c.size)], '!') << c.size;
    }
    char out[8];
    EXPECT_EQ(PRT_OcrInfo(nullptr, out, sizeof out), 0);
    EXPECT_EQ(PRT_OcrInfo("", out, sizeof out), 0);
    StartedEngine engine;
    EXPECT_EQ(QX_PrintOcrInfo(engine.handle(), out, sizeof out), 0);  // nothing recognised
}

TEST(FieldDetail, LogsFieldsRectanglesAndCandidates) {
    StartedEngine engine;
    auto list = listOf({{1, "AB", {1, 2, 30, 40}}, {4, "M"}});
    engine.slots()[4].enabled = 0;
    // The record takes over this array and frees it with the list. Only codes 0 and 2 are filled
    // below, and the empty one between them is skipped in the log.
    list->chars = MEM_New<QX_CharRecord>(1);
    list->charCount = 1;
    std::strcpy(list->chars[0].codes[0], "A");
    std::strcpy(list->chars[0].codes[2], "4");
    list->chars[0].x1 = 12;
    testing::internal::CaptureStdout();
    // Returns 0 although it logs the field, unlike the print calls above, which return 1 when they
    // succeed.
    EXPECT_EQ(QX_PrintFieldDetail(engine.handle(), list.get()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\"Name\"     : AB\r\n"
              "             (   1,    2) (  30,   40)\r\n"
              "             (   0,    0) (  12,    0) A 4 \r\n");
}

TEST(FieldLookup, FindsTheFirstFieldOfAType) {
    auto list = listOf({{1, "a"}, {3, "b"}, {3, "c"}, {-2, "d"}});
    EXPECT_STREQ(QX_GetBField(list.get(), 3)->text, "b");
    // Types are compared as plain numbers, so a negative one is found as well.
    EXPECT_STREQ(QX_GetBField(list.get(), -2)->text, "d");
    EXPECT_EQ(QX_GetBField(list.get(), 5), nullptr);
    EXPECT_EQ(QX_GetBField(nullptr, 1), nullptr);
    // Allocating and freeing fields works without a handle. Freeing returns 1 for a list and 0
    // when there is none.
    BField* own = QX_allocBField(nullptr, 2);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(QX_freeBField(nullptr, own, 0), 1);
    EXPECT_EQ(QX_freeBField(nullptr, nullptr, 0), 0);
}
