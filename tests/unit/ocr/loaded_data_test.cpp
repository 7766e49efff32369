// The loaded-data list: records found again by file name, registration, and removal.
#include <gtest/gtest.h>

#include "ocr/conf_data.h"
#include "ocr/dictionary.h"
#include "ocr/loaded_data.h"
#include "ocr/pattern_data.h"
#include "ocr_fixtures.h"

using namespace qx;
using namespace ocrtest;

namespace {

// Walks the next links from the head, so a null list counts as 0.
int length(const LoadedNode* list) {
    int n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

}  // namespace

TEST(LoadedData, FindsAPatternByTheFirst39CharactersOfItsFileName) {
    ScratchDir dir;
    Engine engine(dir);
    const std::string name45(45, 'p');
    const std::string path = dir.write("one/" + name45, latinPatternFile());
    LoadedNode* list = nullptr;
    PatternRecord* pattern = BIN_GetPattern(path.c_str(), &list, 1, engine.context());
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(std::string(pattern->fileName), std::string(39, 'p'));
    // Same length and same first 39 characters, but another folder and a different tail. The test
    // writes no such file, so getting the same record back shows it came from the list and not
    // from disk.
    const std::string other = "elsewhere/" + std::string(39, 'p') + "qqqqqq";
    EXPECT_EQ(BIN_GetPattern(other.c_str(), &list, 1, engine.context()), pattern);
    // Each successful get counts one reference, while the list still holds a single node for the
    // record.
    EXPECT_EQ(pattern->references, 2);
    EXPECT_EQ(length(list), 1);
    // The kind is part of the lookup: the path that finds the pattern finds nothing when a
    // dictionary is asked for.
    EXPECT_EQ(BIN_FindLoaded(&list, kLoadedDictionary, path.c_str()), nullptr);
    // Removing the node drops both references.
    BIN_RemoveLoaded(&list, list);
    EXPECT_EQ(list, nullptr);
}

TEST(LoadedData, LoadsADictionaryAgainForEveryRegistration) {
    ScratchDir dir;
    Engine engine(dir);
    const std::string path = dir.write("words.dic", wordListDictionary({"AB"}, 4));
    LoadedNode* list = nullptr;
    DictionaryRecord* first = BIN_RegisterDictionary(path.c_str(), &list, 1, engine.context());
    DictionaryRecord* second = BIN_RegisterDictionary(path.c_str(), &list, 1, engine.context());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    ASSERT_EQ(length(list), 2);
    // New nodes go to the tail, so the list keeps the order of registration.
    EXPECT_EQ(list->dictionary, first);
    EXPECT_EQ(list->next->dictionary, second);
    EXPECT_EQ(list->next->previous, list);

    // A record that no node holds: asking for its removal must leave both nodes in place.
    DictionaryRecord stranger;
    BIN_RemoveLoadedData(&list, &stranger);
    EXPECT_EQ(length(list), 2);
    BIN_RemoveLoadedData(&list, first);
    ASSERT_EQ(length(list), 1);
    EXPECT_EQ(list->dictionary, second);
    // With the head gone, the second node becomes the head, and its back link must be cleared.
    EXPECT_EQ(list->previous, nullptr);
    // Without a record argument the call empties the whole list and nulls the head.
    BIN_RemoveLoadedData(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(LoadedData, AFailedRegistrationSaysWhichFileAndLeavesTheListAsItWas) {
    ScratchDir dir;
    Engine engine(dir);
    LoadedNode* list = nullptr;
    const std::string missing = dir.file("missing.dic");
    // The failure message goes to standard output, so capturing has to start before the calls and
    // end before the text is searched.
    testing::internal::CaptureStdout();
    EXPECT_EQ(BIN_RegisterDictionary(missing.c_str(), &list, 1, engine.context()), nullptr);
    EXPECT_EQ(BIN_RegisterThreshold(missing.c_str(), &list, engine.context()), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Fail to load " + missing), std::string::npos);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(BIN_LoadPatternStub(missing.c_str(), &list, 1, engine.context()), 0);
}

TEST(LoadedData, HoldsConfigurationTables) {
    ScratchDir dir;
    Engine engine(dir);
    Writer file;
    file.text("  BIN_CONF").padTo(32);
    // Entry i holds 3i, so the last one, 255, reads back as 765. The 77 after these 1024 bytes
    // starts the second table.
    for (uint32_t i = 0; i < 256; ++i) file.u32(i * 3);
    file.u32(77);
    const std::string path = dir.write("conf.bin", file.bytes);
    LoadedNode* list = nullptr;
    ConfRecord* conf = BIN_RegisterConf(path.c_str(), &list, engine.context());
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(conf->first(255), 765u);
    EXPECT_EQ(conf->secondTable[0], 77);
    EXPECT_EQ(list->kind, kLoadedConf);
    BIN_RemoveLoadedData(&list);
    // 500 bytes end inside the first table, after 117 of its 256 entries, and the load must return
    // null.
    Bytes cut(file.bytes.begin(), file.bytes.begin() + 500);
    EXPECT_EQ(BIN_LoadConf(dir.write("cut.bin", cut).c_str(), engine.context()), nullptr);
}
