// Kind-5 data with two-byte codes: the rearranged 100-value vector, and the keys around
// the character's index feature that the classifier reaches.
#include <gtest/gtest.h>

#include "ocr/classifiers.h"
#include "ocr/classify.h"
#include "recognizer_rig.h"

using namespace qx;
using namespace ocrtest;

TEST(Kind5Packing, QuantisesEachBlockWithItsOwnSteps) {
    std::array<uint8_t, 256> raw{};
    raw[91] = 59;   // position 5: q gives 14
    raw[90] = 60;   // position 6: 15
    raw[62] = 4;    // position 33: q5 of a byte below 5 is 0
    raw[63] = 25;   // position 34: q5 gives q(20) = 5
    raw[18] = 7;    // position 61: 1
    raw[126] = 29;  // position 65: h gives 14
    raw[127] = 30;  // position 66: 15
    raw[170] = 9;   // position 105: q10 of a byte below 10 is 0
    raw[171] = 30;  // position 106: q(20) = 5
    raw[104] = 146; // the index feature: 4 x (146 - 21) / 5 = 100; position 19: 15
    CC_PackFeatures5(raw.data(), 2);
    const std::pair<int, int> expected[] = {{4, 100}, {5, 14},   {6, 15},  {19, 15}, {33, 0}, {34, 5},
                                            {61, 1},  {65, 14},  {66, 15}, {105, 0}, {106, 5}};
    for (auto [position, value] : expected) EXPECT_EQ(raw[position], value) << position;
}

TEST(Kind5Packing, BoundsTheIndexFeature) {
    const struct {
        std::vector<int> bytes;
        int index;
    } cases[] = {{{21}, 0}, {{10, 5}, 0}, {{255, 85}, 255}, {{255, 84}, 254}, {{22}, 0}, {{26}, 4}};
    for (const auto& c : cases) {
        std::array<uint8_t, 256> raw{};
        for (size_t i = 0; i < c.bytes.size(); ++i) raw[104 + i] = static_cast<uint8_t>(c.bytes[i]);
        CC_PackFeatures5(raw.data(), 2);
        EXPECT_EQ(raw[4], c.index) << c.bytes[0];
    }
}

namespace {

// A kind-5 template: the code, then features 5 to 104 as nibble pairs; this one holds
// feature 19 (high nibble of byte 9) and feature 20 (its low nibble).
Bytes kind5Template(uint8_t trail, uint8_t byte9) {
    Bytes t(60, 0);
    t[0] = 0xB0;
    t[1] = trail;
    t[9] = byte9;
    return t;
}

std::vector<std::string> codesFound(RecognizerRig& rig) {
    std::vector<std::string> codes;
    for (int i = 0; i < rig.working().count; ++i) codes.push_back(rig.code(i));
    std::sort(codes.begin(), codes.end());
    return codes;
}

}  // namespace

TEST(Kind5Classifier, ReachesTheKeysWithinFiftyBelowTheIndexFeature) {
    RecognizerRig rig(namedThresholds(400), 2);
    PatternContents layout;
    layout.kind = 5;
    layout.flags = -1;
    layout.length = 60;
    layout.templates = {kind5Template(0xA1, 0xF0), kind5Template(0xA2, 0xF0), kind5Template(0xA3, 0xF0)};
    layout.rows = indexRowsOf({{50, 0}, {149, 0}, {150, 0}});
    Recognizer* r = rig.add(patternFile(layout), 2);
    ASSERT_NE(r, nullptr);
    // Index feature 100 (keys 50 to 149), feature 19 = 15, nothing else.
    rig.freshCharacter()[104] = 146;
    CC_Classify(*r);
    EXPECT_EQ(r->mode, kModeKind5);
    EXPECT_EQ(codesFound(rig), (std::vector<std::string>{"\xB0\xA1", "\xB0\xA2"}));
    EXPECT_EQ(rig.working().scores[0], 1000);
}

TEST(Kind5Classifier, AHighIndexFeatureReachesTheLastKey) {
    RecognizerRig rig(namedThresholds(400), 2);
    PatternContents layout;
    layout.kind = 5;
    layout.flags = -1;
    layout.length = 60;
    // Feature 19 = q(255) = 15, feature 20 = q(25) = 6.
    layout.templates = {kind5Template(0xA1, 0xF6), kind5Template(0xA2, 0xF6)};
    layout.rows = indexRowsOf({{156, 0}, {255, 0}});
    Recognizer* r = rig.add(patternFile(layout), 2);
    RawFeatures raw = rig.freshCharacter();
    raw[104] = 255;
    raw[105] = 25;  // index feature 207
    CC_Classify(*r);
    EXPECT_EQ(codesFound(rig), (std::vector<std::string>{"\xB0\xA2"}));
}
