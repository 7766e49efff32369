// The nibble classifier of Latin data, on pattern files the tests write: which templates
// it reaches, the totals and scores it gives them, its margin, and the retry with the
// fallback threshold set.
#include <gtest/gtest.h>

#include "ocr/classifiers.h"
#include "ocr/classify.h"
#include "ocr/pattern_data.h"
#include "recognizer_rig.h"

using namespace qx;
using namespace ocrtest;

namespace {

// Features 5 to 106 of a character whose raw record holds only the index feature 40:
// halved to 20, it quantises to feature 5 = 5.
std::array<uint8_t, 102> baseFeatures() {
    std::array<uint8_t, 102> f{};
    f[0] = 5;
    return f;
}

std::array<uint8_t, 102> with(std::array<uint8_t, 102> f, std::initializer_list<std::pair<int, int>> features) {
    for (auto [k, v] : features) f[k - 5] = static_cast<uint8_t>(v);
    return f;
}

void presentCharacter(RecognizerRig& rig) {
    RawFeatures raw = rig.freshCharacter();
    raw[16] = 40;
}

Bytes setWithSixthLimit(uint16_t sixth) {
    std::vector<ThresholdSet> sets;
    for (const char* name : {"thre_1_EN", "thre_2_CN", "thre_3_FS", "thre_4_SL", "thre_2_CN5"})
        sets.push_back({name, uniformSet(400)});
    sets[0].values[17] = sixth;  // converted limit after feature 6: 17 / 4 = 4 ... sixth / 4
    return thresholdFile(5, sets);
}

}  // namespace

TEST(NibbleClassifier, ScoresTemplatesByTheirCityBlockDistanceWithinTheMargin) {
    RecognizerRig rig(namedThresholds(400));
    PatternContents layout;
    const auto base = baseFeatures();
    // In scan order: one 30 away, the exact one, one 3 away, and again one 30 away,
    // which now lies more than 120 beyond the best total.
    layout.templates = {nibbleTemplate("C", 20, with(base, {{40, 15}, {41, 15}})), nibbleTemplate("A", 20, base),
                      nibbleTemplate("B", 20, with(base, {{30, 3}})),
                      nibbleTemplate("D", 20, with(base, {{50, 15}, {51, 15}}))};
    Recognizer* r = rig.add(patternFile(layout));
    ASSERT_NE(r, nullptr);
    presentCharacter(rig);
    ASSERT_EQ(CC_Classify(*r), 1);
    EXPECT_EQ(r->result, 1);
    ASSERT_EQ(rig.working().count, 3);
    // Totals 4d + 4d/5: 0, 14 and 144.
    EXPECT_EQ(rig.code(0), "A");
    EXPECT_EQ(rig.working().scores[0], 1000);
    EXPECT_EQ(rig.code(1), "B");
    EXPECT_EQ(rig.working().scores[1], 993);
    EXPECT_EQ(rig.code(2), "C");
    EXPECT_EQ(rig.working().scores[2], 928);
}

TEST(NibbleClassifier, RejectsATemplateWhenTheRunningDistancePassesALimit) {
    std::vector<ThresholdSet> sets;
    for (const char* name : {"thre_1_EN", "thre_2_CN", "thre_3_FS", "thre_4_SL", "thre_2_CN5"})
        sets.push_back({name, uniformSet(400)});
    sets[0].values[30 + 11] = 8;  // limit after feature 30: 8 / 4 = 2
    RecognizerRig rig(thresholdFile(5, sets));
    PatternContents layout;
    layout.templates = {nibbleTemplate("A", 20, with(baseFeatures(), {{30, 2}})),
                      nibbleTemplate("B", 20, with(baseFeatures(), {{30, 3}}))};
    Recognizer* r = rig.add(patternFile(layout));
    presentCharacter(rig);
    CC_Classify(*r);
    ASSERT_EQ(rig.working().count, 1);
    EXPECT_EQ(rig.code(0), "A");
}

TEST(NibbleClassifier, RetriesWithTheFallbackSetOutsideTheChineseLanguages) {
    struct Case {
        int language;
        uint16_t retryFlag;
        bool found;
    };
    for (const Case c : {Case{1, 0, true}, Case{2, 0, false}, Case{2, 1, true}, Case{8, 0, false}}) {
        // Set 1 has a sub-key window of 0, so only the fallback set can find anything.
        RecognizerRig rig(setWithSixthLimit(4), c.language);
        PatternContents layout;
        layout.templates = {nibbleTemplate("A", 20, baseFeatures())};
        Recognizer* r = rig.add(patternFile(layout));
        r->retryFlag = c.retryFlag;
        presentCharacter(rig);
        CC_Classify(*r);
        EXPECT_EQ(rig.working().count, c.found ? 1 : 0) << c.language << " " << c.retryFlag;
        EXPECT_EQ(r->result, c.found ? 0 : -1);
    }
}

TEST(NibbleClassifier, ComparesTheBitFeaturesOfTwoByteTemplates) {
    RecognizerRig rig(namedThresholds(400), 2);
    PatternContents layout;
    layout.flags = -1;
    layout.length = 70;
    auto twoByte = [](uint8_t trail, std::initializer_list<std::pair<int, uint8_t>> bits) {
        Bytes t(70, 0);
        t[0] = 0xB0;
        t[1] = trail;
        t[2] = 0x50;  // features 5 and 6
        for (auto [at, value] : bits) t[53 + at] = value;
        return t;
    };
    // The character has no bit features, so a template's bits all differ.
    layout.templates = {twoByte(0xA1, {{0, 0x07}}), twoByte(0xA2, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0x07}}),
                      twoByte(0xA3, {})};
    layout.rows = indexRowsOf({{20, 0}, {20, 0}, {20, 0}});
    Recognizer* r = rig.add(patternFile(layout), 2);
    ASSERT_NE(r, nullptr);
    presentCharacter(rig);
    r->mode = kModeEnglish;
    CC_Classify(*r);
    ASSERT_EQ(rig.working().count, 2);
    EXPECT_EQ(rig.code(0), "\xB0\xA3");
    EXPECT_EQ(rig.working().scores[0], 1000);
    // Three differing bits add 5 x 3 to the total.
    EXPECT_EQ(rig.code(1), "\xB0\xA1");
    EXPECT_EQ(rig.working().scores[1], 992);
}

TEST(IndexRange, SpansTheKeysAroundTheIndexFeature) {
    struct Case {
        bool fixed;
        uint32_t packed;
        int v;
        int width;
        int lo, hi;
    };
    const Case cases[] = {
        {true, 1, 250, 20, 230, 255},  // two-byte data: the width as it is
        {false, 1, 30, 100, 0, 90},    // 30 x 100 / 6 = 500, raised to 600 per mille
        {false, 1, 180, 100, 80, 255}, // 3000 per mille, lowered to 1000
        {false, 0, 80, 50, 30, 130},   // raw records: 80 / 8 = 10 tenths
        {false, 0, 16, 50, 0, 46},     // 2 tenths, raised to 6
    };
    for (const Case& c : cases) {
        PatternRecord pattern;
        pattern.packedTemplates = c.packed;
        pattern.templateCount = 1;
        FeatureWorkRecord* work = CC_CreateWorkRecord(nullptr, 10, 4);
        work->packed = work->packedBuffer();
        work->packed[4] = static_cast<uint8_t>(c.v);
        work->raw()[16] = static_cast<uint8_t>(c.v);
        Recognizer recognizer;
        recognizer.pattern = &pattern;
        recognizer.work = work;
        const TemplateRange range = GetRange(recognizer, c.width, c.fixed);
        EXPECT_EQ(range.keyLo, c.lo) << c.v;
        EXPECT_EQ(range.keyHi, c.hi) << c.v;
        CC_ReleaseWorkRecord(&work);
    }
}

TEST(Classify, RefusesToClassifyWithoutThresholdData) {
    RecognizerRig rig(Bytes{});
    PatternContents layout;
    layout.templates = {nibbleTemplate("A", 20, baseFeatures())};
    Recognizer* r = rig.add(patternFile(layout));
    ASSERT_NE(r, nullptr);
    rig.working().set(0, "z", 77, 0);
    rig.working().count = 1;
    EXPECT_EQ(CC_Classify(*r), 0);
    EXPECT_EQ(rig.code(0), "z");
    EXPECT_EQ(rig.working().count, 1);
}
