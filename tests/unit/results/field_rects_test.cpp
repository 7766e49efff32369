/*
 * Draws field rectangles onto a small gray image and compares the pixels with pictures written as
 * text. The cases vary the debug bit and which of a field's two rectangles is used. Each case gets
 * a fresh image filled with 255, so nothing from the case before can show. The helper turns pixels
 * of value 0 into '#' and all others into '.', which lets a failure print readable rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block/line_context.h"
#include "field_lists.h"
#include "results/field_rects.h"
#include "image/image_record.h"

using namespace qx;

namespace {

std::vector<std::string> grayPicture(const TMastImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) row += image.rows[y][x] == 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(FieldRects, FramesTheChosenRectangleOfEveryFieldOnlyWithTheDebugBit) {
    fieldtest::Options options;
    LrcContext context{};
    context.options = options.options;
    fieldtest::List list = fieldtest::listOf({{1, "a", {0, 0, 2, 2}}, {5, "b", {4, 1, 7, 3}}});
    BField* second = list->next;
    // Left and right are equal, so this frame shrinks to a line one pixel wide down column 6.
    second->workRect[0] = 6, second->workRect[1] = 0, second->workRect[2] = 6, second->workRect[3] = 3;
    const std::vector<std::string> blank(4, "........");

    struct Case {
        bool debug;
        FieldRectKind kind;
        int drawn;
        std::vector<std::string> picture;
    };
    // Both corners belong to the frame: 4, 1, 7, 3 covers columns 4 to 7 and rows 1 to 3, four
    // pixels by three.
    const Case cases[] = {
        {false, FieldRectKind::Reported, 0, blank},
        {true, FieldRectKind::Reported, 1, {"###.....", "#.#.####", "###.#..#", "....####"}},
        // The first field's work rectangle is all zeros: the one pixel at the corner.
        {true, FieldRectKind::Work, 1, {"#.....#.", "......#.", "......#.", "......#."}},
    };
    for (const Case& c : cases) {
        options.options->procFlags = c.debug ? kProcDebug : kDefaultProcFlags;
        TMastImage* raw = nullptr;
        ASSERT_EQ(IMG_Create(&raw, 8, 4, QX_IMAGE_GRAY, 255, nullptr), 1);
        ImagePtr image(raw);
        EXPECT_EQ(drawFieldRects(&context, image.get(), list.get(), c.kind), c.drawn);
        EXPECT_EQ(grayPicture(*image), c.picture) << c.debug << static_cast<int>(c.kind);
    }
    EXPECT_EQ(drawFieldRects(nullptr, nullptr, list.get(), FieldRectKind::Reported), 0);
}
