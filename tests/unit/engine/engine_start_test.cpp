// Starting and closing engines: on a small data folder that starts an engine for whole
// starts, and on small configurations written by the tests for the data directory and
// the data packages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "recognition_data.h"
#include "base/clocks.h"
#include "codes/code_convert.h"
#include "config/data_package.h"
#include "engine/engine_records.h"
#include "pipeline/engine_start.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "qxbcr.h"

using enginetest::buildPackage;
using enginetest::ScratchDir;

namespace {

constexpr int kChinese = 2;

// Built on the first call and then shared by every test in the process that starts a whole engine,
// so no test may change the folder.
const enginetest::RecognitionData& data() {
    static const enginetest::RecognitionData folder;
    return folder;
}

// Takes the handle by reference because a start may replace a null handle with a block of its own.
int start(QX_HANDLE& handle, int kind = kChinese) {
    return QX_StartBCR(&handle, data().dir().c_str(), data().config().c_str(), kind, 0);
}

TEST(EngineStart, StartsAndClosesAnEngineItAllocates) {
    QX_HANDLE handle = nullptr;
    ASSERT_EQ(start(handle), 1);
    ASSERT_NE(handle, nullptr);
    // This mark decides what a close does: a block the engine allocated is freed and the handle
    // set to null, while a caller's block, marked 0, stays in place.
    EXPECT_EQ(handle->owner, qx::kOwnedByEngine);
    EXPECT_NE(QX_GetFontType(handle), 0);
    ASSERT_NE(qx::CLK_DefaultSet(), nullptr);
    EXPECT_STREQ(qx::CLK_DefaultSet()->name, "Engine Time");
    // The engine's code-table set is there from the start, known to the pipeline, and
    // leaves with the engine record at close (a leak check sees it otherwise).
    ASSERT_NE(handle->engine->codeTables, nullptr);
    // Pipeline and engine record share one set, not two copies, so it may be released only once.
    EXPECT_EQ(handle->engine->pipeline->codeTables, handle->engine->codeTables);
    // The set points back at the context inside the handle block, so the block must not move while
    // the engine is running.
    EXPECT_EQ(handle->engine->codeTables->context, &handle->context);

    // A second start of a started engine changes nothing.
    const QX_HANDLE first = handle;
    const qx::EngineRecord* record = handle->engine;
    // The handle is already set here. The unchanged record address shows that the engine was not
    // built a second time over the first.
    EXPECT_EQ(start(handle), 1);
    EXPECT_EQ(handle, first);
    EXPECT_EQ(handle->engine, record);

    EXPECT_EQ(QX_CloseBCR(&handle), 1);
    EXPECT_EQ(handle, nullptr);
    // The clock set belongs to the process and goes with its last engine, so an engine left open
    // by an earlier test would make this line fail.
    EXPECT_EQ(qx::CLK_DefaultSet(), nullptr);
    // The handle is null by now, and the next line passes no handle at all. Both count as closed,
    // so a close may be repeated.
    EXPECT_EQ(QX_CloseBCR(&handle), 1);
    EXPECT_EQ(QX_CloseBCR(nullptr), 1);
}

TEST(EngineStart, KeepsABlockTheCallerProvides) {
    // The vector fills its bytes with zero, so the first start finds a block without an engine.
    std::vector<unsigned char> block(QX_HANDLE_BLOCK_SIZE);
    QX_HANDLE handle = reinterpret_cast<QX_HANDLE>(block.data());
    // The second round starts on the block just as the close left it, without zeroing it again, so
    // a stale pointer left behind would show up here.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(start(handle), 1) << "round " << round;
        EXPECT_EQ(handle, reinterpret_cast<QX_HANDLE>(block.data()));
        EXPECT_EQ(handle->owner, 0);
        EXPECT_EQ(QX_CloseBCR(&handle), 1);
        EXPECT_EQ(handle, reinterpret_cast<QX_HANDLE>(block.data()));
        // Reading the block after the close is allowed only because the caller still owns its
        // memory.
        EXPECT_EQ(handle->engine, nullptr);
    }
}

TEST(EngineStart, TwoEnginesShareOneClockSet) {
    QX_HANDLE a = nullptr;
    QX_HANDLE b = nullptr;
    ASSERT_EQ(start(a), 1);
    const qx::ClockSet* shared = qx::CLK_DefaultSet();
    ASSERT_EQ(start(b), 1);
    // The second start has to take over the set already in use; replacing it would leave the first
    // engine with another set than the default.
    EXPECT_EQ(qx::CLK_DefaultSet(), shared);
    QX_CloseBCR(&b);
    QX_CloseBCR(&a);
}

TEST(EngineStart, StartsOutOfRangeKindsAsKindOne) {
    // A kind outside the range does not fail the start: the engine runs as kind 1 and reports that
    // kind, not the one asked for.
    for (int kind : {0, 18}) {
        QX_HANDLE handle = nullptr;
        ASSERT_EQ(start(handle, kind), 1) << "kind " << kind;
        EXPECT_EQ(QX_GetFontType(handle), 1) << "kind " << kind;
        QX_CloseBCR(&handle);
    }
}

// The shipped configuration names the host program's folder as its data directory.
TEST(EngineStart, TheShippedConfigurationNamesTheProgramsFolder) {
    const std::string config = QX_SOURCE_DIR "/data/qxbcr.cfg";
    QX_HANDLE handle = nullptr;
    // Starting writes its log to standard output, which is captured here to keep it out of the
    // test's own output.
    testing::internal::CaptureStdout();
    // The empty directory leaves the choice to the configuration's own entry.
    ASSERT_EQ(qx::SP_StartEngine(&handle, "", config.c_str(), kChinese, qx::kDocIdCard, 0), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(handle->context.dataDir, "./");
    QX_CloseBCR(&handle);
}

TEST(EngineStart, RefusesMissingArguments) {
    QX_HANDLE handle = nullptr;
    EXPECT_EQ(QX_StartBCR(nullptr, data().dir().c_str(), data().config().c_str(), kChinese, 0), 0);
    EXPECT_EQ(QX_StartBCR(&handle, data().dir().c_str(), nullptr, kChinese, 0), 0);
    // The missing configuration is refused before a block is allocated, so there is nothing to
    // close. A start that fails later does leave a block.
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(QX_GetFontType(nullptr), 0);
    // Changing the kind needs a started engine; with a null handle it returns 0 and starts
    // nothing.
    EXPECT_EQ(QX_SetFontType(&handle, kChinese), 0);
}

TEST(FontType, SameKindKeepsTheEngineAndAnotherRestartsIt) {
    QX_HANDLE handle = nullptr;
    ASSERT_EQ(start(handle), 1);
    const int kind = QX_GetFontType(handle);
    QX_SetSwitch(handle, 5, 3);  // business cards
    // 7 differs from the 1 that the configuration gives, so this switch later tells kept options
    // from fresh ones.
    QX_SetSwitch(handle, 4, 7);
    const qx::EngineRecord* record = handle->engine;

    EXPECT_EQ(QX_SetFontType(&handle, kind), 1);
    EXPECT_EQ(handle->engine, record);
    EXPECT_EQ(QX_GetSwitch(handle, 4), 7);

    // Picks a kind that is sure to differ from the running one: 1 becomes 2, and 2 becomes 1.
    const int other = kind == 1 ? kChinese : 1;
    // The record's address is not compared after this, since a new record could be given the old
    // one's memory. The switches show the restart instead.
    ASSERT_EQ(QX_SetFontType(&handle, other), 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(QX_GetFontType(handle), other);
    // Fresh options, filled from the configuration, which leaves NAMECARD_FACE at 1.
    EXPECT_EQ(QX_GetSwitch(handle, 4), 1) << "a restart starts from fresh options";
    EXPECT_EQ(QX_GetSwitch(handle, 5), 3) << "the document kind is kept";
    EXPECT_EQ(QX_GetSwitch(handle, 11), 0x1000f);
    QX_CloseBCR(&handle);
}

// Starts that stop after the configuration and the packages, on the tests' own files.
class ConfigStart : public testing::Test {
protected:
    // Closes whatever a start left, including the block of a failed one. This body runs before the
    // members are destroyed, so the files in dir_ still exist while the engine closes.
    ~ConfigStart() override { qx::SP_CloseEngine(&handle_); }

    // Every configuration goes to the same file name, so a second call within a test replaces the
    // first text.
    std::string config(const std::string& text) { return dir_.write("test.cfg", text); }
    // The added keys land in the [OCR Resource] section after ResourceDir, and each has to bring
    // its own line feed.
    std::string resourceConfig(const std::string& moreKeys) {
        return config("[OCR Resource]\nResourceDir = " + dir_.dir() + "\n" + moreKeys);
    }
    // Runs the start and returns its result with what it logged.
    int startOn(const std::string& configPath, const char* dataDir = nullptr) {
        testing::internal::CaptureStdout();
        // A null dataDir leaves the directory to the configuration.
        const int result = qx::SP_StartEngine(&handle_, dataDir, configPath.c_str(), kChinese, qx::kDocIdCard, 0);
        log_ = testing::internal::GetCapturedStdout();
        return result;
    }
    // Usable only after a start that left a block in handle_.
    EngineContext& context() { return handle_->context; }
    std::string slotPath(int slot) {
        const char* path = context().slots[slot].path;
        return path ? path : "<free>";
    }

    ScratchDir dir_;
    QX_HANDLE handle_ = nullptr;
    std::string log_;
};

TEST_F(ConfigStart, NeedsADataDirectory) {
    // The package name alone is not enough: with neither a ResourceDir nor a directory from the
    // host, the start stops.
    EXPECT_EQ(startOn(config("[OCR Resource]\nQXDAT = x.dat\n"), ""), 0);
    EXPECT_NE(log_.find("Fail to read file \r\n"), std::string::npos) << log_;
    EXPECT_NE(handle_, nullptr) << "the block stays for the close";
}

TEST_F(ConfigStart, TakesTheDirectoryFromTheConfigurationWithASeparator) {
    // dir() ends with a separator. Taking it off, as in "/tmp/x/" to "/tmp/x", shows that the
    // start puts it back in the context, while the log repeats the entry as written.
    const std::string bare = dir_.dir().substr(0, dir_.dir().size() - 1);
    ASSERT_EQ(startOn(config("[OCR Resource]\nResourceDir = " + bare + "\n")), 1);
    EXPECT_EQ(std::string(context().dataDir), dir_.dir());
    EXPECT_NE(log_.find("Data path : " + bare + "\r\n"), std::string::npos) << log_;
    EXPECT_EQ(std::string(context().configPath), dir_.file("test.cfg"));
    ASSERT_NE(context().options, nullptr);
    EXPECT_EQ(context().options->procFlags, 13u);
}

TEST_F(ConfigStart, PrefersTheDirectoryTheHostGives) {
    // The configuration names a directory too, so this shows which of the two wins. The given one
    // need not exist, because no package is named that would have to be opened from it.
    ASSERT_EQ(startOn(resourceConfig(""), "/somewhere/else"), 1);
    EXPECT_STREQ(context().dataDir, "/somewhere/else/");
}

TEST_F(ConfigStart, RunsWithoutPackagesWhenNoneIsNamed) {
    ASSERT_EQ(startOn(resourceConfig("")), 1);
    size_t lines = 0;
    // Counts the message by searching again from one character past each hit until none is left.
    for (size_t at = log_.find("QXDAT file is not assigned.\r\n"); at != std::string::npos;
         at = log_.find("QXDAT file is not assigned.\r\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u);
    EXPECT_EQ(slotPath(0), "<free>");
}

TEST_F(ConfigStart, FailsWhenTheFirstNamedPackageIsMissing) {
    EXPECT_EQ(startOn(resourceConfig("QXDAT = missing.dat\n")), 0);
    EXPECT_NE(log_.find("Fail to get file : missing.dat\r\n"), std::string::npos) << log_;
    char text[64];
    // The block outlives the failed start, so the error can still be asked for. The result is the
    // bare code, and the text adds its meaning and the package name as configured, without the
    // directory.
    EXPECT_EQ(QX_GetLastErr(handle_, text, sizeof text), 21);
    EXPECT_STREQ(text, " 21, read file; missing.dat");
}

TEST_F(ConfigStart, OpensNumberedPackagesInOrderAndSkipsLaterMissingOnes) {
    dir_.write("one.dat", buildPackage({"a"}, {{"a", "A"}}));
    dir_.write("three.dat", buildPackage({"b"}, {{"b", "B"}}));
    // The empty QXDAT takes no slot and the missing second package leaves no gap, so three.dat,
    // numbered 03, ends up in slot 1. Only the first named package is required.
    ASSERT_EQ(startOn(resourceConfig("QXDAT =\nQXDAT01 = one.dat\nQXDAT02 = missing.dat\nQXDAT03 = three.dat\n")), 1);
    EXPECT_EQ(slotPath(0), dir_.file("one.dat"));
    EXPECT_EQ(slotPath(1), dir_.file("three.dat"));
    EXPECT_EQ(slotPath(2), "<free>");
    // The name kept is that of the first package opened, not the last.
    EXPECT_STREQ(context().packageName, "one.dat");
    EXPECT_EQ(log_.find("not assigned"), std::string::npos) << log_;
}

TEST_F(ConfigStart, ReadsAConfigurationThatIsAPackage) {
    const std::string text = "[OCR Resource]\r\nResourceDir = " + dir_.dir() + "\r\nQXDAT = other.dat\r\n";
    // The entry inside the package bears the same name as the file, and its text is the
    // configuration to read.
    const std::string path = dir_.write("packed.cfg", buildPackage({"packed.cfg"}, {{"packed.cfg", text}}));
    ASSERT_EQ(startOn(path), 1);
    // The configuration's own file takes slot 0, and the name kept below is its full path, not a
    // bare name as with packages listed in a plain configuration.
    EXPECT_EQ(slotPath(0), path);
    EXPECT_EQ(std::string(context().packageName), path);
    EXPECT_EQ(std::string(context().dataDir), dir_.dir());
    EXPECT_EQ(slotPath(1), "<free>") << "the packages named inside are not opened";
}

TEST_F(ConfigStart, RefusesAConfigurationNameThatDoesNotFit) {
    // The name is 305 characters long. The directory is given, so the refusal can't come from a
    // missing one.
    EXPECT_EQ(startOn("/" + std::string(300, 'c') + ".cfg", "/data"), 0);
}

}  // namespace
