// Line tables and character records: growth keeps lines, joins separate them, and the
// record arrays get one separator between the characters of two lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/line_table.h"
#include "base/memory.h"

using namespace qx;

namespace {

char* ownedText(const char* text) {
    auto* copy = static_cast<char*>(MEM_Alloc(static_cast<long>(std::strlen(text) + 1)));
    std::strcpy(copy, text);
    return copy;
}

// A table with one line per text, each line holding as many records as its text has bytes.
LineTable* tableOf(std::initializer_list<const char*> texts, int capacity) {
    LineTable* table = nullptr;
    EXPECT_EQ(LINE_AllocTable(&table, capacity), 1);
    for (const char* text : texts) {
        QX_LineEntry& line = table->entries[table->used++];
        line.text = ownedText(text);
        line.count = static_cast<int32_t>(std::strlen(text));
        CHR_AllocRecords(&line.records, line.count);
        line.buffer = static_cast<uint8_t*>(MEM_Alloc(150));
    }
    return table;
}

QX_CharRecord recordAt(int x) {
    QX_CharRecord record{};
    record.slots = kCharRecordSlots;
    record.codes[0][0] = 'a';
    record.x0 = static_cast<int16_t>(x);
    record.x1 = static_cast<int16_t>(x + 9);
    return record;
}

}  // namespace

TEST(CharRecords, AppendingPutsOneSeparatorBetweenOldAndNew) {
    QX_CharRecord* records = nullptr;
    int32_t count = 0;
    const QX_CharRecord four[] = {recordAt(0), recordAt(10), recordAt(20), recordAt(30)};
    const QX_CharRecord three[] = {recordAt(40), recordAt(50), recordAt(60)};

    EXPECT_EQ(CHR_AppendRecords(nullptr, &records, &count, four, 4), 4);  // empty: no separator
    EXPECT_EQ(records[0].x0, 0);
    EXPECT_EQ(CHR_AppendRecords(nullptr, &records, &count, three, 3), 8);
    EXPECT_EQ(count, 8);
    EXPECT_STREQ(records[4].codes[0], "\r\n");
    EXPECT_EQ(records[4].slots, 0);
    EXPECT_EQ(records[4].x1, 0);
    EXPECT_EQ(records[3].x0, 30);
    EXPECT_EQ(records[5].x0, 40);
    EXPECT_EQ(records[7].x0, 60);
    // An empty line adds only its separator.
    EXPECT_EQ(CHR_AppendRecords(nullptr, &records, &count, nullptr, 0), 9);
    EXPECT_STREQ(records[8].codes[0], "\r\n");
    CHR_FreeRecords(&records);
    EXPECT_EQ(records, nullptr);
}

TEST(CharRecords, FreshRecordsOfferTenSlots) {
    QX_CharRecord* records = nullptr;
    ASSERT_EQ(CHR_AllocRecords(&records, 3), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i].slots, 10);
    EXPECT_EQ(CHR_AllocRecords(nullptr, 3), 0);
    CHR_FreeRecords(&records);
}

TEST(LineTable, ReservingNoMoreThanTheCapacityKeepsTheTable) {
    LineTable* table = tableOf({"a"}, 4);
    LineTable* before = table;
    EXPECT_EQ(LINE_ReserveTable(&table, 4), 1);
    EXPECT_EQ(LINE_ReserveTable(&table, 2), 1);
    EXPECT_EQ(table, before);
    LINE_FreeTable(&table);
}

TEST(LineTable, GrowingKeepsTheUsedLinesAndTheirTexts) {
    LineTable* table = tableOf({"first", "second"}, 2);
    ASSERT_EQ(LINE_ReserveTable(&table, 5), 1);
    EXPECT_EQ(table->capacity, 5);
    EXPECT_EQ(table->used, 2);
    EXPECT_STREQ(table->entries[0].text, "first");
    EXPECT_STREQ(table->entries[1].text, "second");
    EXPECT_EQ(table->entries[1].count, 6);
    // The moved lines belong to the new table only: freeing it releases each once.
    EXPECT_EQ(LINE_FreeTable(&table), 1);
    EXPECT_EQ(table, nullptr);
}

TEST(LineTable, FreeingNothingSucceeds) {
    LineTable* table = nullptr;
    EXPECT_EQ(LINE_FreeTable(&table), 1);
    EXPECT_EQ(LINE_FreeTable(nullptr), 1);
}

TEST(LineTable, JoinedTextsAreSeparatedAndTextsThatDoNotFitAreLeftOut) {
    LineTable* table = tableOf({"abc", "defghij", "kl"}, 3);
    char buffer[64] = "";
    // Room 64: everything. Counted: 3+2 + 7+2 + 2+2.
    EXPECT_EQ(LINE_JoinTexts(table, buffer, sizeof buffer), 18);
    EXPECT_STREQ(buffer, "abc\r\ndefghij\r\nkl");
    // Room 12: "abc" counts 5; "defghij" would reach 14 and is left out; "kl" fits at 9.
    EXPECT_EQ(LINE_JoinTexts(table, buffer, 12), 9);
    EXPECT_STREQ(buffer, "abc\r\nkl");
    // Room 5: the first text is left out, and the separator still precedes the next one.
    EXPECT_EQ(LINE_JoinTexts(table, buffer, 5), 4);
    EXPECT_STREQ(buffer, "\r\nkl");
    LINE_FreeTable(&table);
}

TEST(LineTable, OffsetMovesEveryBoxOfTheUsedLines) {
    LineTable* table = tableOf({"ab", "c"}, 3);
    table->entries[0].records[1].x0 = 5;
    table->entries[0].records[1].x1 = 9;
    table->entries[1].records[0].y1 = 20;
    EXPECT_EQ(CHR_OffsetBoxes(table, 100, -3), 1);
    EXPECT_EQ(table->entries[0].records[1].x0, 105);
    EXPECT_EQ(table->entries[0].records[1].x1, 109);
    EXPECT_EQ(table->entries[0].records[1].y0, -3);
    EXPECT_EQ(table->entries[1].records[0].y1, 17);
    LINE_FreeTable(&table);
}
