// The re-spacing of a long number by its gaps: a gap clearly wider than the one before it
// splits the number, evenly spaced digits stay one number.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "block/block_text.h"
#include "text_fixture.h"

using namespace qx;
using qxtest::DrawnBlock;

namespace {

constexpr int kH = 16;  // half of it, 8, is the widest gap a number keeps without a look left
constexpr int kTop = 8, kBottom = 23;
constexpr int kDigitWidth = 10;

// Digits of one word, left to right, with the given gaps (columns between two boxes);
// the text is the walk's: a leading space, then one byte a box.
std::string respaced(const std::string& digits, const std::vector<int>& gaps) {
    DrawnBlock d(400, 24, kH, 2);
    std::string text = " ";
    d.block->textMap[0] = kMapNoBox;
    int x = 4;
    for (size_t k = 0; k < digits.size(); ++k) {
        const char code[2] = {digits[k], 0};
        d.add(code, x, kTop, x + kDigitWidth - 1, kBottom);
        d.block->textMap[k + 1] = static_cast<uint8_t>(k);
        text += digits[k];
        x += kDigitWidth - 1 + (k < gaps.size() ? gaps[k] : 3);
    }
    std::strcpy(d.block->text, text.c_str());
    BLK_RespaceText(d.block.get(), d.block->text, d.block->textMap);
    return d.text();
}

TEST(Respacing, AWideGapSplitsANumberAndEvenGapsKeepItWhole) {
    struct Case {
        std::vector<int> gaps;
        const char* expected;
    } cases[] = {
        {{9, 9, 9, 9, 9, 9, 9, 9}, " 222222222"},  // evenly wide: the first digit stays too
        {{3, 3, 3, 3, 9, 3, 3, 3}, " 22222 2222"},  // 9 > 8 and 9 > 5/4 of 3
        {{3, 3, 3, 3, 8, 3, 3, 3}, " 222222222"},   // 8 is not above half of H
        {{3, 3, 3, 8, 9, 3, 3, 3}, " 222222222"},   // 9 is not above 5/4 of 8
    };
    for (const Case& c : cases) EXPECT_EQ(respaced("222222222", c.gaps), c.expected) << c.expected;
}

}  // namespace
