#include <gtest/gtest.h>

#include <vector>

#include "image/blob_regions.h"

using namespace qx;

namespace {

constexpr int kW = 640, kH = 480;

struct Buffers {
    std::vector<unsigned char> pixels = std::vector<unsigned char>(kW * kH, 0);
    std::vector<unsigned char> marks = std::vector<unsigned char>(kW * kH, 0);
    std::vector<int> rowCounts = std::vector<int>(kH, 0);
    std::vector<int> work = std::vector<int>(kW + 2 * kW * kH, 0);

    void fill(int left, int top, int w, int h) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) pixels[y * kW + x] = 255;
    }
    BlobRegion grow(int row, int col, int label = 2) {
        BlobRegion out{};
        BLB_GrowRegion(&out, row, col, pixels.data(), marks.data(), rowCounts.data(), work.data(), kH, kW, label);
        return out;
    }
};

// A list owned by the test.
struct List {
    BlobRegion* head = nullptr;
    ~List() { BLB_FreeList(head); }
    BlobRegion* add(int left, int top, int right, int bottom, int weight = 1) {
        BLB_NewList(&head, 2, left, top);
        BlobRegion* n = head;
        while (n->next) n = n->next;
        n->right = right;
        n->bottom = bottom;
        n->weight = weight;
        n->group = 0;
        return n;
    }
};

}  // namespace

TEST(BlobList, NewListLabelsFromTwoAndDropDeletedKeepsTheLargest) {
    List list;
    ASSERT_EQ(BLB_NewList(&list.head, 4, 7, 9), 1);
    std::vector<int> labels;
    for (BlobRegion* n = list.head; n; n = n->next) {
        labels.push_back(n->group);
        EXPECT_EQ(n->left, 7);
        EXPECT_EQ(n->top, 9);
        EXPECT_EQ(n->weight, 1);
    }
    EXPECT_EQ(labels, (std::vector<int>{2, 3, 4}));

    list.head->weight = kBlobDeleted;
    list.head->next->weight = kBlobLargest;
    int count = 3;
    EXPECT_EQ(BLB_DropDeleted(&list.head, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list.head->weight, kBlobLargest);
    BlobRegion* empty = nullptr;
    EXPECT_EQ(BLB_DropDeleted(&empty, &count), 0);
}

TEST(BlobGrow, ClassifiesBySizeDensityAndBorders) {
    Buffers b;
    b.fill(300, 200, 10, 6);  // 60 pixels: a speck
    const BlobRegion speck = b.grow(200, 300);
    EXPECT_EQ(speck.kind, kBlobSpeck);
    EXPECT_EQ(speck.weight, 0);
    EXPECT_EQ(speck.right, 309);
    EXPECT_EQ(speck.bottom, 205);
    EXPECT_EQ(b.marks[202 * kW + 305], kBlobSpeck);
    // Its rows lie in the middle columns and outside the middle row: counted per row.
    EXPECT_EQ(b.rowCounts[203], 10);

    b.fill(100, 100, 30, 20);
    const BlobRegion word = b.grow(110, 110, 3);
    EXPECT_EQ(word.kind, kBlobAccepted);
    EXPECT_EQ(word.weight, 1);
    EXPECT_EQ(b.pixels[110 * kW + 110], 3);
    EXPECT_EQ(b.marks[110 * kW + 110], 0);

    b.fill(0, 10, 400, 300);  // large and against the left border
    EXPECT_EQ(b.grow(20, 5, 4).kind, kBlobBorderPiece);
}

TEST(BlobTransitions, KeepsTexturedBoxesAndDeletesSolidOnes) {
    std::vector<unsigned char> pixels(kW * kH, 0);
    for (int y = 100; y < 140; ++y)
        for (int x = 100; x < 140; ++x) pixels[y * kW + x] = 1;  // solid
    for (int y = 100; y < 140; ++y)
        for (int x = 300; x < 340; ++x)
            if (y % 4 < 2 && x % 4 < 2) pixels[y * kW + x] = 1;  // dotted like print
    List list;
    BlobRegion* solid = list.add(100, 100, 140, 140);
    BlobRegion* dotted = list.add(300, 100, 340, 140);
    EXPECT_EQ(BLB_CheckTransitions(list.head, pixels.data(), kW), 1);
    EXPECT_EQ(solid->weight, kBlobDeleted);
    EXPECT_EQ(solid->group, 1);
    EXPECT_EQ(dotted->weight, 1);
}

TEST(BlobGroups, NumbersNeighbourGroupsFromTwo) {
    List one;
    one.add(10, 10, 30, 30);
    EXPECT_EQ(BLB_GroupNeighbours(one.head, 10, kW, kH), 2);

    List three;
    BlobRegion* a = three.add(100, 100, 120, 120);
    BlobRegion* b = three.add(125, 102, 145, 121);  // a word's next character
    BlobRegion* c = three.add(400, 300, 420, 320);  // far away
    EXPECT_EQ(BLB_GroupNeighbours(three.head, 10, kW, kH), 3);
    EXPECT_EQ(a->group, 2);
    EXPECT_EQ(b->group, 2);
    EXPECT_EQ(c->group, 3);
}

TEST(BlobMerge, LargestTakesInDeletedAndOverlappingNodes) {
    List list;
    BlobRegion* big = list.add(100, 100, 300, 200);
    BlobRegion* inside = list.add(150, 150, 320, 260, 2);
    BlobRegion* deleted = list.add(500, 400, 510, 410, kBlobDeleted);
    BlobRegion* apart = list.add(10, 300, 40, 330, 2);
    EXPECT_EQ(BLB_MergeIntoLargest(&list.head), 1);
    EXPECT_EQ(big->weight, kBlobLargest);
    EXPECT_EQ(inside->weight, kBlobDeleted);
    EXPECT_EQ(deleted->weight, kBlobDeleted);
    EXPECT_EQ(apart->weight, 2);
    EXPECT_EQ(big->right, 510);
    EXPECT_EQ(big->bottom, 410);
}

TEST(BlobMerge, AlignedBottomsJoinIntoOneLine) {
    List list;
    BlobRegion* first = list.add(100, 100, 120, 130);
    list.add(125, 101, 145, 130);
    list.add(150, 100, 170, 131);
    BlobRegion* other = list.add(100, 300, 120, 330);
    BLB_MergeAligned(list.head, kW, kH);
    EXPECT_EQ(first->weight, 3);
    EXPECT_EQ(first->right, 170);
    EXPECT_EQ(other->weight, 1);
}
