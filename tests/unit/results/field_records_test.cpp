// Field records: block lists, text buffers, links, and the identity-card list built
// from an identification result set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/line_table.h"
#include "fid/fid_context.h"
#include "fid/fid_results.h"
#include "field_lists.h"
#include "base/memory.h"
#include "gbk.h"

using namespace qx;
using fieldtest::List;

namespace {

// Follows only the next links, so a wrong prev link does not show in the result. Tests that change
// the links call expectConsistentLinks as well.
std::vector<int> typesOf(const BField* list) {
    std::vector<int> types;
    for (; list; list = list->next) types.push_back(list->type);
    return types;
}

// A record without text gives an empty string, because building a std::string from a null pointer
// is undefined.
std::vector<std::string> textsOf(const BField* list) {
    std::vector<std::string> texts;
    for (; list; list = list->next) texts.push_back(list->text ? list->text : "");
    return texts;
}

// Every link of the list agrees in both directions.
void expectConsistentLinks(const BField* head) {
    // A failed ASSERT in a helper leaves only the helper. The calling test runs on, but the loop
    // below never starts from a null head.
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->prev, nullptr);
    for (const BField* record = head; record->next; record = record->next) EXPECT_EQ(record->next->prev, record);
}

}  // namespace

// inBlock is 0 on the first record and 1 on those behind it, which share the allocation made for
// the first. A count of zero or less gives no list at all.
TEST(FieldList, BlockAllocationLinksTheRecordsAndMarksAllButTheFirst) {
    EXPECT_EQ(FLD_AllocList(0), nullptr);
    EXPECT_EQ(FLD_AllocList(-2), nullptr);

    List one(FLD_AllocList(1));
    EXPECT_EQ(one->inBlock, 0);
    EXPECT_EQ(one->next, nullptr);
    EXPECT_EQ(one->prev, nullptr);

    List three(FLD_AllocList(3));
    expectConsistentLinks(three.get());
    EXPECT_EQ(typesOf(three.get()).size(), 3u);
    EXPECT_EQ(three->inBlock, 0);
    EXPECT_EQ(three->next->inBlock, 1);
    EXPECT_EQ(three->next->next->inBlock, 1);
}

TEST(FieldText, BuffersGrowInStepsOf32FromAtLeast64) {
    List record(FLD_AllocList(1));
    // 63 characters and the terminator fill the minimum of 64 bytes exactly.
    EXPECT_EQ(FLD_SetText(std::string(63, 'a').c_str(), record.get()), 1);
    EXPECT_EQ(record->textCapacity, 64);
    // 64 characters need 65 bytes, one more than the buffer has, so the capacity goes up one step
    // of 32 to 96.
    EXPECT_EQ(FLD_SetText(std::string(64, 'b').c_str(), record.get()), 1);
    EXPECT_EQ(record->textCapacity, 96);
    EXPECT_EQ(std::string(record->text), std::string(64, 'b'));
    // A growth replaced both buffers, so the first text is the one that caused it.
    EXPECT_EQ(std::string(record->firstText), std::string(64, 'b'));

    // A shorter text goes into the buffer already there: the pointer and the capacity of 96 stay,
    // and firstText keeps the earlier text.
    const char* buffer = record->text;
    EXPECT_EQ(FLD_SetText("short", record.get()), 1);
    EXPECT_EQ(record->text, buffer);
    EXPECT_EQ(record->textCapacity, 96);
    EXPECT_STREQ(record->text, "short");
    EXPECT_EQ(std::string(record->firstText), std::string(64, 'b'));

    EXPECT_EQ(FLD_SetText(nullptr, record.get()), 0);
    EXPECT_EQ(FLD_SetText("x", nullptr), 0);
}

TEST(FieldText, ATextTooLongForTheCapacityFieldIsRefused) {
    List record(FLD_AllocList(1));
    FLD_SetText("kept", record.get());
    // The refused call must leave the record as it was: the capacity stays positive and the old
    // text can still be read.
    EXPECT_EQ(FLD_SetText(std::string(40000, 'z').c_str(), record.get()), 0);
    EXPECT_GT(record->textCapacity, 0);
    EXPECT_STREQ(record->text, "kept");
}

TEST(FieldText, ARecordsOwnTextCanBeSetAgain) {
    List record(FLD_AllocList(1));
    FLD_SetText("same", record.get());
    // Source and destination are the same buffer here, so the call must not destroy the text
    // before it has copied it.
    EXPECT_EQ(FLD_SetText(record->text, record.get()), 1);
    EXPECT_STREQ(record->text, "same");
}

TEST(FieldList, FreeingOneRecordOfABlockUnlinksIt) {
    List list(FLD_AllocList(3));
    BField* middle = list->next;
    FLD_SetText("gone", middle);
    // With 1 as the second argument only this record is released and its neighbours are joined; 0
    // releases the whole list. The record lies inside the block of the list's first record, so its
    // fields can still be read below, where text and capacity must have been reset.
    FLD_FreeList(middle, 1);
    EXPECT_EQ(typesOf(list.get()).size(), 2u);
    expectConsistentLinks(list.get());
    EXPECT_EQ(middle->text, nullptr);
    EXPECT_EQ(middle->textCapacity, 0);
}

TEST(FieldList, FreeingAWholeListReleasesEverythingItsRecordsOwn) {
    // Under the sanitizers a leak or a second release of the block fails this test.
    BField* list = FLD_AllocList(2);
    FLD_SetText("a", list);
    // The records are given one of each thing they can own: text, character records, line detail,
    // a source line and a nested list with a text of its own. Anything added to BField that owns
    // memory belongs here too.
    list->chars = MEM_New<QX_CharRecord>(3);
    list->charCount = 3;
    list->lineDetail = static_cast<uint8_t*>(MEM_Alloc(150));
    const QX_LineEntry line{};
    FLD_SetSourceLine(list->next, &line);
    list->next->subList = FLD_AllocList(2);
    FLD_SetText("nested", list->next->subList);
    BField* single = FLD_AllocList(1);
    // The single record was allocated on its own and now stands between the two records of the
    // block, so freeing has to tell the two kinds apart while it walks the list.
    FLD_InsertRecord(list, single, 1);
    FLD_FreeList(list->next->next, 0);  // any record of the list frees all of it
}

TEST(FieldList, InsertionKeepsBothLinkDirections) {
    List list(FLD_AllocList(2));
    list->type = 1;
    list->next->type = 3;
    // The last argument chooses the side: 1 inserts behind the given record and 0 in front of it.
    // Types 1, 3 become 1, 2, 3, and then 9 goes in front of the 3 to give 1, 2, 9, 3.
    BField* after = FLD_InsertRecord(list.get(), FLD_AllocList(1), 1);
    after->type = 2;
    BField* before = FLD_InsertRecord(list->next->next, FLD_AllocList(1), 0);
    before->type = 9;
    EXPECT_EQ(typesOf(list.get()), (std::vector<int>{1, 2, 9, 3}));
    expectConsistentLinks(list.get());
    // With either argument null nothing is linked. The record passed as after is still part of the
    // list and is freed with it.
    EXPECT_EQ(FLD_InsertRecord(nullptr, after, 1), nullptr);
    EXPECT_EQ(FLD_InsertRecord(list.get(), nullptr, 1), nullptr);
}

TEST(FieldList, AppendingMakesTheHeadOfAnEmptyList) {
    BField* head = nullptr;
    // The address of the head is passed so that the call can set it when the list is empty. Later
    // appends leave the head alone and link at the end.
    BField* first = FLD_AppendRecord(&head, FLD_AllocList(1));
    EXPECT_EQ(head, first);
    BField* second = FLD_AppendRecord(&head, FLD_AllocList(1));
    EXPECT_EQ(head->next, second);
    EXPECT_EQ(second->prev, head);
    FLD_FreeList(head, 0);
}

TEST(FieldList, SplittingAlineMakesARecordPerWordInOrder) {
    List record(FLD_AllocList(1));
    record->type = 35;
    record->rect[0] = 7;
    // Leading, trailing and repeated spaces make no empty words. The first word stays in the given
    // record, each further word gets a new record behind it, and the first of the new ones is
    // returned.
    BField* firstNew = FLD_SplitWords(u8"  张三  李四 王五 "_gbk.c_str(), record.get(), 4, 1);
    EXPECT_EQ(textsOf(record.get()), (std::vector<std::string>{u8"张三"_gbk, u8"李四"_gbk, u8"王五"_gbk}));
    EXPECT_EQ(firstNew, record->next);
    for (const BField* word = record->next; word; word = word->next) {
        EXPECT_EQ(word->type, 35);
        EXPECT_EQ(word->rect[0], 7);
        EXPECT_EQ(word->lineIndex, 4);
        // Each new record is an allocation of its own, so it must not carry the mark of a block
        // member, or freeing would treat it as part of a block.
        EXPECT_EQ(word->inBlock, 0);
    }
    expectConsistentLinks(record.get());
}

TEST(FieldList, CopyTakesTypeTextBoxesAndScores) {
    List source = fieldtest::listOf({{3, "110101199003071234", {1, 2, 3, 4}}});
    source->matchPercent = 88;
    source->workRect[2] = 50;
    List copy(FLD_CopyRecord(source.get()));
    EXPECT_EQ(copy->type, 3);
    EXPECT_STREQ(copy->text, "110101199003071234");
    // The copy's buffer is sized to the text, 18 characters and the terminator, and not rounded up
    // to the minimum of 64 that FLD_SetText uses.
    EXPECT_EQ(copy->textCapacity, 19);
    EXPECT_EQ(copy->rect[3], 4);
    EXPECT_EQ(copy->workRect[2], 50);
    EXPECT_EQ(copy->matchPercent, 88u);
    EXPECT_NE(copy->text, source->text);
    // The copy has no first-text buffer; setting its text must still work.
    EXPECT_EQ(FLD_SetText("1", copy.get()), 1);
}

// ---- the list built from the result set -------------------------------------------

namespace {

// Holds a result set together with the options and context that FLD_BuildFromResults reads. Fill
// it with add, change the key slots if needed, then call build once. A build may release the set,
// after which the results pointer here is stale, so nothing may be added afterwards.
struct ResultSet {
    FidResults* results = FID_CreateResultSet();
    fieldtest::Options keys;
    FidContext context{};
    char scratch[kFieldScratchSize] = {};

    ResultSet() {
        context.results = results;
        context.kind = 17;
        context.options = keys.options;
    }
    // Frees through the context and not through results: a build that releases the set clears
    // context.results, and going by the other pointer would free the set twice.
    ~ResultSet() { FID_FreeResultSet(context.results); }

    // Adds a text to the candidate, opening the candidate when it is the next one.
    void add(int group, int candidate, const std::string& text, std::vector<int16_t> box = {0, 0, 0, 0}) {
        FidGroup& g = results->groups[group];
        // used only grows, so several texts can go to one candidate. Three calls of add(6, 0, ...)
        // leave used at 1 and entryCount at 3.
        g.used = static_cast<int16_t>(std::max<int>(g.used, candidate + 1));
        FidCandidate& c = g.candidates[candidate];
        FidResultEntry& entry = c.entryArray[c.entryCount++];
        entry.text = static_cast<char*>(MEM_Alloc(static_cast<long>(text.size() + 1)));
        std::memcpy(entry.text, text.c_str(), text.size() + 1);
        // Both boxes get the same values, so a test can expect the same union in rect and
        // workRect.
        for (int i = 0; i < 4; ++i) entry.box[i] = entry.workBox[i] = box[static_cast<size_t>(i)];
        entry.scoreA = 90;
    }

    List build() { return List(FLD_BuildFromResults(&context, scratch)); }
};

}  // namespace

TEST(FieldsFromResults, ACandidatesTextsJoinWithCrLfOverTheUnionOfTheirBoxes) {
    ResultSet set;
    set.add(6, 0, u8"广东省深圳市"_gbk, {10, 20, 200, 40});
    set.add(6, 0, " \t\r\n");
    // The blank text before this one has the box 0, 0, 0, 0 and must be dropped before the boxes
    // are joined, or left and top would become 0. The other two give the smaller left and top, 10
    // and 20, and the larger right and bottom, 200 and 60.
    set.add(6, 0, u8"福田区"_gbk, {10, 45, 120, 60});
    List list = set.build();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    EXPECT_EQ(list->type, 6);
    EXPECT_EQ(std::string(list->text), u8"广东省深圳市\r\n福田区"_gbk);
    EXPECT_EQ(std::vector<int16_t>(list->rect, list->rect + 4), (std::vector<int16_t>{10, 20, 200, 60}));
    EXPECT_EQ(std::vector<int16_t>(list->workRect, list->workRect + 4), (std::vector<int16_t>{10, 20, 200, 60}));
    EXPECT_EQ(list->cardKind, 17u);
    EXPECT_EQ(list->matchPercent, 90u);
}

TEST(FieldsFromResults, EveryOtherTextIsARecordOfItsOwnAndSelectedFieldsComeFirst) {
    ResultSet set;
    set.add(1, 0, u8"张三"_gbk);
    set.add(3, 0, "110101199003071234");
    set.add(14, 0, u8"公民身份号码"_gbk);
    // Two texts of one candidate in group 14 stay two records, whereas those of group 6 in the
    // test above are joined into one.
    set.add(14, 0, u8"签发机关"_gbk);
    set.add(2, 0, "ZHANG");
    set.keys.slots()[2].enabled = 0;  // "NameCh" not selected
    set.keys.slots()[1].enabled = 0;  // nor "Name": the head stays first all the same
    List list = set.build();
    ASSERT_NE(list, nullptr);
    // Built in group order 1, 2, 3, 14, 14; unselected types became 14; the selected
    // card number moved right behind the head.
    EXPECT_EQ(typesOf(list.get()), (std::vector<int>{14, 3, 14, 14, 14}));
    // The texts show the move that the types alone cannot: "ZHANG" was built second and is now
    // third, behind the card number.
    EXPECT_EQ(textsOf(list.get()),
              (std::vector<std::string>{u8"张三"_gbk, "110101199003071234", "ZHANG", u8"公民身份号码"_gbk,
                                        u8"签发机关"_gbk}));
    EXPECT_EQ(list->next->next->next->cardKind, 0u);  // other text keeps no card kind
    expectConsistentLinks(list.get());
}

TEST(FieldsFromResults, SelectedFieldsPassOverUnselectedOnesBehindASelectedHead) {
    ResultSet set;
    set.add(1, 0, u8"张三"_gbk);
    set.add(2, 0, "ZHANG");
    set.add(3, 0, "110101199003071234");
    set.keys.slots()[2].enabled = 0;
    List list = set.build();
    ASSERT_NE(list, nullptr);
    // The head keeps its type because it is selected. The name in slot 2 turns into 14, and the
    // card number is moved in front of it.
    EXPECT_EQ(typesOf(list.get()), (std::vector<int>{1, 3, 14}));
    expectConsistentLinks(list.get());
}

TEST(FieldsFromResults, OnlyBlankTextsGiveNoListAndReleaseTheResultSet) {
    ResultSet set;
    set.add(1, 0, "   ");
    set.add(14, 0, "\r\n");
    EXPECT_EQ(set.build(), nullptr);
    // With nothing to return the build still consumes the set, and the null pointer tells the
    // destructor that nothing is left to free.
    EXPECT_EQ(set.context.results, nullptr);
    EXPECT_EQ(FLD_BuildFromResults(nullptr, set.scratch), nullptr);
}

TEST(FieldsFromResults, JoinedTextsStopAtTheScratchBuffer) {
    ResultSet set;
    const std::string long1(1500, 'a'), long2(1500, 'b');
    set.add(6, 0, long1);
    set.add(6, 0, long2);
    set.add(6, 0, "tail");
    List list = set.build();
    // A text that no longer fits is left out whole and the join goes on with the next one: 1500
    // characters, a line break of 2 and "tail" make 1506.
    EXPECT_EQ(std::string(list->text), long1 + "\r\ntail");
}
