// The line-recogniser context: its creation with the configuration's resources, the
// hand-over of a page, and the debug dump of recognised nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../engine/recognition_data.h"
#include "block/line_context.h"
#include "pipeline/stage_access.h"
#include "image/line_table.h"
#include "block/node_side.h"
#include "engine/options.h"
#include "image/block_tree.h"
#include "ocr/ocr_resources.h"
#include "ocr/recognizer.h"

using namespace qx;

namespace {

// An engine context on the recognition data folder, as the engine start leaves it.
class EngineOnData {
public:
    EngineOnData() : engine_(folder_) {
        engine_.setConfig(data_.config());
        // Creating a line context reads its files from this folder, so the path has to be in place
        // before LRC_CreateContext is called.
        std::strcpy(engine_.context()->dataDir, data_.dir().c_str());
        engine_.options().docKind = kDocIdCard;
    }
    EngineContext* context() { return engine_.context(); }
    OcrOptions& options() { return engine_.options(); }
    const enginetest::RecognitionData& data() const { return data_; }

private:
    // The order of these members matters: the engine is built on folder_, so the folder has to
    // come first, and destruction in reverse order ends the engine before its folder and data go.
    enginetest::RecognitionData data_;
    ocrtest::ScratchDir folder_;
    ocrtest::Engine engine_;
};

struct ContextFree {
    void operator()(LrcContext* context) const { LRC_FreeContext(&context); }
};

// A progress callback that returns 0 asks for a stop, whatever its arguments.
int cancelAll(int, int) { return 0; }

}  // namespace

TEST(LineContext, CreationReadsTheResourcesOnceAndReusesTheContext) {
    EngineOnData engine;
    LrcContext* context = nullptr;
    testing::internal::CaptureStdout();
    // The streamed message is evaluated only when the assertion fails, and it then ends the
    // capture and shows the output. On success the next line has to end the capture, because
    // googletest allows only one at a time.
    ASSERT_EQ(LRC_CreateContext(&context, 2, engine.context()), 1) << testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(context, nullptr);
    OcrResources* resources = context->resources;
    ASSERT_NE(resources, nullptr);
    // The context read the resources itself, so freeing the context also frees them; the check on
    // ocrDefine further down depends on this.
    EXPECT_EQ(context->ownsResources, 1);
    EXPECT_EQ(context->engine, engine.context());
    EXPECT_EQ(context->options, engine.context()->options);
    EXPECT_EQ(context->mainWork, resources->main->work);
    // The language passed to the creation is written to the engine's shared options, not kept only
    // in the context.
    EXPECT_EQ(engine.options().language, 2);

    // A second creation through the same pointer keeps the context and its resources.
    LrcContext* const first = context;
    EXPECT_EQ(LRC_CreateContext(&context, 2, engine.context()), 1);
    EXPECT_EQ(context, first);
    EXPECT_EQ(context->resources, resources);

    // The call takes the pointer's address and clears it, so the repeated call below finds null
    // and does nothing.
    LRC_FreeContext(&context);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(engine.context()->ocrDefine, nullptr) << "the definition went with the resources";
    LRC_FreeContext(&context);
    LRC_FreeContext(nullptr);
}

TEST(LineContext, AFailedReadLeavesNoContext) {
    EngineOnData engine;
    // With one data file gone the read fails partway. The creation must then leave the caller's
    // pointer null, so there is nothing for the caller to free.
    std::filesystem::remove(engine.data().file(enginetest::kLatinFile));
    LrcContext* context = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(LRC_CreateContext(&context, 2, engine.context()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(LRC_CreateContext(nullptr, 2, engine.context()), 0);
    EXPECT_EQ(LRC_CreateContext(&context, 2, nullptr), 0);
    EXPECT_EQ(context, nullptr);
}

TEST(LineContext, AHostThatCancelsDuringCreationGetsThree) {
    EngineOnData engine;
    engine.options().progress = cancelAll;
    LrcContext* context = nullptr;
    testing::internal::CaptureStdout();
    // A cancel gives 3, apart from the 0 of a failure, because the two leave different duties:
    // after 0 there is no context, after 3 the caller holds one and has to free it.
    EXPECT_EQ(LRC_CreateContext(&context, 2, engine.context()), 3);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(context, nullptr) << "the context stands; the caller decides";
    LRC_FreeContext(&context);
}

TEST(InputImage, PresetsTheOrientationChecksFromTheMode) {
    // Mode 1 switches on the first check only, mode 2 both, and modes 0 and 3 neither.
    const struct {
        uint16_t mode;
        uint8_t direction;
        uint8_t turned;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 0}};
    for (const auto& c : cases) {
        OcrOptions options{};
        options.orientation = c.mode;
        // Neither 7 here nor the 9 in baselineCount is an expected result, so a field that the
        // call fails to write is noticed.
        options.orientCheck1 = options.orientCheck2 = 7;
        LrcContext context{};
        context.options = &options;
        context.baselineCount = 9;
        TMastImage page{};
        LytBlock tree{};
        ENG_SetInputImage(&context, &page, &tree);
        EXPECT_EQ(context.inputImage, &page);
        EXPECT_EQ(context.inputNode, &tree);
        EXPECT_EQ(context.imageSet, 1u);
        EXPECT_EQ(context.baselineCount, 0);
        EXPECT_EQ(options.orientationRun, c.mode);
        EXPECT_EQ(options.orientCheck1, c.direction) << "mode " << c.mode;
        EXPECT_EQ(options.orientCheck2, c.turned) << "mode " << c.mode;
    }
}

TEST(InputImage, AKeptOrientationSurvivesOnePage) {
    OcrOptions options{};
    options.orientation = 0;
    options.orientationRun = 2;
    options.orientCheck1 = options.orientCheck2 = 1;
    LrcContext context{};
    context.options = &options;
    // This flag works once. The first hand-over leaves the run mode and both checks as they are
    // and clears the flag; the second presets them again from orientation 0, so the checks drop to
    // 0.
    context.keepOrient = 1;
    ENG_SetInputImage(&context, nullptr, nullptr);
    EXPECT_EQ(options.orientationRun, 2);
    EXPECT_EQ(options.orientCheck1, 1);
    EXPECT_EQ(options.orientCheck2, 1);
    EXPECT_EQ(context.keepOrient, 0);
    ENG_SetInputImage(&context, nullptr, nullptr);
    EXPECT_EQ(options.orientCheck1, 0);
    // A null context is accepted and ignored.
    ENG_SetInputImage(nullptr, nullptr, nullptr);
}

// ---- node dump ---------------------------------------------------------------------

namespace {

// A node of the given box and slant whose line table holds the texts.
class TextNode {
public:
    // NODE_Create takes inclusive corners, hence the - 1: x = 5 and w = 300 give a right edge of
    // 304, and the node then stores the width 300 again.
    TextNode(int x, int y, int w, int h, int slant, const std::vector<std::string>& texts)
        : node_(NODE_Create(x, y, x + w - 1, y + h - 1, kBlockOrdinary)) {
        node_->slant = static_cast<uint8_t>(slant);
        LINE_AllocTable(&node_->lines, static_cast<int>(texts.size()));
        for (const std::string& text : texts) {
            // The table is allocated with room for all texts, but used counts the filled entries,
            // so it has to advance with each one.
            QX_LineEntry& entry = node_->lines->entries[node_->lines->used++];
            entry.text = static_cast<char*>(MEM_Alloc(static_cast<long>(text.size() + 1)));
            std::memcpy(entry.text, text.c_str(), text.size() + 1);
        }
    }
    // Nothing else is released here, so the line table and its texts depend on NODE_Free taking
    // them along with the node.
    ~TextNode() { NODE_Free(&node_); }
    LytBlock* get() { return node_; }

private:
    LytBlock* node_;
};

// The context keeps the address of the options beside it, so an object of this type must not be
// copied: the copy's context would still point at the first object's options.
struct DumpContext {
    DumpContext() {
        options.procFlags = kProcDebug;
        context.options = &options;
    }
    // The dump buffer is made by the first NODE_Dump that writes something, so this also runs with
    // a null pointer.
    ~DumpContext() { MEM_Free(context.dump); }
    std::string text() const { return context.dump ? context.dump->text : ""; }

    OcrOptions options{};
    LrcContext context{};
};

// The prefix "// " with x, y, w and h as "%4d " and the slant as "%2d ": 26 characters.
const std::string kIndent(26, ' ');

}  // namespace

TEST(NodeDump, WritesTheBoxTheSlantAndEveryLineWithText) {
    DumpContext dump;
    TextNode node(5, 12, 300, 40, 2, {"ABC", "", "DEF"});
    EXPECT_EQ(NODE_Dump(&dump.context, node.get()), 1);
    // The empty text gets no row of its own. Later texts are indented by 26 characters, so they
    // line up under the first.
    EXPECT_EQ(dump.text(), "//    5   12  300   40  2 ABC\r\n" + kIndent + "DEF\r\n");
    EXPECT_EQ(dump.context.dump->capacity, 2032);
}

TEST(NodeDump, WritesNothingWithoutTheDebugSwitchOrLines) {
    DumpContext dump;
    dump.options.procFlags = kDefaultProcFlags;
    TextNode node(0, 0, 10, 10, 0, {"A"});
    // Having nothing to write still counts as success; 0 is kept for a null context or node, as
    // the last two checks show.
    EXPECT_EQ(NODE_Dump(&dump.context, node.get()), 1);
    EXPECT_EQ(dump.context.dump, nullptr) << "no buffer is made";

    dump.options.procFlags = kProcDebug;
    LytBlock* bare = NODE_Create(0, 0, 9, 9, kBlockOrdinary);
    EXPECT_EQ(NODE_Dump(&dump.context, bare), 1);
    EXPECT_EQ(dump.context.dump, nullptr);
    NODE_Free(&bare);

    EXPECT_EQ(NODE_Dump(nullptr, node.get()), 0);
    EXPECT_EQ(NODE_Dump(&dump.context, nullptr), 0);
}

TEST(NodeDump, ARecordStaysBelow512BytesAndTheBufferBelowItsCapacity) {
    DumpContext dump;
    // 26 + 1 + 2 bytes of the first line; the 480-byte second line would reach 537.
    TextNode crowded(1, 2, 3, 4, 0, {"A", std::string(480, 'x'), "B"});
    NODE_Dump(&dump.context, crowded.get());
    // The record ends at the first line that does not fit. "B" is dropped too, although it would
    // bring the record only to 29 + 26 + 1 + 2 = 58 bytes.
    EXPECT_EQ(dump.text(), "//    1    2    3    4  0 A\r\n");

    // Records of 26 + 372 + 2 = 400 bytes: five fit below 2032, the sixth is dropped.
    DumpContext full;
    TextNode wide(1, 2, 3, 4, 0, {std::string(372, 'y')});
    // The sixth call returns 1 as well, so a full buffer is not reported to the caller. The record
    // is left out whole, not cut: 2000 bytes stay, where 2400 would be needed.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(NODE_Dump(&full.context, wide.get()), 1);
    EXPECT_EQ(full.text().size(), 2000u);
    EXPECT_EQ(full.context.dump->length, 2000);
}

TEST(Resources, AHandleWithoutAStartedEngineHasNone) {
    EXPECT_EQ(recognitionResourcesOf(nullptr), nullptr);
    // A zeroed handle exists but has no engine behind it, which gives the same null as no handle
    // at all.
    EngineHandle block{};
    EXPECT_EQ(recognitionResourcesOf(&block), nullptr);
}
