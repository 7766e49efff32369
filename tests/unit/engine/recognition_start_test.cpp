// A whole start reads the configuration's recognition data into the pipeline, names the
// data file that stops it, follows the configuration redirect for the document kinds
// that ask for it, and hands the code tables it loads back at the right moments.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "block/line_context.h"
#include "pipeline/stage_access.h"
#include "codes/code_convert.h"
#include "engine/engine_records.h"
#include "pipeline/engine_start.h"
#include "engine/options.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_context.h"
#include "ocr/ocr_resources.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"
#include "qxbcr.h"
#include "recognition_data.h"

using enginetest::RecognitionData;

namespace {

// Starts engines over a temporary data folder, and once over the data in the source tree, then
// judges each start by its return value, its captured log and what can be reached from the handle.
// Tests that need a damaged or changed folder alter it before the start, because the files are
// read during that call. A handle that starts as null receives a block from the engine, while a
// non-null one is the caller's own block and stays with the caller. Successful starts are closed
// by the test that made them.
constexpr int kChinese = 2;

// The log travels with the result so that a failed assertion can print why the start stopped.
struct Started {
    int result;
    std::string log;
};

// The handle is taken by reference because the start may write it. The capture ends before
// returning, which matters because googletest allows one stdout capture at a time.
Started startOn(QX_HANDLE& handle, const std::string& dir, const std::string& config, int kind = kChinese) {
    testing::internal::CaptureStdout();
    const int result = QX_StartBCR(&handle, dir.c_str(), config.c_str(), kind, 0);
    return {result, testing::internal::GetCapturedStdout()};
}

// Counts the items that carry a recogniser, not the nodes. After a Chinese start with one pattern
// file the head item is empty and the second holds the recogniser, so the answer is 1; a null
// chain gives 0.
int chainLength(const qx::OcrResources& resources) {
    int n = 0;
    for (const qx::RecognizerChainItem* item = resources.chain; item; item = item->next)
        if (item->recognizer) ++n;
    return n;
}

}  // namespace

TEST(RecognitionStart, AChineseStartHoldsTheConfiguredData) {
    const RecognitionData data;
    QX_HANDLE handle = nullptr;
    const Started started = startOn(handle, data.dir(), data.config());
    // Everything below follows pointers out of the handle, so the test has to stop here if the
    // start failed.
    ASSERT_EQ(started.result, 1) << started.log;

    qx::OcrResources* resources = qx::recognitionResourcesOf(handle);
    ASSERT_NE(resources, nullptr);
    const qx::LrcContext& recognition = *handle->engine->pipeline->ocr;
    // These checks compare addresses, not contents: the recognition context must share the
    // resources, engine context and options that the handle reaches, so a change made through one
    // is seen through the other.
    EXPECT_EQ(recognition.resources, resources);
    EXPECT_EQ(recognition.ownsResources, 1);
    EXPECT_EQ(recognition.engine, &handle->context);
    EXPECT_EQ(recognition.options, handle->context.options);
    EXPECT_EQ(recognition.mainWork, resources->main->work);
    EXPECT_EQ(handle->context.ocrDefine, &resources->ocrDefine);
    EXPECT_STREQ(resources->main->pattern->fileName, enginetest::kLatinFile);
    // Asserted rather than expected, because the next check dereferences the second chain item.
    ASSERT_EQ(chainLength(*resources), 1);
    EXPECT_STREQ(resources->chain->next->recognizer->pattern->fileName, enginetest::kChineseFile);
    EXPECT_EQ(resources->base->capacity, 10);
    EXPECT_EQ(QX_GetFontType(handle), kChinese);
    EXPECT_TRUE(handle->context.options->procFlags & qx::kProcChineseLoaded);

    EXPECT_EQ(QX_CloseBCR(&handle), 1);
    // Once closed, the handle must no longer lead to any resources.
    EXPECT_EQ(qx::recognitionResourcesOf(handle), nullptr);
}

TEST(RecognitionStart, ALatinStartNeedsNoChineseFiles) {
    const RecognitionData data;
    // With the Chinese pattern file gone, a start that still tried to read it would fail, so
    // success shows that language 1 skips it.
    std::filesystem::remove(data.file(enginetest::kChineseFile));
    QX_HANDLE handle = nullptr;
    const Started started = startOn(handle, data.dir(), data.config(), 1);
    ASSERT_EQ(started.result, 1) << started.log;
    // No chain is built at all, not even the empty head item that a Chinese start has.
    EXPECT_EQ(qx::recognitionResourcesOf(handle)->chain, nullptr);
    QX_CloseBCR(&handle);
}

TEST(RecognitionStart, TheShippedDataStartAChineseEngine) {
    // The macro expands to a string literal, which the compiler joins with the folder name.
    const std::string dir = QX_SOURCE_DIR "/data/";
    QX_HANDLE handle = nullptr;
    const Started started = startOn(handle, dir, dir + "qxbcr.cfg");
    ASSERT_EQ(started.result, 1) << started.log;
    const qx::OcrResources* resources = qx::recognitionResourcesOf(handle);
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(resources->main, nullptr);
    // A lower bound, so that adding Chinese pattern files to the shipped configuration does not
    // break the test.
    EXPECT_GE(chainLength(*resources), 1);
    EXPECT_EQ(resources->base->capacity, 10);
    QX_CloseBCR(&handle);
}

// A start the data do not carry closes the engine again and says in its log which file
// stopped it.
TEST(RecognitionStart, AMissingOrBrokenDataFileIsNamed) {
    struct Case {
        const char* what;
        const char* file;
        ocrtest::Bytes contents;  // empty: the file is removed
        const char* message;      // the log line's text before the path
    };
    // A well-formed threshold file serves twice: cut to 40 bytes it is a damaged threshold file,
    // and whole under the Latin pattern's name it is a file of the wrong format.
    const ocrtest::Bytes notAPattern = ocrtest::namedThresholds(400);
    const ocrtest::Bytes truncated(notAPattern.begin(), notAPattern.begin() + 40);
    const Case cases[] = {
        {"missing thresholds", enginetest::kThresholdFile, {}, "Fail to load "},
        {"cut thresholds", enginetest::kThresholdFile, truncated, "Fail to load "},
        {"missing dictionary", enginetest::kDictionaryFile, {}, "Fail to load "},
        {"missing Latin patterns", enginetest::kLatinFile, {}, "Fail to load "},
        {"Latin patterns of another format", enginetest::kLatinFile, notAPattern, "Fail to load "},
        {"missing Chinese patterns", enginetest::kChineseFile, {}, "Fail to load "},
        {"missing configuration", "qxbcr.cfg", {}, "Missing config file : "},
    };
    for (const Case& c : cases) {
        // Each row gets its own complete folder, so exactly one file is missing or damaged per
        // start.
        const RecognitionData data;
        if (c.contents.empty()) std::filesystem::remove(data.file(c.file));
        else data.write(c.file, c.contents);
        QX_HANDLE handle = nullptr;
        const Started started = startOn(handle, data.dir(), data.config());
        EXPECT_EQ(started.result, qx::kStartNoPipeline) << c.what;
        EXPECT_EQ(handle, nullptr) << c.what << ": the engine closed its own block";
        // The message and the full path must stand next to each other in the log, so naming a
        // different file does not pass.
        EXPECT_NE(started.log.find(c.message + data.file(c.file)), std::string::npos) << c.what << "\n"
                                                                                        << started.log;
    }
}

TEST(RecognitionStart, ACallersBlockKeepsTheReasonOfAFailedStart) {
    const RecognitionData data;
    std::filesystem::remove(data.file(enginetest::kChineseFile));
    // The vector zero-fills the block, so the start sees no earlier engine in it, and it owns the
    // memory until the test ends.
    std::vector<unsigned char> block(QX_HANDLE_BLOCK_SIZE);
    QX_HANDLE handle = reinterpret_cast<QX_HANDLE>(block.data());
    const Started started = startOn(handle, data.dir(), data.config());
    EXPECT_EQ(started.result, qx::kStartNoPipeline);
    EXPECT_NE(started.log.find("No Chinese data file."), std::string::npos) << started.log;
    // Unlike a block the engine made itself, the caller's block is still in the handle after the
    // failure; its engine pointer is cleared but the error record remains readable.
    EXPECT_EQ(handle, reinterpret_cast<QX_HANDLE>(block.data()));
    EXPECT_EQ(handle->engine, nullptr);
    // The first error of the start stays: the file that did not load.
    EXPECT_EQ(handle->errorStorage.block.code, static_cast<uint32_t>(qx::kErrReadFile));
    EXPECT_EQ(std::string(handle->errorStorage.block.detail), data.file(enginetest::kChineseFile));
    QX_CloseBCR(&handle);
}

// Scan-pen and business-card starts follow the configuration's redirect; identity-card
// starts (every QX_StartBCR) read the file they are given.
TEST(RecognitionStart, OnlyScanPenAndBusinessCardStartsFollowTheRedirect) {
    const RecognitionData data;
    // This file holds nothing but the redirect, so the path kept in the context shows whether it
    // was followed.
    const std::string first = data.write("first.cfg", "[OCR Resource]\nOCRCFG = qxbcr.cfg\n");
    const struct {
        int docKind;
        std::string configPath;
    } cases[] = {
        {qx::kDocIdCard, first},
        {qx::kDocScanPen, data.config()},
        {qx::kDocBusinessCard, data.config()},
    };
    for (const auto& c : cases) {
        QX_HANDLE handle = nullptr;
        testing::internal::CaptureStdout();
        // With 0 as the last argument the identity-card start succeeds on first.cfg, although that
        // file names no recognition data.
        ASSERT_EQ(qx::SP_StartEngine(&handle, data.dir().c_str(), first.c_str(), kChinese, c.docKind, 0), 1);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string(handle->context.configPath), c.configPath) << "document kind " << c.docKind;
        // The log must mention the revision exactly when the path changed: both sides are
        // booleans, so a message without a redirect fails as well.
        EXPECT_EQ(log.find("REVISED") != std::string::npos, c.configPath != first) << log;
        qx::SP_CloseEngine(&handle);
    }
    // The whole start then runs on the file the redirect names.
    QX_HANDLE handle = nullptr;
    testing::internal::CaptureStdout();
    // The last argument is 1 here, and the start must now deliver recognition resources, which the
    // data behind the redirect provide.
    const int result = qx::SP_StartEngine(&handle, data.dir().c_str(), first.c_str(), kChinese, qx::kDocBusinessCard, 1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1) << log;
    EXPECT_NE(qx::recognitionResourcesOf(handle), nullptr);
    qx::SP_CloseEngine(&handle);
}

// Tables loaded on demand go with the pipeline and with every restart, while the set the
// pipeline shares stays the engine record's until the close.
TEST(RecognitionStart, LoadedCodeTablesAreFreedWithThePipeline) {
    const RecognitionData data;
    // Without a header the file is all codes: one source code and its target.
    data.write("gb2big5.tab", ocrtest::Bytes{0xB0, 0xA1, 0xC2, 0xA5});
    // Replaces the configuration written by the fixture, adding the table's key, and has to happen
    // before the start reads it.
    data.write("qxbcr.cfg", enginetest::recognitionConfig("GB2BIG5 = gb2big5.tab\n"));
    QX_HANDLE handle = nullptr;
    ASSERT_EQ(startOn(handle, data.dir(), data.config()).result, 1);
    // Kept so that the same set can be inspected after the pipeline is gone and compared by
    // address.
    qx::CodeTableSet* set = handle->engine->codeTables;

    // The conversion works in place. One two-byte code becomes another, B0 A1 to C2 A5, so the
    // length does not change.
    char text[8] = "\xB0\xA1";
    testing::internal::CaptureStdout();
    EXPECT_EQ(QX_CodeConvert(handle, text, qx::kConvertGbkToBig5), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(text, "\xC2\xA5");
    // The table must be present at this point, or the null check after the pipeline is freed would
    // prove nothing.
    ASSERT_NE(set->forward, nullptr);

    qx::SP_FreePipeline(&handle->engine->pipeline);
    EXPECT_EQ(set->forward, nullptr);
    EXPECT_EQ(handle->engine->codeTables, set);
    // The close runs on an engine whose pipeline has already been freed, so it has to cope with
    // that.
    QX_CloseBCR(&handle);
}
