// Look-ups in a hand-laid trie: sibling order, case, word ends, the fallback of the whole-word
// and ending tables to the general one.
#include <gtest/gtest.h>

#include "dictionary_fixtures.h"
#include "postproc/dictionary_files.h"
#include "postproc/word_tries.h"

using namespace qx;
using namespace pptest;

namespace {

// General table: "be", "bed", "do". Ending table: "ed".
struct TrieFixture : ::testing::Test {
    void SetUp() override {
        // By index the general nodes are 0 b, 1 e, 2 d, 3 the d of "bed" and 4 o. Node 0 has both
        // relations and link 1, so its child is 1 and its sibling 2. The empty list is the
        // whole-word table, and the last one holds the endings.
        folder.write(kEnglishDictionary,
                     section({node('b', true, true, 0, 1), node('e', false, true, 12, 3), node('d', false, true, 0, 4),
                              node('d', false, false, 16, 0), node('o', false, false, 8, 0)},
                             {}, {node('e', false, true, 0, 1), node('d', false, false, 4, 0)}));
        entry = OPP_LoadDictionary(kOppEnglish, folder.prefix().c_str(), nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use entry
        // without checking it.
        ASSERT_TRUE(entry);
    }
    void TearDown() override { OPP_FreeEntry(entry); }
    TempFolder folder;
    OppEntry* entry = nullptr;
};

}  // namespace

TEST(TrieLinks, ChildAndSiblingOfANodeWord) {
    // One link serves both relations: the child is at the link itself, and the sibling is at the
    // link when there is no child, or one further on, 7 + 1 = 8, when there is.
    EXPECT_EQ(OPP_FirstChild(node('a', false, true, 0, 7)), 7);
    EXPECT_EQ(OPP_FirstChild(node('a', true, false, 0, 7)), kNoNode);
    EXPECT_EQ(OPP_NextSibling(node('a', true, false, 0, 7)), 7);
    EXPECT_EQ(OPP_NextSibling(node('a', true, true, 0, 7)), 8);
    EXPECT_EQ(OPP_NextSibling(node('a', false, true, 0, 7)), kNoNode);
}

TEST_F(TrieFixture, FindsChildrenInLetterOrder) {
    EXPECT_EQ(OPP_FindChild(entry, kNoNode, 'b', kKindGeneral), 0);
    EXPECT_EQ(OPP_FindChild(entry, kNoNode, 'B', kKindGeneral), 0);
    EXPECT_EQ(OPP_FindChild(entry, kNoNode, 'd', kKindGeneral), 2);
    EXPECT_EQ(OPP_FindChild(entry, kNoNode, 'c', kKindGeneral), -1);  // stops at d
    EXPECT_EQ(OPP_FindChild(entry, kNoNode, 'z', kKindGeneral), -1);
    EXPECT_EQ(OPP_FindChild(entry, 4, 'x', kKindGeneral), -1);          // o has no child
    // Letter 0 asks for no child and gives the node back, just as walking an empty word below
    // returns its start. A failed OPP_FindChild gives -1, but a failed walk gives kNoNode.
    EXPECT_EQ(OPP_FindChild(entry, 3, 0, kKindGeneral), 3);
    EXPECT_EQ(OPP_WalkWord(entry, kNoNode, "BeD", kKindGeneral), 3);
    EXPECT_EQ(OPP_WalkWord(entry, kNoNode, "bad", kKindGeneral), kNoNode);
    EXPECT_EQ(OPP_WalkWord(entry, 1, "", kKindGeneral), 1);
}

TEST_F(TrieFixture, WordEndsRankByTheirFlags) {
    // The result is four times the node's flags: 12 gives 48 for "be" and 16 gives 64 for "bed". A
    // node with flags 0, or no node, gives 0.
    EXPECT_EQ(OPP_IsWordEnd(entry, OPP_WalkWord(entry, kNoNode, "be", kKindGeneral), kKindGeneral), 48);
    EXPECT_EQ(OPP_IsWordEnd(entry, OPP_WalkWord(entry, kNoNode, "bed", kKindGeneral), kKindGeneral), 64);
    EXPECT_EQ(OPP_IsWordEnd(entry, 0, kKindGeneral), 0);  // "b" is no word
    EXPECT_EQ(OPP_IsWordEnd(entry, kNoNode, kKindGeneral), 0);
    EXPECT_FALSE(OPP_CheckWord(entry, "b", kKindGeneral));
}

TEST_F(TrieFixture, WholeAndEndingLookUpsFallBackToTheGeneralTable) {
    EXPECT_TRUE(OPP_CheckWord(entry, "ed", kKindEnding));
    EXPECT_FALSE(OPP_CheckWord(entry, "ed", kKindGeneral));
    EXPECT_TRUE(OPP_CheckWord(entry, "do", kKindEnding));   // not an ending, but a word
    EXPECT_TRUE(OPP_CheckWord(entry, "do", kKindWhole));    // empty whole-word table
    EXPECT_FALSE(OPP_CheckWord(entry, "do", kKindPiece));   // pieces do not fall back
}

TEST_F(TrieFixture, CountsOffChildren) {
    uint8_t letter = 0;
    // Children are counted from 0 in sibling order, so number 1 at the top is d, node 2. Counting
    // past the last child gives kNoNode.
    EXPECT_EQ(OPP_NthChild(entry, kNoNode, 1, &letter, kKindGeneral), 2);
    EXPECT_EQ(letter, 'd');
    EXPECT_EQ(OPP_NthChild(entry, 0, 0, &letter, kKindGeneral), 1);
    EXPECT_EQ(letter, 'e');
    EXPECT_EQ(OPP_NthChild(entry, 0, 1, &letter, kKindGeneral), kNoNode);
    EXPECT_EQ(OPP_NthChild(entry, 4, 0, &letter, kKindGeneral), kNoNode);
}

TEST(TrieLinks, ReachNodesPastTheSignedRange) {
    // A table may hold 65535 nodes: "b" sits at node 40000, past what a signed 16-bit index holds.
    std::vector<uint32_t> general(40001, 0);
    // The first node has only a sibling, at 40000, and the zeroed nodes between are never reached.
    // Kept in a signed 16-bit value the index would turn into 40000 - 65536 = -25536.
    general[0] = node('a', true, false, 8, 40000);
    general[40000] = node('b', false, false, 8, 0);
    TempFolder folder;
    folder.write(kEnglishDictionary, section(general));
    OppEntry* entry = OPP_LoadDictionary(kOppEnglish, folder.prefix().c_str(), nullptr);
    ASSERT_TRUE(entry);
    EXPECT_EQ(OPP_FindChild(entry, kNoNode, 'b', kKindGeneral), 40000);
    EXPECT_TRUE(OPP_CheckWord(entry, "b", kKindGeneral));
    OPP_FreeEntry(entry);
}
