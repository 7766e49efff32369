// Character sets, size tests, the dot-below probes and the two box-array edits of the
// box passes, on hand-made codes and drawn boxes; GBK bytes come from iconv.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../merge/drawn_block.h"
#include "block/box_predicates.h"
#include "gbk.h"

namespace {

using qxtest::gbk;

std::string code(const std::u8string_view text) { return gbk(text); }

TEST(BoxPredicates, TellCharacterSetsApart) {
    // A flat character says nothing of the line height; which are flat depends on the
    // writing direction.
    EXPECT_EQ(qx::GBK_IsInShapeSet(code(u8"口").c_str(), 0), 0);
    EXPECT_EQ(qx::GBK_IsInShapeSet(code(u8"口").c_str(), 1), 0);
    EXPECT_EQ(qx::GBK_IsInShapeSet(code(u8"目").c_str(), 0), 0);
    EXPECT_EQ(qx::GBK_IsInShapeSet(code(u8"目").c_str(), 1), 1);
    EXPECT_EQ(qx::GBK_IsInShapeSet(code(u8"国").c_str(), 0), 1);
    EXPECT_EQ(qx::GBK_IsInShapeSet("A", 0), 0);
    EXPECT_EQ(qx::GBK_IsHanziCode(code(u8"国").c_str()), 1);
    EXPECT_EQ(qx::GBK_IsHanziCode(code(u8"，").c_str()), 0);
    EXPECT_EQ(qx::LSP_IsNotHanzi(code(u8"一").c_str()), 1);
    EXPECT_EQ(qx::LSP_IsNotHanzi(code(u8"国").c_str()), 0);
    EXPECT_EQ(qx::GBK_IsFullwidthLetter(code(u8"Ａ").c_str()), 1);
    EXPECT_EQ(qx::GBK_IsFullwidthLetter(code(u8"１").c_str()), 0);
    EXPECT_EQ(qx::GBK_IsSmallPunct(code(u8"。").c_str()), 1);
    EXPECT_EQ(qx::LSP_IsCjkPunct(code(u8"《").c_str()), 1);
    EXPECT_EQ(qx::GBK_IsMultiPartChar(code(u8"川").c_str(), 0), 1);
    EXPECT_EQ(qx::GBK_IsMultiPartChar(code(u8"三").c_str(), 1), 1);
    EXPECT_EQ(qx::GBK_IsMultiPartChar(code(u8"三").c_str(), 0), 0);
}

TEST(BoxPredicates, JudgeReadingsBySize) {
    const int H = 30;
    // A wide full-width colon is the character for two.
    std::string colon = code(u8"：");
    colon.resize(4);
    EXPECT_EQ(qx::LSP_IsPunctBySize(colon.data(), 20, 10, H, 0), 1);
    EXPECT_STREQ(colon.c_str(), code(u8"二").c_str());
    const struct {
        std::u8string_view reading;
        int w, h, axes, fits;
    } cases[] = {
        {u8"一", 30, 6, 0, 1},   // a flat stroke may be low
        {u8"一", 30, 20, 0, 0},  // but not high
        {u8"国", 28, 12, 0, 0},  // a Chinese character lower than H/2
        {u8"国", 28, 29, 0, 1},
        {u8"国", 15, 29, 0, 0},  // and no narrower than 4H/7
        {u8"日", 15, 29, 0, 1},  // unless it is a narrow one by shape
        {u8"。", 16, 16, 0, 0},  // a full stop as large as half a character
        {u8"。", 8, 8, 0, 1},
    };
    for (const auto& c : cases) {
        const std::string reading = code(c.reading);
        EXPECT_EQ(qx::LSP_CheckPunctBox(reading.c_str(), c.w, c.h, H, c.axes), c.fits)
            << c.w << "x" << c.h;
    }
    EXPECT_EQ(qx::LSP_CheckPunctBox("l", 4, 12, H, 0), 0);  // a lone stroke of half height
}

// A stroke of 3 columns over rows 2..17 and, when asked, its dot at rows 20..22.
std::vector<std::string> stroke(bool dot) {
    std::vector<std::string> rows(26, std::string(12, '.'));
    for (int y = 2; y <= 17; ++y) rows[y].replace(4, 3, "###");
    if (dot)
        for (int y = 20; y <= 22; ++y) rows[y].replace(4, 3, "###");
    return rows;
}

TEST(BoxPredicates, FindTheDotBelowAStroke) {
    mergetest::DrawnBlock withDot(stroke(true), 20);
    mergetest::DrawnBlock without(stroke(false), 20);
    // The box ends on the stroke; the dot lies in the quarter of its height below it.
    // The middle column crosses two strokes with the dot, so the gap inside decides.
    EXPECT_EQ(qx::BLK_HasInkBelow(&without.block(), 4, 2, 6, 17, '1'), 0);
    // Box over stroke and dot: an empty row parts the dot off.
    EXPECT_EQ(qx::BLK_HasInkBelow(&withDot.block(), 4, 2, 6, 22, '1'), 1);
    EXPECT_EQ(qx::BLK_HasInkBelow(&without.block(), 4, 2, 6, 17, '9'), 0);
    // For codes other than '7' the bar test is the dot test.
    EXPECT_EQ(qx::BLK_CheckSevenBar(&withDot.block(), 4, 6, 2, 22, '!'), 1);
}

// Three bars one above another cross every middle column three times; a '7' has two.
std::vector<std::string> bars(int count) {
    std::vector<std::string> rows(24, std::string(16, '.'));
    const int tops[] = {2, 10, 18};
    for (int k = 0; k < count; ++k)
        for (int y = tops[k]; y < tops[k] + 3; ++y) rows[y].replace(2, 12, "############");
    return rows;
}

TEST(BoxPredicates, TellAQuestionMarkFromASeven) {
    mergetest::DrawnBlock three(bars(3), 20);
    mergetest::DrawnBlock two(bars(2), 20);
    EXPECT_EQ(qx::BLK_CheckSevenBar(&three.block(), 2, 13, 2, 20, '7'), 1);
    EXPECT_EQ(qx::BLK_CheckSevenBar(&two.block(), 2, 13, 2, 12, '7'), 0);
}

mergetest::DrawnBlock rowOfBoxes(int n) {
    mergetest::DrawnBlock drawn(std::vector<std::string>(30, std::string(600, '.')), 20);
    for (int i = 0; i < n; ++i) drawn.addBox(i * 3, 5 + i % 3, i * 3 + 1, 20 - i % 2, "a", 500, i);
    return drawn;
}

TEST(BoxArrayEdits, MergeFoldsARunIntoItsFirstBox) {
    auto drawn = rowOfBoxes(5);
    qx::BlockObject& b = drawn.block();
    EXPECT_EQ(qx::LSP_MergeBoxRun(&b, 1, 1), 5);
    EXPECT_EQ(qx::LSP_MergeBoxRun(&b, 1, 3), 3);
    EXPECT_EQ(b.boxes[1].x0, 3);
    EXPECT_EQ(b.boxes[1].x1, 10);  // the right edge of the run's last box
    EXPECT_EQ(b.boxes[1].y0, 5);
    EXPECT_EQ(b.boxes[1].y1, 20);
    EXPECT_EQ(b.boxes[1].w, 2);    // width and height stay as they were
    EXPECT_EQ(b.boxes[2].owner, 4);
    EXPECT_EQ(qx::LSP_MergeBoxRun(&b, 2, 2), 3);  // a run past the end changes nothing
}

TEST(BoxArrayEdits, InsertPutsPiecesInPlaceOfOneBox) {
    auto drawn = rowOfBoxes(4);
    qx::BlockObject& b = drawn.block();
    for (int k = 0; k < 3; ++k) {
        b.boxes[b.boxCount + 1 + k] = qx::CharBoxRecord{};
        b.boxes[b.boxCount + 1 + k].owner = int16_t(100 + k);
    }
    EXPECT_EQ(qx::LSP_InsertBoxes(&b, 1, 3, 1), 6);
    const int owners[] = {0, 100, 101, 102, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.boxes[i].owner, owners[i]) << i;
}

TEST(BoxArrayEdits, InsertStopsAtTheEndOfTheArray) {
    auto drawn = rowOfBoxes(0);
    qx::BlockObject& b = drawn.block();
    b.boxCount = qx::kBoxCapacity - 2;
    // Two more boxes would fit, but the pieces' scratch records would lie past the end.
    EXPECT_EQ(qx::LSP_InsertBoxes(&b, 0, 3, 0), qx::kBoxCapacity - 2);
    b.boxCount = qx::kBoxCapacity - 1;
    EXPECT_EQ(qx::LSP_InsertBoxes(&b, 0, 1, 1), qx::kBoxCapacity - 1);  // its piece would lie past it
    b.boxCount = 140;
    EXPECT_EQ(qx::LSP_InsertBoxes(&b, 0, 4, 5), 143);
    EXPECT_EQ(qx::LSP_InsertBoxes(&b, 0, 9, 0), 143);  // nine pieces from 143 on pass the end
}

}  // namespace
