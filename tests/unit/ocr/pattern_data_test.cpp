// Loading pattern files: what the record holds, the language filter, the refusal of
// files that do not hold what their header promises, and the 4-bit packing of the
// contour features.
#include <gtest/gtest.h>

#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"
#include "ocr_fixtures.h"

using namespace qx;
using namespace ocrtest;

namespace {

struct Loaded {
    explicit Loaded(PatternRecord* p) : pattern(p) {}
    ~Loaded() { BIN_ReleasePattern(&pattern); }
    PatternRecord* pattern;
};

PatternContents latinContents() {
    PatternContents layout;
    layout.templates = {nibbleTemplate("0", 3, {}), nibbleTemplate("1", 3, {}), nibbleTemplate("7", 9, {})};
    return layout;
}

PatternContents chineseContents() { return chinesePatternContents(); }

PatternRecord* load(const ScratchDir& dir, Engine& engine, const Bytes& file, int language = 2) {
    const std::string path = dir.write("pattern.dat", file);
    return BIN_LoadPattern(path.c_str(), language, engine.context());
}

}  // namespace

TEST(PatternFile, LoadsTheTemplatesAndTheIndexAsTheyStandInTheFile) {
    ScratchDir dir;
    Engine engine(dir);
    PatternContents layout = latinContents();
    KeyRows rows{};
    rows[7][3] = 2;  // not what a rebuilt index would hold
    layout.rows = rows;
    Loaded loaded(load(dir, engine, patternFile(layout), 1));
    ASSERT_NE(loaded.pattern, nullptr);
    const PatternRecord& p = *loaded.pattern;
    EXPECT_STREQ(p.fileName, "pattern.dat");
    EXPECT_EQ(p.kind, 3);
    EXPECT_EQ(p.templateCount, 3u);
    EXPECT_EQ(p.templateLength, 56u);
    EXPECT_EQ(p.indexPresent, 1);
    EXPECT_EQ(p.firstTemplate[2 * 56], '7');
    // All ASCII: the filter keeps everything, so the file's index stands.
    EXPECT_EQ(p.keyRows[7][3], 2u);
    EXPECT_EQ(p.keyRows[3][0], 0u);
}

TEST(PatternFile, LatinLanguageDropsChineseTemplatesAndReindexes) {
    ScratchDir dir;
    Engine engine(dir);
    PatternContents layout;
    layout.flags = 0;
    layout.templates = {nibbleTemplate("A", 2, {}), nibbleTemplate("\xB0\xA1", 5, {}), nibbleTemplate("B", 9, {})};
    Loaded loaded(load(dir, engine, patternFile(layout), 1));
    ASSERT_NE(loaded.pattern, nullptr);
    const PatternRecord& p = *loaded.pattern;
    ASSERT_EQ(p.templateCount, 2u);
    EXPECT_EQ(p.firstTemplate[56], 'B');
    // Keys 0..2 start at template 0, keys 3..9 at template 1, the rest at the end.
    EXPECT_EQ(p.keyRows[2][0], 0u);
    EXPECT_EQ(p.keyRows[5][0], 1u);
    EXPECT_EQ(p.keyRows[9][0], 1u);
    EXPECT_EQ(p.keyRows[10][0], 2u);
    // Every template of a bucket is within its sub-key rows.
    EXPECT_EQ(p.keyRows[9][1], 2u);
}

TEST(PatternFile, LatinLanguageEmptiesAChineseFileAndLeavesAnUnindexedOneAsItWas) {
    ScratchDir dir;
    Engine engine(dir);
    PatternContents layout = latinContents();
    layout.flags = -1;
    layout.kind = 5;
    layout.templates = {Bytes{0xC1, 0xF5}, Bytes{0xC3, 0xF7}};
    {
        Loaded loaded(load(dir, engine, patternFile(layout), 1));
        ASSERT_NE(loaded.pattern, nullptr);
        EXPECT_EQ(loaded.pattern->templateCount, 0u);
        EXPECT_EQ(loaded.pattern->keyRows[100][0], 0u);
    }
    layout.indexMark = 1;
    KeyRows rows{};
    rows[40][2] = 1;
    layout.rows = rows;
    Loaded unindexed(load(dir, engine, patternFile(layout), 1));
    ASSERT_NE(unindexed.pattern, nullptr);
    EXPECT_EQ(unindexed.pattern->templateCount, 0u);
    EXPECT_EQ(unindexed.pattern->keyRows[40][2], 1u);
}

TEST(PatternFile, KindsWithoutIndexRowsGetKeyRowsFromTheirTemplates) {
    ScratchDir dir;
    Engine engine(dir);
    PatternContents layout = latinContents();
    layout.kind = 1;
    Loaded loaded(load(dir, engine, patternFile(layout)));
    ASSERT_NE(loaded.pattern, nullptr);
    EXPECT_EQ(loaded.pattern->keyRows[3][0], 0u);
    EXPECT_EQ(loaded.pattern->keyRows[4][0], 2u);
    EXPECT_EQ(loaded.pattern->keyRows[10][0], 3u);
}

TEST(PatternFile, ReadsBothSubRecordsOfChineseData) {
    ScratchDir dir;
    Engine engine(dir);
    Loaded loaded(load(dir, engine, patternFile(chineseContents())));
    ASSERT_NE(loaded.pattern, nullptr);
    const PatternRecord& p = *loaded.pattern;
    ASSERT_TRUE(p.a && p.b);
    EXPECT_EQ(p.a->prototypeCount, 1u);
    EXPECT_EQ(p.a->templateCount, 1u);
    EXPECT_EQ(p.a->templates[0], 0xB0);
    EXPECT_EQ(p.b->perCodeCounts[gridCell(0xB0, 0xA1)], 1);
    EXPECT_EQ(p.b->bitDistance, p.a->bitDistance);
    EXPECT_EQ((*p.a->bitDistance)[0x0F][0xF0], 8);
    EXPECT_EQ(p.a->directionTable.size(), 81u * 8);
    EXPECT_EQ(p.a->workArea.size(), 18432u + 60);
    EXPECT_EQ(p.a->limits[0], 8);
    EXPECT_EQ(p.a->limits[59], 188);
    // The group of the only code runs to the end of A's templates and to its count in B.
    EXPECT_EQ(p.a->groupEnds[gridCell(0xB0, 0xA1)], 1u);
    EXPECT_EQ(p.b->groupEnds[gridCell(0xB0, 0xA1)], 1u);
}

TEST(PatternFile, APaddingByteAbove30MeansNoPaddingBeforeSubRecordA) {
    ScratchDir dir;
    Engine engine(dir);
    PatternContents layout = chineseContents();
    layout.paddingByte = 31;
    Loaded loaded(load(dir, engine, patternFile(layout)));
    ASSERT_NE(loaded.pattern, nullptr);
    EXPECT_EQ(loaded.pattern->a->prototypeCount, 1u);
    EXPECT_EQ(loaded.pattern->a->prototypes[0], 0xB0);
}

TEST(PatternFile, Kind6ComputesItsDirectionWeightsFromAnglesCentresAndTolerances) {
    ScratchDir dir;
    Engine engine(dir);
    PatternContents layout = chineseContents();
    layout.kind = 6;
    Writer table;
    table.u16(100).u16(45).u16(200);  // angles of rows 0 to 2
    table.zeros(2 * 78);
    table.u16(40).zeros(2 * 7);       // centre of direction 0
    table.u16(10).zeros(2 * 7 + 2);   // tolerance of direction 0
    layout.a->tableArea = table.bytes;
    Loaded loaded(load(dir, engine, patternFile(layout)));
    ASSERT_NE(loaded.pattern, nullptr);
    const std::vector<int16_t>& weights = loaded.pattern->a->directionTable;
    EXPECT_EQ(weights[0 * 8], 5455);   // |100 - 40| - 10 = 50: 10000 - 50005 / 11
    EXPECT_EQ(weights[1 * 8], 10000);  // within the tolerance
    EXPECT_EQ(weights[2 * 8], 0);      // 150 beyond it, clamped at 110
}

TEST(PatternFile, RefusesFilesThatDoNotHoldWhatTheyPromise) {
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases;
    Bytes wrongMagic = patternFile(latinContents());
    wrongMagic[4] = 'X';
    cases.push_back({"wrong magic", wrongMagic});
    Bytes blanks(32, ' ');
    const Bytes good = patternFile(latinContents());
    blanks.insert(blanks.end(), good.begin(), good.end());
    cases.push_back({"32 leading blanks", blanks});
    cases.push_back({"cut inside the templates", Bytes(good.begin(), good.end() - 10)});
    cases.push_back({"cut inside the index", Bytes(good.begin(), good.begin() + 2000)});
    PatternContents lying = latinContents();
    lying.countInFile = 4;
    cases.push_back({"template count too high", patternFile(lying)});
    PatternContents shortTemplates = latinContents();
    shortTemplates.length = 20;
    cases.push_back({"templates too short for their classifier", patternFile(shortTemplates)});
    PatternContents badRows = latinContents();
    KeyRows rows{};
    rows[3][1] = 4;
    badRows.rows = rows;
    cases.push_back({"index beyond the templates", patternFile(badRows)});
    PatternContents unknownKind = latinContents();
    unknownKind.kind = 12;
    cases.push_back({"unknown kind", patternFile(unknownKind)});
    const Bytes chinese = patternFile(chineseContents());
    cases.push_back({"cut inside sub-record B", Bytes(chinese.begin(), chinese.end() - 40)});
    PatternContents badIndex = chineseContents();
    badIndex.a->firstTemplates = {{gridCell(0xB0, 0xA1), 5}};
    cases.push_back({"code index beyond A's templates", patternFile(badIndex)});
    PatternContents badCount = chineseContents();
    badCount.b->counts = {{gridCell(0xB0, 0xA1), 2}};
    cases.push_back({"group of B beyond its templates", patternFile(badCount)});
    PatternContents shortPrototypes = chineseContents();
    shortPrototypes.a->prototypeLength = 30;
    cases.push_back({"prototypes without their bit bytes", patternFile(shortPrototypes)});

    ScratchDir dir;
    Engine engine(dir);
    for (const Case& c : cases) {
        PatternRecord* pattern = load(dir, engine, c.file);
        EXPECT_EQ(pattern, nullptr) << c.what;
        BIN_ReleasePattern(&pattern);
    }
}

TEST(PatternFile, AcceptsBlanksBeforeTheMagic) {
    ScratchDir dir;
    Engine engine(dir);
    Bytes file = patternFile(latinContents());
    // The header fields keep their offsets; the magic moves within the first 24 bytes.
    const std::string magic = "BIN_PATTERN";
    std::fill(file.begin(), file.begin() + 24, ' ');
    file[3] = '\t';
    std::copy(magic.begin(), magic.end(), file.begin() + 5);
    Loaded loaded(load(dir, engine, file));
    EXPECT_NE(loaded.pattern, nullptr);
}

TEST(ContourPacking, QuantisesTheSelectedFeaturesAndPacksThemInPairs) {
    PatternRecord* pattern = BIN_NewPatternRecord();
    std::array<uint8_t, 256> raw{};
    raw[16] = 100;  // the index feature, halved
    raw[17] = 61;   // halved to 30, quantised to 7
    raw[18] = 59;   // 14
    raw[19] = 60;   // 15
    raw[62] = 200;  // cleared
    raw[94] = 40;   // damped to 30
    raw[46] = 30;   // raised to 40
    std::array<uint8_t, 256> plain = raw;
    std::array<uint8_t, 107> out{};
    CC_PackFeatures(*pattern, out.data(), plain.data(), true);
    EXPECT_EQ(out[4], 50);
    EXPECT_EQ(out[5], 12);
    EXPECT_EQ(out[6], 7);
    EXPECT_EQ(out[7], 14);
    EXPECT_EQ(out[8], 15);
    EXPECT_EQ(out[5 + (46 - 16)], 10);        // raw 46 is the 31st selected position
    EXPECT_EQ(out[5 + (94 - 16) - 8], 7);     // raw 94, after the eight cleared positions
    for (int i = 5; i < 107; ++i) EXPECT_LE(out[i], 15);

    std::array<uint8_t, 256> packed = raw;
    CC_PackFeatures(*pattern, nullptr, packed.data(), false);
    EXPECT_EQ(packed[5], 12 * 16 + 7);
    EXPECT_EQ(packed[6], 14 * 16 + 15);
    BIN_ReleasePattern(&pattern);
}
