// Box readings with the shipped recognition data: a drawn letter read through its label
// or all the ink of its rectangle, the reader's distinct candidates handed to a box, and
// the first reading of the component boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "../../ocr/ocr_fixtures.h"
#include "block/block_labelling.h"
#include "block/box_ops.h"
#include "block/line_context.h"
#include "drawn_page.h"
#include "engine/options.h"

using namespace qx;
using namespace blocktest;

namespace {

const std::string kDataDir = QX_SOURCE_DIR "/data/";

// A line-recogniser context on the shipped data, as the engine start makes it.
class DataContext {
public:
    DataContext() : engine_(folder_) {
        engine_.setConfig(kDataDir + "qxbcr.cfg");
        std::strcpy(engine_.context()->dataDir, kDataDir.c_str());
        engine_.options().language = 1;
        testing::internal::CaptureStdout();
        created_ = LRC_CreateContext(&context_, 1, engine_.context()) == 1;
        log_ = testing::internal::GetCapturedStdout();
    }
    ~DataContext() { LRC_FreeContext(&context_); }
    bool ready() const { return created_ && context_ && context_->resources; }
    const std::string& log() const { return log_; }
    LrcContext& context() { return *context_; }

private:
    ocrtest::ScratchDir folder_;
    ocrtest::Engine engine_;
    LrcContext* context_ = nullptr;
    bool created_ = false;
    std::string log_;
};

// A bold capital L of 14 x 24 pixels at (x, y), painted with value.
void drawL(TMastImage& image, int x, int y, unsigned char value) {
    paint(image, x, y, x + 3, y + 23, value);
    paint(image, x, y + 20, x + 13, y + 23, value);
}

}  // namespace

TEST(RecognizeBox, ReadsADrawnLetterAndKeepsDistinctCandidates) {
    if (!std::filesystem::exists(kDataDir + "latin.pat")) GTEST_SKIP() << "no recognition data in " << kDataDir;
    DataContext data;
    ASSERT_TRUE(data.ready()) << data.log();
    PagePtr image = blankPage(60, 40);
    drawL(*image, 10, 8, 2);
    paint(*image, 40, 8, 43, 31, 3);  // a stem of another label inside the wider rectangle

    char code[4] = {};
    uint16_t score = 0;
    EXPECT_EQ(BLK_RecognizeBox(&data.context(), code, &score, image.get(), 8, 6, 26, 33, 2, 20, -1, "test"), 1);
    EXPECT_STREQ(code, "L");
    EXPECT_GT(score, 0);
    EXPECT_EQ(data.context().readMode, 2) << "read through its label";

    ShortCandidates cands{};
    BLK_CopyCandidates(&data.context(), &cands);
    ASSERT_GE(cands.count, 1);
    ASSERT_LE(cands.count, kShortCands);
    EXPECT_STREQ(cands.codes[0], code);
    std::set<std::string> distinct;
    for (int k = 0; k < cands.count; ++k) distinct.insert(cands.codes[k]);
    EXPECT_EQ(int(distinct.size()), cands.count) << "no code is repeated";
    for (int k = 0; k < cands.count; ++k) EXPECT_EQ(cands.classes[k], 0);

    BLK_RecognizeBox(&data.context(), code, &score, image.get(), 8, 6, 26, 33, -1, 20, -1, "test");
    EXPECT_EQ(data.context().readMode, 1) << "read from all ink of the rectangle";
}

TEST(ReLabs, GivesEveryComponentBoxItsFirstReading) {
    if (!std::filesystem::exists(kDataDir + "latin.pat")) GTEST_SKIP() << "no recognition data in " << kDataDir;
    DataContext data;
    ASSERT_TRUE(data.ready()) << data.log();
    PageContext page(80, 40);
    BlockPtr block = page.wholeBlock();
    block->language = 1;
    block->charHeight = 24;
    BLK_SetSizeThresholds(block.get());
    drawL(*block->image, 10, 8, 2);
    CharBoxRecord& box = block->compBoxes[2];
    box.x0 = 10, box.y0 = 8, box.x1 = 23, box.y1 = 31, box.w = 14, box.h = 24, box.label = 2;
    block->compCount = 3;
    EXPECT_EQ(ReLabs(&data.context(), block.get()), 1);
    EXPECT_STREQ(box.code, "L");
    EXPECT_GT(box.score, 100);
    EXPECT_EQ(box.readMode, 2);
    EXPECT_GE(box.cands.count, 1);
    EXPECT_STREQ(box.cands.codes[0], "L");
}
