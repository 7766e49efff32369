// Creating, dispatching and releasing post-processor entries, over small dictionary files.
#include <gtest/gtest.h>

#include <memory>

#include "block/block_object.h"
#include "dictionary_fixtures.h"
#include "gbk.h"
#include "postproc/dictionary_files.h"
#include "postproc/post_processor.h"

using namespace qx;
using namespace pptest;

namespace {

// Every test starts with its own folder of four dictionary files. The European file carries ten
// sections and the central one four, matching codes 1 to 10 and 11 to 14, whose ends the first
// test creates. The one resources object is reused from entry to entry.
struct EntryFixture : ::testing::Test {
    void SetUp() override {
        const Bytes english = section(oneLetterWord('a'));
        folder.write(kEnglishDictionary, english);
        folder.write(kEuropeanDictionary, multiFile(std::vector<Bytes>(10, english)));
        folder.write(kCentralDictionary, multiFile(std::vector<Bytes>(4, english)));
        folder.write(kChineseDictionary, successionFile({{u8"中"_gbk, {{u8"国"_gbk, 0x3E, 0x81}}}}));
    }
    PostResources resources{nullptr, nullptr};
    TempFolder folder;
};

}  // namespace

TEST_F(EntryFixture, EveryLanguageCodeGetsItsKindOfEntry) {
    for (uint16_t language : {0, 1, 10, 11, 14, 254, 255, 256}) {
        ASSERT_TRUE(OPP_CreateEntry(language, folder.prefix().c_str(), &resources)) << language;
        ASSERT_NE(resources.entry, nullptr);
        EXPECT_EQ(resources.entry->language, language);
        // The cast is valid only because the language code was checked first; this kind of entry
        // carries a further one for English.
        if (language == kOppSimplifiedChinese) EXPECT_NE(static_cast<OppScnEntry*>(resources.entry)->english, nullptr);
        EXPECT_EQ(OPP_ReleaseEntry(&resources.entry), 1);
        EXPECT_EQ(resources.entry, nullptr);
    }
}

TEST_F(EntryFixture, RefusesUnsupportedLanguages) {
    struct Case { uint16_t language; const char* log; };
    const Case cases[] = {
        {15, "Invalid language type:15\r\nfail to create opp entry\r\n"},
        {253, "Invalid language type:253\r\nfail to create opp entry\r\n"},
        {257, "the language can't be supported\r\nfail to create opp entry\r\n"},
    };
    // Lives on the stack and serves only as a non-null value, so that the null found afterwards
    // must come from the failed call.
    OppEntryHead earlier{0};
    for (const Case& c : cases) {
        LogCapture log;
        resources.entry = &earlier;  // a failed creation leaves null behind
        EXPECT_FALSE(OPP_CreateEntry(c.language, folder.prefix().c_str(), &resources));
        EXPECT_EQ(resources.entry, nullptr);
        EXPECT_EQ(log.text(), c.log);
    }
    LogCapture log;
    // Code 0 is a supported language, so the refusal can only come from the null resources.
    EXPECT_FALSE(OPP_CreateEntry(0, folder.prefix().c_str(), nullptr));
    EXPECT_EQ(log.text(), "fail to init for aPostResources == NULL\r\n");
}

TEST_F(EntryFixture, ProcessingNeedsALineAndAKnownEntry) {
    auto block = std::make_unique<BlockObject>();
    // A bare head with a code outside the supported ones: dispatch and release must decide from
    // the code alone, as there is no larger entry behind it.
    OppEntryHead stranger{300};
    EXPECT_FALSE(OPP_ProcessLine(block.get(), &stranger));
    EXPECT_FALSE(OPP_ProcessLine(nullptr, &stranger));

    ASSERT_TRUE(OPP_CreateEntry(kOppSimplifiedChinese, folder.prefix().c_str(), &resources));
    EXPECT_FALSE(OPP_ProcessLine(nullptr, resources.entry));
    EXPECT_TRUE(OPP_ProcessLine(block.get(), resources.entry));  // no boxes: nothing to decode
    OPP_ReleaseEntry(&resources.entry);

    // Release returns 1 whether or not it freed something, so only the pointer tells the outcome.
    OppEntryHead* strangerVariable = &stranger;
    EXPECT_EQ(OPP_ReleaseEntry(&strangerVariable), 1);
    EXPECT_EQ(strangerVariable, &stranger);  // not one of ours: left alone
    OppEntryHead* none = nullptr;
    EXPECT_EQ(OPP_ReleaseEntry(&none), 1);
    EXPECT_EQ(OPP_ReleaseEntry(nullptr), 1);
}

TEST(PostProcessorVersion, CopiesAtMostSizeLessOne) {
    // Filled with x so that a missing terminator would show: size 3 leaves room for two characters
    // and the zero.
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(OPP_GetVersion(buffer, 3), 2);
    EXPECT_STREQ(buffer, "PP");
    EXPECT_EQ(OPP_GetVersion(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "PP00");
}
