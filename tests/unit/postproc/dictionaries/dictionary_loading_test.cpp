// Loading the Latin dictionaries and the succession table: the file layouts, and a clean
// refusal of every damaged file (no entry, the log line, nothing read past the data).
#include <gtest/gtest.h>

#include <functional>

#include "dictionary_fixtures.h"
#include "gbk.h"
#include "postproc/dictionary_files.h"
#include "postproc/word_tries.h"

using namespace qx;
using namespace pptest;

namespace {

// "at", "to" and "ton", laid out by hand: a has its child (t) at 1 and its sibling (t) at 2.
std::vector<uint32_t> smallTrie() {
    // The arguments of node are the letter, whether a sibling follows, whether there is a child,
    // the word flags and one link. The link points at the child, and the sibling then stands right
    // after it; without a child it points at the sibling. Flags of 0 mean that no word ends at the
    // node.
    return {
        node('a', true, true, 0, 1),
        node('t', false, false, 20, 0),  // "at"
        node('t', false, true, 0, 3),
        node('o', false, true, 30, 4),   // "to"
        node('n', false, false, 10, 0),  // "ton"
    };
}

struct EntryDeleter {
    // unique_ptr skips the deleter for a null pointer, so a refused load frees nothing, while a
    // loaded entry is released even when an assertion leaves the test early.
    void operator()(OppEntry* e) const { OPP_FreeEntry(e); }
};
using EntryPtr = std::unique_ptr<OppEntry, EntryDeleter>;

// A refused file comes back as an empty pointer, which is what the EXPECT_FALSE checks on this
// helper test.
EntryPtr load(uint16_t language, const TempFolder& folder) {
    return EntryPtr(OPP_LoadDictionary(language, folder.prefix().c_str(), nullptr));
}

// Section i holds just the one-letter word 'a' + i, so a hit tells which section was read:
// language 1 knows "a", language 3 knows "c" and language 10 knows "j".
Bytes tenSections() {
    std::vector<Bytes> sections;
    for (int i = 0; i < 10; ++i) sections.push_back(section(oneLetterWord(static_cast<char>('a' + i))));
    return multiFile(sections);
}

}  // namespace

TEST(DictionaryLoading, ReadsTheEnglishSection) {
    TempFolder folder;
    folder.write(kEnglishDictionary, section(smallTrie()));
    EntryPtr entry = load(kOppEnglish, folder);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(OPP_CheckWord(entry.get(), "to", kKindGeneral));
    EXPECT_TRUE(OPP_CheckWord(entry.get(), "TON", kKindGeneral));
    EXPECT_FALSE(OPP_CheckWord(entry.get(), "t", kKindGeneral));  // on the path, but no word ends there
    EXPECT_FALSE(OPP_CheckWord(entry.get(), "tons", kKindGeneral));
}

TEST(DictionaryLoading, PicksTheSectionOfALanguage) {
    TempFolder folder;
    folder.write(kEuropeanDictionary, tenSections());
    for (uint16_t language = 1; language <= 10; ++language) {
        EntryPtr entry = load(language, folder);
        ASSERT_TRUE(entry) << language;
        const char own[] = {static_cast<char>('a' + language - 1), 0};
        EXPECT_TRUE(OPP_CheckWord(entry.get(), own, kKindGeneral)) << language;
        // A letter owned by another section must be unknown; language 1 is asked for "b" because
        // "a" is its own.
        EXPECT_FALSE(OPP_CheckWord(entry.get(), language == 1 ? "b" : "a", kKindGeneral)) << language;
    }
}

TEST(DictionaryLoading, MultiLanguageEntrySelectsSections) {
    TempFolder folder;
    folder.write(kEnglishDictionary, section(smallTrie()));
    folder.write(kEuropeanDictionary, tenSections());
    EntryPtr entry = load(kOppAllWestern, folder);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(OPP_CheckWord(entry.get(), "to", kKindGeneral));  // nothing current yet
    // This look-up makes section 3 the current one, and the plain OPP_CheckWord below depends on
    // that. The order of these checks therefore matters: before it no section is chosen, and "to"
    // is unknown although the English section holds it.
    EXPECT_NE(OPP_CheckWordInLanguage(entry.get(), "c", 3), 0);
    EXPECT_EQ(OPP_CheckWordInLanguage(entry.get(), "to", 3), 0);
    EXPECT_TRUE(OPP_CheckWord(entry.get(), "c", kKindGeneral));     // the choice stays
    EXPECT_NE(OPP_CheckWordInLanguage(entry.get(), "to", kOppEnglish), 0);
    EXPECT_EQ(OPP_CheckWordInLanguage(entry.get(), "a", 12), 0);     // no such section here
}

TEST(DictionaryLoading, MultiLanguageEntryNeedsEnglish) {
    TempFolder folder;
    folder.write(kCentralDictionary, multiFile({section(oneLetterWord('a')), section(oneLetterWord('b')),
                                                section(oneLetterWord('c')), section(oneLetterWord('d'))}));
    LogCapture log;
    EXPECT_FALSE(load(kOppAllCentral, folder));
    EXPECT_NE(log.text().find("fail to open opp db file:" + folder.prefix() + "enoppdb.dat"), std::string::npos);
    // Language 13 loads from the same file, which shows that the refusal above came from the
    // missing English dictionary and not from the central file.
    EXPECT_TRUE(load(13, folder));
}

TEST(DictionaryLoading, RefusesUnknownLanguagesAndMissingFiles) {
    TempFolder folder;
    {
        // Each case has its own block, so its capture holds only that load's output. The folder is
        // empty, yet an invalid language logs just the language line: the number is refused before
        // any file is reported missing.
        LogCapture log;
        EXPECT_FALSE(load(15, folder));
        EXPECT_EQ(log.text(), "Invalid language type:15\r\n");
    }
    {
        LogCapture log;
        EXPECT_FALSE(load(253, folder));
        EXPECT_EQ(log.text(), "Invalid language type:253\r\n");
    }
    {
        LogCapture log;
        EXPECT_FALSE(load(kOppEnglish, folder));
        EXPECT_EQ(log.text(), "fail to open opp db file:" + folder.prefix() + "enoppdb.dat\r\n");
    }
    {
        LogCapture log;
        EXPECT_FALSE(OPP_LoadDictionary(kOppEnglish, nullptr, nullptr));
        EXPECT_EQ(log.text(), "file path is null\r\n");
    }
}

TEST(DictionaryLoading, SectionSizeMayReachTheEndButNotPassIt) {
    TempFolder folder;
    Bytes english = section(smallTrie());
    // The section is 20 header bytes and five nodes of 4 bytes, 40 in all, and grows to 48. A size
    // field of 48 is accepted with the unused tail, while 49 claims a byte the file lacks.
    english.resize(english.size() + 8);  // room after the tables
    setU32(english, 0, static_cast<uint32_t>(english.size()));
    folder.write(kEnglishDictionary, english);
    EXPECT_TRUE(load(kOppEnglish, folder));

    setU32(english, 0, static_cast<uint32_t>(english.size() + 1));
    folder.write(kEnglishDictionary, english);
    LogCapture log;
    EXPECT_FALSE(load(kOppEnglish, folder));
    EXPECT_EQ(log.text(), "opp db file is bad!\r\n");
}

TEST(DictionaryLoading, RefusesEveryDamagedLatinFile) {
    using Damage = std::function<void(Bytes&)>;
    struct Case { const char* what; uint16_t language; const char* file; Bytes good; Damage damage; };
    const Bytes english = section(smallTrie());
    const Bytes european = tenSections();
    // In the 40-byte English section the nodes start at byte 20, so 24 table bytes exceed the 20
    // that remain, and 18 is no multiple of 4. Nodes run from 0 to 4: a child link of 5 is past
    // the end, and a link of 4 on a node with both relations puts its sibling at 5. The
    // ten-section file has a 40-byte directory and 24-byte sections, so 40 + 24 * 9 is the size
    // field of the last one, where 25 is one byte too many.
    const Case cases[] = {
        {"truncated inside the tables", kOppEnglish, kEnglishDictionary, english, [](Bytes& b) { b.resize(b.size() - 1); }},
        {"truncated inside the header", kOppEnglish, kEnglishDictionary, english, [](Bytes& b) { b.resize(12); }},
        {"tables larger than the section", kOppEnglish, kEnglishDictionary, english, [](Bytes& b) { setU32(b, 16, 24); }},
        {"table size not whole nodes", kOppEnglish, kEnglishDictionary, english,
         [](Bytes& b) { setU32(b, 16, 18); setU32(b, 0, static_cast<uint32_t>(b.size())); }},
        {"child index past the table", kOppEnglish, kEnglishDictionary, english,
         [](Bytes& b) { setU32(b, 20 + 2 * 4, node('t', false, true, 0, 5)); }},
        {"sibling index past the table", kOppEnglish, kEnglishDictionary, english,
         [](Bytes& b) { setU32(b, 20, node('a', true, true, 0, 4)); }},
        {"directory sizes past the end", 3, kEuropeanDictionary, european, [](Bytes& b) { setU32(b, 4, 0x7FFFFFFF); }},
        {"section start at the end", 10, kEuropeanDictionary, european,
         [](Bytes& b) { setU32(b, 0, static_cast<uint32_t>(b.size())); }},
        {"directory cut short", 3, kEuropeanDictionary, european, [](Bytes& b) { b.resize(10); }},
        {"a section of the set too large", kOppAllWestern, kEuropeanDictionary, european,
         [](Bytes& b) { setU32(b, 40 + 24 * 9, 25); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // The western set needs English as well; where the case is about the English file itself,
        // the next write replaces this one.
        folder.write(kEnglishDictionary, english);
        folder.write(c.file, c.good);
        // The undamaged file has to load first, otherwise a mistake in the fixture would pass for
        // a detected fault.
        ASSERT_TRUE(load(c.language, folder)) << c.what;
        Bytes damaged = c.good;
        c.damage(damaged);
        folder.write(c.file, damaged);
        // Capturing starts after the good load, so the text compared below comes from the damaged
        // one alone.
        LogCapture log;
        EXPECT_FALSE(load(c.language, folder)) << c.what;
        EXPECT_EQ(log.text(), "opp db file is bad!\r\n") << c.what;
    }
}

namespace {

struct ScnDeleter {
    void operator()(OppScnEntry* e) const { OPP_FreeScnEntry(e); }
};
using ScnPtr = std::unique_ptr<OppScnEntry, ScnDeleter>;

Bytes smallSuccessions() {
    return successionFile({
        {u8"中"_gbk, {{u8"国"_gbk, 0x21, 0x81}}},
        {u8"人"_gbk, {{u8"民"_gbk, 0x00, 0x81}, {u8"们"_gbk, 0xF0, 0x81}}},
    });
}

}  // namespace

TEST(SuccessionLoading, ReadsTheCodeIndex) {
    TempFolder folder;
    folder.write(kEnglishDictionary, section(smallTrie()));
    // GBK: 中 D6D0 sorts after 人 C8CB, so 人 comes first.
    folder.write(kChineseDictionary, successionFile({
        {u8"人"_gbk, {{u8"民"_gbk, 0x00, 0x81}}},
        {u8"中"_gbk, {{u8"国"_gbk, 0x21, 0x81}}},
    }));
    ScnPtr entry(OPP_LoadScnDictionary(kOppSimplifiedChinese, folder.prefix().c_str(), nullptr));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->english);
    auto stored = [](const std::string& g) {
        return static_cast<uint16_t>(static_cast<uint8_t>(g[0]) | static_cast<uint8_t>(g[1]) << 8);
    };
    // The index gives byte offsets into the successor area, not positions in the code list: the
    // first list, with its single successor, takes 8 bytes, so the second begins at 8.
    const int32_t first = OPP_ScnFindCode(entry.get(), stored(u8"人"_gbk));
    const int32_t last = OPP_ScnFindCode(entry.get(), stored(u8"中"_gbk));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 8);
    EXPECT_EQ(OPP_ScnFindCode(entry.get(), stored(u8"天"_gbk)), -1);  // CCEC lies between the two
    EXPECT_TRUE(OPP_ScnHasSuccessor(entry->successors, static_cast<uint32_t>(last), stored(u8"国"_gbk)));
    EXPECT_FALSE(OPP_ScnHasSuccessor(entry->successors, static_cast<uint32_t>(first), stored(u8"国"_gbk)));
    EXPECT_FALSE(OPP_ScnHasSuccessor(entry->successors, kNoSuccessorList, stored(u8"国"_gbk)));
}

TEST(SuccessionLoading, RefusesEveryDamagedFileSilently) {
    using Damage = std::function<void(Bytes&)>;
    struct Case { const char* what; Damage damage; };
    // The size field is at byte 0 and the code count at byte 4. From byte 6 come two 2-byte codes
    // and then two 4-byte offsets, so 6 + 4 is the first offset and 6 + 12 the start of the lists,
    // with the first list's count 2 bytes in. The file cut inside a list also gets its size field
    // lowered to match, so that the size check passes and the list itself has to be found short.
    const Case cases[] = {
        {"no codes", [](Bytes& b) { b[4] = 0; b[5] = 0; }},
        {"size field past the bytes read", [](Bytes& b) { setU32(b, 0, static_cast<uint32_t>(b.size() + 1)); }},
        {"code count past the file", [](Bytes& b) { b[4] = 0xFF; b[5] = 0x7F; }},
        {"list offset past the area", [](Bytes& b) { setU32(b, 6 + 4, 4000); }},
        {"list count past the area", [](Bytes& b) { b[6 + 12 + 2] = 200; }},
        {"truncated inside a list", [](Bytes& b) { b.resize(b.size() - 2); setU32(b, 0, static_cast<uint32_t>(b.size())); }},
        {"truncated header", [](Bytes& b) { b.resize(5); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write(kEnglishDictionary, section(smallTrie()));
        Bytes file = smallSuccessions();
        folder.write(kChineseDictionary, file);
        ASSERT_TRUE(ScnPtr(OPP_LoadScnDictionary(kOppSimplifiedChinese, folder.prefix().c_str(), nullptr)));
        c.damage(file);
        folder.write(kChineseDictionary, file);
        LogCapture log;
        EXPECT_FALSE(ScnPtr(OPP_LoadScnDictionary(kOppSimplifiedChinese, folder.prefix().c_str(), nullptr))) << c.what;
        // Unlike a damaged Latin file, a damaged succession table leaves no log line.
        EXPECT_EQ(log.text(), "") << c.what;
    }
}

TEST(SuccessionLoading, NeedsTheEnglishDictionaryAndLanguage256) {
    TempFolder folder;
    folder.write(kChineseDictionary, smallSuccessions());
    EXPECT_FALSE(ScnPtr(OPP_LoadScnDictionary(kOppSimplifiedChinese, folder.prefix().c_str(), nullptr)));
    folder.write(kEnglishDictionary, section(smallTrie()));
    // Both files are in place by now, so only the language number can cause this refusal.
    EXPECT_FALSE(ScnPtr(OPP_LoadScnDictionary(255, folder.prefix().c_str(), nullptr)));
    EXPECT_TRUE(ScnPtr(OPP_LoadScnDictionary(kOppSimplifiedChinese, folder.prefix().c_str(), nullptr)));
}
