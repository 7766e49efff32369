// The crop step that straightens the card with the quadrilateral finder: a drawn card
// is cut out and then scaled and turned as the transform log says; pictures the finder
// does not take go to the content crop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/engine_records.h"
#include "engine/options.h"
#include "image/image_record.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/request_extras.h"
#include "pipeline/transform_log.h"
#include "qxbcr.h"

using namespace qx;

namespace {

std::string dataDir() { return std::string(QX_SOURCE_DIR) + "/data/"; }

struct Engine {
    QX_HANDLE handle = nullptr;
    Engine() { EXPECT_EQ(QX_StartBCR(&handle, dataDir().c_str(), (dataDir() + "qxbcr.cfg").c_str(), 2, 0), 1); }
    ~Engine() { QX_CloseBCR(&handle); }
    PipelineContext& pipeline() { return *engineOf(handle)->pipeline; }
};

// A light upright card with rows of dark print on a grained table of 1200 x 900.
ImagePtr uprightCard(int left, int top, int right, int bottom) {
    TMastImage* image = nullptr;
    IMG_Create(&image, 1200, 900, QX_IMAGE_GRAY, 0, nullptr);
    uint32_t state = 99;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            state = state * 1103515245u + 12345u;
            const bool card = left <= x && x <= right && top <= y && y <= bottom;
            image->rows[y][x] = static_cast<unsigned char>(card ? 215 : 60 + (state >> 16) % 20);
        }
    for (int line = 0; line < 6; ++line)
        for (int k = 0; k < 10; ++k) {
            const int x0 = left + (right - left) * (8 + 6 * k) / 100, y0 = top + (bottom - top) * (15 + 12 * line) / 100;
            for (int y = y0; y < y0 + (bottom - top) / 16; ++y)
                for (int x = x0; x < x0 + (right - left) / 30; ++x) image->rows[y][x] = 50;
        }
    return ImagePtr(image);
}

}  // namespace

TEST(CardQuadStep, CutsOutTheCardTheFinderOutlines) {
    Engine engine;
    ImagePtr image = uprightCard(150, 120, 1050, 780);
    EXPECT_EQ(SP_CardQuadStep(engine.handle, image.get()), 1);
    EXPECT_NEAR(image->width, 901, 12);
    EXPECT_NEAR(image->height, 661, 12);
}

TEST(CardQuadStep, AppliesTheLoggedScaleAndTurns) {
    Engine engine;
    TransformLog& log = engine.pipeline().log;
    SP_ResetLog(&log);
    SP_LogTransform(&log, percentValue(50), kTransformScalePercent);
    SP_LogRotation(&log, 90);
    ImagePtr image = uprightCard(150, 120, 1050, 780);
    EXPECT_EQ(SP_CardQuadStep(engine.handle, image.get()), 1);
    // Half the card's 901 x 661, turned a quarter.
    EXPECT_NEAR(image->width, 331, 8);
    EXPECT_NEAR(image->height, 451, 8);
    SP_ResetLog(&log);
}

TEST(CardQuadStep, SmallAndPackedPicturesGoToTheContentCrop) {
    Engine engine;
    PipelineContext& pipeline = engine.pipeline();
    pipeline.options->stepFlags = kStepCropToContent;
    SP_ResetLog(&pipeline.log);
    // 300 pixels on the longer side are too few for the finder.
    TMastImage* small = nullptr;
    ASSERT_EQ(IMG_Create(&small, 300, 200, QX_IMAGE_GRAY, 230, nullptr), 1);
    ImagePtr smallOwner(small);
    EXPECT_EQ(SP_CardQuadStep(engine.handle, small), 0);
    EXPECT_EQ(pipeline.log.cropSet, 1u);
    SP_ResetLog(&pipeline.log);
    // A packed page is neither searched nor cropped.
    TMastImage* packed = nullptr;
    ASSERT_EQ(IMG_Create(&packed, 800, 600, QX_IMAGE_PACKED, 0, nullptr), 1);
    ImagePtr packedOwner(packed);
    EXPECT_EQ(SP_CardQuadStep(engine.handle, packed), 0);
    EXPECT_EQ(packed->width, 800);
    EXPECT_EQ(pipeline.log.cropSet, 0u);

    EXPECT_EQ(SP_CardQuadStep(engine.handle, nullptr), 0);
    EXPECT_EQ(SP_CardQuadStep(nullptr, small), 0);
}
