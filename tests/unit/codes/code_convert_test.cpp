// GBK, BIG5 and pinyin conversion through QX_CodeConvert, on small code tables the tests
// write with codes taken from iconv.
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <map>

#include "codes/code_convert.h"
#include "engine/engine_records.h"
#include "gbk.h"
#include "ocr/dictionary.h"
#include "../ocr/ocr_fixtures.h"
#include "qxbcr.h"

using namespace qx;
using namespace ocrtest;

namespace {

// The output buffer has four bytes for each input byte and four more. iconv lowers outLeft by what
// it writes, so the last resize keeps just the written bytes: three UTF-8 bytes get a buffer of
// 16, two BIG5 bytes leave outLeft at 14, and the string shrinks to 2.
std::string convert(const std::string& text, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* target = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &target, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// A std::u8string does not convert to std::string, so its bytes are copied over one by one.
std::string big5(const std::u8string& utf8) {
    return convert(std::string(utf8.begin(), utf8.end()), "UTF-8", "BIG5");
}

using CodePairs = std::vector<std::pair<std::string, std::string>>;

// Pairs of two-byte codes, character by character, of two spellings of one text.
CodePairs pairsOf(const std::string& from, const std::string& to) {
    CodePairs pairs;
    // Both texts must hold two-byte codes only, since one ASCII character would shift all later
    // pairs. The loop ends with the shorter text and drops an odd last byte.
    for (size_t i = 0; i + 1 < from.size() && i + 1 < to.size(); i += 2)
        pairs.push_back({from.substr(i, 2), to.substr(i, 2)});
    return pairs;
}

Bytes sortedTable(CodePairs pairs) {
    // Bytes are compared unsigned, because codes above 0x7F would sort first where char is signed.
    // The sort is stable, so several targets of one source keep the order they were given in,
    // which the hint test relies on.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return static_cast<unsigned char>(a.first[0]) != static_cast<unsigned char>(b.first[0])
                   ? static_cast<unsigned char>(a.first[0]) < static_cast<unsigned char>(b.first[0])
                   : static_cast<unsigned char>(a.first[1]) < static_cast<unsigned char>(b.first[1]);
    });
    Writer w;
    // The header takes 36 bytes: the mark padded to 30, two single bytes, then the count in bytes
    // 32 to 35, high byte first. The byte at 31 is 0 here and 1 in directTable. All sources follow
    // in one run, then all targets in the same order.
    w.text("CODEC_").padTo(30).u8(' ').u8(0).u32be(static_cast<uint32_t>(pairs.size()));
    for (const auto& p : pairs) w.text(p.first);
    for (const auto& p : pairs) w.text(p.second);
    return w.bytes;
}

Bytes directTable(const CodePairs& pairs, uint8_t threshold) {
    std::map<uint32_t, std::string> targets;
    uint32_t count = 0;
    for (const auto& [source, target] : pairs) {
        // The position in the table stands for the source code, so no sources are stored. With a
        // threshold of 0xA1 the code 0xA4 0x40 lands at 3 * 256 + 64 = 832. The lead byte must not
        // be below the threshold: the difference would turn negative and wrap to a huge index.
        const uint32_t index = (static_cast<uint8_t>(source[0]) - threshold) * 256u + static_cast<uint8_t>(source[1]);
        targets[index] = target;
        count = std::max(count, index + 1);
    }
    Writer w;
    w.text("CODEC_").padTo(30).u8(threshold).u8(1).u32be(count);
    // The count is the highest index plus one, not the number of pairs, and slots without a source
    // hold two zero bytes so that the later ones stay in place.
    for (uint32_t i = 0; i < count; ++i) w.text(targets.count(i) ? targets[i] : std::string(2, '\0'));
    return w.bytes;
}

// An engine record whose tables the configuration in the scratch folder names.
class Converter {
public:
    explicit Converter(const std::string& tables) : engine_(dir_) {
        engine_.setConfig(dir_.write("qxbcr.cfg", "[Resource CH]\n" + tables));
        record_.context = engine_.context();
        engine_.handle()->engine = &record_;
    }
    ~Converter() {
        // The tables go while the engine is still alive. The handle's pointer is cleared because
        // record_ is destroyed before engine_, which would otherwise be left pointing at a dead
        // record.
        CODEC_Release(&record_.codeTables);
        engine_.handle()->engine = nullptr;
    }
    // The converted text, or "<0>" when the conversion reports failure.
    std::string run(const std::string& text, int kind, size_t room = 256) {
        // The conversion overwrites its input, and pinyin can be longer than the GBK it replaces,
        // hence the spare room. The zero fill ends the text, and the buffer has at least one byte
        // more than the text even when room is smaller.
        std::string buffer(std::max(room, text.size() + 1), '\0');
        std::copy(text.begin(), text.end(), buffer.begin());
        testing::internal::CaptureStdout();
        const int result = QX_CodeConvert(engine_.handle(), buffer.data(), kind);
        // Each run replaces the log, so a test must look at it before converting again.
        log_ = testing::internal::GetCapturedStdout();
        if (!result) return "<0>";
        return std::string(buffer.c_str());
    }
    const ScratchDir& dir() const { return dir_; }
    const std::string& log() const { return log_; }
    Engine& engine() { return engine_; }

private:
    // The order matters: engine_ is built from dir_, so the folder has to come first, and it also
    // outlives the engine.
    ScratchDir dir_;
    Engine engine_;
    EngineRecord record_{};
    std::string log_;
};

}  // namespace

TEST(CodeConversion, TurnsGbkIntoBig5) {
    Converter converter("GB2BIG5 = gb2big5.tab\n");
    const std::string gbk = u8"广东省龙门县"_gbk;
    const std::string expected = big5(u8"廣東省龍門縣");
    // The table may be written after the converter is built, since it is loaded during the first
    // conversion, whose log shows the six codes of the six characters.
    converter.dir().write("gb2big5.tab", sortedTable(pairsOf(gbk, expected)));
    EXPECT_EQ(converter.run(gbk, QX_CODE_GBK_TO_BIG5), expected);
    EXPECT_NE(converter.log().find("Load 6 codes from <gb2big5>."), std::string::npos);
    // ASCII comes through unchanged, and the two-byte codes after it are still found.
    EXPECT_EQ(converter.run("ID 4401 " + gbk, 3), "ID 4401 " + expected);
}

TEST(CodeConversion, TurnsBig5BackIntoGbkWithADirectTable) {
    Converter converter("BIG52GB = big52gb.tab\n");
    const std::string source = big5(u8"陳國華");
    const std::string expected = u8"陈国华"_gbk;
    converter.dir().write("big52gb.tab", directTable(pairsOf(source, expected), 0xA1));
    EXPECT_EQ(converter.run(source, QX_CODE_BIG5_TO_GBK), expected);
}

TEST(CodeConversion, SpellsGbkInPinyin) {
    Converter converter("CH_GBPY = gbpy.dic\n");
    const std::string liu = u8"刘"_gbk;
    const std::string ming = u8"明"_gbk;
    // The "$2" behind each spelling belongs to the dictionary entry and does not show up in the
    // converted text.
    converter.dir().write("gbpy.dic", wordListDictionary({liu + " liu$2", ming + " ming$2"}, 8));
    // Spellings are joined as they stand: nothing is put between them.
    EXPECT_EQ(converter.run(liu + ming, QX_CODE_GBK_TO_PINYIN), "liuming");
    // A code without an entry stays, ASCII too, and nothing spelled is a failure.
    const std::string zhang = u8"张"_gbk;
    EXPECT_EQ(converter.run("Mr " + zhang + liu, QX_CODE_GBK_TO_PINYIN), "Mr " + zhang + "liu");
    EXPECT_EQ(converter.run(zhang, QX_CODE_GBK_TO_PINYIN), "<0>");
}

TEST(CodeConversion, KeepsThePinyinInsideItsBuffer) {
    const std::string liu = u8"刘"_gbk;
    const std::string ming = u8"明"_gbk;
    ScratchDir dir;
    Engine engine(dir);
    DictionaryRecord* pinyin =
        BIN_LoadDic(dir.write("py.dic", wordListDictionary({liu + " liu$2", ming + " ming$2"}, 8)).c_str(), 2,
                    engine.context());
    ASSERT_NE(pinyin, nullptr);
    char out[8];
    // The filler shows how far the call writes. With a room of 5, "liuming" is cut to four letters
    // and a terminator at out[4], so out[5] must still be '#'.
    std::fill(std::begin(out), std::end(out), '#');
    EXPECT_EQ(CODEC_SpellPinyin(*pinyin, liu + ming, out, 5), 1);
    EXPECT_STREQ(out, "lium");
    EXPECT_EQ(out[5], '#');
    BIN_ReleaseDic(&pinyin);
}

TEST(CodeConversion, AHintPicksAmongTheTargetsOfOneCode) {
    ScratchDir dir;
    Engine engine(dir);
    const std::string fa = u8"发"_gbk;
    // One source with two targets: a hint of 0x00 takes the first one listed, while 0x40 and 0x80
    // take the second.
    const CodePairs pairs = {{fa, big5(u8"發")}, {fa, big5(u8"髮")}};
    const std::string path = dir.write("tab", sortedTable(pairs));
    CodeTable* table = nullptr;
    testing::internal::CaptureStdout();
    ASSERT_EQ(CODEC_LoadTable(path.c_str(), &table, 2, engine.context()), 1);
    testing::internal::GetCapturedStdout();
    const struct {
        uint8_t hint;
        std::u8string expected;
    } cases[] = {{0x00, u8"發"}, {0x40, u8"髮"}, {0x80, u8"髮"}};
    for (const auto& c : cases) {
        // The text is set afresh for each hint because the conversion replaces it in place, two
        // bytes by two bytes.
        std::string text = fa;
        const uint8_t hints[] = {c.hint, 0};
        CODEC_ConvertByTable(*table, text.data(), hints);
        EXPECT_EQ(text, big5(c.expected)) << int(c.hint);
    }
    CODEC_FreeTable(&table);
}

TEST(CodeConversion, ATableWithoutHeaderIsAllCodes) {
    ScratchDir dir;
    Engine engine(dir);
    const std::string path = dir.write("plain.tab", Bytes(1000, 0xB0));
    CodeTable* table = nullptr;
    testing::internal::CaptureStdout();
    ASSERT_EQ(CODEC_LoadTable(path.c_str(), &table, 4, engine.context()), 1);
    // The log shows seven characters of the file name: "plain.t" here, and "gb2big5" for
    // gb2big5.tab. The 1000 bytes make 500 two-byte codes.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Load 500 codes from <plain.t>."), std::string::npos);
    EXPECT_EQ(table->count, 500u);
    // Without a header the threshold is 161, or 0xA1, although the lead bytes in this file are
    // 0xB0.
    EXPECT_EQ(table->leadThreshold, 161);
    // 250 sources and their 250 targets.
    EXPECT_EQ(table->pairs, 250u);
    CODEC_FreeTable(&table);
}

TEST(CodeConversion, RefusesWhatItCannotConvert) {
    Converter converter("GB2BIG5 = gb2big5.tab\nBIG52GB = missing.tab\n");
    Bytes lying = sortedTable(pairsOf(u8"广"_gbk, big5(u8"廣")));
    // Byte 35 is the low byte of the count, so the table claims nine sources and nine targets in a
    // file of 40 bytes.
    lying[35] = 9;  // nine codes promised, one stored
    converter.dir().write("gb2big5.tab", lying);
    const std::string gbk = u8"广"_gbk;
    EXPECT_EQ(converter.run(gbk, QX_CODE_GBK_TO_BIG5), "<0>");
    EXPECT_EQ(converter.run(gbk, QX_CODE_BIG5_TO_GBK), "<0>");
    EXPECT_NE(converter.log().find("File not found : " + converter.dir().file("missing.tab")), std::string::npos);
    EXPECT_EQ(converter.engine().errorCode(), 21u);
    EXPECT_EQ(converter.run(gbk, 1), "<0>");
    EXPECT_EQ(converter.run(gbk, 7), "<0>");
    EXPECT_EQ(QX_CodeConvert(nullptr, nullptr, 2), 0);
}
