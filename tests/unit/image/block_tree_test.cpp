#include <gtest/gtest.h>

#include "image/line_table.h"
#include "base/memory.h"
#include "image/block_tree.h"

using namespace qx;

TEST(BlockTree, NewNodeIsAnActiveTextCandidate) {
    LytBlock* block = RGN_NewNode(-3, 4, 50, 20, kBlockPageRoot);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->x, -3);
    EXPECT_EQ(block->h, 20);
    EXPECT_EQ(block->type, kBlockPageRoot);
    EXPECT_EQ(block->marks, kMarkTextCandidate);
    EXPECT_EQ(block->active, 1);
    EXPECT_EQ(block->childCount, 0);
    EXPECT_EQ(block->children, nullptr);
    EXPECT_EQ(block->vertical, 0);
    RGN_Free(block);
    RGN_Free(nullptr);
    RGN_FreeChildren(nullptr);
}

TEST(BlockTree, GrowingKeepsChildrenInOrder) {
    LytBlock* parent = RGN_NewNode(0, 0, 10, 10, kBlockOrdinary);
    for (int n = 0; n < 3; ++n) {
        LytBlock** slots = RGN_ResizeChildren(parent, n + 1, n);
        ASSERT_NE(slots, nullptr);
        EXPECT_EQ(slots[n], nullptr);  // the new slot starts empty
        slots[n] = RGN_NewNode(n, 0, 1, 1, kBlockOrdinary);
    }
    ASSERT_EQ(parent->childCount, 3);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(parent->children[n]->x, n);
    RGN_FreeChildren(parent);
    EXPECT_EQ(parent->childCount, 0);
    EXPECT_EQ(parent->children, nullptr);

    RGN_ResizeChildren(parent, 1, 0)[0] = RGN_NewNode(0, 0, 1, 1, kBlockOrdinary);
    // No slots: the kept child goes with the array rather than leaking.
    EXPECT_EQ(RGN_ResizeChildren(parent, 0, 1), nullptr);
    EXPECT_EQ(parent->childCount, 0);
    RGN_Free(parent);
}

TEST(BlockTree, ZeroOldCountStartsFromAFreshArray) {
    LytBlock* parent = RGN_NewNode(0, 0, 10, 10, kBlockOrdinary);
    LytBlock* child = RGN_NewNode(1, 1, 1, 1, kBlockOrdinary);
    RGN_ResizeChildren(parent, 1, 0)[0] = child;
    // The caller has taken the child elsewhere and says the array holds none.
    LytBlock** fresh = RGN_ResizeChildren(parent, 2, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh[0], nullptr);
    EXPECT_EQ(fresh[1], nullptr);
    RGN_Free(parent);
    RGN_Free(child);
}

TEST(BlockTree, FreeReleasesEverythingTheTreeOwns) {
    LytBlock* root = RGN_NewNode(0, 0, 100, 100, kBlockPageRoot);
    LytBlock** slots = RGN_ResizeChildren(root, 2, 0);
    slots[0] = RGN_NewNode(0, 0, 50, 100, kBlockOrdinary);
    slots[1] = RGN_NewNode(50, 0, 50, 100, kBlockOrdinary);
    RGN_ResizeChildren(slots[1], 1, 0)[0] = RGN_NewNode(50, 10, 5, 5, kBlockOrdinary);
    ASSERT_EQ(LINE_AllocTable(&slots[0]->lines, 2), 1);
    slots[1]->buf1 = static_cast<uint8_t*>(MEM_Alloc(64));
    slots[1]->children[0]->buf2 = static_cast<uint8_t*>(MEM_Alloc(16));
    RGN_Free(root);  // the leak checker sees anything left behind
}
