// Re-decoding runs of Chinese boxes by character succession, on a block drawn as box
// records and a succession table written byte by byte.
#include <gtest/gtest.h>

#include <memory>

#include "block/block_object.h"
#include "dictionary_fixtures.h"
#include "gbk.h"
#include "postproc/dictionary_files.h"
#include "postproc/scn_decoding.h"
#include "postproc/word_tries.h"

using namespace qx;
using namespace pptest;

namespace {

uint16_t stored(const std::string& g) {
    return static_cast<uint16_t>(static_cast<uint8_t>(g[0]) | static_cast<uint8_t>(g[1]) << 8);
}

struct Reading {
    std::string code;  // GBK
    uint16_t score;
};

void setBox(CharBoxRecord& box, const std::vector<Reading>& readings) {
    box = CharBoxRecord{};
    for (size_t j = 0; j < readings.size(); ++j) {
        std::copy(readings[j].code.begin(), readings[j].code.end(), box.candsLong.codes[j]);
        box.candsLong.scores[j] = readings[j].score;
    }
    box.candsLong.count = static_cast<int32_t>(readings.size());
    std::copy(readings[0].code.begin(), readings[0].code.end(), box.code);
}

struct ScnDeleter {
    void operator()(OppScnEntry* e) const { OPP_FreeScnEntry(e); }
};

struct DecodingFixture : ::testing::Test {
    std::unique_ptr<OppScnEntry, ScnDeleter> load(const Bytes& successions) {
        folder.write(kEnglishDictionary, section(oneLetterWord('a')));
        folder.write(kChineseDictionary, successions);
        return std::unique_ptr<OppScnEntry, ScnDeleter>(
            OPP_LoadScnDictionary(kOppSimplifiedChinese, folder.prefix().c_str(), nullptr));
    }
    TempFolder folder;
    std::unique_ptr<BlockObject> block = std::make_unique<BlockObject>();
};

// 中国 as a two-character word (word flag and end bit, first pair of the word) with a
// strong weight (0x3E: score 206).
Bytes zhongguo() { return successionFile({{u8"中"_gbk, {{u8"国"_gbk, 0x3E, 0x81}}}}); }

}  // namespace

TEST_F(DecodingFixture, SuccessionPicksTheSecondReading) {
    auto entry = load(zhongguo());
    ASSERT_TRUE(entry);
    // 图 is read first (800) but 国 (780) follows 中 in the table; the closing box is a full stop.
    setBox(block->boxes[0], {{u8"中"_gbk, 900}});
    setBox(block->boxes[1], {{u8"图"_gbk, 800}, {u8"国"_gbk, 780}});
    setBox(block->boxes[2], {{u8"。"_gbk, 900}});
    block->boxCount = 3;
    EXPECT_EQ(OPP_CorrectScnLine(block.get(), entry.get()), 1);
    EXPECT_EQ(block->boxes[1].outCode, stored(u8"国"_gbk));
    EXPECT_EQ(block->boxes[0].outCode, 0);  // the first reading stands: nothing written
}

TEST_F(DecodingFixture, WithoutTheSuccessionTheFirstReadingStays) {
    auto entry = load(successionFile({{u8"中"_gbk, {{u8"文"_gbk, 0x3E, 0x81}}}}));
    ASSERT_TRUE(entry);
    setBox(block->boxes[0], {{u8"中"_gbk, 900}});
    setBox(block->boxes[1], {{u8"图"_gbk, 800}, {u8"国"_gbk, 780}});
    setBox(block->boxes[2], {{u8"。"_gbk, 900}});
    block->boxCount = 3;
    OPP_CorrectScnLine(block.get(), entry.get());
    EXPECT_EQ(block->boxes[1].outCode, 0);
}

TEST_F(DecodingFixture, TheLastBoxAndLatinBoxesAreNeverDecoded) {
    auto entry = load(zhongguo());
    ASSERT_TRUE(entry);
    // 中 then the choice as the block's last box: it closes the run and is left alone.
    setBox(block->boxes[0], {{u8"中"_gbk, 900}});
    setBox(block->boxes[1], {{u8"图"_gbk, 800}, {u8"国"_gbk, 780}});
    block->boxCount = 2;
    OPP_CorrectScnLine(block.get(), entry.get());
    EXPECT_EQ(block->boxes[1].outCode, 0);

    // A Latin box between 中 and the choice cuts the run.
    setBox(block->boxes[0], {{u8"中"_gbk, 900}});
    setBox(block->boxes[1], {{"A", 900}});
    block->boxes[1].outCode = 'A';
    setBox(block->boxes[2], {{u8"图"_gbk, 800}, {u8"国"_gbk, 780}});
    setBox(block->boxes[3], {{u8"。"_gbk, 900}});
    block->boxCount = 4;
    OPP_CorrectScnLine(block.get(), entry.get());
    EXPECT_EQ(block->boxes[1].outCode, 'A');
    EXPECT_EQ(block->boxes[2].outCode, 0);
}

TEST_F(DecodingFixture, WeightNibblesGiveThePairScore) {
    struct Case { uint8_t weight; uint8_t score; };
    const Case cases[] = {{0xF0, 160}, {0x00, 240}, {0x21, 209}, {0x3E, 206}};
    for (const Case& c : cases) {
        auto entry = load(successionFile({{u8"中"_gbk, {{u8"国"_gbk, c.weight, 0x81}}}}));
        ASSERT_TRUE(entry);
        ScnCandidate before{}, after{};
        before.code = stored(u8"中"_gbk);
        before.successorOffset = static_cast<uint32_t>(OPP_ScnFindCode(entry.get(), before.code));
        after.code = stored(u8"国"_gbk);
        uint8_t score = 0;
        EXPECT_EQ(OPP_ScnPairScore(before, entry->successors, after, &score), kPairWordEnd);
        EXPECT_EQ(score, c.score) << int(c.weight);
        EXPECT_EQ(before.nextInWord, 1);
    }
}

TEST_F(DecodingFixture, PersonAndEnterShareACloseScore) {
    auto entry = load(zhongguo());
    ASSERT_TRUE(entry);
    struct Case { std::vector<Reading> readings; uint16_t firstScore, secondScore; };
    const Case cases[] = {
        {{{u8"人"_gbk, 900}, {u8"入"_gbk, 850}}, 900, 900},
        {{{u8"人"_gbk, 900}, {u8"入"_gbk, 780}}, 900, 780},
        {{{u8"入"_gbk, 700}, {u8"人"_gbk, 900}}, 700, 700},
    };
    for (const Case& c : cases) {
        CharBoxRecord box{};
        setBox(box, c.readings);
        OPP_ScnFillSlot(entry.get(), 0, box.candsLong);
        EXPECT_EQ(entry->slots[0].cands[0].recogScore, c.firstScore);
        EXPECT_EQ(entry->slots[0].cands[1].recogScore, c.secondScore);
    }
}

TEST(HanziSets, GbRowsAndCommonSingles) {
    EXPECT_TRUE(OPP_IsGbHanzi(stored(u8"啊"_gbk)));   // B0A1, the first
    EXPECT_TRUE(OPP_IsGbHanzi(stored(u8"齄"_gbk)));   // F7FE, the last
    EXPECT_FALSE(OPP_IsGbHanzi(stored(u8"。"_gbk)));  // A1A3
    EXPECT_TRUE(OPP_IsCommonSingleHanzi(stored(u8"在"_gbk)));
    EXPECT_TRUE(OPP_IsCommonSingleHanzi(stored(u8"一"_gbk)));
    EXPECT_FALSE(OPP_IsCommonSingleHanzi(stored(u8"国"_gbk)));
}
