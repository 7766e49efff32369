// The box-list rebuild keeps the rectangles it was given: a box whose first reading is
// doubtful is read again, and that must not move its edges, or its gaps would no longer
// measure like those of the boxes around it and the word breaks would shift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../block/merge/drawn_block.h"
#include "block/block_object.h"
#include "textfix/remerge_pass.h"

namespace {

// Two 10 x 20 strokes of ink, 5 empty columns apart. Like the cells they come from, the
// raw boxes reach one empty column past the ink on the right and one empty row below it.
mergetest::DrawnBlock twoCharacters() {
    std::vector<std::string> rows(32, std::string(60, '.'));
    for (int y = 5; y <= 24; ++y)
        for (int x : {5, 20})
            for (int dx = 0; dx < 10; ++dx) rows[y][x + dx] = '#';
    mergetest::DrawnBlock drawn(rows, 20, 2);
    qx::BlockObject& b = drawn.block();
    b.idCardMode = 0;
    b.compCount = 2;
    for (int x0 : {5, 20}) {
        qx::CharBoxRecord& raw = b.compBoxes[b.compCount++];
        raw = qx::CharBoxRecord{};
        raw.x0 = int16_t(x0), raw.x1 = int16_t(x0 + 10), raw.y0 = 5, raw.y1 = 25;
        raw.w = 11, raw.h = 21;
        raw.code[0] = '8';
        raw.score = 900;  // doubtful: read again
    }
    return drawn;
}

TEST(BoxListRebuild, ReReadBoxesKeepTheirRectangles) {
    mergetest::DrawnBlock drawn = twoCharacters();
    qx::BlockObject& b = drawn.block();
    qx::LSP_RemergePass(&drawn.pageContext(), &b, 0);
    ASSERT_EQ(b.boxCount, 2);
    for (int k = 0; k < 2; ++k) {
        const qx::CharBoxRecord& box = b.boxes[k];
        const qx::CharBoxRecord& raw = b.compBoxes[2 + k];
        EXPECT_EQ(box.x0, raw.x0) << "box " << k;
        EXPECT_EQ(box.x1, raw.x1) << "box " << k;
        EXPECT_EQ(box.y0, raw.y0) << "box " << k;
        EXPECT_EQ(box.y1, raw.y1) << "box " << k;
        EXPECT_EQ(box.w, 11) << "box " << k;
        EXPECT_EQ(box.h, 21) << "box " << k;
    }
    // The gap between them is the one the word gap was measured on.
    EXPECT_EQ(b.boxes[1].x0 - b.boxes[0].x1, 5);
}

}  // namespace
