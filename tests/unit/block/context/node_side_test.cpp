// Side records of layout nodes: the node trees that carry them, the line sets with
// their split, merge and join operations, and the sampling of a region into bits.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "block/node_side.h"
#include "block/sample_bits.h"
#include "base/memory.h"
#include "image/block_tree.h"

using namespace qx;

namespace {

// The resize takes the new count and then the old one, and it has to raise childCount itself,
// since the slot filled afterwards is childCount - 1. The child belongs to the parent's tree and
// is freed with it.
LytBlock* addChild(LytBlock& parent) {
    RGN_ResizeChildren(&parent, parent.childCount + 1, parent.childCount);
    LytBlock* child = RGN_NewNode(0, 0, 1, 1, kBlockOrdinary);
    parent.children[parent.childCount - 1] = child;
    return child;
}

// Characters with the given left and right edges, each marked with its index.
std::vector<SideChar> charsAt(const std::vector<std::pair<int, int>>& edges) {
    std::vector<SideChar> chars(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        chars[i].x0 = static_cast<int16_t>(edges[i].first);
        chars[i].x1 = static_cast<int16_t>(edges[i].second);
        // Start marks from 100 and end marks from 200 let a test tell which character a line took
        // its own marks from: 210 can only be the end of character 10.
        chars[i].startMark = static_cast<uint16_t>(100 + i);
        chars[i].endMark = static_cast<uint16_t>(200 + i);
    }
    return chars;
}

// A line set owned by the test, freed with everything it holds.
class Lines {
public:
    Lines() : set_(SIDE_NewLineSet()) {}
    ~Lines() { LSET_Free(&set_); }
    LineSet& set() { return *set_; }
    // The line stores the addresses of the caller's characters, so the vector must not be resized
    // while the line is in use. In the tests the vector is declared after the Lines object and
    // goes first, so freeing the set must not touch the characters.
    SideLine& add(uint16_t y0, uint16_t y1, std::vector<SideChar>& chars) {
        SideLine& line = *SIDE_NewLine(set_);
        line.y0 = y0;
        line.y1 = y1;
        for (SideChar& c : chars) LSET_AppendChar(&line, &c);
        return line;
    }
    // This form sets only a horizontal range and a text, which is what joining works from; the
    // line has no characters.
    SideLine& add(int x0, int x1, const std::string& text) {
        SideLine& line = *SIDE_NewLine(set_);
        line.x0 = static_cast<uint16_t>(x0);
        line.x1 = static_cast<uint16_t>(x1);
        line.text = static_cast<char*>(MEM_Alloc(static_cast<long>(text.size() + 1)));
        std::copy(text.begin(), text.end(), line.text);
        return line;
    }
    SideLine& line(int i) { return *set_->lines[i]; }

private:
    LineSet* set_;
};

// Pointers are collected here, so comparing the results checks that the same character objects are
// in the line, not just equal ones.
std::vector<const SideChar*> charsOf(const SideLine& line) { return {line.chars, line.chars + line.count}; }

}  // namespace

TEST(NodeTree, ANewNodeCarriesAnEmptySideRecord) {
    // Corners in, the layout's x, y, w, h out.
    LytBlock* node = NODE_Create(10, 20, 39, 59, kBlockOrdinary);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->x, 10);
    EXPECT_EQ(node->y, 20);
    // Both corners belong to the box: 39 - 10 + 1 = 30 wide and 59 - 20 + 1 = 40 high.
    EXPECT_EQ(node->w, 30);
    EXPECT_EQ(node->h, 40);
    EXPECT_EQ(node->type, kBlockOrdinary);
    ASSERT_NE(node->side, nullptr);
    EXPECT_EQ(node->side->lineSet, nullptr);
    NODE_Free(&node);
    EXPECT_EQ(node, nullptr);
    NODE_Free(&node);
    NODE_Free(nullptr);
}

// A tree of layout nodes gets its side records everywhere, keeps the ones it has, and
// frees them all with the tree (a leak check sees any left behind).
TEST(NodeTree, EnsureSideCompletesTheTreeAndFreeTakesItAll) {
    LytBlock* root = RGN_NewNode(0, 0, 100, 100, kBlockPageRoot);
    LytBlock* first = addChild(*root);
    LytBlock* second = addChild(*root);
    LytBlock* grandchild = addChild(*second);
    NodeSide* kept = SIDE_New();
    // One child has a record before the call. Replacing it would leak the old record and lose what
    // it holds, so the same pointer is expected afterwards.
    first->side = kept;

    EXPECT_EQ(NODE_EnsureSide(root), 1);
    for (const LytBlock* node : {root, first, second, grandchild}) EXPECT_NE(node->side, nullptr);
    EXPECT_EQ(first->side, kept);
    EXPECT_EQ(NODE_EnsureSide(nullptr), 0);

    // A side record with lines and characters goes with its node.
    grandchild->side->lineSet = SIDE_NewLineSet();
    std::vector<SideChar> chars = charsAt({{0, 5}});
    // The set holds a pointer into the test's vector, so freeing the tree must release the line
    // but not the character.
    LSET_AppendChar(SIDE_NewLine(grandchild->side->lineSet), &chars[0]);
    grandchild->side->lineSet->buffer2 = static_cast<uint8_t*>(MEM_Alloc(16));
    NODE_Free(&root);
    EXPECT_EQ(root, nullptr);
}

TEST(SideRecords, CharacterRecordsComeSinglyOrAsAMatrix) {
    EXPECT_EQ(SIDE_NewCharMatrix(0), nullptr);
    SideChar** matrix = SIDE_NewCharMatrix(3);
    ASSERT_NE(matrix, nullptr);
    matrix[2][2].score = 7;
    matrix[0][1].score = 5;
    EXPECT_EQ(matrix[2][2].score, 7);
    // A record that was not written reads as 0, so the matrix arrives zeroed.
    EXPECT_EQ(matrix[1][1].score, 0);
    // One call frees the whole matrix and clears the caller's pointer; the same call serves for a
    // single record below.
    SIDE_FreePointer(&matrix);
    EXPECT_EQ(matrix, nullptr);

    SideChar* single = SIDE_NewCharRecord();
    ASSERT_NE(single, nullptr);
    SIDE_FreePointer(&single);
    EXPECT_EQ(single, nullptr);
}

TEST(SideRecords, ASetHoldsFiftyLinesAndTheSecondBufferCanGoAlone) {
    NodeSide* side = SIDE_New();
    side->lineSet = SIDE_NewLineSet();
    for (int i = 0; i < kSideLinesMax; ++i) ASSERT_NE(SIDE_NewLine(side->lineSet), nullptr);
    // A full set refuses another line with null and keeps its count, so callers have to check the
    // result of SIDE_NewLine.
    EXPECT_EQ(SIDE_NewLine(side->lineSet), nullptr);
    EXPECT_EQ(side->lineSet->count, kSideLinesMax);
    side->lineSet->buffer1 = static_cast<uint8_t*>(MEM_Alloc(8));
    side->lineSet->buffer2 = static_cast<uint8_t*>(MEM_Alloc(8));
    // Only the second buffer is checked as gone; the first is left for SIDE_Free to release with
    // the set.
    SIDE_FreeBuffer(side);
    EXPECT_EQ(side->lineSet->buffer2, nullptr);
    SIDE_Free(&side);
    EXPECT_EQ(side, nullptr);
}

TEST(LineSet, AppendingGrowsTheLineAndTakesTheMarks) {
    Lines lines;
    std::vector<SideChar> chars = charsAt(std::vector<std::pair<int, int>>(11, {0, 1}));
    SideLine& line = lines.add(0, 9, chars);
    EXPECT_EQ(line.count, 11);
    // The capacity runs ahead of the count, so the pointer array is not reallocated for each
    // character. Code that walks the line has to stop at count.
    EXPECT_EQ(line.capacity, 20);
    EXPECT_EQ(line.startMark, 100);
    // The start mark is that of the first character and the end mark that of the latest, 200 + 10.
    EXPECT_EQ(line.endMark, 210);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(line.chars[i], &chars[i]);
    EXPECT_EQ(LSET_AppendChar(nullptr, &chars[0]), 0);
}

TEST(LineSet, InsertingPutsAllButTheLastSourceCharacterInPlace) {
    Lines lines;
    std::vector<SideChar> chars = charsAt({{0, 1}, {2, 3}});
    std::vector<SideChar> more = charsAt({{4, 5}, {6, 7}, {8, 9}});
    SideLine& line = lines.add(0, 9, chars);
    SideChar* source[] = {&more[0], &more[1], &more[2]};
    // A count of 3 brings in two characters, more[0] and more[1], before the old character 1, so
    // the line goes from 2 to 4 characters.
    EXPECT_EQ(LSET_InsertChars(&line, 1, source, 3), 1);
    EXPECT_EQ(charsOf(line), (std::vector<const SideChar*>{&chars[0], &more[0], &more[1], &chars[1]}));
    // Position 5 lies beyond the four characters now in the line, so the call is refused.
    EXPECT_EQ(LSET_InsertChars(&line, 5, source, 3), 0);
}

TEST(LineSet, SplittingCutsALineIntoTheRangeAndWhatLiesAroundIt) {
    Lines lines;
    std::vector<SideChar> chars = charsAt({{0, 9}, {10, 19}, {20, 29}, {30, 39}, {40, 49}});
    std::vector<SideChar> other = charsAt({{0, 9}});
    lines.add(5, 25, chars);
    SideLine& after = lines.add(30, 50, other);

    // The range 1 to 2 is inclusive. Characters remain on both sides, so one line becomes three,
    // and the return value 2 is the number of lines added.
    EXPECT_EQ(LSET_SplitLine(&lines.set(), 0, 1, 2), 2);
    ASSERT_EQ(lines.set().count, 4);
    EXPECT_EQ(charsOf(lines.line(0)), (std::vector<const SideChar*>{&chars[0]}));
    EXPECT_EQ(charsOf(lines.line(1)), (std::vector<const SideChar*>{&chars[1], &chars[2]}));
    EXPECT_EQ(charsOf(lines.line(2)), (std::vector<const SideChar*>{&chars[3], &chars[4]}));
    // The following line moves from index 1 to 3 but stays the same object: the set holds
    // pointers, so a reference to a line survives a split while its index does not.
    EXPECT_EQ(&lines.line(3), &after);
    // Each part takes its left edge from its first character and its right edge from its last, for
    // example 10 and 29 for characters 1 and 2. The vertical range is copied from the line that
    // was split.
    const struct {
        int x0, x1;
    } boxes[] = {{0, 9}, {10, 29}, {30, 49}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines.line(i).x0, boxes[i].x0) << i;
        EXPECT_EQ(lines.line(i).x1, boxes[i].x1) << i;
        EXPECT_EQ(lines.line(i).y0, 5) << i;
        EXPECT_EQ(lines.line(i).y1, 25) << i;
    }
    EXPECT_EQ(lines.line(1).startMark, 101);
    EXPECT_EQ(lines.line(1).endMark, 202);

    // A range at the line's start leaves two parts; the whole line, or a bad range, none.
    EXPECT_EQ(LSET_SplitLine(&lines.set(), 2, 0, 0), 1);
    EXPECT_EQ(charsOf(lines.line(3)), (std::vector<const SideChar*>{&chars[4]}));
    EXPECT_EQ(LSET_SplitLine(&lines.set(), 1, 0, 1), 0);
    EXPECT_EQ(LSET_SplitLine(&lines.set(), 1, 1, 2), 0);
    EXPECT_EQ(lines.set().count, 5);
}

TEST(LineSet, ASplitThatWouldPassFiftyLinesChangesNothing) {
    Lines lines;
    std::vector<SideChar> chars = charsAt({{0, 1}, {2, 3}, {4, 5}});
    lines.add(0, 9, chars);
    while (lines.set().count < kSideLinesMax - 1) SIDE_NewLine(&lines.set());
    // The set has 49 lines, and cutting out the middle character would add two and reach 51. The
    // room is checked before anything is cut, so the line keeps its three characters.
    EXPECT_EQ(LSET_SplitLine(&lines.set(), 0, 1, 1), 0);
    EXPECT_EQ(lines.line(0).count, 3);
    // A range at the line's start adds only one line, which just fits the fifty.
    EXPECT_EQ(LSET_SplitLine(&lines.set(), 0, 0, 0), 1);
    EXPECT_EQ(lines.set().count, kSideLinesMax);
}

TEST(LineSet, MergingAbsorbsTheFollowingLines) {
    Lines lines;
    std::vector<SideChar> a = charsAt({{0, 9}});
    std::vector<SideChar> b = charsAt({{10, 19}, {20, 29}});
    std::vector<SideChar> c = charsAt({{30, 39}});
    std::vector<SideChar> d = charsAt({{50, 59}});
    // The character form of add leaves the horizontal edges alone, so the outer ones that the
    // merge is checked for are set by hand.
    lines.add(10, 20, a).x0 = 0;
    lines.add(5, 18, b);
    lines.add(12, 30, c).x1 = 39;
    SideLine& last = lines.add(0, 1, d);

    EXPECT_EQ(LSET_MergeLines(&lines.set(), 0, 3), 1);
    ASSERT_EQ(lines.set().count, 2);
    const SideLine& merged = lines.line(0);
    EXPECT_EQ(charsOf(merged), (std::vector<const SideChar*>{&a[0], &b[0], &b[1], &c[0]}));
    // The vertical range is the union of the three lines: the smallest top, 5, comes from the
    // second and the largest bottom, 30, from the third.
    EXPECT_EQ(merged.y0, 5);
    EXPECT_EQ(merged.y1, 30);
    EXPECT_EQ(merged.x0, 0);
    EXPECT_EQ(merged.x1, 39);
    EXPECT_EQ(&lines.line(1), &last);
    // The line behind the merged ones moves up to index 1, and the slot it leaves is cleared so
    // that no stale pointer stays past the count.
    EXPECT_EQ(lines.set().lines[2], nullptr);
    EXPECT_EQ(LSET_MergeLines(&lines.set(), 1, 2), 0);
}

// Gap limit 3 and reference width 20: gaps up to 3 join, below 30 take one space.
TEST(LineSet, JoinedTextsAreSeparatedByTheirGaps) {
    const struct {
        const char* first;
        int gap;
        const char* joined;
    } cases[] = {
        {"AB", 3, "ABCD"},
        {"AB", 4, "AB CD"},
        {"AB", 29, "AB CD"},
        {"AB", 30, "AB  CD"},
        {"\xD6\xD0", 30, "\xD6\xD0" "CD"},  // no space after a GBK character
    };
    for (const auto& c : cases) {
        Lines lines;
        lines.set().gapLimit = 3;
        lines.set().refWidth = 20;
        lines.add(0, 100, c.first);
        // The first line ends at 100, so starting the second at 100 + gap makes the distance
        // between them exactly the case's gap.
        lines.add(100 + c.gap, 200, "CD");
        char buffer[32];
        EXPECT_EQ(LSET_JoinText(&lines.set(), buffer, sizeof buffer), 1) << c.joined;
        EXPECT_STREQ(buffer, c.joined);
    }
}

TEST(LineSet, AJoinFailsOnceAPieceNoLongerFits) {
    Lines lines;
    lines.add(0, 10, "ABC");
    lines.add(50, 60, "DEF");
    // "ABC" (3 bytes) fits a 5-byte buffer, the separator after it does not.
    char buffer[8];
    // The gap of 40 asks for two spaces. With them the text needs 3 + 2 + 1 = 6 bytes including
    // the terminator, one more than the 5 allowed.
    EXPECT_EQ(LSET_JoinText(&lines.set(), buffer, 5), 0);
    EXPECT_STREQ(buffer, "ABC");
    // The separator now fits, but "DEF" would need 5 + 3 + 1 = 9 bytes. What was written before
    // the failure stays in the buffer, terminated, so a caller must look at the return value and
    // not at the text.
    EXPECT_EQ(LSET_JoinText(&lines.set(), buffer, 8), 0);
    EXPECT_STREQ(buffer, "ABC  ");
    EXPECT_EQ(LSET_AppendLineText(buffer, 8, nullptr), 0);
}

TEST(SampleBits, PicksThePixelsOfTheSamplingGrid) {
    // Rows of a 6 x 4 picture; a 3 x 2 grid samples columns 1, 3, 5 of rows 0 and 2.
    const std::array<std::array<uint8_t, 6>, 4> picture = {{
        {0, 9, 0, 0, 0, 9},
        {9, 9, 9, 9, 9, 9},
        {0, 0, 0, 5, 0, 9},
        {9, 9, 9, 9, 9, 9},
    }};
    // Both pictures are passed as arrays of row pointers, so the rows need not be adjacent in
    // memory.
    const uint8_t* rows[4];
    for (int y = 0; y < 4; ++y) rows[y] = picture[y].data();
    std::array<std::array<uint8_t, 3>, 2> out{};
    uint8_t* outRows[2] = {out[0].data(), out[1].data()};

    // The step is the region divided by the grid, 6 / 3 = 2 columns and 4 / 2 = 2 rows, starting
    // at column 1, row 0. Row 2 gives 0, 5, 9, and with 9 as the wanted value only the last
    // becomes 1. Rows 1 and 3 are filled with 9, so sampling a wrong row would show.
    EXPECT_EQ(BLK_SampleToBits(rows, outRows, 3, 2, 1, 0, 6, 4, 9), 1);
    EXPECT_EQ(out, (std::array<std::array<uint8_t, 3>, 2>{{{1, 0, 1}, {0, 0, 1}}}));
    // With kAnyInk every nonzero pixel counts, so the 5 in row 2 now becomes 1 as well.
    BLK_SampleToBits(rows, outRows, 3, 2, 1, 0, 6, 4, kAnyInk);
    EXPECT_EQ(out, (std::array<std::array<uint8_t, 3>, 2>{{{1, 0, 1}, {0, 1, 1}}}));
    // An empty grid is refused with 0, as are missing source rows.
    EXPECT_EQ(BLK_SampleToBits(rows, outRows, 0, 2, 1, 0, 6, 4, 9), 0);
    EXPECT_EQ(BLK_SampleToBits(nullptr, outRows, 3, 2, 1, 0, 6, 4, 9), 0);
}
