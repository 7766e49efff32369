// The options record, its numbered switches and the named options.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine_records.h"
#include "engine/options.h"
#include "qxbcr.h"

namespace {

// Exercises the option switches at two levels: directly on an options record, and through the
// exported QX_ calls on a handle. The direct tests own their record through a unique_ptr, so it is
// released even when an assertion ends the test early. The export tests need a handle with an
// engine behind it, and a hand-built block supplies that without a real start. Where a value left
// by an earlier write could pass for the expected one, the loops create a new record or engine per
// row.
struct OptionsDeleter {
    void operator()(qx::OcrOptions* options) const { qx::CFG_FreeOptions(&options); }
};
using Options = std::unique_ptr<qx::OcrOptions, OptionsDeleter>;

Options freshOptions() { return Options(qx::CFG_CreateOptions()); }

// The assertion on the pointer ends the test before a null record could be dereferenced.
TEST(OptionsRecord, StartsWithItsDefaults) {
    const Options options = freshOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->procFlags, 13u);
    EXPECT_EQ(options->language, 1);
    EXPECT_EQ(options->docKind, 0);
    EXPECT_EQ(options->skipMask, 0u);
    EXPECT_EQ(options->progress, nullptr);
}

// The setter's answer and the value read back are separate columns because they can differ:
// writing 0x1ff to switch 4 returns 1 but reads back 0xff.
struct SwitchCase {
    int number;
    int value;
    int result;    // of the setter
    int readBack;  // of the getter with the same number
};

TEST(Switches, StoreAndReadBackTheirFields) {
    const SwitchCase cases[] = {
        {1, 5, 1, 5},        {1, 0, 1, 0},
        {2, 1, 1, 1},        {2, 7, 1, 2},          // anything but 1 turns flipping off
        {3, 2, 1, 1},                               // a Latin engine reads one orientation
        {4, 0x1ff, 1, 0xff},                        // byte switches keep the low byte
        {5, 3, 1, 3},        {5, 0, 1, 0},          // 0 leaves the document kind
        {6, 9, 1, 0},                               // stores nothing, reads switch 9
        {7, 5, 1, 5},        {8, 2, 1, 2},          {8, 0, 1, 0},
        {9, 4, 1, 4},        {10, 3, 1, 3},         {11, 0x1000f, 1, 0x1000f},
        {12, 99, 0x20000, 0x20000},                 // returns the new flags word
        {13, 77, 77, -1},                           // returns the value; not readable
        {0, 1, 0, -1},       {14, 1, 0, -1},
    };
    // A new record per row keeps rows independent. On a shared one, the row {5, 0} would read back
    // the 3 stored by the row before it instead of the default 0.
    for (const SwitchCase& c : cases) {
        const Options options = freshOptions();
        EXPECT_EQ(qx::setSwitch(*options, c.number, c.value), c.result) << "switch " << c.number << " = " << c.value;
        EXPECT_EQ(qx::getSwitch(*options, c.number), c.readBack) << "switch " << c.number << " = " << c.value;
    }
}

// Non-zero values are stored first, because on a new record both switches read 0 and an ignored 0
// would look the same as a stored one.
TEST(Switches, ZeroLeavesDocumentKindAndLetterCase) {
    const Options options = freshOptions();
    qx::setSwitch(*options, 5, 3);
    qx::setSwitch(*options, 8, 2);
    qx::setSwitch(*options, 5, 0);
    qx::setSwitch(*options, 8, 0);
    EXPECT_EQ(qx::getSwitch(*options, 5), 3);
    EXPECT_EQ(qx::getSwitch(*options, 8), 2);
}

TEST(Switches, SwitchSixReadsTheMemoSetting) {
    const Options options = freshOptions();
    qx::setSwitch(*options, 9, 4);
    EXPECT_EQ(qx::getSwitch(*options, 6), 4);
}

TEST(Switches, CaptureTypeMarksCameraInput) {
    const Options options = freshOptions();
    qx::setSwitch(*options, 1, 2);
    // Masking leaves the other flag bits out of the comparison, so this checks the capture bit
    // alone.
    EXPECT_EQ(options->flags & qx::kFlagCapturing, qx::kFlagCapturing);
    qx::setSwitch(*options, 1, 0);
    EXPECT_EQ(options->flags & qx::kFlagCapturing, 0u);
}

TEST(Switches, OrientationIsClampedForDoubleByteLanguages) {
    // Languages 2, 6 and 8 hold the value within 0 to 2, so 5 becomes 2 and -3 becomes 0.
    // Languages 1 and 3 end at 1 whether 0 or 2 is asked for.
    const struct {
        uint16_t language;
        int value;
        int stored;
    } cases[] = {{2, 5, 2}, {6, -3, 0}, {8, 1, 1}, {1, 0, 1}, {3, 2, 1}};
    for (const auto& c : cases) {
        const Options options = freshOptions();
        // The language must be in place before the switch is set, since the setter picks the
        // permitted range from it.
        options->language = c.language;
        qx::setSwitch(*options, 3, c.value);
        EXPECT_EQ(options->orientation, c.stored) << "language " << c.language << " value " << c.value;
    }
}

// A handle block of the caller's with an engine record and options but no pipeline:
// the state a start leaves when its pipeline is not created yet.
class EngineWithoutPipeline {
public:
    EngineWithoutPipeline() {
        // The options and image-file pointers are assigned after this call, so initialising the
        // context cannot overwrite them.
        EngineContext* context = qx::ENG_InitContext(&handle()->context);
        record_.context = context;
        handle()->engine = &record_;
        context->options = qx::CFG_CreateOptions();
        context->imageFile = imageFile_;
    }
    // The options come from CFG_CreateOptions and need an explicit free; the block, the engine
    // record and the path buffer are members and go with the object.
    ~EngineWithoutPipeline() { qx::CFG_FreeOptions(&handle()->context.options); }
    // The block holds pointers to members of this same object, so a copy would still point into
    // the original.
    EngineWithoutPipeline(const EngineWithoutPipeline&) = delete;
    EngineWithoutPipeline& operator=(const EngineWithoutPipeline&) = delete;

    QX_HANDLE handle() { return reinterpret_cast<QX_HANDLE>(block_); }
    qx::OcrOptions& options() { return *handle()->context.options; }
    const char* imageFile() const { return imageFile_; }

private:
    // Zeroed and aligned for EngineHandle, because handle() reinterprets these raw bytes as one.
    alignas(EngineHandle) unsigned char block_[QX_HANDLE_BLOCK_SIZE] = {};
    qx::EngineRecord record_{};
    char imageFile_[kPathLength] = {};
};

TEST(SwitchExports, RefuseAHandleWithoutEngine) {
    EXPECT_EQ(QX_SetSwitch(nullptr, 2, 1), 0);
    EXPECT_EQ(QX_GetSwitch(nullptr, 2), -1);
    EXPECT_EQ(QX_SetOption(nullptr, "-fmt", nullptr), 0);
    EXPECT_EQ(QX_SetAutoFlip(nullptr, 1), 0);
    // A zeroed block is a valid address whose engine pointer is null, which must be refused just
    // like a null handle. The getter answers -1 because 0 is a legitimate switch value.
    alignas(EngineHandle) unsigned char empty[QX_HANDLE_BLOCK_SIZE] = {};
    EXPECT_EQ(QX_SetSwitch(reinterpret_cast<QX_HANDLE>(empty), 2, 1), 0);
    EXPECT_EQ(QX_GetSwitch(reinterpret_cast<QX_HANDLE>(empty), 2), -1);
}

TEST(SwitchExports, EachSetterSetsItsSwitch) {
    const struct {
        int (*setter)(QX_HANDLE, int);
        int number;
    } setters[] = {{QX_SetImageCaptureType, 1}, {QX_SetNamecardFace, 4}, {QX_SetChineseCode, 7},
                   {QX_SetLetterCase, 8},       {QX_SetMultiStep, 10}};
    for (const auto& s : setters) {
        // A new engine per setter, so the 3 read back cannot come from an earlier pass.
        EngineWithoutPipeline engine;
        EXPECT_EQ(s.setter(engine.handle(), 3), 1);
        EXPECT_EQ(QX_GetSwitch(engine.handle(), s.number), 3) << "switch " << s.number;
    }
    EngineWithoutPipeline engine;
    // Auto flip is tested apart from the table because switch 2 does not keep a 3: anything but 1
    // reads back as 2.
    EXPECT_EQ(QX_SetAutoFlip(engine.handle(), 1), 1);
    EXPECT_EQ(QX_GetSwitch(engine.handle(), 2), 1);
    // The call reports success, yet switch 9 still reads 0, the same outcome as writing to switch
    // 6 in the table above.
    EXPECT_EQ(QX_SetManualProcess(engine.handle(), 3), 1);
    EXPECT_EQ(QX_GetSwitch(engine.handle(), 9), 0);
    EXPECT_EQ(QX_SetSwitch(engine.handle(), 13, 8), 8);
}

TEST(SwitchExports, ProgressCallbackNeedsAStartedEngine) {
    // This engine has a record and options, so the refusal comes from the absent pipeline and the
    // callback field must stay null.
    EngineWithoutPipeline engine;
    const QX_ProgressFunc callback = [](int, int) { return 1; };
    EXPECT_EQ(QX_SetProgressFunc(engine.handle(), callback), 0);
    EXPECT_EQ(QX_SetProgressFunc(nullptr, callback), 0);
    EXPECT_EQ(engine.options().progress, nullptr);
}

TEST(NamedOptions, AreKnownWhateverTheirCase) {
    EngineWithoutPipeline engine;
    // A null value is accepted for options that work as plain switches; a null or unknown name
    // gives 0.
    EXPECT_EQ(QX_SetOption(engine.handle(), "-FMT", nullptr), 1);
    EXPECT_EQ(engine.options().procFlags & qx::kProcTelFormat, qx::kProcTelFormat);
    EXPECT_EQ(QX_SetOption(engine.handle(), "-320x240Mode", nullptr), 1);
    EXPECT_EQ(engine.options().g2bBits, 0x08);
    EXPECT_EQ(QX_SetOption(engine.handle(), "-nosuch", "x"), 0);
    EXPECT_EQ(QX_SetOption(engine.handle(), nullptr, "x"), 0);
}

TEST(NamedOptions, ImageFileIsLoggedAndKeptUpTo255Characters) {
    EngineWithoutPipeline engine;
    // The option prints the name to standard output, so the capture has to start before the call
    // and is read right after it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(QX_SetOption(engine.handle(), "-imgfile", "card.bmp"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "card.bmp\r\n");
    EXPECT_STREQ(engine.imageFile(), "card.bmp");

    const std::string longName(300, 'n');
    testing::internal::CaptureStdout();
    QX_SetOption(engine.handle(), "-IMGFILE", longName.c_str());
    testing::internal::GetCapturedStdout();
    // Of the 300 characters given, the first 255 are kept and the string is still terminated.
    EXPECT_EQ(std::string(engine.imageFile()), longName.substr(0, 255));
}

}  // namespace
