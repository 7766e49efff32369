// The joined re-reading of a Latin position, with the shipped Latin patterns: what two
// boxes read as one character may replace them, and what it may not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../box_passes/box_fixture.h"
#include "block/box_ops.h"
#include "block/line_context.h"
#include "engine/engine_records.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_context.h"
#include "qxbcr.h"
#include "textfix/merged_characters.h"

using namespace qx;
using tfxtest::Block;

namespace {

constexpr int kChinese = 2;

// An engine started on the shipped data; its line reader lends the tests its patterns.
class ShippedReader {
public:
    ShippedReader() {
        const std::string dir = QX_SOURCE_DIR "/data/";
        testing::internal::CaptureStdout();
        started_ = QX_StartBCR(&handle_, dir.c_str(), (dir + "qxbcr.cfg").c_str(), kChinese, 0) == 1;
        testing::internal::GetCapturedStdout();
    }
    ~ShippedReader() { QX_CloseBCR(&handle_); }
    bool started() const { return started_; }
    void lendTo(LrcContext& context) const {
        const LrcContext& reader = *handle_->engine->pipeline->ocr;
        context.resources = reader.resources;
        context.engine = reader.engine;
        context.options = reader.options;
        context.mainWork = reader.mainWork;
    }

private:
    QX_HANDLE handle_ = nullptr;
    bool started_ = false;
};

// Upright strokes of a line 40 pixels high, each its own piece: x ranges inclusive.
void addStrokes(Block& b, std::initializer_list<std::pair<int, int>> strokes) {
    for (auto [x0, x1] : strokes) {
        b.fill(x0, 1, x1, 40);
        auto& box = b.add("1", 900, "1", 900, x0, 1, x1, 40);
        box.owner = box.label = static_cast<int16_t>(b->boxCount);
    }
}

// The position map of a text of one box a byte.
void mapOneBoxAByte(const char* text, uint8_t* map) {
    const int n = static_cast<int>(std::strlen(text));
    for (int i = 0; i < kBlockTextBytes; ++i) map[i] = i < n ? static_cast<uint8_t>(i) : kMapPastEnd;
}

}  // namespace

// Two ones of a date ("01.11", its dot lost) stand as close as the strokes of a double
// quote; at the height of the line they stay two ones. The last position of the line can
// only be joined with the box before it.
TEST(MergedCharacters, TwoTallOnesNeverBecomeADoubleQuote) {
    const ShippedReader reader;
    ASSERT_TRUE(reader.started());
    Block b(120, 44, 33);
    reader.lendTo(*b.context);
    b.image.flags = QX_IMAGE_BINARY;
    addStrokes(b, {{20, 33}, {56, 68}, {78, 91}});

    // The pair alone reads as a double quote: the case the rule is for.
    char pair[kCandCodeBytes] = {};
    uint16_t score = 0;
    BLK_RecognizeBox(b.context.get(), pair, &score, &b.image, 56, 1, 91, 40, -1, 33, -1, "test");
    ASSERT_STREQ(pair, "\"");

    char text[kBlockTextBytes] = "111";
    uint8_t map[kBlockTextBytes];
    mapOneBoxAByte(text, map);
    EXPECT_EQ(MerWrCh(b.context.get(), b.block.get(), map, text, 0, 3, 2, kJoinBoth, 0), 0);
    EXPECT_STREQ(text, "111");
    EXPECT_EQ(b->boxes[2].deleted, 0);
    EXPECT_EQ(b->boxes[1].x1, 68);
}
