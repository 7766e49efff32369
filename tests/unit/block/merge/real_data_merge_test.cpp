// A letter broken into two pieces merges when the recogniser, started on the engine's
// own data, reads their union as that letter.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../ocr/ocr_fixtures.h"
#include "block/line_context.h"
#include "block/merge_pass.h"
#include "drawn_block.h"
#include "engine/options.h"

using namespace qx;

namespace {

const std::string kDataDir = std::string(QX_SOURCE_DIR) + "/data/";

struct ContextFree {
    void operator()(LrcContext* context) const { LRC_FreeContext(&context); }
};

// A line-recogniser context on the recognition data, for Latin text.
class LatinReader {
public:
    LatinReader() : engine_(folder_, 1) {
        engine_.setConfig(kDataDir + "qxbcr.cfg");
        std::strcpy(engine_.context()->dataDir, kDataDir.c_str());
        LrcContext* context = nullptr;
        testing::internal::CaptureStdout();
        started_ = LRC_CreateContext(&context, 1, engine_.context()) == 1;
        testing::internal::GetCapturedStdout();
        context_.reset(context);
    }
    bool started() const { return started_ && context_; }
    // The context reads the drawn block's page.
    LrcContext* reading(mergetest::DrawnBlock& drawn) {
        context_->inputImage = drawn.pageContext().inputImage;
        drawn.block().engine = engine_.context();
        return context_.get();
    }

private:
    ocrtest::ScratchDir folder_;
    ocrtest::Engine engine_;
    std::unique_ptr<LrcContext, ContextFree> context_;
    bool started_ = false;
};

// A ring 17 columns wide and 20 rows high, three pixels thick, slit at column 8 so that
// labelling left it as a "(" and a ")".
std::vector<std::string> slitRing() {
    std::vector<std::string> rows(24, std::string(24, '.'));
    const double cx = 8.0, cy = 11.5, rx = 8.5, ry = 10.0;
    for (int y = 2; y < 22; ++y)
        for (int x = 0; x < 17; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            const double d = dx * dx + dy * dy;
            if (d <= 1.0 && d >= 0.55 && x != 8) rows[y][x] = '#';
        }
    return rows;
}

}  // namespace

TEST(MergeWithReadings, ARingCutIntoTwoBracketsBecomesOneO) {
    if (!std::filesystem::exists(kDataDir + "latin.pat")) GTEST_SKIP() << "no recognition data";
    LatinReader reader;
    ASSERT_TRUE(reader.started());
    mergetest::DrawnBlock drawn(slitRing(), 20);
    drawn.addBox(0, 2, 7, 21, "(", 600, 1);
    drawn.addBox(9, 2, 16, 21, ")", 600, 2);
    EXPECT_EQ(BLK_MergePass(reader.reading(drawn), &drawn.block()), 2);
    const BlockObject& b = drawn.block();
    ASSERT_EQ(b.boxCount, 1);
    const std::string code = b.boxes[0].code;
    EXPECT_TRUE(code == "O" || code == "o" || code == "0") << code << " " << b.boxes[0].score;
    EXPECT_EQ(b.boxes[0].x0, 0);
    EXPECT_EQ(b.boxes[0].x1, 16);
    EXPECT_EQ(b.boxes[0].passMark, 7);
    EXPECT_EQ(b.boxes[0].mergedFlag, 1);
    EXPECT_GE(b.boxes[0].score, 650);
}
