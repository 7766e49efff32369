// The recognition part of the configuration file: which data files a start loads under
// which names, the recognition-definition record, the switches, and the starts that fail.
#include <gtest/gtest.h>

#include "config/config_file.h"
#include "ocr/recognition_config.h"
#include "config/profile.h"
#include "ocr/dictionary.h"
#include "ocr/ocr_resources.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"
#include "ocr_fixtures.h"

using namespace qx;
using namespace ocrtest;

namespace {

// The data files of a start, under the names the configurations below give them, and a
// cut copy of the Chinese patterns.
void writeDataFiles(const ScratchDir& dir) {
    // The cut copy loses its last 100 bytes, so cut.dat can be opened but ends before its contents
    // are complete. It stands for a damaged file, as opposed to one that is absent.
    writeChineseStartFiles(dir);
    const Bytes chinese = patternFile(chinesePatternContents());
    dir.write("cut.dat", Bytes(chinese.begin(), chinese.end() - 100));
}

const std::string kChineseConfig = chineseStartConfig();

// Counts the files that loaded, not the list items. The chain of a Chinese start begins with an
// item whose recognizer is null, so counting items would give one more than the number of pattern
// files.
int chainLength(const OcrResources& resources) {
    int n = 0;
    for (const RecognizerChainItem* item = resources.chain; item; item = item->next)
        if (item->recognizer) ++n;
    return n;
}

// A start on the configuration text, with the data files in the data folder.
class Start {
public:
    // The data files, the configuration path and the document kind must all be in place before
    // CFG_ReadConfig, which is handed only the context and the language kind. A failed start
    // leaves resources() null, so a test checks it before looking inside.
    Start(const std::string& config, int kind, uint8_t docKind = kDocIdCard) : engine_(dir_) {
        writeDataFiles(dir_);
        engine_.setConfig(dir_.write("qxbcr.cfg", config));
        engine_.options().docKind = docKind;
        // The capture opens and closes within the constructor. Google Test allows one stdout
        // capture at a time, so this is what lets a test hold several Start objects at once.
        testing::internal::CaptureStdout();
        resources_ = CFG_ReadConfig(engine_.context(), kind);
        log_ = testing::internal::GetCapturedStdout();
    }
    // Runs before the members are destroyed, so the resources go while the engine and its folder
    // still exist. After a failed start the pointer handed over is null.
    ~Start() { CFG_FreeResources(&resources_); }

    OcrResources* resources() { return resources_; }
    Engine& engine() { return engine_; }
    const std::string& log() const { return log_; }
    const ScratchDir& dir() const { return dir_; }

private:
    // The order of these members matters: engine_ is constructed from dir_, so dir_ has to be
    // declared first, and it then also outlives the engine.
    ScratchDir dir_;
    Engine engine_;
    OcrResources* resources_ = nullptr;
    std::string log_;
};

}  // namespace

TEST(ConfigFile, AChineseStartLoadsEveryNamedFileWithTenCandidatesPerList) {
    Start start(kChineseConfig, 2);
    OcrResources* r = start.resources();
    ASSERT_NE(r, nullptr) << start.log();
    EXPECT_EQ(r->base->capacity, 10);
    EXPECT_EQ(r->mergeDepth(), 10);
    EXPECT_EQ(r->main->work->working.capacity(), 10);
    EXPECT_EQ(r->main->limit, 10u);
    // The context points at the record inside the resources rather than at one of its own, so this
    // pointer is good only until the resources are freed.
    EXPECT_EQ(start.engine().context()->ocrDefine, &r->ocrDefine);
    EXPECT_STREQ(r->main->pattern->fileName, "en.dat");
    ASSERT_NE(r->mainDictionary, nullptr);
    EXPECT_STREQ(r->mainDictionary->fileName, "en.dic");
    ASSERT_NE(r->labelDictionary, nullptr);
    EXPECT_STREQ(r->labelDictionary->fileName, "key.dic");
    EXPECT_EQ(r->defaultDictionary, nullptr);  // CH_BIGRAM is optional
    EXPECT_EQ(r->extra, nullptr);
    // The head of the chain carries no recogniser; the first Chinese pattern file hangs on the
    // item after it.
    ASSERT_NE(r->chain, nullptr);
    EXPECT_EQ(r->chain->recognizer, nullptr);
    EXPECT_EQ(chainLength(*r), 1);
    EXPECT_STREQ(r->chain->next->recognizer->pattern->fileName, "ch1.dat");
    EXPECT_EQ(r->readingCounter, &start.engine().handle()->errorStorage.readingCounter);
    const OcrOptions& options = start.engine().options();
    EXPECT_EQ(options.language, 2);
    EXPECT_EQ(options.doubleByte, -1);
    EXPECT_TRUE(options.procFlags & kProcChineseLoaded);
    EXPECT_TRUE(options.procFlags & kProcLatinLoaded);
    EXPECT_FALSE(options.procFlags & kProcNonEnglishOcr);
    // The optional files that were missing left no error behind.
    EXPECT_EQ(start.engine().errorCode(), 0u);
}

TEST(ConfigFile, WithoutOcrDefineAListHoldsTwoCandidates) {
    std::string config = kChineseConfig;
    // The 13 characters are exactly "OcrDefine = 3". If the fixture text changes and find fails,
    // replace throws std::out_of_range, so the test cannot go on with an unedited configuration.
    config.replace(config.find("OcrDefine = 3"), 13, "OcrReset = 1");
    Start start(config, 2);
    ASSERT_NE(start.resources(), nullptr);
    // Two is also the first byte of the definition for value 1, so a missing key acts like
    // OcrDefine = 1 here.
    EXPECT_EQ(start.resources()->base->capacity, 2);
    EXPECT_EQ(start.resources()->main->work->working.capacity(), 2);
    EXPECT_EQ(start.resources()->main->limit, 2u);
    EXPECT_TRUE(start.engine().options().procFlags & kProcOcrReset);
}

// The first byte of the record becomes the capacity of the candidate lists: value 3 gives 10,
// value 10 gives 30. The values 0 and 7 have no record of their own and share the one that starts
// with 100.
TEST(ConfigFile, OcrDefineSelectsTheRecognitionDefinition) {
    const struct {
        int value;
        std::array<uint8_t, 10> bytes;
    } cases[] = {
        {1, {2, 4, 52, 10, 60, 60, 60, 60, 50, 0}},     {2, {5, 4, 52, 10, 60, 60, 60, 60, 50, 1}},
        {3, {10, 4, 52, 10, 60, 60, 60, 60, 50, 1}},    {4, {10, 4, 110, 30, 200, 200, 200, 60, 100, 1}},
        {10, {30, 4, 200, 80, 250, 200, 200, 120, 80, 0}}, {11, {30, 4, 200, 80, 250, 200, 200, 120, 80, 255}},
        {7, {100, 4, 200, 80, 250, 200, 200, 120, 80, 1}}, {0, {100, 4, 200, 80, 250, 200, 200, 120, 80, 1}},
    };
    for (const auto& c : cases) {
        OcrDefine define;
        RecognizerBase base;
        CFG_ApplyOcrDefine(define, c.value, &base);
        EXPECT_EQ(define.bytes, c.bytes) << c.value;
        EXPECT_EQ(base.capacity, c.bytes[0]);
        EXPECT_EQ(base.codeWidth, 4);
    }
}

TEST(ConfigFile, EveryStartNeedsItsRequiredFiles) {
    std::string noPatterns = kChineseConfig;
    // The Latin patterns are needed by both kinds of start, so the same edited text must fail for
    // kind 1 and for kind 2.
    noPatterns.replace(noPatterns.find("en.dat"), 6, "none.dat");
    Start latin(noPatterns, 1);
    EXPECT_EQ(latin.resources(), nullptr);
    EXPECT_NE(latin.log().find("Non English OCR"), std::string::npos);
    EXPECT_NE(latin.log().find("Fail to load " + latin.dir().file("none.dat")), std::string::npos);
    Start chinese(noPatterns, 2);
    EXPECT_EQ(chinese.resources(), nullptr);

    std::string noDictionary = kChineseConfig;
    noDictionary.replace(noDictionary.find("en.dic"), 6, "gone.dic");
    Start withoutDictionary(noDictionary, 2);
    EXPECT_EQ(withoutDictionary.resources(), nullptr);
    EXPECT_NE(withoutDictionary.log().find("Fail to load " + withoutDictionary.dir().file("gone.dic")),
              std::string::npos);

    std::string noChinese = kChineseConfig;
    // ch1.dat is the only file the chain names, so losing it leaves no Chinese patterns and the
    // start fails. In a longer chain a file that does not load is passed over, as the ten-file
    // test below shows.
    noChinese.replace(noChinese.find("ch1.dat"), 7, "cut.dat");
    Start withoutChinese(noChinese, 2);
    EXPECT_EQ(withoutChinese.resources(), nullptr);
    EXPECT_NE(withoutChinese.log().find("No Chinese data file."), std::string::npos);
    // A file that is there but does not hold what it promises is named too.
    EXPECT_NE(withoutChinese.log().find("Fail to load " + withoutChinese.dir().file("cut.dat")), std::string::npos);
    // A Latin start reads no Chinese files.
    Start latinOnly(noChinese, 1);
    EXPECT_NE(latinOnly.resources(), nullptr);
}

TEST(ConfigFile, AMissingConfigurationIsReported) {
    // Start always writes its configuration, so this test builds the folder and the engine by
    // itself and names a file it never creates.
    ScratchDir dir;
    Engine engine(dir);
    engine.setConfig(dir.file("absent.cfg"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(CFG_ReadConfig(engine.context(), 2), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Missing config file : " + dir.file("absent.cfg")), std::string::npos);
    EXPECT_EQ(engine.errorCode(), 20u);
}

TEST(ConfigFile, JapaneseReadsItsFontAndChineseFilesUnderJpAndTheLatinOnesUnderEn) {
    // The CH section leads to a file that does not load. A start that took its Chinese files from
    // there would end without a chain, so a chain of one shows that JP_C and JPC01 were read.
    const std::string config =
        "[OCR Resource]\nTHR_DAT = thr.dat\n"
        "[Resource EN]\nEN_DIC = en.dic\nEN_DAT = en.dat\n"
        "[Resource JP]\nJP_FON = font.dat\nJP_C = JPC\nJPC01 = ch1.dat\n"
        "[Resource CH]\nCH_C = CHC\nCHC01 = none.dat\n";
    Start start(config, 6, kDocBusinessCard);
    ASSERT_NE(start.resources(), nullptr) << start.log();
    EXPECT_EQ(chainLength(*start.resources()), 1);
    EXPECT_EQ(start.resources()->main->pattern->twoByteCodes(), false);
}

TEST(ConfigFile, LanguagesWithoutAPrefixReadTheDefaultNames) {
    Start start("[Resource EN]\nEN_DAT = en.dat\nEN_DIC = en.dic\n", 5, kDocBusinessCard);
    // The emptied keys find nothing, so the default names stand for the files.
    EXPECT_EQ(start.resources(), nullptr);
    ScratchDir dir;
    Engine engine(dir);
    // Here the files carry the key names themselves. The configuration still maps EN_DAT to
    // en.dat, which this folder does not have, so the start can succeed only by passing over that
    // entry.
    dir.write("THR_DAT", namedThresholds(400));
    dir.write("EN_DIC", wordListDictionary({"CARD"}, 4));
    dir.write("EN_DAT", latinPatternFile());
    engine.setConfig(dir.write("qxbcr.cfg", "[Resource EN]\nEN_DAT = en.dat\n"));
    engine.options().docKind = kDocBusinessCard;
    OcrResources* resources = CFG_ReadConfig(engine.context(), 5);
    ASSERT_NE(resources, nullptr);
    EXPECT_STREQ(resources->main->pattern->fileName, "EN_DAT");
    CFG_FreeResources(&resources);
    // Freeing also clears the caller's pointer.
    EXPECT_EQ(resources, nullptr);
}

TEST(ConfigFile, TheChainEndsAfterTheTenthFileThatLoads) {
    // CH_C holds the stem of the keys that list the files, and a two-digit number from 01 follows
    // it: the stem ABC leads to ABC01, ABC02 and so on.
    std::string config = kChineseConfig;
    config.replace(config.find("CH_C = CHC\nCHC01 = ch1.dat\n"), 26, "CH_C = ABC\n");
    // Of twelve keys the third fails, which leaves eleven files that could load. The chain takes
    // 01, 02 and 04 to 11 and stops at ten, so a failure uses up no place. The keys are appended
    // to the text and therefore belong to its last section, which has to be the one holding CH_C.
    for (int n = 1; n <= 12; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "ABC%02d", n);
        config += std::string(key) + (n == 3 ? " = missing.dat\n" : " = ch1.dat\n");
    }
    Start start(config, 2);
    ASSERT_NE(start.resources(), nullptr) << start.log();
    EXPECT_EQ(chainLength(*start.resources()), 10);
    // All of them share the one pattern record.
    EXPECT_EQ(start.resources()->chain->next->recognizer->pattern->references, 10);
}

TEST(ConfigFile, SwitchesSetTheOptions) {
    std::string config = kChineseConfig;
    config += "[OCR Switches]\n";  // a second section of the name is never read
    // The new switches are put in place of an existing line so that they land in the first section
    // of that name. Added at the end, they would fall into the second one and have no effect.
    config.replace(config.find("OcrDefine = 3\n"), 14,
                   "OcrDefine = 3\nDebug = -3\nCodec = 4\nBlurDetect = 1\nOCR_Fast = 0\nChoose_Font_Type = 1\n"
                   "Verticle_Article = 1\nOrientation = 2\nCAMERA_IMAGES = 0\n");
    config += "[Options Of Users]\nAUTO_FLIP = 2\nLETTER_CASE = 1\n";
    // Kind 0 ends up as language 1.
    Start start(config, 0);
    ASSERT_NE(start.resources(), nullptr) << start.log();
    const OcrOptions& o = start.engine().options();
    EXPECT_EQ(o.language, 1);
    EXPECT_TRUE(o.procFlags & kProcDebug);
    // The sign of Debug = -3 is dropped: the level is 3 and the debug flag is set.
    EXPECT_EQ(o.debugLevel, 3);
    EXPECT_EQ(o.chineseCode, 4);
    EXPECT_TRUE(o.procFlags & kProcBlurDetect);
    EXPECT_FALSE(o.procFlags & kProcFast);
    EXPECT_TRUE(o.procFlags & kProcAutoWordCorrection);
    EXPECT_EQ(o.verticalArticle, 1);
    EXPECT_EQ(o.orientation, 2);
    EXPECT_EQ(o.captureType, 0);
    EXPECT_EQ(o.autoFlip, 2);
    EXPECT_EQ(o.letterCase, 1);
    EXPECT_EQ(o.memoSetting, 2);
}

TEST(ConfigFile, TheRedirectReplacesTheFileNameOrTheWholePath) {
    ScratchDir dir;
    Engine engine(dir);
    // second.cfg is never written. The path is revised all the same, so the redirect does not
    // depend on the target being there.
    engine.setConfig(dir.write("first.cfg", "[OCR Resource]\nOCRCFG = second.cfg\n"));
    testing::internal::CaptureStdout();
    CFG_ReviseConfigPath(engine.context());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CFG file : " + dir.file("second.cfg") + ", REVISED"),
              std::string::npos);
    EXPECT_EQ(std::string(engine.context()->configPath), dir.file("second.cfg"));
    // A value with a folder of its own replaces the whole path, while the bare name above kept the
    // folder of the first file.
    engine.setConfig(dir.write("third.cfg", "[OCR Resource]\nOCRCFG = /elsewhere/other.cfg\n"));
    testing::internal::CaptureStdout();
    CFG_ReviseConfigPath(engine.context());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(engine.context()->configPath), "/elsewhere/other.cfg");
}

TEST(ConfigFile, LanguagePrefixesRewriteTheFirstTwoCharacters) {
    const struct {
        int language;
        const char* name;
    } cases[] = {{1, "EN_DIC"}, {2, "CH_DIC"}, {3, "EU_DIC"}, {4, "RS_DIC"}, {6, "JP_DIC"}, {7, "CE_DIC"},
                 {8, "KR_DIC"}, {9, "TR_DIC"}, {5, ""},       {10, ""},       {17, ""},       {18, "EN_DIC"},
                 {0, "EN_DIC"}};
    for (const auto& c : cases) {
        // The name is rewritten in place, so every case needs a fresh writable buffer. Languages
        // 5, 10 and 17 empty it and still return 1; the caller has to look at the name, not the
        // result, to notice.
        char name[16] = "EN_DIC";
        EXPECT_EQ(CFG_SetLanguagePrefix(name, c.language), 1);
        EXPECT_STREQ(name, c.name) << c.language;
    }
}

TEST(ConfigFile, BareFileNamesLieInTheDataFolder) {
    // Either kind of slash marks a name as a path, which is returned unchanged.
    EXPECT_EQ(CFG_ResolveDataPath("thr.dat", "/data/"), "/data/thr.dat");
    EXPECT_EQ(CFG_ResolveDataPath("/other/thr.dat", "/data/"), "/other/thr.dat");
    EXPECT_EQ(CFG_ResolveDataPath("sub\\thr.dat", "/data/"), "sub\\thr.dat");
    // A path that would be cut to fit names no file.
    EXPECT_EQ(CFG_ResolveDataPath(std::string(250, 'x'), "/data/"), "");
}

TEST(ConfigFile, TheShippedConfigurationAsksForTenCandidates) {
    const std::string path = std::string(QX_SOURCE_DIR) + "/data/qxbcr.cfg";
    // The default of 1 would give a capacity of 2, so a missing file or key fails the test instead
    // of passing unnoticed.
    const int value = PRF_GetProfileInt("OCR Switches", "OcrDefine", 1, path.c_str(), nullptr);
    OcrDefine define;
    RecognizerBase base;
    CFG_ApplyOcrDefine(define, value, &base);
    EXPECT_EQ(base.capacity, 10);
    EXPECT_EQ(define.bytes[0], 10);
}
