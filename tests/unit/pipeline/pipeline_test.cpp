// The pipeline context and its stage runner: progress milestones, cancellation, the
// stop after recognition, and what a reset of the stage results frees or keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../engine/recognition_data.h"
#include "base/clocks.h"
#include "base/memory.h"
#include "config/data_package.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "pipeline/pipeline.h"
#include "engine/progress.h"
#include "g2b/components.h"
#include "image/image_loader.h"
#include "image/image_record.h"
#include "image/kind_convert.h"
#include "pipeline/image_checks.h"
#include "pipeline/request.h"

using namespace qx;

namespace {

// What the host's callback saw, and the percentage at which it answers 0.
struct Host {
    std::vector<std::pair<int, int>> calls;
    int cancelAt = -1;
    int stopAt = -1;           // the percentage at which a stage asks to stop after recognition
    OcrOptions* options = nullptr;
};
Host host;

int recordProgress(int percent, int flag) {
    host.calls.emplace_back(percent, flag);
    if (percent == host.stopAt) host.options->stopMark = kStopAfterRecognition;
    return percent == host.cancelAt ? 0 : 1;
}

// The milestones the runner reported: polls and per-line shares carry flag 1.
std::vector<int> percents() {
    std::vector<int> seen;
    for (const auto& call : host.calls)
        if (call.second == 0) seen.push_back(call.first);
    return seen;
}

// A configuration on the recognition data folder with more switches.
std::string configWith(const std::string& switches) {
    std::string config = enginetest::recognitionConfig();
    const std::string section = "[OCR Switches]\n";
    return config.insert(config.find(section) + section.size(), switches);
}

// An engine context with options, its path strings and a small recognition data folder,
// as the engine start leaves it for the pipeline (whose creation reads the configuration
// and takes the orientation and, for kind 0, the language from it). Pipelines are
// declared after it, so they are freed before the context.
struct Engine {
    enginetest::RecognitionData data;
    EngineHandle* block = static_cast<EngineHandle*>(std::calloc(1, QX_HANDLE_BLOCK_SIZE));
    char* paths = static_cast<char*>(MEM_Alloc(4 * kPathLength));
    OcrOptions* options = CFG_CreateOptions();
    explicit Engine(const std::string& switches = "") {
        usePaths(data.write("pipeline.cfg", configWith(switches)), data.dir());
    }
    // An engine on the recognition data of the checkout, which reads real cards.
    struct WithBuiltData {};
    explicit Engine(WithBuiltData) { usePaths(QX_SOURCE_DIR "/data/qxbcr.cfg", QX_SOURCE_DIR "/data/"); }
    void usePaths(const std::string& config, const std::string& dir) {
        EngineContext& context = *ENG_InitContext(&block->context);
        context.configPath = paths;
        context.dataDir = paths + kPathLength;
        context.imageFile = paths + 2 * kPathLength;
        context.packageName = paths + 3 * kPathLength;
        std::strcpy(context.configPath, config.c_str());
        std::strcpy(context.dataDir, dir.c_str());
        context.options = options;
        options->docKind = kDocIdCard;
        // As the start reads it from the user options of the configuration; without it
        // identification has no lines to work on.
        options->namecardFace = 1;
        // As the analysis step leaves it for a card of undetermined face.
        options->cardType = 16;
        options->progress = recordProgress;
        host = Host{};
        host.options = options;
    }
    ~Engine() {
        PRF_DropCache(block->context.profileCache);
        PKG_CloseAll(&block->context);
        CFG_FreeOptions(&options);
        MEM_Free(paths);
        std::free(block);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    EngineContext* context() { return &block->context; }
};

struct PipelineFree {
    void operator()(PipelineContext* pipeline) const { SP_FreePipeline(&pipeline); }
};
using Pipeline = std::unique_ptr<PipelineContext, PipelineFree>;

TMastImage* grayImage() {
    TMastImage* image = nullptr;
    IMG_Create(&image, 40, 30, QX_IMAGE_GRAY, 255, nullptr);
    return image;
}

// The sample card front as the request hands it to the runner: scaled to the card size
// the engine reads, gray, then binary.
TMastImage* cardPage() {
    TMastImage* image = loadImageFile(QX_SOURCE_DIR "/samples/front.png");
    if (!image) return nullptr;
    TransformLog log{};
    SP_ScaleCard(image, &log, 0);
    if (IMG_IsColor(image)) IMG_ColorToGray(image);
    if (!GrayConvert(nullptr, image, kKindChinese)) IMG_Free(&image);
    return image;
}

// The sample card page of a run. The run leaves the page in the pipeline, which frees
// the image it holds, so the page is taken back before it is freed; declared after the
// pipeline, it goes first.
class CardPage {
public:
    explicit CardPage(PipelineContext& pipeline) : pipeline_(pipeline), image_(cardPage()) {}
    ~CardPage() {
        pipeline_.image = nullptr;
        IMG_Free(&image_);
    }
    CardPage(const CardPage&) = delete;
    CardPage& operator=(const CardPage&) = delete;

    TMastImage* image() const { return image_; }

private:
    PipelineContext& pipeline_;
    TMastImage* image_;
};

struct RunOutcome {
    int result;
    std::string trace;
};

// The progress reported while the pipeline was created is not the run's.
RunOutcome analyze(PipelineContext& pipeline, TMastImage& image) {
    host.calls.clear();
    testing::internal::CaptureStdout();
    const int result = SP_AnalyzeImage_BCR(&pipeline, &image);
    return {result, testing::internal::GetCapturedStdout()};
}

}  // namespace

TEST(Progress, StepsMapToTheirPercentagesAndFlags) {
    Engine engine;
    struct Case {
        int step;
        std::optional<std::pair<int, int>> reported;
    };
    const Case cases[] = {
        {0, {{0, 1}}},   {1, {{5, 0}}},   {2, {{10, 0}}},  {3, {{15, 0}}},  {4, std::nullopt},
        {5, {{20, 0}}},  {6, {{30, 0}}},  {7, {{35, 0}}},  {8, {{3, 1}}},   {9, {{50, 0}}},
        {10, {{90, 0}}}, {11, {{96, 0}}}, {12, {{99, 0}}}, {13, {{100, 0}}}, {14, std::nullopt},
        {-16, {{16, 1}}},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        EXPECT_EQ(SP_ReportProgress(engine.options, c.step), 1) << c.step;
        if (c.reported) {
            ASSERT_EQ(host.calls.size(), 1u) << c.step;
            EXPECT_EQ(host.calls[0], *c.reported) << c.step;
        } else {
            EXPECT_TRUE(host.calls.empty()) << c.step;
        }
    }
}

TEST(Progress, AZeroAnswerCancelsTheRequest) {
    Engine engine;
    host.cancelAt = 20;
    EXPECT_EQ(SP_ReportProgress(engine.options, 5), 0);
    EXPECT_TRUE(isCancelled(*engine.options));
    EXPECT_EQ(SP_ReportProgress(nullptr, 5), 1);
    engine.options->progress = nullptr;
    EXPECT_EQ(SP_ReportProgress(engine.options, 5), 1);
}

TEST(Pipeline, CreationSetsTheRunMarksAndTheOrientationOfSingleOrientationLanguages) {
    Engine engine("Orientation = 2\nChoose_Font_Type = 1\n");
    Pipeline latin(SP_CreatePipeline(0, engine.context()));
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(latin->options, engine.options);
    EXPECT_EQ(latin->engine, engine.context());
    EXPECT_EQ(engine.options->stageState, kStageRunning);
    EXPECT_EQ(engine.options->stopMark, kStageRunning);
    EXPECT_EQ(engine.options->language, kKindEnglish);
    EXPECT_EQ(engine.options->orientation, 1);

    Pipeline chinese(SP_CreatePipeline(kKindChinese, engine.context()));
    EXPECT_EQ(engine.options->language, kKindChinese);
    EXPECT_EQ(engine.options->orientation, 2);

    EXPECT_EQ(SP_CreatePipeline(2, nullptr), nullptr);
}

TEST(StageRunner, RunsEveryStageWithItsMilestones) {
    Engine engine(Engine::WithBuiltData{});
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    const CardPage page(*pipeline);
    ASSERT_NE(page.image(), nullptr);
    ClockSet* clocks = CLK_Create("Engine Time");
    const RunOutcome run = analyze(*pipeline, *page.image());
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.trace, "PRE\nLYT\nOCR\nFID\n");
    EXPECT_EQ(percents(), (std::vector<int>{10, 20, 30, 96, 99, 100}));
    EXPECT_EQ(pipeline->image, page.image());
    EXPECT_EQ(pipeline->pageKind, 0);  // as pre-processing hands it over

    std::vector<std::pair<std::string, uint32_t>> timed;
    for (const Clock* clock = clocks->first; clock; clock = clock->next)
        if (std::string(clock->name).rfind("SP_", 0) == 0) timed.emplace_back(clock->name, clock->count);
    // The rotation check runs under the pre-processing clock; the stages' own steps keep
    // clocks of their own.
    EXPECT_EQ(timed, (std::vector<std::pair<std::string, uint32_t>>{{"SP_PRE", 2}, {"SP_LYT", 1}, {"SP_OCR", 1}, {"SP_FID", 1}}));
    CLK_FreeSet(clocks);
}

TEST(StageRunner, TheSkipMaskLeavesOutTheRotationCheck) {
    Engine engine(Engine::WithBuiltData{});
    engine.options->skipMask = kSkipCardSteps;
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    const CardPage page(*pipeline);
    ASSERT_NE(page.image(), nullptr);
    ClockSet* clocks = CLK_Create("Engine Time");
    analyze(*pipeline, *page.image());
    ASSERT_NE(clocks->first, nullptr);
    EXPECT_STREQ(clocks->first->name, "SP_PRE");
    EXPECT_EQ(clocks->first->count, 1u);  // pre-processing alone
    CLK_FreeSet(clocks);
}

TEST(StageRunner, OtherDocumentKindsEndAfterRecognition) {
    Engine engine(Engine::WithBuiltData{});
    engine.options->docKind = kDocBusinessCard;
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    const CardPage page(*pipeline);
    ASSERT_NE(page.image(), nullptr);
    const RunOutcome run = analyze(*pipeline, *page.image());
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.trace, "PRE\nLYT\nOCR\n");
    EXPECT_EQ(percents(), (std::vector<int>{10, 20, 30, 96, 99, 100}));
}

TEST(StageRunner, ACancelEndsTheRunBeforeTheNextStage) {
    struct Case {
        int cancelAt;
        int result;
        std::string trace;
    };
    const Case cases[] = {
        {10, kRunCancelled, ""},
        {20, kRunCancelled, "PRE\n"},
        {96, kRunCancelled, "PRE\nLYT\nOCR\n"},
        {100, 1, "PRE\nLYT\nOCR\nFID\n"},  // too late to cancel anything
    };
    for (const Case& c : cases) {
        Engine engine(Engine::WithBuiltData{});
        host.cancelAt = c.cancelAt;
        Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
        const CardPage page(*pipeline);
        ASSERT_NE(page.image(), nullptr);
        const RunOutcome run = analyze(*pipeline, *page.image());
        EXPECT_EQ(run.result, c.result) << c.cancelAt;
        EXPECT_EQ(run.trace, c.trace) << c.cancelAt;
        EXPECT_EQ(percents().back(), c.cancelAt);
    }
}

TEST(StageRunner, AStopMarkEndsTheRunAfterRecognition) {
    Engine engine(Engine::WithBuiltData{});
    host.stopAt = 30;
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    const CardPage page(*pipeline);
    ASSERT_NE(page.image(), nullptr);
    const RunOutcome run = analyze(*pipeline, *page.image());
    EXPECT_EQ(run.result, kRunStopped);
    EXPECT_EQ(run.trace, "PRE\nLYT\nOCR\n");
    EXPECT_EQ(percents(), (std::vector<int>{10, 20, 30, 96}));
}

TEST(StageResults, TheKeepMaskNamesWhatAResetLeaves) {
    Engine engine;
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    PipelineContext& p = *pipeline;
    p.binCopy = grayImage();
    p.comps = new ComponentList();
    p.lines = MEM_New<LytBlock*>(3);
    p.lineCount = 3;

    EXPECT_EQ(SP_ResetStageResults(&p, kKeepBinaryCopy | kKeepLines), 1);
    EXPECT_NE(p.binCopy, nullptr);
    EXPECT_EQ(p.comps, nullptr);
    EXPECT_NE(p.lines, nullptr);
    EXPECT_EQ(p.lineCount, 3u);

    p.comps = new ComponentList();
    EXPECT_EQ(SP_ResetStageResults(&p, kKeepComponents), 1);
    EXPECT_EQ(p.binCopy, nullptr);
    EXPECT_NE(p.comps, nullptr);
    EXPECT_EQ(p.lines, nullptr);
    EXPECT_EQ(p.lineCount, 0u);
    // Freeing the pipeline releases what is left (the sanitizers check that nothing leaks).
}

TEST(StageResults, ANewRequestStartsFromTheHostsOrientation) {
    Engine engine;
    Pipeline pipeline(SP_CreatePipeline(kKindChinese, engine.context()));
    engine.options->orientation = 2;  // the host's choice after the start
    pipeline->angle = 90;
    pipeline->pageKind = 7;
    TMastImage image{};
    EXPECT_EQ(SP_BeginRequest(pipeline.get(), &image), 1);
    EXPECT_EQ(pipeline->image, &image);
    EXPECT_EQ(pipeline->angle, 0u);
    EXPECT_EQ(pipeline->pageKind, 1);
    EXPECT_EQ(engine.options->orientationRun, 2);
    pipeline->image = nullptr;
}

TEST(Pipeline, FreeingReleasesTheImageItHoldsAndClearsTheVariable) {
    Engine engine;
    PipelineContext* pipeline = SP_CreatePipeline(2, engine.context());
    pipeline->image = grayImage();
    EXPECT_EQ(SP_FreePipeline(&pipeline), 1);
    EXPECT_EQ(pipeline, nullptr);
    EXPECT_EQ(SP_FreePipeline(&pipeline), 0);
    EXPECT_EQ(SP_FreePipeline(nullptr), 0);
}
