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
#include "pipeline/progress.h"
#include "g2b/components.h"
#include "image/image_record.h"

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

std::vector<int> percents() {
    std::vector<int> seen;
    for (const auto& call : host.calls) seen.push_back(call.first);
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
        EngineContext& context = *ENG_InitContext(&block->context);
        context.configPath = paths;
        context.dataDir = paths + kPathLength;
        context.imageFile = paths + 2 * kPathLength;
        context.packageName = paths + 3 * kPathLength;
        std::strcpy(context.configPath, data.write("pipeline.cfg", configWith(switches)).c_str());
        std::strcpy(context.dataDir, data.dir().c_str());
        context.options = options;
        options->docKind = kDocIdCard;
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
    Engine engine;
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    ClockSet* clocks = CLK_Create("Engine Time");
    TMastImage* image = grayImage();
    const RunOutcome run = analyze(*pipeline, *image);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.trace, "PRE\nLYT\nOCR\nFID\n");
    EXPECT_EQ(percents(), (std::vector<int>{10, 20, 30, 96, 99, 100}));
    EXPECT_EQ(pipeline->image, image);
    EXPECT_EQ(pipeline->pageKind, 1);

    std::vector<std::pair<std::string, uint32_t>> timed;
    for (const Clock* clock = clocks->first; clock; clock = clock->next) timed.emplace_back(clock->name, clock->count);
    // The rotation check runs under the pre-processing clock.
    EXPECT_EQ(timed, (std::vector<std::pair<std::string, uint32_t>>{{"SP_PRE", 2}, {"SP_LYT", 1}, {"SP_OCR", 1}, {"SP_FID", 1}}));
    CLK_FreeSet(clocks);
    pipeline->image = nullptr;
    IMG_Free(&image);
}

TEST(StageRunner, TheSkipMaskLeavesOutTheRotationCheck) {
    Engine engine;
    engine.options->skipMask = kSkipCardSteps;
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    ClockSet* clocks = CLK_Create("Engine Time");
    TMastImage* image = grayImage();
    analyze(*pipeline, *image);
    ASSERT_NE(clocks->first, nullptr);
    EXPECT_STREQ(clocks->first->name, "SP_PRE");
    EXPECT_EQ(clocks->first->count, 1u);  // pre-processing alone
    CLK_FreeSet(clocks);
    pipeline->image = nullptr;
    IMG_Free(&image);
}

TEST(StageRunner, OtherDocumentKindsEndAfterRecognition) {
    Engine engine;
    engine.options->docKind = kDocBusinessCard;
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    TMastImage* image = grayImage();
    const RunOutcome run = analyze(*pipeline, *image);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.trace, "PRE\nLYT\nOCR\n");
    EXPECT_EQ(percents(), (std::vector<int>{10, 20, 30, 96, 99, 100}));
    pipeline->image = nullptr;
    IMG_Free(&image);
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
        Engine engine;
        host.cancelAt = c.cancelAt;
        Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
        TMastImage* image = grayImage();
        const RunOutcome run = analyze(*pipeline, *image);
        EXPECT_EQ(run.result, c.result) << c.cancelAt;
        EXPECT_EQ(run.trace, c.trace) << c.cancelAt;
        EXPECT_EQ(percents().back(), c.cancelAt);
        pipeline->image = nullptr;
        IMG_Free(&image);
    }
}

TEST(StageRunner, AStopMarkEndsTheRunAfterRecognition) {
    Engine engine;
    host.stopAt = 30;
    Pipeline pipeline(SP_CreatePipeline(2, engine.context()));
    TMastImage* image = grayImage();
    const RunOutcome run = analyze(*pipeline, *image);
    EXPECT_EQ(run.result, kRunStopped);
    EXPECT_EQ(run.trace, "PRE\nLYT\nOCR\n");
    EXPECT_EQ(percents(), (std::vector<int>{10, 20, 30, 96}));
    pipeline->image = nullptr;
    IMG_Free(&image);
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
