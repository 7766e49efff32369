// Repairs of finished line texts: digits and letters inside numbers and words, black
// squares, e-mail labels and web heads, and the case routines of the re-reading passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "block/block_object.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "gbk.h"
#include "textfix/address_repair_mail.h"
#include "textfix/field_text_repair.h"

using namespace qx;

namespace {

std::string repairField(const std::string& input, uint8_t docKind = kDocBusinessCard) {
    OcrOptions options{};
    options.docKind = docKind;
    EngineContext engine{};
    engine.options = &options;
    char text[kBlockTextBytes] = {};
    std::strncpy(text, input.c_str(), kBlockTextBytes - 1);
    BCR_RepairFieldText(&engine, text);
    return text;
}

std::string repairMail(const std::string& input, int language = 1) {
    char text[kBlockTextBytes] = {};
    std::strncpy(text, input.c_str(), kBlockTextBytes - 1);
    const int length = LSP_RepairEmail(nullptr, text, language);
    EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
    return text;
}

}  // namespace

TEST(FieldTextRepair, DigitsAndLettersTakeTheirNeighboursClass) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1O2", "102"},         // a letter O between digits
        {"AB0C", "ABOC"},       // a digit 0 between capitals
        {"abIe", "able"},       // I inside a small word
        {"ABIe", "ABIe"},       // ... but not after a capital
        {"12 l 34", "12134"},   // a lone one-like between number groups, blanks gone
        {"T", "T"},             // too short to look at
    };
    for (const Case& c : cases) EXPECT_EQ(repairField(c.in), c.out) << c.in;
}

TEST(FieldTextRepair, ChineseSignsBeforeDigitsOnlyOnIdentityCards) {
    const std::string dash = "1" + u8"－"_gbk + "23";
    EXPECT_EQ(repairField(dash, kDocIdCard), "1 -23");
    EXPECT_EQ(repairField(dash, kDocBusinessCard), dash);
    EXPECT_EQ(repairField("1" + u8"十"_gbk + "5", kDocIdCard), "1 +5");
}

TEST(FieldTextRepair, BlackSquaresGoAndTwoEmptyTheText) {
    char one[kBlockTextBytes] = {};
    std::strcpy(one, (u8"张"_gbk + u8"■"_gbk + u8"三"_gbk).c_str());
    LSP_DropBlackSquares(one);
    EXPECT_EQ(std::string(one), u8"张三"_gbk);

    char two[kBlockTextBytes] = {};
    std::strcpy(two, (u8"■"_gbk + "ab" + u8"■"_gbk).c_str());
    LSP_DropBlackSquares(two);
    EXPECT_EQ(std::string(two), "");
}

TEST(FieldTextRepair, LabelSplitterNamesUnlabelledValues) {
    char label[kBlockTextBytes], value[kBlockTextBytes];
    EXPECT_EQ(LSP_SplitLabelValue(":100083", label, value), 1);
    EXPECT_EQ(std::string(label), u8" 邮编"_gbk);
    EXPECT_EQ(LSP_SplitLabelValue(":www.abc.cn", label, value), 1);
    EXPECT_EQ(std::string(label), u8" 网址"_gbk);
    EXPECT_EQ(LSP_SplitLabelValue("Tel:123", label, value), 1);
    EXPECT_EQ(std::string(label), "Tel");
    EXPECT_EQ(std::string(value), "123");
}

TEST(MailRepair, LabelsAndWebHeads) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"E-MAIL:tom@abc.com", "E-MAIL:tom@abc.com"},     // a correct label is never touched
        {"E-MAII tom@abc.com", "Email: tom@abc.com"},     // misread label before an address
        {"h p://www.abc", "http://www.abc"},              // an http head one byte short
        {"GmbH", "GmbH"},                                  // the capital H of GmbH stays
        {"a0b", "aob"},                                    // zero inside a small word
    };
    for (const Case& c : cases) EXPECT_EQ(repairMail(c.in), c.out) << c.in;
    EXPECT_EQ(repairMail("E-MAII:tom@abc.com").substr(0, 7), "E-MAII:");
}

TEST(MailRepair, NumberGroupsCloseUpFromTheSecondRepairOn) {
    // The first repair only rewrites the one-like and starts the walk again; the repairs
    // that follow close the blanks around the digit they fix.
    EXPECT_EQ(repairMail("12 l 34"), "12134");
}

TEST(MailRepair, GrowingRepairStaysInsideTheTextBuffer) {
    // An http head that would need one more byte in a full text is left as it is.
    std::string full = "h p://w" + std::string(kBlockTextBytes - 1 - 7, 'a');
    ASSERT_EQ(full.size(), static_cast<size_t>(kBlockTextBytes - 1));
    char text[kBlockTextBytes + 8];
    std::memset(text, 0x7f, sizeof text);
    std::memcpy(text, full.c_str(), full.size() + 1);
    const int length = LSP_RepairEmail(nullptr, text, 1);
    EXPECT_LE(length, kBlockTextBytes - 1);
    EXPECT_EQ(text[kBlockTextBytes], 0x7f) << "nothing written past the buffer";
}

TEST(CaseRoutines, FoldByHeightAndUnifyByMajority) {
    EXPECT_EQ(BLK_FoldCaseByPos('o', 30, 20), 'O');
    EXPECT_EQ(BLK_FoldCaseByPos('S', 15, 20), 's');
    EXPECT_EQ(BLK_FoldCaseByPos('a', 30, 20), 'a') << "a and A differ in shape";

    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"l23", "123"}, {"HELlO", "HELIO"}, {"wOrld", "world"}, {"Ab", "Ab"}};
    for (const Case& c : cases) {
        char word[16];
        std::strcpy(word, c.in);
        EXPECT_EQ(TXT_UnifyWordClass(word, 1), static_cast<int>(std::strlen(c.in)));
        EXPECT_STREQ(word, c.out) << c.in;
    }
}
