// The error record of an engine: which error is kept, and the line QX_GetLastErr gives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/errors.h"
#include "engine/engine_records.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// A started engine as far as the error record goes: the handle block, its engine
// record and the context with its error storage.
struct TestEngine {
    // The block starts zeroed and stands above handle on purpose: members are initialised in the
    // order of declaration, and handle takes its address from block.
    std::unique_ptr<unsigned char[]> block{new unsigned char[QX_HANDLE_BLOCK_SIZE]()};
    EngineRecord record{};
    EngineHandle* handle = reinterpret_cast<EngineHandle*>(block.get());

    // Links the parts as QX_GetLastErr expects them: the handle points to the record, and the
    // record to the context set up inside the block. Since handle->engine holds the address of
    // this object's own record, a TestEngine must stay where it was built; a moved one would still
    // point to the old record.
    TestEngine() {
        record.context = ENG_InitContext(&handle->context);
        handle->engine = &record;
    }
    EngineContext* context() { return &handle->context; }
};

// Runs QX_GetLastErr on a buffer full of '#' and returns the text. The size must lie between 1 and
// 255, because buffer[size] is the guard byte that shows a write past the end. The code is handed
// out only when the caller passes a place for it.
std::string lastErrorText(QX_HANDLE handle, int size, int* code = nullptr) {
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    const int result = QX_GetLastErr(handle, buffer, size);
    if (code) *code = result;
    EXPECT_EQ(buffer[size], '#') << "written past the buffer of " << size;
    return buffer;
}

}  // namespace

TEST(ErrorRecord, KeepsTheFirstErrorOfARequest) {
    TestEngine engine;
    EXPECT_EQ(ERR_Record(engine.context(), kErrReadFile, "table.dat", 0), 1);
    // A last argument of 0 keeps what is already there, so the second error is turned down with 0.
    EXPECT_EQ(ERR_Record(engine.context(), kErrLayoutModule, "SP_LYT_Perform", 0), 0);
    EXPECT_EQ(ERR_GetLastError(engine.context(), 0, nullptr, 0), kErrReadFile);
    // The detail stays with its code; a mix of the first code and the second detail would mislead.
    EXPECT_STREQ(engine.context()->errors->detail, "table.dat");
}

// One row of the table: the code recorded first, the code that arrives second with overwriting
// asked for, and the code that must be left.
struct Precedence {
    uint32_t recorded;
    uint32_t incoming;
    uint32_t kept;
};

TEST(ErrorRecord, NoMemoryIsNeverReplacedAndAllocFailureOnlyByIt) {
    const Precedence cases[] = {
        {kErrNoMemory, kErrMemoryAlloc, kErrNoMemory},
        {kErrNoMemory, kErrOcrInit, kErrNoMemory},
        {kErrMemoryAlloc, kErrOcrInit, kErrMemoryAlloc},
        {kErrMemoryAlloc, kErrNoMemory, kErrNoMemory},
        {kErrReadFile, kErrOcrInit, kErrOcrInit},
    };
    for (const Precedence& c : cases) {
        // A new engine for each row, since the code kept from the row before would otherwise
        // decide the result.
        TestEngine engine;
        ERR_Record(engine.context(), c.recorded, nullptr, 0);
        // The flag 1 normally replaces an error, as the last row shows: kErrReadFile gives way to
        // kErrOcrInit. Where the old code survives, precedence alone has kept it.
        ERR_Record(engine.context(), c.incoming, nullptr, 1);  // even when overwriting
        EXPECT_EQ(engine.context()->errors->code, c.kept) << c.recorded << " then " << c.incoming;
    }
}

TEST(ErrorRecord, DetailIsCutAtOneHundredCharacters) {
    TestEngine engine;
    const std::string longDetail(150, 'd');
    ERR_Record(engine.context(), kErrNoFile, longDetail.c_str(), 0);
    // Comparing with exactly 100 letters also proves the terminator right after them; 50 of the
    // 150 are dropped.
    EXPECT_EQ(std::string(engine.context()->errors->detail), std::string(100, 'd'));
}

TEST(ErrorRecord, ResetClearsAndMissingBlocksRecordNothing) {
    TestEngine engine;
    ERR_Record(engine.context(), kErrNoFile, "a", 0);
    EXPECT_EQ(ERR_Reset(engine.context()), 1);
    EXPECT_EQ(engine.context()->errors->code, 0u);
    // The detail is emptied along with the code, so the next error without a detail cannot show an
    // old one.
    EXPECT_STREQ(engine.context()->errors->detail, "");
    EXPECT_EQ(ERR_Reset(nullptr), 0);
    EXPECT_EQ(ERR_Record(nullptr, kErrNoFile, "a", 0), 0);
    // A zeroed context exists but has no error storage, a different case from the null context
    // above; both record nothing and return 0.
    EngineContext bare{};
    EXPECT_EQ(ERR_Record(&bare, kErrNoFile, "a", 0), 0);
}

TEST(ErrorReport, LogsTheLineOfItsForm) {
    TestEngine engine;
    testing::internal::CaptureStdout();
    // With a source file given, the line names the place and leaves the detail out; without one,
    // as in the next call, the detail follows the code.
    ERR_Report(engine.context(), kErrLayoutModule, "SP_LYT_Perform", 0, "layout.cpp", 120);
    ERR_Report(engine.context(), kErrReadFile, "table.dat", 0, nullptr, 0);
    // Without a context nothing can be recorded, yet the line is still logged. With neither detail
    // nor file it is the bare code.
    ERR_Report(nullptr, kErrOcrInit, nullptr, 0, nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error : 50 at line 120 of layout.cpp\nError : 21, table.dat\nError : 41\n");
    // Logging and recording are separate: the second report printed its 21, but the first error,
    // 50, is the one kept.
    EXPECT_EQ(engine.context()->errors->code, kErrLayoutModule);
}

TEST(GetLastErr, GivesCodeMessageAndDetail) {
    TestEngine engine;
    int code = 0;
    // The code is right-aligned in three columns and followed by a comma and a blank, even when
    // there is no error.
    EXPECT_EQ(lastErrorText(engine.handle, 100, &code), "  0, ");
    EXPECT_EQ(code, 0);

    ERR_Record(engine.context(), kErrBlurredImage, nullptr, 0);
    EXPECT_EQ(lastErrorText(engine.handle, 100, &code), " 31, Blurred image");
    EXPECT_EQ(code, 31);

    // Without the reset the error 31 would stay, as the next call does not ask for overwriting.
    ERR_Reset(engine.context());
    ERR_Record(engine.context(), kErrLayoutModule, "SP_LYT_Perform", 0);
    EXPECT_EQ(lastErrorText(engine.handle, 100), " 50, LYT module; SP_LYT_Perform");

    ERR_Reset(engine.context());
    ERR_Record(engine.context(), 99, "tag", 0);  // a code without a message
    // The message is empty here, but the "; " before the detail stays, so the text has the same
    // form for unknown codes.
    EXPECT_EQ(lastErrorText(engine.handle, 100), " 99, ; tag");
}

TEST(GetLastErr, CutBuffersStayInsideTheirSize) {
    TestEngine engine;
    ERR_Record(engine.context(), kErrBlurredImage, "SP_PRE", 0);
    // Size 8 includes the terminator, which leaves 7 characters. Size 1 leaves room for the
    // terminator alone.
    EXPECT_EQ(lastErrorText(engine.handle, 8), " 31, Bl");
    EXPECT_EQ(lastErrorText(engine.handle, 3), " 3");
    EXPECT_EQ(lastErrorText(engine.handle, 1), "");
    // The detail follows only while the text is shorter than size - 5.
    EXPECT_EQ(lastErrorText(engine.handle, 23), " 31, Blurred image");
    // The text before the detail has 18 characters. With size 23 the limit is 18 and 18 < 18
    // fails; with size 24 it is 19, so the detail follows and is cut to fill 23 characters.
    EXPECT_EQ(lastErrorText(engine.handle, 24), " 31, Blurred image; SP_");
    EXPECT_EQ(lastErrorText(engine.handle, 30), " 31, Blurred image; SP_PRE");
    // A caller that wants just the code may pass no buffer.
    EXPECT_EQ(QX_GetLastErr(engine.handle, nullptr, 0), 31);
}

TEST(GetLastErr, NullHandleGivesThreeAndAnEmptyText) {
    int code = 0;
    EXPECT_EQ(lastErrorText(nullptr, 50, &code), "");
    EXPECT_EQ(code, 3);
    TestEngine unstarted;
    // A handle whose engine was not started counts like a null handle and gives the same 3.
    unstarted.handle->engine = nullptr;
    EXPECT_EQ(QX_GetLastErr(unstarted.handle, nullptr, 0), 3);
}
