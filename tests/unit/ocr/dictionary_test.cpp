// Loading dictionaries: word lists scanned into a sorted table with its first-byte
// index, tables that come with the file, the language filter, the pinyin entries, and
// the refusal of files whose counts lie.
#include <gtest/gtest.h>

#include <string>

#include "config/data_package.h"
#include "ocr/dictionary.h"
#include "ocr/loaded_data.h"
#include "ocr_fixtures.h"
#include "gbk.h"

using namespace qx;
using namespace ocrtest;

namespace {

// Writes the file under one fixed name, so a second load in the same directory replaces the first
// file on disk. The caller owns the returned record and hands it to BIN_ReleaseDic. A null return
// is the refusal that the last tests look for.
DictionaryRecord* load(const ScratchDir& dir, Engine& engine, const Bytes& file, int language = 2) {
    const std::string path = dir.write("words.dic", file);
    return BIN_LoadDic(path.c_str(), language, engine.context());
}

// Starts at slot 1 because slot 0 repeats the first word. With three words entryCount is 4, and
// slots 1 to 3 are read.
std::vector<std::string> entries(const DictionaryRecord& d) {
    std::vector<std::string> words;
    for (uint32_t slot = 1; slot < d.entryCount; ++slot) words.emplace_back(d.entry(slot));
    return words;
}

// A version-1 file of the words: header, word area, index, entry table.
Bytes versionOneDictionary(const std::vector<std::string>& words) {
    // Needs at least one word, and no empty ones: offsets[0] is read below, and the first byte of
    // each word picks its index position. Offsets count from the start of the word area, so "AB"
    // and "AC" get 0 and 3, and their 6 bytes are padded to 8.
    Writer area;
    std::vector<uint32_t> offsets;
    for (const std::string& w : words) {
        offsets.push_back(static_cast<uint32_t>(area.size()));
        area.text(w).u8(0);
    }
    area.pad4();
    // One more than the words, for the extra slot 0 in the entry table.
    const uint32_t count = static_cast<uint32_t>(words.size()) + 1;
    const uint32_t indexAt = 56 + static_cast<uint32_t>(area.size());
    Writer w;
    w.text("BIN_DIC").padTo(24).u32be(0).u8('1').u8(0).u8('0').u8(0);
    // The entry table follows the 1024 index bytes (256 numbers of 4), and its place is stored
    // less 32. With "AB" and "AC", indexAt is 56 + 8 = 64 and the stored number is 64 + 1024 - 32
    // = 1056.
    w.u32(24).u32(0).u32(indexAt + 1024 - 32).u32(0).u32(count).u32(0);
    w.raw(area.bytes);
    std::array<uint32_t, 256> index{};
    // Runs from the last word to the first, so the earliest word with a given first byte has the
    // final say: "AB" and "AC" leave 1 at 'A' - 1, not 2. First bytes without a word keep 0.
    for (uint32_t i = words.size(); i >= 1; --i) index[static_cast<uint8_t>(words[i - 1][0]) - 1] = i;
    for (uint32_t v : index) w.u32(v);
    w.u32(offsets[0]);
    for (uint32_t o : offsets) w.u32(o);
    return w.bytes;
}

}  // namespace

TEST(WordList, BuildsASortedTableAndItsFirstByteIndex) {
    ScratchDir dir;
    Engine engine(dir);
    DictionaryRecord* d = load(dir, engine, wordListDictionary({"ABC", "ABD", "BE"}, 10));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->entryCount, 4u);
    EXPECT_EQ(entries(*d), (std::vector<std::string>{"ABC", "ABD", "BE"}));
    EXPECT_STREQ(d->entry(0), "ABC");
    EXPECT_EQ(d->index['A' - 1], 1u);
    EXPECT_EQ(d->index['B' - 1], 3u);
    // First bytes that begin no word still get a usable slot. Positions after 'B' - 1 repeat 3,
    // the start of the last group, and those before 'A' - 1 hold 1.
    EXPECT_EQ(d->index[255], 3u);
    for (int p = 'B'; p <= 254; ++p) EXPECT_EQ(d->index[p], 3u) << p;
    for (int p = 1; p < 'A' - 1; ++p) EXPECT_EQ(d->index[p], 1u) << p;
    BIN_ReleaseDic(&d);
    EXPECT_EQ(d, nullptr);
}

TEST(WordList, LeavesOutOneByteWordsAndAcceptsLineFeeds) {
    ScratchDir dir;
    Engine engine(dir);
    Bytes file = wordListDictionary({"A", "BC"}, 10);
    // Appended after the header was built, so these words are found by scanning on to the end of
    // the file. The limit of 10 entries leaves room for them.
    for (char c : std::string("DE\nFG\n")) file.push_back(static_cast<uint8_t>(c));
    DictionaryRecord* d = load(dir, engine, file);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(entries(*d), (std::vector<std::string>{"BC", "DE", "FG"}));
    BIN_ReleaseDic(&d);
}

TEST(WordList, LatinLanguageDropsDoubleByteWordsUnlessTheFileIsExempt) {
    ScratchDir dir;
    Engine engine(dir);
    const std::string chinese = u8"广东"_gbk;
    const std::vector<std::string> words = {"AB", "AC", chinese, "ZZ"};
    DictionaryRecord* latin = load(dir, engine, wordListDictionary(words, 10), 1);
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(entries(*latin), (std::vector<std::string>{"AB", "AC", "ZZ"}));
    // Slots are numbered after the filter has run: without the Chinese word "ZZ" moves from slot 4
    // to slot 3, and the index must follow.
    EXPECT_EQ(latin->index['Z' - 1], 3u);
    DictionaryRecord* exempt = load(dir, engine, wordListDictionary(words, 10, '2', 0x7FFFFFFF), 1);
    ASSERT_NE(exempt, nullptr);
    // Expects file order. The Chinese word stays ahead of "ZZ" although its GBK lead byte is
    // greater than 'Z'.
    EXPECT_EQ(entries(*exempt), words);
    BIN_ReleaseDic(&latin);
    BIN_ReleaseDic(&exempt);
}

TEST(WordList, PinyinEntriesBecomeCodeToneAndSpelling) {
    ScratchDir dir;
    Engine engine(dir);
    const std::string liu = u8"刘"_gbk;
    DictionaryRecord* d = load(dir, engine, wordListDictionary({liu + " liu$2"}, 10));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->version, 3);
    // The two code bytes come first, then the tone digit, then the spelling. The space and the '$'
    // of the source line are gone.
    EXPECT_EQ(std::string(d->entry(1)), liu + "2liu");
    BIN_ReleaseDic(&d);
}

TEST(VersionOneFile, UsesItsOwnTablesAndIsNeverFiltered) {
    ScratchDir dir;
    Engine engine(dir);
    const std::string chinese = u8"东"_gbk;
    // Language 1 would drop the Chinese word from a scanned list, as the filter test above shows.
    // Here it must survive, because the slots in the file's own index and entry table count it.
    DictionaryRecord* d = load(dir, engine, versionOneDictionary({"AB", "AC", chinese}), 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tablesInFile, 1);
    EXPECT_EQ(entries(*d), (std::vector<std::string>{"AB", "AC", chinese}));
    EXPECT_EQ(d->index['A' - 1], 1u);
    BIN_ReleaseDic(&d);
}

TEST(ScrambledWordList, ReadsTheSameFromAPackageOnEveryLoad) {
    ScratchDir dir;
    Engine engine(dir);
    Bytes file = wordListDictionary({"HELLO", "WORLD"}, 10, '2', 0, '1');
    // Scrambling starts behind the 56 header bytes, which stay readable.
    DIC_Scramble(file.data() + 56, file.data() + file.size());
    dir.write("data.pkg", packageFile({{"words.dic", file}}));
    ASSERT_EQ(PKG_OpenDataSlot("data.pkg", 0, engine.context(), 1), 1);
    DictionaryRecord* first = BIN_LoadDic("words.dic", 2, engine.context());
    // The second load is the point of the test: a loader that unscrambled the package's bytes in
    // place would find them already changed here and return other words.
    DictionaryRecord* second = BIN_LoadDic("words.dic", 2, engine.context());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(entries(*first), (std::vector<std::string>{"HELLO", "WORLD"}));
    EXPECT_EQ(entries(*second), entries(*first));
    BIN_ReleaseDic(&first);
    BIN_ReleaseDic(&second);
}

TEST(DictionaryFile, RefusesCountsThatLie) {
    Bytes badOffset = versionOneDictionary({"AB", "AC"});
    // This is the top byte of the last little-endian offset, so 3 becomes 0x7F000003.
    badOffset[badOffset.size() - 1] = 0x7F;  // the last entry far past the word area
    Bytes badIndex = versionOneDictionary({"AB", "AC"});
    // The two words fill 8 bytes behind the header, so the index starts at byte 64 and the number
    // for 'A' lies at 64 + 4 * 64 = 320. It now names slot 9 in a table of 3.
    badIndex[56 + 8 + 4 * ('A' - 1)] = 9;
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"more words than entries", wordListDictionary({"AB", "CD", "EF"}, 2)},
        {"no entries allowed", wordListDictionary({"AB"}, 0)},
        {"an entry past the word area", badOffset},
        {"an index past the table", badIndex},
        {"cut inside the header", Bytes(badIndex.begin(), badIndex.begin() + 40)},
    };
    ScratchDir dir;
    Engine engine(dir);
    for (const auto& c : cases) {
        DictionaryRecord* d = load(dir, engine, c.file);
        EXPECT_EQ(d, nullptr) << c.what;
        BIN_ReleaseDic(&d);
    }
}

TEST(DictionaryFile, AWrongMagicIsReported) {
    ScratchDir dir;
    Engine engine(dir);
    Bytes file = wordListDictionary({"AB"}, 4);
    file[0] = 'X';
    // Capture has to begin before the load, since the message is printed during it.
    // GetCapturedStdout then ends the capture.
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(dir, engine, file), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Wrong DCT format : " + dir.file("words.dic")),
              std::string::npos);
}
