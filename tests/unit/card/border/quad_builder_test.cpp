#include <gtest/gtest.h>

#include <vector>

#include "card/quad_builder.h"
#include "drawn_card.h"

using namespace qx;

namespace {

CandidateList build(const std::vector<Segment>& lines) {
    ImagePtr image = cardtest::grayImage(300, 200, 0);
    CandidateList candidates;
    CRD_BuildQuadCandidates(image.get(), lines.data(), static_cast<int>(lines.size()), candidates);
    return candidates;
}

}  // namespace

TEST(QuadBuilder, CleanRectangleGivesItsCorners) {
    const CandidateList c = build({{50, 40, 250, 40}, {50, 160, 250, 160}, {50, 40, 50, 160}, {250, 40, 250, 160}});
    ASSERT_EQ(c.count, 1);
    const BorderCandidate& b = c[0];
    EXPECT_EQ(b.tlX, 50);
    EXPECT_EQ(b.tlY, 40);
    EXPECT_EQ(b.trX, 250);
    EXPECT_EQ(b.trY, 40);
    EXPECT_EQ(b.blX, 50);
    EXPECT_EQ(b.blY, 160);
    EXPECT_EQ(b.brX, 250);
    EXPECT_EQ(b.brY, 160);
    EXPECT_EQ(b.area, 120 * 200);
    EXPECT_EQ(b.support, 120 + 120 + 200 + 200);
    EXPECT_EQ(b.cornerGap, 0);
}

TEST(QuadBuilder, GapsAtTheCornersAddUp) {
    // Every line stops 10 pixels short of each corner: 8 gaps of 10.
    const CandidateList c = build({{60, 40, 240, 40}, {60, 160, 240, 160}, {50, 50, 50, 150}, {250, 50, 250, 150}});
    ASSERT_EQ(c.count, 1);
    EXPECT_EQ(c[0].tlX, 50);
    EXPECT_EQ(c[0].brY, 160);
    EXPECT_EQ(c[0].cornerGap, 80);
}

TEST(QuadBuilder, NoCandidateWithoutFourFittingLines) {
    EXPECT_EQ(build({{50, 40, 250, 40}}).count, 0);
    // An empty line list is no error, only a missing one or a missing image.
    ImagePtr image = cardtest::grayImage(300, 200, 0);
    const Segment none[1] = {};
    CandidateList candidates;
    EXPECT_EQ(CRD_BuildQuadCandidates(image.get(), none, 0, candidates), 1);
    EXPECT_EQ(candidates.count, 0);
    EXPECT_EQ(CRD_BuildQuadCandidates(image.get(), nullptr, 0, candidates), 0);
    EXPECT_EQ(CRD_BuildQuadCandidates(nullptr, none, 0, candidates), 0);
    // Lengths 100 and 210: more than twice apart.
    EXPECT_EQ(build({{50, 40, 150, 40}, {20, 160, 230, 160}, {50, 40, 50, 160}, {150, 40, 150, 160}}).count, 0);
    // A top and a bottom line close together, with no side line, or only a right one:
    // the pair must not be taken for a card.
    EXPECT_EQ(build({{50, 40, 110, 40}, {50, 55, 110, 55}}).count, 0);
    EXPECT_EQ(build({{50, 40, 110, 40}, {50, 55, 110, 55}, {110, 40, 110, 56}}).count, 0);
}
