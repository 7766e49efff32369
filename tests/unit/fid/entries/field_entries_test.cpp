// Field entries: built from the recognised lines of a layout tree, their storage, the
// field slots of a line, and the tests that link a line to the line above it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../recognised_lines.h"
#include "base/strings.h"
#include "image/line_table.h"
#include "engine/options.h"
#include "fid/fid_stage.h"
#include "fid/field_entries.h"
#include "image/block_tree.h"

using namespace qx;

namespace {

// A layout tree with one leaf per line, the way recognition leaves it.
struct Tree {
    LytBlock* root = nullptr;
    // Hangs one leaf per line directly under a root of 856 x 540, each with a line table of one
    // used entry, so the order of the vector is the order of the children.
    explicit Tree(const std::vector<fidtest::Line>& lines) {
        root = RGN_NewNode(0, 0, 856, 540, 1);
        root->childCount = static_cast<uint16_t>(lines.size());
        root->children = static_cast<LytBlock**>(MEM_Calloc(static_cast<long>(lines.size()), sizeof(LytBlock*)));
        for (size_t i = 0; i < lines.size(); ++i) {
            const fidtest::Line& l = lines[i];
            LytBlock* leaf = RGN_NewNode(l.x, l.y, l.w, l.h, 1);
            LINE_AllocTable(&leaf->lines, 1);
            leaf->lines->used = 1;
            leaf->lines->entries[0].text = STR_Dup(l.text.c_str());
            root->children[i] = leaf;
        }
    }
    // Only the root is handed to the release, so a leaf has to be linked into its children to be
    // reached.
    ~Tree() { RGN_Free(root); }
};

struct Options {
    OcrOptions* options = CFG_CreateOptions();
    ~Options() { CFG_FreeOptions(&options); }
};

// The switch namecardFace has to be set before the call, otherwise no entries are built. The
// apostrophe of "c'd" is dropped on the way into the entry, and the array belongs to the caller,
// who frees it with its count.
TEST(FieldEntryBuild, CopiesEveryRecognisedLineInReadingOrder) {
    Tree tree({{100, 50, 300, 40, "ab"}, {100, 110, 300, 40, "c'd"}, {100, 170, 300, 40, ""}});
    Options o;
    o.options->namecardFace = 1;
    FidContext context{};
    context.options = o.options;
    ASSERT_EQ(IDC_PrepareFieldEntries(&context, tree.root), 1);
    ASSERT_EQ(context.entryCount, 2);  // the empty line makes no entry
    EXPECT_STREQ(context.entries[0].text, "ab");
    EXPECT_STREQ(context.entries[1].text, "cd");
    EXPECT_EQ(context.entries[1].y, 110);
    EXPECT_EQ(context.entries[0].slotCount, 1);
    IDC_FreeFieldArray(&context.entries, context.entryCount);
}

// A result of 1 does not promise entries: with the switch off the call succeeds and leaves the
// pointer null. With it on, a tree whose only line is empty gives 0.
TEST(FieldEntryBuild, SwitchFourOffLeavesNoEntriesAndEmptyTreeFails) {
    Tree tree({{100, 50, 300, 40, "ab"}});
    Options o;
    FidContext context{};
    context.options = o.options;
    EXPECT_EQ(IDC_PrepareFieldEntries(&context, tree.root), 1);
    EXPECT_EQ(context.entries, nullptr);
    o.options->namecardFace = 1;
    Tree empty({{100, 50, 300, 40, ""}});
    EXPECT_EQ(IDC_PrepareFieldEntries(&context, empty.root), 0);
    EXPECT_EQ(context.entries, nullptr);
}

// The pair becomes the digit 0 only between two digits; "9()" has nothing behind it and gets the
// letter O. Apostrophes do not split a pair, so "1(')2" still gives "102". A length of 0 is
// refused.
TEST(FieldEntryBuild, RoundBracketPairReadsAsZeroOrO) {
    struct Case {
        const char* source;
        const char* copied;
    };
    for (const Case c : {Case{"1()2", "102"}, Case{"a()b", "aOb"}, Case{"9()", "9O"}, Case{"it's", "its"},
                         Case{"1(')2", "102"}}) {
        char out[16] = {};
        ASSERT_EQ(IDC_CopyLineText(out, c.source, STR_Len(c.source)), 1);
        EXPECT_STREQ(out, c.copied) << c.source;
    }
    char out[4];
    EXPECT_EQ(IDC_CopyLineText(out, "x", 0), 0);
}

TEST(FieldEntryStorage, SecondRequestOnlyCounts) {
    FieldEntry entry{};
    ASSERT_EQ(IDC_PrepareEntryStorage(&entry, 5, 12), 1);
    char* text = entry.text;
    ASSERT_NE(text, nullptr);
    ASSERT_NE(entry.fieldText[12], nullptr);
    // Asking again for the same entry keeps the buffer, so text already held there stays valid,
    // and only the two slot counts go up to 2.
    ASSERT_EQ(IDC_PrepareEntryStorage(&entry, 5, 12), 1);
    EXPECT_EQ(entry.text, text);
    EXPECT_EQ(entry.slotCount, 2);
    EXPECT_EQ(entry.slotCountCopy, 2);
    // Field number 0 is refused even though the entry already has its storage.
    EXPECT_EQ(IDC_PrepareEntryStorage(&entry, 5, 0), 0);
    IDC_ReleaseEntryStorage(&entry);
    EXPECT_EQ(entry.text, nullptr);
    EXPECT_EQ(entry.slotCount, 0);
}

// A line carries at most four fields; the fifth is refused instead of running into the
// field levels, and a field given again keeps its slot with the new text.
TEST(FieldSlots, FifthFieldIsRefused) {
    fidtest::Card card({{0, 0, 100, 20, "line"}});
    FieldEntry& e = card.entry(0);
    // Field ids count from 1 and the levels from 0, so ids 3 to 6 set levels 2 to 5 to 200.
    for (int id : {3, 4, 5, 6}) EXPECT_EQ(IDC_AssignField(&e, id, "t", 0, 0), 1);
    EXPECT_EQ(IDC_AssignField(&e, 1, "name", 0, 0), 0);
    EXPECT_EQ(e.slotCount, 4);
    for (int level = 0; level < 12; ++level) EXPECT_EQ(e.fieldLevel[level], level >= 2 && level <= 5 ? 200 : 0);
    // All four slots are taken, yet id 6 is accepted because it already owns one; the count stays
    // at 4.
    EXPECT_EQ(IDC_AssignField(&e, 6, "again", 0, 0), 1);
    EXPECT_EQ(card.field(0, 6), "again");
    EXPECT_EQ(e.slotCount, 4);
    EXPECT_EQ(IDC_AssignField(&e, 0, "t", 0, 0), 0);
    EXPECT_EQ(IDC_AssignField(&e, 3, nullptr, 0, 0), 0);
}

// Marking has to follow the assignments, since it gives field 12 only to lines that hold no field
// by then. Collecting comes last and puts the marked text into group 14.
TEST(FieldSlots, LineWithoutFieldBecomesOtherText) {
    fidtest::Card card({{0, 0, 100, 20, "plain"}, {0, 40, 100, 20, "name"}});
    IDC_AssignField(&card.entry(1), 1, "name", 0, 0);
    IDC_MarkOtherLines(card.context());
    EXPECT_EQ(card.field(0, 12), "plain");
    EXPECT_EQ(card.field(1, 12), "");
    IDC_CollectFieldResults(card.context());
    const FidGroup& other = card.context()->results->groups[14];
    ASSERT_EQ(other.used, 1);
    EXPECT_STREQ(other.candidates[0].entryArray[0].text, "plain");
}

// Heights 20 and 22 give the tolerance 2 x 42 = 84.
TEST(LineRelation, LeftEdgesWithinTheTolerance) {
    // The left edges differ by 184 - 100 = 84, exactly the tolerance, which still counts as
    // aligned and gives 1.
    fidtest::Card near({{100, 0, 400, 20, "a"}, {184, 40, 400, 22, "b"}});
    EXPECT_EQ(IDC_LineRelation(near.context(), 0, 1), 1);
    // One pixel more, 85, fails the left-edge test, and the equal centres, 100 + 200 and 185 +
    // 115, give 3 instead.
    fidtest::Card centred({{100, 0, 400, 20, "a"}, {185, 40, 230, 22, "b"}});  // centres 300 and 300
    EXPECT_EQ(IDC_LineRelation(centred.context(), 0, 1), 3);
    // Left edges 300 apart and centres at 150 and 450 leave no relation.
    fidtest::Card apart({{100, 0, 100, 20, "a"}, {400, 40, 100, 22, "b"}});
    EXPECT_EQ(IDC_LineRelation(apart.context(), 0, 1), 0);
}

// The gap runs from the bottom of the upper line to the top of the lower one: 25 - 20 = 5 is too
// close, 26 - 20 = 6 is linked. The result is the index of the line above, or -1.
TEST(LineAbove, NeedsAGapOfSixPixels) {
    fidtest::Card five({{100, 0, 300, 20, "a"}, {100, 25, 300, 20, "b"}});
    EXPECT_EQ(IDC_FindLineAbove(five.context(), 1), -1);
    fidtest::Card six({{100, 0, 300, 20, "a"}, {100, 26, 300, 20, "b"}});
    EXPECT_EQ(IDC_FindLineAbove(six.context(), 1), 0);
    // The centres, 250 and 255, are not equal here, so the wider gap is not allowed.
    fidtest::Card far({{100, 0, 300, 20, "a"}, {110, 46, 290, 20, "b"}});  // gap 26 > 20 + 5
    EXPECT_EQ(IDC_FindLineAbove(far.context(), 1), -1);
    // Lines on one centre line are linked across a wider gap.
    fidtest::Card centred({{100, 0, 300, 20, "a"}, {100, 46, 300, 20, "b"}});
    EXPECT_EQ(IDC_FindLineAbove(centred.context(), 1), 0);
    // Index 2 lies past the two lines of the card and gives -1.
    EXPECT_EQ(IDC_FindLineAbove(six.context(), 2), -1);
}

// Boxes are left, top, right, bottom. A box without width is replaced, not widened: merging the
// flat one would keep its top 10 and bottom 20, but the result takes 15 and 18 from the other box.
TEST(FieldBoxes, UnionAndReset) {
    int16_t box[4] = {10, 10, 20, 20};
    const int16_t other[4] = {5, 15, 30, 18};
    IDC_UnionBox(box, other, 1);
    EXPECT_EQ(std::vector<int16_t>(box, box + 4), (std::vector<int16_t>{5, 10, 30, 20}));
    int16_t flat[4] = {10, 10, 10, 20};
    IDC_UnionBox(flat, other, 1);
    EXPECT_EQ(std::vector<int16_t>(flat, flat + 4), (std::vector<int16_t>{5, 15, 30, 18}));
}

}  // namespace
