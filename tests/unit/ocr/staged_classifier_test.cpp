// The staged classifiers of Chinese data (kind 7 here): a code found by the prototypes
// of the first stage, the gates that end the search or go on to the second stage and
// the fine stage, and the shortlist they are built on.
#include <gtest/gtest.h>

#include "ocr/classify.h"
#include "ocr/pattern_data.h"
#include "ocr/prototype_shortlist.h"
#include "recognizer_rig.h"

using namespace qx;
using namespace ocrtest;

namespace {

constexpr uint32_t kLength = 89;
const std::string kFirst = "\xB0\xA1";   // read by the first stage
const std::string kFine = "\xB0\xA2";    // only among the main templates
const std::string kSecond = "\xB0\xA3";  // only in the second stage

// The character's 36 cell bytes.
Bytes cellBits() {
    Bytes bits(36);
    for (int i = 0; i < 36; ++i) bits[i] = static_cast<uint8_t>(i * 37 + 11);
    return bits;
}

// A kind-7 template: code, features 5 to 104 as nibbles (all 0 but those given), the
// cell bytes at 52.
Bytes chineseTemplate(const std::string& code, std::initializer_list<std::pair<int, int>> features = {},
                      Bytes bits = cellBits()) {
    Bytes t(kLength, 0);
    t[0] = static_cast<uint8_t>(code[0]);
    t[1] = static_cast<uint8_t>(code[1]);
    for (auto [k, v] : features) t[2 + (k - 5) / 2] |= static_cast<uint8_t>((k - 5) % 2 == 0 ? v << 4 : v);
    std::copy(bits.begin(), bits.end(), t.begin() + 52);
    return t;
}

Bytes prototype(const std::string& code) {
    Bytes p = {static_cast<uint8_t>(code[0]), static_cast<uint8_t>(code[1])};
    const Bytes bits = cellBits();
    p.insert(p.end(), bits.begin(), bits.end());
    p.resize(2 + 36 + 5, 0);
    return p;
}

uint32_t cell(const std::string& code) { return gridCell(code[0], code[1]); }

// Features 65 to 104 all 15 above the character: a graded total of 600, score 700.
std::initializer_list<std::pair<int, int>> kRaisedTail = {
    {65, 15}, {66, 15}, {67, 15}, {68, 15}, {69, 15}, {70, 15},  {71, 15},  {72, 15},  {73, 15},  {74, 15},
    {75, 15}, {76, 15}, {77, 15}, {78, 15}, {79, 15}, {80, 15},  {81, 15},  {82, 15},  {83, 15},  {84, 15},
    {85, 15}, {86, 15}, {87, 15}, {88, 15}, {89, 15}, {90, 15},  {91, 15},  {92, 15},  {93, 15},  {94, 15},
    {95, 15}, {96, 15}, {97, 15}, {98, 15}, {99, 15}, {100, 15}, {101, 15}, {102, 15}, {103, 15}, {104, 15}};

PatternContents chineseData(Bytes firstStageTemplate) {
    PatternContents layout;
    layout.kind = 7;
    layout.flags = -1;
    layout.length = kLength;
    layout.templates = {chineseTemplate(kFine)};
    layout.rows = indexRowsOf({{0, 0}});
    SubRecordContents a;
    a.prototypeLength = 43;
    a.prototypes = {prototype(kFirst)};
    a.firstTemplates = {{cell(kFirst), 0}};
    a.tableArea = Bytes(1296, 0);
    a.cellThresholds = Bytes(288, 0);
    a.templates = {std::move(firstStageTemplate)};
    SubRecordContents b;
    b.prototypeLength = 43;
    b.prototypes = {prototype(kSecond)};
    // A code whose group starts at template 0 counts as absent, so B begins with another.
    b.firstTemplates = {{cell(kFirst), 0}, {cell(kSecond), 1}};
    b.counts = {{cell(kFirst), 1}, {cell(kSecond), 1}};
    b.templates = {chineseTemplate(kFirst, {{5, 15}}), chineseTemplate(kSecond)};
    layout.a = a;
    layout.b = b;
    return layout;
}

struct Reading {
    int result;
    std::vector<std::pair<std::string, int>> candidates;
};

Reading read(const PatternContents& layout, uint8_t solidInk) {
    RecognizerRig rig(namedThresholds(400), 2);
    Recognizer* r = rig.add(patternFile(layout), 2);
    EXPECT_NE(r, nullptr);
    if (!r) return {};
    RawFeatures raw = rig.freshCharacter();
    raw[20] = solidInk;
    const Bytes bits = cellBits();
    std::copy(bits.begin(), bits.end(), raw.begin() + 126);
    CC_Classify(*r);
    Reading reading{r->result, {}};
    for (int i = 0; i < rig.working().count; ++i) reading.candidates.emplace_back(rig.code(i), rig.working().scores[i]);
    return reading;
}

using Candidates = std::vector<std::pair<std::string, int>>;

}  // namespace

TEST(StagedClassifier, AConfidentFirstStageEndsTheSearch) {
    const Reading reading = read(chineseData(chineseTemplate(kFirst)), 0);
    EXPECT_EQ(reading.result, 0);
    EXPECT_EQ(reading.candidates, (Candidates{{kFirst, 1000}}));
}

TEST(StagedClassifier, AFirstStageOfExactly700GoesStraightToTheFineStage) {
    const Reading reading = read(chineseData(chineseTemplate(kFirst, kRaisedTail)), 0);
    EXPECT_EQ(reading.result, 0);  // the only main template
    EXPECT_EQ(reading.candidates, (Candidates{{kFine, 1000}, {kFirst, 700}}));
}

TEST(StagedClassifier, AWeakerFirstStageLetsTheSecondStageRead) {
    Bytes oneBitOff = cellBits();
    oneBitOff[0] ^= 1;
    // 600 + 7 x 1 bit: score 696.
    const Reading reading = read(chineseData(chineseTemplate(kFirst, kRaisedTail, oneBitOff)), 0);
    EXPECT_EQ(reading.result, 0);
    EXPECT_EQ(reading.candidates, (Candidates{{kSecond, 1000}, {kFirst, 696}}));
}

TEST(StagedClassifier, WithSolidInkTheStageScoreOf680DecidesBetweenStopAndTheSecondStage) {
    // Split sum: every feature of 37 to 64 at 15 adds 4 x 15 to the total. A stage scores
    // (2000 - D) / 2, its candidates (2000 - D) x 2 / 3.
    const auto raised = [](int features, int last) {
        std::vector<std::pair<int, int>> f;
        for (int k = 37; k < 37 + features; ++k) f.push_back({k, 15});
        if (last) f.push_back({37 + features, last});
        return f;
    };
    auto templateWith = [](const std::vector<std::pair<int, int>>& features) {
        Bytes t = chineseTemplate(kFirst);
        for (auto [k, v] : features) t[2 + (k - 5) / 2] |= static_cast<uint8_t>((k - 5) % 2 == 0 ? v << 4 : v);
        return t;
    };
    // D = 600: the stage scores 700, above 680, and the search ends.
    const Reading stops = read(chineseData(templateWith(raised(10, 0))), 1);
    EXPECT_EQ(stops.result, 0);
    EXPECT_EQ(stops.candidates, (Candidates{{kFirst, 933}}));
    // D = 640: the stage scores 680 exactly, so the second stage runs and reads it.
    const Reading goesOn = read(chineseData(templateWith(raised(10, 10))), 1);
    EXPECT_EQ(goesOn.result, 0);
    EXPECT_EQ(goesOn.candidates, (Candidates{{kSecond, 1000}, {kFirst, 906}}));
}

TEST(Shortlist, KeepsTheHighestScoresAndReplacesTheFirstOfEqualLowest) {
    Shortlist shortlist;
    int count = 0;
    const uint8_t a[] = {0xB0, 0xA1}, b[] = {0xB0, 0xA2}, c[] = {0xB0, 0xA3}, d[] = {0xB0, 0xA4}, e[] = {0xB0, 0xA5};
    EXPECT_EQ(CC_InsertShortlist(shortlist, 5, a, count, 3), 0);
    EXPECT_EQ(CC_InsertShortlist(shortlist, 3, b, count, 3), 0);
    EXPECT_EQ(CC_InsertShortlist(shortlist, 3, c, count, 3), 0);
    EXPECT_EQ(CC_InsertShortlist(shortlist, 3, d, count, 3), 3);  // equal to the lowest: stays out
    EXPECT_EQ(CC_InsertShortlist(shortlist, 4, e, count, 3), 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::string(shortlist.codes[1].data()), "\xB0\xA5");
    EXPECT_EQ(std::string(shortlist.codes[2].data()), "\xB0\xA3");
}

TEST(Shortlist, CodesOfTheSecondLevelLoseTwoPointsInTheTableComparison) {
    PatternContents layout = chineseData(chineseTemplate(kFirst));
    layout.a->prototypes = {prototype(kFirst), prototype("\xD8\xA1")};
    RecognizerRig rig(namedThresholds(400), 2);
    Recognizer* r = rig.add(patternFile(layout), 2);
    ASSERT_NE(r, nullptr);
    FeatureWorkRecord& work = rig.base().work[0];
    work.packed = work.packedBuffer();
    const Bytes bits = cellBits();
    std::copy(bits.begin(), bits.end(), work.packed + 105);
    Shortlist& shortlist = *r->pattern->a->shortlist;
    ASSERT_EQ(CC_ShortlistByTable(*r, *r->pattern->a, shortlist, 105), 2);
    EXPECT_EQ(shortlist.scores[0], 2000);
    EXPECT_EQ(shortlist.scores[1], 1998);
}

TEST(Shortlist, TheTableComparisonHoldsBothLimitsOnEitherSideOfABatch) {
    // A prototype differing from the character in `first` bits of its first 18 cell bytes
    // and `rest` bits of the other 18. Kind 7 keeps one whose first part stays below 76
    // and whole distance below 121. The prototypes compared are counted in batches, so
    // the ones of interest sit around the boundaries of a batch among prototypes that
    // fail the quick reject.
    auto differing = [](int first, int rest) {
        Bytes p = prototype(kFirst);
        for (int bit = 0; bit < first; ++bit) p[2 + bit / 8] ^= static_cast<uint8_t>(1 << bit % 8);
        for (int bit = 0; bit < rest; ++bit) p[2 + 18 + bit / 8] ^= static_cast<uint8_t>(1 << bit % 8);
        return p;
    };
    struct Case {
        uint32_t at;
        int first, rest;
        int score;  // 0: left out
    };
    constexpr Case kCases[] = {{0, 75, 45, 1880}, {254, 76, 0, 0},  {255, 0, 120, 1880}, {256, 75, 46, 0},
                               {257, 1, 2, 1997}, {511, 0, 121, 0}, {512, 0, 0, 2000}};
    PatternContents layout = chineseData(chineseTemplate(kFirst));
    layout.a->prototypes.assign(520, differing(100, 0));
    for (const Case& c : kCases) layout.a->prototypes[c.at] = differing(c.first, c.rest);
    RecognizerRig rig(namedThresholds(400), 2);
    Recognizer* r = rig.add(patternFile(layout), 2);
    ASSERT_NE(r, nullptr);
    FeatureWorkRecord& work = rig.base().work[0];
    work.packed = work.packedBuffer();
    const Bytes bits = cellBits();
    std::copy(bits.begin(), bits.end(), work.packed + 105);
    Shortlist& shortlist = *r->pattern->a->shortlist;
    std::vector<int> expected;
    for (const Case& c : kCases)
        if (c.score) expected.push_back(c.score);
    ASSERT_EQ(CC_ShortlistByTable(*r, *r->pattern->a, shortlist, 105), static_cast<int>(expected.size()));
    EXPECT_EQ(std::vector<int>(shortlist.scores.begin(), shortlist.scores.begin() + expected.size()), expected);
}

namespace {

// One kind's layout: where its templates keep the cell bytes and how long its records are.
struct KindLayout {
    int kind;
    uint8_t solidInk;
    uint16_t mode;           // 0: the classifier chooses
    int bitBytes;
    uint32_t templateLength;
    int templateBits;        // first template byte of the cell bytes
    uint32_t prototypeLength;
    size_t tableBytes;       // sub-record A's table area
    size_t thresholdBytes;
    int stageScore;          // of a template that matches exactly
};

Bytes tableAreaOf(const KindLayout& k) {
    if (k.kind != 10 && k.kind != 11) return Bytes(k.tableBytes, 0);
    Writer w;
    w.u32(46080).zeros(46080);
    return w.bytes;
}

PatternContents exactData(const KindLayout& k) {
    Bytes bits = cellBits();
    bits.resize(k.bitBytes);
    Bytes t(k.templateLength, 0);
    t[0] = 0xB0;
    t[1] = 0xA1;
    std::copy(bits.begin(), bits.end(), t.begin() + k.templateBits);
    Bytes p = {0xB0, 0xA1};
    p.insert(p.end(), bits.begin(), bits.end());
    PatternContents layout;
    layout.kind = k.kind;
    layout.flags = -1;
    layout.length = k.templateLength;
    layout.templates = {t};
    layout.rows = indexRowsOf({{0, 0}});
    SubRecordContents a;
    a.prototypeLength = k.prototypeLength;
    a.prototypes = {p};
    a.firstTemplates = {{cell(kFirst), 0}};
    a.tableArea = tableAreaOf(k);
    a.cellThresholds = Bytes(k.thresholdBytes, 0);
    a.templates = {t};
    SubRecordContents b = a;
    b.tableArea.clear();
    b.cellThresholds.clear();
    b.counts = {{cell(kFirst), 1}};
    layout.a = a;
    layout.b = b;
    return layout;
}

}  // namespace

TEST(StagedClassifier, EveryKindReadsAnExactFirstStageTemplate) {
    const KindLayout layouts[] = {
        {6, 0, 0, 36, 89, 52, 43, 196, 288, 1000},
        {7, 1, 0, 36, 89, 52, 43, 1296, 288, 1000},
        {8, 0, 0, 25, 60, 34, 32, 1296, 200, 1000},
        {8, 1, 4, 25, 60, 34, 32, 1296, 200, 1000},
        {9, 0, 0, 25, 40, 13, 27, 900, 200, 1000},
        {9, 1, 4, 25, 40, 13, 27, 900, 200, 1000},
        {10, 1, 0, 25, 48, 22, 27, 0, 200, 940},  // kind 10 ignores solid ink and reports 60 less
        {11, 0, 0, 36, 89, 52, 43, 0, 288, 1150}, // 9h - 300: a total below 0
    };
    for (const KindLayout& k : layouts) {
        RecognizerRig rig(namedThresholds(400), 2);
        Recognizer* r = rig.add(patternFile(exactData(k)), 2);
        ASSERT_NE(r, nullptr) << k.kind;
        RawFeatures raw = rig.freshCharacter();
        raw[20] = k.solidInk;
        const Bytes bits = cellBits();
        std::copy(bits.begin(), bits.begin() + k.bitBytes, raw.begin() + 126);
        r->mode = k.mode;
        CC_Classify(*r);
        ASSERT_EQ(rig.working().count, 1) << k.kind << " solid " << int(k.solidInk);
        EXPECT_EQ(rig.code(0), kFirst) << k.kind;
        EXPECT_EQ(rig.working().scores[0], 1000) << k.kind;
        EXPECT_EQ(r->stageScore, k.stageScore) << k.kind;
        // The solid-ink stages ran where the flag was set (kind 10 clears it).
        EXPECT_EQ(r->binaryFlag, k.kind == 10 ? 0 : k.solidInk) << k.kind;
    }
}
