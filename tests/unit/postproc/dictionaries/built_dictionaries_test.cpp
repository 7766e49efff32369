// The dictionaries the builder writes into data/ load, and their tries answer for words of
// every language. Accented letters are given as their code-page bytes (1252 for the first
// file, 1250 for the second).
#include <gtest/gtest.h>

#include <filesystem>

#include "gbk.h"
#include "postproc/dictionary_files.h"
#include "postproc/scn_decoding.h"
#include "postproc/word_tries.h"

using namespace qx;

namespace {

// Loads the dictionary files from data/ under the source folder and asks them for words and
// character successions they should hold. Each test first makes sure that the four files exist and
// is skipped otherwise, so a checkout without built data does not fail. The Latin tests load an
// entry by language number and look words up in its tries; the Chinese one finds a character's
// successor list and then searches that list. The path ends in a slash because file names are
// appended to it directly.
const std::string kDataDir = std::string(QX_SOURCE_DIR) + "/data/";

bool haveBuiltDictionaries() {
    for (const char* name : {kEnglishDictionary, kEuropeanDictionary, kCentralDictionary, kChineseDictionary})
        if (!std::filesystem::exists(kDataDir + name)) return false;
    return true;
}

// GTEST_SKIP returns from the enclosing function, so this has to stand in the test body itself;
// inside a helper it would leave only the helper. The do-while makes it a single statement.
#define REQUIRE_BUILT()                                                                             \
    do {                                                                                            \
        if (!haveBuiltDictionaries()) GTEST_SKIP() << "post-processing dictionaries not built in data/"; \
    } while (0)

struct EntryDeleter {
    void operator()(OppEntry* e) const { OPP_FreeEntry(e); }
};

}  // namespace

TEST(BuiltDictionaries, StayWithinTheirSize) {
    REQUIRE_BUILT();
    uintmax_t total = 0;
    for (const char* name : {kEnglishDictionary, kEuropeanDictionary, kCentralDictionary, kChineseDictionary})
        total += std::filesystem::file_size(kDataDir + name);
    EXPECT_LE(total, 6'000'000u);
}

// "House" also shows that case is ignored, and "hou" that a mere prefix of a word is refused. The
// 252 is four times the node's flags, here 63, just as flags of 12 give 48 in the hand-laid trie
// tests.
TEST(BuiltDictionaries, EnglishKnowsCommonWordsBest) {
    REQUIRE_BUILT();
    std::unique_ptr<OppEntry, EntryDeleter> entry(OPP_LoadDictionary(kOppEnglish, kDataDir.c_str(), nullptr));
    ASSERT_TRUE(entry);
    for (const char* word : {"the", "House", "because", "street", "manager"})
        EXPECT_TRUE(OPP_CheckWord(entry.get(), word, kKindGeneral)) << word;
    EXPECT_FALSE(OPP_CheckWord(entry.get(), "qzxvk", kKindGeneral));
    EXPECT_FALSE(OPP_CheckWord(entry.get(), "hou", kKindGeneral));
    // Words of the smallest list carry the highest flags.
    EXPECT_EQ(OPP_IsWordEnd(entry.get(), OPP_WalkWord(entry.get(), kNoNode, "the", kKindGeneral), kKindGeneral), 252);
}

TEST(BuiltDictionaries, EachLanguageHasItsWords) {
    REQUIRE_BUILT();
    struct Case { uint16_t language; const char* word; };
    // A hex escape takes in every hex digit that follows it, so a new word with a letter from a to
    // f right after an escape needs its literal split in two.
    const Case cases[] = {
        {1, "haus"}, {2, "casa"}, {3, "mer"}, {4, "casa"}, {5, "hus"}, {6, "casa"}, {7, "hus"},
        {8, "talo"}, {9, "hus"}, {10, "huis"},
        {1, "f\xFCr"},        // German fuer, u-diaeresis 0xFC
        {11, "d\xF9m"},       // Czech dum, u-ring 0xF9 in 1250
        {12, "h\xE1z"},       // Hungarian haz, a-acute 0xE1
        {13, "dom"},
        {14, "cas\xE3"},      // Romanian casa, a-breve 0xE3 in 1250
    };
    for (const Case& c : cases) {
        std::unique_ptr<OppEntry, EntryDeleter> entry(OPP_LoadDictionary(c.language, kDataDir.c_str(), nullptr));
        ASSERT_TRUE(entry) << c.language;
        EXPECT_TRUE(OPP_CheckWord(entry.get(), c.word, kKindGeneral)) << c.language << " " << c.word;
    }
    // A set holds English beside its own languages, so "the" is asked of both; the second word
    // goes to language 6 in the western set and 13 in the central one.
    for (uint16_t multi : {kOppAllWestern, kOppAllCentral}) {
        std::unique_ptr<OppEntry, EntryDeleter> entry(OPP_LoadDictionary(multi, kDataDir.c_str(), nullptr));
        ASSERT_TRUE(entry) << multi;
        EXPECT_NE(OPP_CheckWordInLanguage(entry.get(), "the", kOppEnglish), 0);
        EXPECT_NE(OPP_CheckWordInLanguage(entry.get(), multi == kOppAllWestern ? "casa" : "dom", multi == kOppAllWestern ? 6 : 13), 0)
            << multi;
    }
}

TEST(BuiltDictionaries, ChineseSuccessionsFollowTheWordList) {
    REQUIRE_BUILT();
    struct ScnDeleter {
        void operator()(OppScnEntry* e) const { OPP_FreeScnEntry(e); }
    };
    std::unique_ptr<OppScnEntry, ScnDeleter> entry(OPP_LoadScnDictionary(kOppSimplifiedChinese, kDataDir.c_str(), nullptr));
    ASSERT_TRUE(entry);
    auto stored = [](const std::string& g) {
        return static_cast<uint16_t>(static_cast<uint8_t>(g[0]) | static_cast<uint8_t>(g[1]) << 8);
    };
    // The result is an offset into the successor area, with -1 for an unknown character. It must
    // be checked before the cast below, which would turn -1 into a huge offset.
    const int32_t zhong = OPP_ScnFindCode(entry.get(), stored(u8"中"_gbk));
    ASSERT_NE(zhong, -1);
    EXPECT_TRUE(OPP_ScnHasSuccessor(entry->successors, static_cast<uint32_t>(zhong), stored(u8"国"_gbk)));
    const int32_t ren = OPP_ScnFindCode(entry.get(), stored(u8"人"_gbk));
    ASSERT_NE(ren, -1);
    EXPECT_TRUE(OPP_ScnHasSuccessor(entry->successors, static_cast<uint32_t>(ren), stored(u8"民"_gbk)));
    EXPECT_GT(OPP_ScnCountKnown(entry.get(), (u8"中国人民 hello"_gbk).c_str()), 2);
}
