// Loading threshold files: sets by name or by order, the conversion of the limits the
// nibble classifier reads, and the refusal of files whose sets are not all there.
#include <gtest/gtest.h>

#include <numeric>

#include "ocr/loaded_data.h"
#include "ocr/threshold_data.h"
#include "ocr_fixtures.h"

using namespace qx;
using namespace ocrtest;

namespace {

std::vector<uint16_t> marked(uint16_t mark) {
    std::vector<uint16_t> values = uniformSet(0, 120);
    values[0] = mark;
    return values;
}

ThresholdRecord* load(const ScratchDir& dir, Engine& engine, const Bytes& file) {
    const std::string path = dir.write("thr.dat", file);
    return BIN_LoadThreshold(path.c_str(), engine.context());
}

}  // namespace

TEST(ThresholdFile, NamedSetsAreFoundInAnyOrderAndOtherNamesIgnored) {
    ScratchDir dir;
    Engine engine(dir);
    const Bytes file = thresholdFile(5, {{"thre_2_CN5", marked(5)},
                                         {"thre_x", marked(99)},
                                         {"thre_3_FS", marked(3)},
                                         {"thre_1_EN", marked(1)},
                                         {"thre_4_SL", marked(4)},
                                         {"thre_2_CN", marked(2)}});
    ThresholdRecord* record = load(dir, engine, file);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->version, 5);
    for (int mode = 1; mode <= 5; ++mode) {
        ASSERT_NE(record->rawSet(mode), nullptr) << mode;
        EXPECT_EQ((*record->rawSet(mode))[0], mode);
    }
    EXPECT_EQ(record->work[0], -1);
    BIN_ReleaseThreshold(&record);
    EXPECT_EQ(record, nullptr);
}

TEST(ThresholdFile, OlderVersionsTakeTheirSetsInOrder) {
    ScratchDir dir;
    Engine engine(dir);
    ThresholdRecord* record = load(dir, engine, thresholdFile(4, {{"any", marked(7)}, {"other", marked(8)}}));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((*record->rawSet(1))[0], 7);
    EXPECT_EQ((*record->rawSet(2))[0], 8);
    EXPECT_EQ(record->rawSet(3), nullptr);
    BIN_ReleaseThreshold(&record);
}

TEST(ThresholdFile, RegistrationConvertsTheNibbleLimits) {
    ScratchDir dir;
    Engine engine(dir);
    std::vector<uint16_t> values(128);
    std::iota(values.begin(), values.end(), 0);
    const std::string path = dir.write("thr.dat", thresholdFile(1, {{"one", values}}));
    LoadedNode* list = nullptr;
    ThresholdRecord* record = BIN_RegisterThreshold(path.c_str(), &list, engine.context());
    ASSERT_NE(record, nullptr);
    const auto& converted = *record->convertedSet(1);
    EXPECT_EQ(converted[5], 16 / 4);
    EXPECT_EQ(converted[6], 17 / 4);
    EXPECT_EQ(converted[106], 117 / 4);
    EXPECT_EQ(list->kind, kLoadedThreshold);
    BIN_RemoveLoadedData(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(ThresholdFile, RefusesFilesWhoseSetsAreNotAllThere) {
    std::vector<ThresholdSet> five;
    for (const char* name : {"thre_1_EN", "thre_2_CN", "thre_3_FS", "thre_4_SL", "thre_2_CN5"})
        five.push_back({name, uniformSet(40)});
    std::vector<ThresholdSet> fourNamed = five;
    fourNamed[4].name = "thre_other";
    std::vector<ThresholdSet> shortSet = five;
    shortSet[2].values.resize(117);
    Bytes wrongMagic = thresholdFile(5, five);
    wrongMagic[3] = 'X';
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"a named set missing", thresholdFile(5, fourNamed)},
        {"a set of 117 values", thresholdFile(5, shortSet)},
        {"more sets declared than stored", thresholdFile(5, five, 6)},
        {"no sets", thresholdFile(5, {}, 0)},
        {"fewer than five sets in a named file", thresholdFile(5, {five[0]})},
        {"wrong magic", wrongMagic},
    };
    ScratchDir dir;
    Engine engine(dir);
    for (const auto& c : cases) {
        ThresholdRecord* record = load(dir, engine, c.file);
        EXPECT_EQ(record, nullptr) << c.what;
        BIN_ReleaseThreshold(&record);
    }
}

TEST(ThresholdFile, AMissingFileRecordsAReadError) {
    ScratchDir dir;
    Engine engine(dir);
    testing::internal::CaptureStdout();
    EXPECT_EQ(BIN_LoadThreshold(dir.file("none.dat").c_str(), engine.context()), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("File not found : " + dir.file("none.dat")), std::string::npos);
    EXPECT_EQ(engine.errorCode(), 21u);
}
