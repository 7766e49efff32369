// Setting up the recogniser: the base, the shared work record, recognisers on pattern
// files, and the constant tables behind them.
#include <gtest/gtest.h>

#include <set>

#include "ocr/loaded_data.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"
#include "ocr_fixtures.h"

using namespace qx;
using namespace ocrtest;

namespace {

Bytes latinPattern() {
    PatternContents layout;
    layout.templates = {nibbleTemplate("A", 10, {}), nibbleTemplate("B", 12, {})};
    return patternFile(layout);
}

Bytes twoByteKind5(uint32_t length) {
    PatternContents layout;
    layout.kind = 5;
    layout.flags = -1;
    layout.length = length;
    layout.templates = {Bytes{0xB0, 0xA1}};
    return patternFile(layout);
}

}  // namespace

TEST(RecognizerBase, IsCreatedOncePerVariable) {
    ScratchDir dir;
    Engine engine(dir);
    RecognizerBase* base = nullptr;
    RecognizerBase* first = CC_CreateBase(&base, engine.context());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CC_CreateBase(&base, engine.context()), first);
    EXPECT_EQ(base->capacity, 10);
    EXPECT_EQ(base->codeWidth, 4);
    EXPECT_EQ(CC_FreeBase(&base), 1);
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(CC_CreateBase(nullptr, engine.context()), nullptr);
}

TEST(Recognizers, ShareOneWorkRecordAndThePatternOfOneFileName) {
    ScratchDir dir;
    Engine engine(dir);
    const std::string first = dir.write("a/latin.dat", latinPattern());
    const std::string second = dir.write("b/latin.dat", latinPattern());
    RecognizerBase* base = nullptr;
    CC_CreateBase(&base, engine.context());
    Recognizer* r1 = CC_CreateRecognizer(1, first.c_str(), base);
    Recognizer* r2 = CC_CreateRecognizer(1, second.c_str(), base);
    ASSERT_TRUE(r1 && r2);

    EXPECT_EQ(r1->work, r2->work);
    EXPECT_EQ(base->work->references, 2);
    EXPECT_EQ(r1->pattern, r2->pattern);
    EXPECT_EQ(r1->pattern->references, 2);
    EXPECT_EQ(r1->pattern->tables, &base->resources->tables);
    EXPECT_EQ(r1->limit, 10u);

    CC_FreeRecognizer(&r1, base);
    ASSERT_NE(base->work, nullptr);
    EXPECT_EQ(base->work->references, 1);
    CC_FreeRecognizer(&r2, base);
    EXPECT_EQ(base->work, nullptr);
    // Freeing the base frees the shared pattern once through the loaded-data list.
    CC_FreeBase(&base);
}

TEST(Recognizers, ReRankOnlyWhatIsNotTwoByteDataOfTheSpecialLengths) {
    ScratchDir dir;
    Engine engine(dir);
    RecognizerBase* base = nullptr;
    CC_CreateBase(&base, engine.context());
    const std::string special = dir.write("special.dat", twoByteKind5(56));
    const std::string ordinary = dir.write("ordinary.dat", twoByteKind5(60));
    Recognizer* a = CC_CreateRecognizer(2, special.c_str(), base);
    Recognizer* b = CC_CreateRecognizer(2, ordinary.c_str(), base);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->limit, 0u);
    EXPECT_EQ(b->limit, 10u);
    CC_FreeRecognizer(&a, base);
    CC_FreeRecognizer(&b, base);
    CC_FreeBase(&base);
}

TEST(Recognizers, AMissingPatternFileGivesNoRecognizerAndKeepsNoWorkRecord) {
    ScratchDir dir;
    Engine engine(dir);
    RecognizerBase* base = nullptr;
    CC_CreateBase(&base, engine.context());
    EXPECT_EQ(CC_CreateRecognizer(1, dir.file("absent.dat").c_str(), base), nullptr);
    EXPECT_EQ(engine.errorCode(), 21u);
    EXPECT_EQ(base->work, nullptr);
    CC_FreeBase(&base);
}

TEST(ConfusionMatrix, WeighsLookalikesOneWayAndLanguagePairsBothWays) {
    struct Case {
        int language;
        uint8_t row, column, weight;
    };
    const Case cases[] = {
        {1, 'S', '8', 8},   {1, '8', 'S', 0},   {1, 'I', '1', 8},   {1, '1', 'I', 8},   {1, 'S', '3', 5},
        {1, 'q', 'q', 10},  {1, 0xC8, 0xCD, 0}, {4, 0xC8, 0xCD, 9}, {4, 0xCD, 0xC8, 9}, {4, 0xD1, 0x47, 5},
        {3, 0xC9, 0xC1, 8}, {3, 0xD3, 0x47, 5}, {4, 0xC9, 0xC1, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ConfusionMatrix> matrix;
        ASSERT_EQ(BIN_BuildConfusionMatrix(&matrix, 256, 256, c.language), 1);
        EXPECT_EQ(matrix->at(c.row, c.column), c.weight) << c.language << " " << int(c.row) << " " << int(c.column);
    }
}

TEST(FeatureSelection, TakesTheCodeBytesThenTheContourPositionsWithoutTheClearedOnes) {
    std::array<uint8_t, kSelectionLength> table{};
    CC_InitFeatureIndex(table.data());
    EXPECT_EQ((std::vector<int>{table[0], table[1], table[2], table[3], table[4]}), (std::vector<int>{0, 1, 2, 3, 16}));
    EXPECT_EQ(table[5], 16);
    EXPECT_EQ(table[106], 125);
    const std::set<int> cleared = {62, 69, 70, 77, 78, 85, 86, 93};
    for (int i = 6; i < kSelectionLength; ++i) {
        EXPECT_GT(table[i], table[i - 1]);
        EXPECT_EQ(cleared.count(table[i]), 0u) << i;
    }
}

TEST(ByteTables, CountTheBitsOfEveryByte) {
    ByteTables tables;
    CC_FillByteTables(tables.weights.data(), tables.bitCounts.data());
    EXPECT_EQ(tables.bitCounts[0], 0);
    EXPECT_EQ(tables.bitCounts[0xB5], 5);
    EXPECT_EQ(tables.bitCounts[0xFF], 8);
    EXPECT_EQ(tables.weights[1], 207);
    EXPECT_EQ(tables.weights[255], 11);
}
