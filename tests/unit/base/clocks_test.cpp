// Named clocks: one clock per call-site variable, and the printed table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/clocks.h"
#include "base/strings.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// The default set is process-wide; every test leaves none behind.
class Clocks : public testing::Test {
protected:
    // A set left over from an earlier test would remain the default, because CLK_Create does not
    // replace one that exists. The fatal check skips the test body in that case, while TearDown
    // still runs.
    void SetUp() override { ASSERT_EQ(CLK_DefaultSet(), nullptr); }
    void TearDown() override {
        while (CLK_DefaultSet()) CLK_FreeSet(nullptr);
    }
};

// Builds a clock that belongs to no set and whose unnamed fields are zero, so the printing can be
// tested with fixed times. The name is borrowed, not copied: the string passed in must outlive the
// returned clock.
Clock handMadeClock(const char* name, uint32_t totalMs, uint32_t count) {
    Clock clock{};
    clock.name = const_cast<char*>(name);
    clock.totalMs = totalMs;
    clock.count = count;
    return clock;
}

}  // namespace

TEST_F(Clocks, EntryShowsSecondsMillisecondsAndRuns) {
    // 3 runs, 1234 ms in all: name padded to the width, 1 in eight columns, ".234",
    // then a blank, a colon and 3 in nine columns.
    const Clock clock = handMadeClock("SP_LYT", 1234, 3);
    char out[64];
    testing::internal::CaptureStdout();
    const int length = CLK_PrintEntry(&clock, nullptr, out, sizeof out, 9);
    // The entry goes to standard output and to the buffer, and both must hold the same text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), out);
    EXPECT_STREQ(out, "SP_LYT          1.234 :        3\r\n");
    // The length leaves out the terminator: 9 for the padded name, 8 for the seconds, 4 for
    // ".234", 2 for " :", 9 for the runs and 2 for the line end make 34.
    EXPECT_EQ(length, 34);

    // Padding never cuts a name longer than the width.
    const Clock wide = handMadeClock("Cardtype detect", 2005, 1);
    testing::internal::CaptureStdout();
    // The width 4 is below the 15 letters of the name, so no padding is added. 2005 ms splits into
    // 2 and 5, and the 5 must be filled up to "005", or it would read as half a second.
    CLK_PrintEntry(&wide, nullptr, out, sizeof out, 4);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(out, "Cardtype detect       2.005 :        1\r\n");
}

TEST_F(Clocks, EntryOfAVeryLongNameFitsItsLine) {
    const std::string longName(300, 'n');
    const Clock clock = handMadeClock(longName.c_str(), 5, 1);
    char out[512];
    testing::internal::CaptureStdout();
    // The buffer has room for more, so the limit of 255 is the entry's own. The name gives way and
    // the figures stay whole: the part after the name takes 25 characters, which leaves 230 for
    // the name.
    const int length = CLK_PrintEntry(&clock, nullptr, out, sizeof out, 303);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(length, 255);
    EXPECT_EQ(std::string(out), std::string(230, 'n') + "       0.005 :        1\r\n");
}

TEST_F(Clocks, AVariableKeepsItsClockAcrossStarts) {
    ClockSet* set = CLK_Create("Engine Time");
    ASSERT_EQ(CLK_DefaultSet(), set);
    Clock* recog = nullptr;
    // A null set stands for the default one. The first start creates the clock and stores it in
    // recog, which later starts with the same variable find again.
    CLK_Start(nullptr, "BlockRecog", &recog);
    ASSERT_NE(recog, nullptr);
    Clock* first = recog;
    CLK_Start(nullptr, "BlockRecog", &recog);  // a restart before the stop
    CLK_Stop(recog);
    CLK_Start(nullptr, "BlockRecog", &recog);
    CLK_Stop(recog);
    EXPECT_EQ(recog, first);
    // Three starts but two stops count as 2 runs: the start that was followed by a restart adds
    // none.
    EXPECT_EQ(recog->count, 2u);
    EXPECT_EQ(set->first, recog);
    // A null next on the first clock shows that the repeated starts linked no second clock into
    // the set.
    EXPECT_EQ(recog->next, nullptr);
    // Adding through a variable that already holds its clock gives null and must not be read as a
    // fresh clock.
    EXPECT_EQ(CLK_Add(nullptr, "BlockRecog", &recog), nullptr);

    CLK_FreeSet(nullptr);
    EXPECT_EQ(recog, nullptr);  // freeing the set clears the call site's variable
    EXPECT_EQ(CLK_DefaultSet(), nullptr);
}

TEST_F(Clocks, WithoutASetNothingIsTimedOrPrinted) {
    Clock* clock = nullptr;
    CLK_Start(nullptr, "SP_PRE", &clock);
    EXPECT_EQ(clock, nullptr);
    // The start left the variable null, so a stop has to accept null for call sites that run
    // without a set.
    CLK_Stop(clock);
    // The old text makes the empty string below meaningful: the print must have written the
    // terminator itself, and it still returns 1.
    char out[16] = "untouched";
    testing::internal::CaptureStdout();
    EXPECT_EQ(QX_PrintClockSet(out, sizeof out), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(out, "");
}

TEST_F(Clocks, SetPrintsHeaderAndClocksInOrder) {
    ClockSet* set = CLK_Create("Engine Time");
    ClockSet* other = CLK_Create("Second");
    EXPECT_EQ(CLK_DefaultSet(), set);  // later sets never replace the first
    Clock* pre = nullptr;
    Clock* layout = nullptr;
    CLK_Add(nullptr, "SP_PRE", &pre);
    CLK_Add(nullptr, "Cardtype detect", &layout);
    // Fixed figures replace measured ones, so the table does not depend on how fast the test runs.
    pre->totalMs = 2005;
    pre->count = 1;
    layout->totalMs = 40;
    layout->count = 12;
    // The set keeps the length of its longest name: 15 for "Cardtype detect" against 6 for
    // "SP_PRE".
    EXPECT_EQ(set->nameWidth, 15u);

    // The table pads names to that width plus 3, here 18 columns, so the seconds of both rows end
    // in column 26.
    const std::string expected =
        "ClockSet : Engine Time\r\n\r\n"
        "SP_PRE                   2.005 :        1\r\n"
        "Cardtype detect          0.040 :       12\r\n";
    char out[256];
    testing::internal::CaptureStdout();
    EXPECT_EQ(QX_PrintClockSet(out, sizeof out), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(out, expected);

    // A short buffer gets the beginning of the table, terminated.
    char shortOut[20];
    std::memset(shortOut, '#', sizeof shortOut);
    testing::internal::CaptureStdout();
    // Size 12 leaves room for the 11 characters of "ClockSet : " and the terminator. Index 12 is
    // the first byte outside and must keep its '#'.
    QX_PrintClockSet(shortOut, 12);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(shortOut, "ClockSet : ");
    EXPECT_EQ(shortOut[12], '#');

    CLK_FreeSet(other);
    EXPECT_EQ(CLK_DefaultSet(), set);
}

TEST_F(Clocks, RemoveResetAndAccumulate) {
    ClockSet* set = CLK_Create("Engine Time");
    Clock* a = nullptr;
    Clock* b = nullptr;
    CLK_Add(set, "a", &a);
    CLK_Add(set, "b", &b);
    a->lastMs = 7;
    a->totalMs = 9;
    a->count = 2;
    CLK_Accumulate(set, a);
    CLK_Accumulate(set, a);
    // Accumulating adds the time of the last run: 7 twice gives 14, where adding totalMs would
    // have given 18.
    EXPECT_EQ(set->total, 14u);
    // The reset zeroes the figures but leaves the clocks in the set, so a can still be removed
    // afterwards.
    CLK_ResetSet(set);
    EXPECT_EQ(a->totalMs, 0u);
    EXPECT_EQ(a->count, 0u);
    CLK_Remove(set, a);
    // Removal also clears the variable that was given to CLK_Add, and b moves up to the head of
    // the list.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(set->first, b);
}
