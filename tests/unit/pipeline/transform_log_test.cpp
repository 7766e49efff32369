// The transform log: what it records of a request's geometric changes, and how points
// of the recognised image go back into the caller's image.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "pipeline/transform_log.h"
#include "image/image_record.h"

using namespace qx;

namespace {

// Feeds rotations, crops, scalings and deskews into a zeroed TransformLog, then compares its entry
// list, its stored parameters and the points it maps back. Rotations are logged as angles and the
// other operations as kind codes, with their parameters in fields such as crop, percent and skew.
// Mapping back also takes the working image, because undoing a turn depends on its width and
// height. Since last is an index and not a count, a zeroed log lists as one entry, 0.
std::vector<int> entriesOf(const TransformLog& log) { return {log.entries, log.entries + log.last + 1}; }

// An image record of the given size: point mapping reads only the size.
TMastImage sized(int width, int height) {
    TMastImage image{};
    image.width = static_cast<int16_t>(width);
    image.height = static_cast<int16_t>(height);
    return image;
}

struct Mapped {
    int x, y;
    bool operator==(const Mapped&) const = default;
};

// The call overwrites x and y, which are copies here, so the caller's point is untouched; a failed
// return is reported on this helper's line.
Mapped mapBack(const TMastImage& image, const TransformLog& log, int x, int y) {
    EXPECT_EQ(SP_MapPointBack(&image, &log, &x, &y), 1);
    return {x, y};
}

// Left, top, right and bottom, last column and row included: 899 - 100 + 1 = 800 wide and 649 - 50
// + 1 = 600 high.
const int16_t kCropRect[4] = {100, 50, 899, 649};

}  // namespace

TEST(TransformLog, ConsecutiveRotationsShareOneEntryModulo360) {
    TransformLog log{};
    EXPECT_EQ(SP_LogRotation(&log, 90), 90);
    // 90 + 270 wraps to 0, but the entry stays in place with the value 0, so the later 180 reuses
    // it instead of opening a second one.
    EXPECT_EQ(SP_LogRotation(&log, 270), 0);
    EXPECT_EQ(entriesOf(log), (std::vector<int>{0}));
    EXPECT_EQ(SP_LogRotation(&log, 0), 0);  // nothing to log
    EXPECT_EQ(SP_LogRotation(&log, 180), 180);
    EXPECT_EQ(entriesOf(log), (std::vector<int>{180}));
}

TEST(TransformLog, EachOperationKindStandsOnceAndIsReplaced) {
    TransformLog log{};
    SP_LogRotation(&log, 90);
    SP_LogTransform(&log, cropValue(kCropRect), kTransformCrop);
    const int16_t second[4] = {10, 20, 30, 40};
    // The second crop overwrites the stored rectangle and adds no entry.
    SP_LogTransform(&log, cropValue(second), kTransformCrop);
    SP_LogTransform(&log, percentValue(60), kTransformScalePercent);
    SP_LogTransform(&log, percentValue(0), kTransformScalePercent);  // ignored
    SP_LogTransform(&log, skewValue(0), kTransformDeskew);           // ignored
    EXPECT_EQ(entriesOf(log), (std::vector<int>{90, kTransformCrop, kTransformScalePercent}));
    EXPECT_EQ(log.cropSet, 1u);
    EXPECT_EQ(log.crop[0], 10);
    EXPECT_EQ(log.crop[3], 40);
    EXPECT_EQ(log.percent, 60u);
    // A rotation after an operation opens a new entry.
    SP_LogRotation(&log, 270);
    EXPECT_EQ(entriesOf(log), (std::vector<int>{90, kTransformCrop, kTransformScalePercent, 270}));
}

TEST(TransformLog, AnOperationThatWouldNeedAnEleventhEntryIsNotLogged) {
    // Ten used entries ending in an operation; no scale percentage among them.
    TransformLog log{};
    const int32_t entries[kTransformLogEntries] = {90, -1, 90, -2, 90, -3, 180, -2, 90, -3};
    std::copy(std::begin(entries), std::end(entries), log.entries);
    log.last = 9;
    // The newest entry is an operation, so the rotation cannot merge into it and would need index
    // 10. A refused scaling must also leave percent alone, or the parameters would disagree with
    // the entries.
    EXPECT_EQ(SP_LogRotation(&log, 90), 0);
    EXPECT_EQ(SP_LogTransform(&log, percentValue(50), kTransformScalePercent), 0);
    EXPECT_EQ(log.percent, 0u);
    // An operation already present is still replaced in place.
    EXPECT_EQ(SP_LogTransform(&log, skewValue(7), kTransformDeskew), 1);
    EXPECT_EQ(log.skew, 7);
    EXPECT_EQ(log.last, 9);
}

TEST(TransformLog, ACropThatKeepsEverythingIsNotLogged) {
    TransformLog log{};
    const int16_t whole[4] = {0, 0, 999, 699};
    const int16_t larger[4] = {0, 0, 1200, 700};
    EXPECT_EQ(SP_LogCrop(&log, larger, whole), 0);
    EXPECT_EQ(log.cropSet, 0u);
    EXPECT_EQ(SP_LogCrop(&log, kCropRect, whole), 1);
    EXPECT_EQ(entriesOf(log), (std::vector<int>{kTransformCrop}));
}

TEST(TransformLog, ResetWithKeepOnlyClearsKeep) {
    TransformLog log{};
    SP_LogTransform(&log, cropValue(kCropRect), kTransformCrop);
    log.keep = 1;
    log.turned = 1;
    // The first reset uses up keep and leaves the crop; the second empties the log. The turned
    // flag outlasts both.
    SP_ResetLog(&log);
    EXPECT_EQ(log.keep, 0u);
    EXPECT_EQ(log.cropSet, 1u);
    SP_ResetLog(&log);
    EXPECT_EQ(log.cropSet, 0u);
    EXPECT_EQ(entriesOf(log), (std::vector<int>{0}));
    EXPECT_EQ(log.turned, 1u);
}

TEST(TransformLog, PointsGoBackThroughEachOperationInReverse) {
    // A 1000 x 700 image cut to (100, 50)-(899, 649), scaled to 50 per cent (400 x 300),
    // then turned: the working image is 300 x 400 after 90 or 270, 400 x 300 after 180.
    struct Case {
        int angle;
        int width, height;
        int x, y;
        Mapped expected;
    };
    const Case cases[] = {
        {90, 300, 400, 20, 10, {(400 - 10) * 2 + 100, 20 * 2 + 50}},
        {180, 400, 300, 20, 10, {(400 - 20) * 2 + 100, (300 - 10) * 2 + 50}},
        {270, 300, 400, 20, 10, {10 * 2 + 100, (300 - 20) * 2 + 50}},
    };
    // For 90 degrees the point (20, 10) turns back to (400 - 10, 20) = (390, 20), doubles to (780,
    // 40) and gains the crop corner to become (880, 90). Adding the corner before doubling would
    // give another point.
    for (const Case& c : cases) {
        TransformLog log{};
        SP_LogTransform(&log, cropValue(kCropRect), kTransformCrop);
        SP_LogTransform(&log, percentValue(50), kTransformScalePercent);
        SP_LogRotation(&log, c.angle);
        EXPECT_EQ(mapBack(sized(c.width, c.height), log, c.x, c.y), c.expected) << c.angle;
    }
}

TEST(TransformLog, TwoQuarterTurnsGoBackAsOneHalfTurn) {
    // Turned, scaled at 100 per cent, turned again: a 40 x 30 image turned by 180
    // degrees, whose point (5, 7) came from (40 - 5, 30 - 7).
    TransformLog log{};
    // Undone singly, the last turn gives (30 - 7, 5) = (23, 5) in a 30 x 40 image and the first
    // gives (40 - 5, 23) = (35, 23), so width and height have to swap in between.
    SP_LogRotation(&log, 90);
    SP_LogTransform(&log, percentValue(100), kTransformScalePercent);
    SP_LogRotation(&log, 90);
    EXPECT_EQ(mapBack(sized(40, 30), log, 5, 7), (Mapped{35, 23}));
}

TEST(TransformLog, DeskewLeavesPointsWhereTheyAreAndNegativesBecomeZero) {
    TransformLog log{};
    SP_LogTransform(&log, skewValue(1104 + 141), kTransformDeskew);
    EXPECT_EQ(mapBack(sized(800, 600), log, 123, 45), (Mapped{123, 45}));
    TransformLog turned{};
    SP_LogRotation(&turned, 180);
    // The half turn gives (100 - 120, 50 - 60) = (-20, -10), and both are raised to 0.
    EXPECT_EQ(mapBack(sized(100, 50), turned, 120, 60), (Mapped{0, 0}));
}

TEST(TransformLog, RectanglesMapByTheirCorners) {
    PipelineContext pipeline{};
    TMastImage image = sized(400, 300);
    pipeline.image = &image;
    SP_LogRotation(&pipeline.log, 180);
    int16_t rect[4] = {10, 20, 110, 70};
    // The half turn sends (10, 20) to (390, 280) and (110, 70) to (290, 230), so the corners have
    // to be reordered to keep the smaller values first.
    EXPECT_EQ(SP_MapRectBack(&pipeline, rect), 1);
    EXPECT_EQ(std::vector<int16_t>(rect, rect + 4), (std::vector<int16_t>{290, 230, 390, 280}));
    EXPECT_EQ(SP_MapRectBack(nullptr, rect), 0);
}

TEST(TransformLog, TheTurnOfTheLogCountsItsRotations) {
    TransformLog log{};
    SP_LogRotation(&log, 90);
    SP_LogTransform(&log, cropValue(kCropRect), kTransformCrop);
    SP_LogRotation(&log, 180);
    // The crop adds nothing to the sum: 90 + 180 = 270.
    EXPECT_EQ(rotationOfLog(log), 270);
    EXPECT_EQ(turnedRotationOfLog(log), 270);
    log.turned = 1;
    EXPECT_EQ(turnedRotationOfLog(log), 0);
    uint32_t counter = 300;
    EXPECT_EQ(addAngleTo(&counter, 90), 30u);
}
