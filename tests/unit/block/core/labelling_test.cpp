// Component labelling on drawn blocks: cells joined into one box or split into one box
// per component, pieces merged into their character, the limits of the box array and
// of the component count, and the first-reading rules that need no reader.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "block/block_labelling.h"
#include "drawn_page.h"
#include "g2b/components.h"

using namespace qx;
using namespace blocktest;

namespace {

// Inclusive corners, as in paint().
struct Rect {
    int x0, y0, x1, y1;
};

// A block with hand-set sizes and cells, and components painted with labels 1, 2, ...
// in list order (the labelling's convention: entry i holds label i + 1).
class LabelledBlock {
public:
    // Creating the block derives sizes from the page, so they are overwritten here. The thresholds
    // have to be set again after charHeight; with H = 20 they include H/2 = 10 and 3H/4 = 15.
    LabelledBlock(int width, int height, int H = 20) : page_(width, height) {
        block_ = page_.wholeBlock();
        block_->charHeight = int16_t(H);
        block_->charWidth = int16_t(H);
        BLK_SetSizeThresholds(block_.get());
    }
    void addCell(Rect r) {
        CharBoxRecord& cell = block_->cells[block_->cellCount++];
        cell.x0 = int16_t(r.x0), cell.y0 = int16_t(r.y0), cell.x1 = int16_t(r.x1), cell.y1 = int16_t(r.y1);
        cell.w = int16_t(r.x1 - r.x0 + 1), cell.h = int16_t(r.y1 - r.y0 + 1);
    }
    void addComponent(Rect r) {
        ComponentEntry entry{};
        entry.x0 = uint16_t(r.x0), entry.y0 = uint16_t(r.y0), entry.x1 = uint16_t(r.x1), entry.y1 = uint16_t(r.y1);
        // The entry is added before painting, so that size() is already its label: the first
        // component is painted with 1. Labels are bytes, which limits a test to 255 components.
        list_.entries.push_back(entry);
        paint(*block_->image, r.x0, r.y0, r.x1, r.y1, uint8_t(list_.entries.size()));
    }
    int label(int mode = 0) {
        // The labelling takes the number of components from the block, so it has to agree with the
        // list before the call.
        block_->compCount = int16_t(list_.count());
        ComponentList* list = &list_;
        return BLK_ImageLabeling(block_.get(), mode, &list);
    }
    BlockObject& block() { return *block_; }
    ComponentList& list() { return list_; }
    uint8_t pixel(int x, int y) const { return block_->image->rows[y][x]; }

private:
    // Declared before block_ so that the page outlives the block that borrows its pixels.
    PageContext page_;
    BlockPtr block_;
    ComponentList list_;
};

}  // namespace

TEST(ImageLabeling, ABlockWithoutCellsHasNoBoxes) {
    LabelledBlock b(60, 30);
    b.addComponent({5, 5, 10, 20});
    // Boxes start at record 2 and the result is one past the last, so 2 means no box and 3 means
    // one.
    EXPECT_EQ(b.label(), 2);
    EXPECT_EQ(b.block().compCount, 2);
    EXPECT_EQ(b.pixel(5, 5), 0) << "a component no cell took leaves the image";
}

TEST(ImageLabeling, JoinsTheComponentsOfANarrowCell) {
    LabelledBlock b(60, 30);
    b.addCell({10, 5, 22, 25});  // 13 wide: below 3H/4 = 15
    b.addComponent({10, 5, 14, 25});
    b.addComponent({17, 5, 21, 25});
    ASSERT_EQ(b.label(), 3);
    const CharBoxRecord& box = b.block().compBoxes[2];
    EXPECT_EQ(box.x0, 10);
    // The ink ends at column 21 and the cell at 22, which shows where the rectangle comes from.
    EXPECT_EQ(box.x1, 22) << "the box is the cell's rectangle";
    EXPECT_EQ(box.label, 2);
    EXPECT_EQ(b.pixel(11, 10), 2);
    EXPECT_EQ(b.pixel(18, 10), 2);
}

// With H = 20 the height limit is 7 * 20 / 6 = 23, and this cell has 29 rows and 16 columns. The
// result is the union of both components, columns 12..22 and rows 2..30, not the cell's wider
// 10..25.
TEST(ImageLabeling, MergesTheDotOfAnIIntoItsStem) {
    LabelledBlock b(60, 40);
    b.addCell({10, 2, 25, 30});  // higher than 7H/6 and wider than H/2: one box per component
    b.addComponent({15, 2, 18, 5});    // the dot
    b.addComponent({12, 10, 22, 30});  // the body
    ASSERT_EQ(b.label(), 3) << "one box remains";
    const CharBoxRecord& box = b.block().compBoxes[2];
    EXPECT_EQ(box.label, 2);
    EXPECT_EQ(box.y0, 2);
    EXPECT_EQ(box.y1, 30);
    EXPECT_EQ(box.x0, 12);
    EXPECT_EQ(box.x1, 22);
    EXPECT_EQ(b.pixel(16, 3), 2) << "the dot's pixels carry the character's label";
    EXPECT_EQ(b.pixel(15, 20), 2);
}

TEST(ImageLabeling, StopsBeforeTheLastComponentRecord) {
    const int n = 250;
    LabelledBlock b(3 * n + 10, 40);
    b.addCell({0, 0, 3 * n + 5, 39});
    // Single pixels three columns apart in changing rows, each a component of its own. Records
    // 2..199 take the first 198 of them: number 197 gets label 199, and number 198 finds no
    // record.
    for (int i = 0; i < n; ++i) b.addComponent({3 * i + 1, 10 + i % 20, 3 * i + 1, 10 + i % 20});
    const CharBoxRecord empty{};
    EXPECT_EQ(b.label(), 200);
    EXPECT_EQ(b.block().compCount, 200);
    EXPECT_EQ(std::memcmp(&b.block().compBoxes[200], &empty, sizeof empty), 0) << "record 200 is never written";
    EXPECT_EQ(b.pixel(3 * 197 + 1, 10 + 197 % 20), 199);
    EXPECT_EQ(b.pixel(3 * 198 + 1, 10 + 198 % 20), 0) << "components past the limit leave the image";
}

TEST(ImageLabeling, ACountAboveAByteIsCappedNotWrapped) {
    LabelledBlock b(60, 30);
    b.addCell({10, 5, 22, 25});
    b.addComponent({10, 5, 14, 25});
    // Set by hand and followed by a direct call, because label() would put the list's count of 1
    // back. Cut to a byte, 256 would be 0, and the result would be 2.
    b.block().compCount = 256;
    ComponentList* list = &b.list();
    EXPECT_EQ(BLK_ImageLabeling(&b.block(), 0, &list), 3) << "256 components read as 255, not as none";
}

// The context has no recognition resources, so both boxes must be settled by rules alone. The wide
// box is 60 columns at H = 10; it loses its code and its candidates and ends as "~" with score
// 100.
TEST(ReLabs, RejectsVeryWideBoxesAndKeepsTrustedReadings) {
    PageContext page(300, 40);
    BlockPtr block = page.wholeBlock();
    block->charHeight = 10;
    BLK_SetSizeThresholds(block.get());
    CharBoxRecord& wide = block->compBoxes[2];
    wide.x0 = 0, wide.x1 = 59, wide.w = 60, wide.y0 = 5, wide.y1 = 20, wide.h = 16;
    wide.cands.count = 3;
    std::strcpy(wide.code, "m");
    CharBoxRecord& trusted = block->compBoxes[3];
    trusted.x0 = 70, trusted.x1 = 80, trusted.w = 11, trusted.y0 = 5, trusted.y1 = 20, trusted.h = 16;
    std::strcpy(trusted.code, "K");
    trusted.score = 700;
    // One past the last box in use: records 2 and 3 are filled.
    block->compCount = 4;
    EXPECT_EQ(ReLabs(&page.context(), block.get()), 1);
    EXPECT_STREQ(wide.code, "~");
    EXPECT_EQ(wide.score, 100);
    EXPECT_EQ(wide.cands.count, 0);
    EXPECT_STREQ(trusted.code, "K") << "a reading scored 700 is not read again";
    EXPECT_EQ(trusted.score, 700);
}
