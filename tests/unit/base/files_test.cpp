// Whole-file loads and the rule that finds bare names next to the host program; stream
// records and file-name parts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files.h"
#include "base/memory.h"
#include "engine/engine_records.h"

using namespace qx;
namespace fs = std::filesystem;

namespace {

// The stream is a temporary that closes at the end of the statement, so the content is written out
// before the next line can load the file. An existing file is replaced.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// What one load gave. found is kept apart from text, so a failed load differs from one with no
// characters.
struct Loaded {
    std::string text;
    uint32_t size = 0;
    bool found = false;
};

Loaded load(const std::string& name) {
    Loaded result;
    // A start value that is not zero shows that a size of 0 after a failed load was written by
    // FIO_LoadWholeFile.
    result.size = 77;
    unsigned char* buffer = FIO_LoadWholeFile(name.c_str(), &result.size);
    if (buffer) {
        result.found = true;
        // The size sets the length, not a terminator, so zero bytes inside a file would be kept.
        result.text.assign(reinterpret_cast<const char*>(buffer), result.size);
        // The loaded buffer belongs to the caller and goes back through MEM_Free.
        MEM_Free(buffer);
    }
    return result;
}

// One file name exists twice: next to the test program and in a scratch working folder,
// with different contents, so each load shows which of the two it read.
class LoadWholeFile : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time from touching each other's
        // files.
        name_ = "qx_base_fixture_" + std::to_string(getpid()) + ".dat";
        // On Linux /proc/self/exe links to the running program, whose folder need not be the
        // working folder. The test writes there, so that folder has to be writable.
        programCopy_ = fs::read_symlink("/proc/self/exe").parent_path() / name_;
        workDir_ = fs::temp_directory_path() / ("qx_base_cwd_" + std::to_string(getpid()));
        fs::create_directories(workDir_ / "sub");
        writeFile(programCopy_, "beside the program");
        writeFile(workDir_ / name_, "in the working folder");
        writeFile(workDir_ / "sub" / name_, "in a sub folder");
        // Must be read before the change of folder below, since TearDown goes back to it.
        previousDir_ = fs::current_path();
        fs::current_path(workDir_);
    }
    void TearDown() override {
        // Leaves the scratch folder before it is deleted; otherwise the process would be left in a
        // folder that no longer exists.
        fs::current_path(previousDir_);
        fs::remove(programCopy_);
        fs::remove_all(workDir_);
    }

    std::string name_;
    fs::path programCopy_;
    fs::path workDir_;
    fs::path previousDir_;
};

}  // namespace

TEST_F(LoadWholeFile, BareAndDotSlashNamesResolveBesideTheProgram) {
    // The working folder holds a file of the same name, so a load that went by the working folder
    // would return the other text.
    EXPECT_EQ(load(name_).text, "beside the program");
    EXPECT_EQ(load("./" + name_).text, "beside the program");
}

TEST_F(LoadWholeFile, NamesWithAFolderOpenAsTheyStand) {
    EXPECT_EQ(load((workDir_ / name_).string()).text, "in the working folder");
    EXPECT_EQ(load("sub/" + name_).text, "in a sub folder");
    // Goes up from the working folder and back into it by name: a leading ".." counts as a folder,
    // so the rule for bare names does not apply.
    EXPECT_EQ(load("../" + workDir_.filename().string() + "/" + name_).text, "in the working folder");
}

TEST_F(LoadWholeFile, PadsTheDataWithThreeZeroBytes) {
    writeFile(workDir_ / "ten.bin", "0123456789");
    uint32_t size = 0;
    unsigned char* buffer = FIO_LoadWholeFile((workDir_ / "ten.bin").c_str(), &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 10u);
    // 13 bytes are compared: the 10 of the file and 3 zeros after them. The reported size leaves
    // the padding out.
    EXPECT_EQ(std::memcmp(buffer, "0123456789\0\0\0", 13), 0);
    MEM_Free(buffer);
}

TEST_F(LoadWholeFile, MissingEmptyAndUnreadableFilesGiveNullAndSizeZero) {
    writeFile(workDir_ / "empty.bin", "");
    // The cases are a missing file, an empty one, a folder, a bare name that is not beside the
    // program, and an empty name. An empty file counts as a failure, so a buffer that is not null
    // holds at least one byte.
    for (const std::string& name :
         {(workDir_ / "absent.bin").string(), (workDir_ / "empty.bin").string(), workDir_.string() + "/sub/",
          std::string("qx_absent_beside_program.dat"), std::string()}) {
        const Loaded result = load(name);
        EXPECT_FALSE(result.found) << name;
        EXPECT_EQ(result.size, 0u) << name;
    }
    EXPECT_EQ(FIO_LoadWholeFile(nullptr, nullptr), nullptr);
}

TEST(StreamRecord, OpensReadsSeeksAndRefusesBadPaths) {
    const fs::path path = fs::temp_directory_path() / ("qx_base_stream_" + std::to_string(getpid()));
    writeFile(path, "abcdef");
    StreamRecord* record = FIO_Open(path.c_str(), "rb");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->mode, "rb");
    // Zeroed and one byte longer than the read, so the three characters end in a terminator for
    // the comparison.
    char buffer[4] = {};
    EXPECT_EQ(FIO_Seek(record, 2, SEEK_SET), 0);
    EXPECT_EQ(FIO_Read(buffer, 1, 3, record), 3);
    EXPECT_STREQ(buffer, "cde");
    // Position 2 from the seek plus 3 bytes read gives 5.
    EXPECT_EQ(FIO_Tell(record), 5);
    FIO_Close(record);
    fs::remove(path);

    // A path the stream layer cannot hold whole is refused, not cut to another name.
    // The file named by the first 255 characters exists; the longer path must not open it.
    const std::string folder = fs::temp_directory_path().string() + "/";
    // Exactly 300 characters in all: a folder of 5 gets 295 letters. The folder must be shorter
    // than 255 characters, so that the cut path still names a file inside it.
    const std::string longPath = folder + std::string(300 - folder.size(), 'a');
    const std::string cutPath = longPath.substr(0, 255);
    writeFile(cutPath, "cut");
    EXPECT_EQ(FIO_Open(longPath.c_str(), "rb"), nullptr);
    fs::remove(cutPath);
    EXPECT_EQ(FIO_Open("", "rb"), nullptr);
    EXPECT_EQ(FIO_Open(nullptr, "rb"), nullptr);

    // A record made without a mode gets "r" and has no open stream. Reading then gives 0 and
    // seeking or telling -1, and closing it still works.
    StreamRecord* closed = FIO_NewRecord(nullptr);
    ASSERT_NE(closed, nullptr);
    EXPECT_STREQ(closed->mode, "r");
    EXPECT_EQ(closed->state, 0);
    EXPECT_EQ(FIO_Read(buffer, 1, 1, closed), 0);
    EXPECT_EQ(FIO_Seek(closed, 0, SEEK_SET), -1);
    EXPECT_EQ(FIO_Tell(closed), -1);
    FIO_Close(closed);
    FIO_Close(nullptr);
}

TEST(PathParts, FileNamePartFollowsTheLastSeparator) {
    EXPECT_STREQ(PATH_FileNamePart("/data/ch/pattern.dat"), "pattern.dat");
    // Both kinds of separator count, whichever comes last in the path.
    EXPECT_STREQ(PATH_FileNamePart("data\\ch/x\\pattern.dat"), "pattern.dat");
    EXPECT_STREQ(PATH_FileNamePart("pattern.dat"), "pattern.dat");
    // A path that ends in a separator gives an empty name, while a null path gives null.
    EXPECT_STREQ(PATH_FileNamePart("dir/"), "");
    EXPECT_EQ(PATH_FileNamePart(nullptr), nullptr);

    char out[64];
    EXPECT_EQ(PATH_CopyFileName("/a/b.dat", out, 4), 1);
    // The size 4 includes the terminator, so three characters of "b.dat" fit.
    EXPECT_STREQ(out, "b.d");
    const std::string longName(50, 'n');
    EXPECT_EQ(PATH_CopyFileName(("/a/" + longName).c_str(), out, sizeof out), 1);
    // The copy has a limit of its own below the size passed in: 39 characters, though out holds 64
    // bytes.
    EXPECT_EQ(std::string(out), longName.substr(0, 39));
    EXPECT_EQ(PATH_CopyFileName(nullptr, out, sizeof out), 0);
    EXPECT_EQ(PATH_CopyFileName("/a/b", nullptr, 4), 0);
}

TEST(ResourceDir, EndsInASeparator) {
    EngineContext context{};
    char dataDir[256] = {};
    // The context points at storage owned by the test, which PKG_SetResourceDir fills; its 256
    // bytes set the limit tried below.
    context.dataDir = dataDir;
    EXPECT_EQ(PKG_SetResourceDir(&context, "/opt/qx/data"), 1);
    EXPECT_STREQ(ENG_DataDir(&context), "/opt/qx/data/");
    EXPECT_EQ(PKG_SetResourceDir(&context, "/opt/qx/data/"), 1);
    // A path that already ends in a separator gets no second one.
    EXPECT_STREQ(dataDir, "/opt/qx/data/");
    const std::string longDir(300, 'd');
    EXPECT_EQ(PKG_SetResourceDir(&context, longDir.c_str()), 1);
    // 254 letters, the separator and the terminator fill the 256 bytes exactly. The path is cut to
    // make room for the separator, because file names are meant to follow it directly, and the
    // call still returns 1.
    EXPECT_EQ(std::string(dataDir), std::string(254, 'd') + "/");
    EXPECT_EQ(PKG_SetResourceDir(nullptr, "/x"), 0);
    EXPECT_EQ(ENG_DataDir(nullptr), nullptr);

    // The separators are rewritten in place, so this must be an array and not a pointer to a
    // literal.
    char path[] = "data\\ch\\set.dat";
    EXPECT_STREQ(PATH_ToNativeSeparators(path), "data/ch/set.dat");
}
