// The profile reader and writer, on small files written by the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../engine/fixtures.h"
#include "base/files.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "qxbcr.h"

using enginetest::readFile;
using enginetest::ScratchDir;

namespace {

// A zeroed handle block, the way a caller provides one.
struct Block {
    // The bytes are cast to EngineHandle, so they need its alignment, and they start at zero
    // because the engine tells unset pointers by null.
    alignas(EngineHandle) unsigned char bytes[QX_HANDLE_BLOCK_SIZE] = {};
    EngineHandle* handle() { return reinterpret_cast<EngineHandle*>(bytes); }
    // Initialises the context on every call, so a test that reads three times does it three times
    // on one block. What an earlier read left there, such as the cached text, has to survive that.
    EngineContext* context() { return qx::ENG_InitContext(&handle()->context); }
    // The block is part of this object and is not freed. Only the cache hangs outside it, and it
    // would leak without this call.
    ~Block() { qx::PRF_DropCache(handle()->context.profileCache); }
};

// Returns "<default>" for a missing value, which no test file contains, so a missing key can't be
// mistaken for a found one. Expected values have to stay shorter than the 64-byte buffer, or they
// come back cut.
std::string read(const std::string& path, const char* section, const char* key, EngineContext* context = nullptr) {
    char out[64];
    qx::PRF_GetProfileString(section, key, "<default>", out, sizeof out, path.c_str(), context);
    return out;
}

// The order of the lines matters: AfterNoEquals has to follow the line without "=", StillHere has
// to follow the commented section header, and Last has to stay at the very end, without a line
// feed.
const char kSyntax[] =
    "; a comment line\r\n"
    "# another\r\n"
    "// and a third\r\n"
    "[  Spaced Section  ]\r\n"
    "Plain=one\r\n"
    "  Padded   =   two words   \r\n"
    "Quoted = \"  kept blanks  \"\r\n"
    "Commented = three ; the rest goes\r\n"
    "Hashed = four# gone\r\n"
    "Slashed = five // gone\r\n"
    "Empty =   \r\n"
    "NoEquals\r\n"
    "AfterNoEquals = six\r\n"
    "; [Fake] a section in a comment\r\n"
    "StillHere = seven\r\n"
    "X = single-letter key\r\n"
    "[Other]\r\n"
    "plain = other's\r\n"
    "Last = no line feed";

TEST(ProfileReader, ReadsTheSyntaxOfItsFiles) {
    ScratchDir dir;
    const std::string path = dir.write("syntax.ini", kSyntax);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Spaced Section", "Plain", "one"},
        {"spaced section", "PLAIN", "one"},             // names ignore ASCII case
        {"Spaced Section", "Padded", "two words"},      // blanks around key and value go
        {"Spaced Section", "Quoted", "  kept blanks  "},  // one pair of quotes goes
        {"Spaced Section", "Commented", "three"},
        {"Spaced Section", "Hashed", "four"},
        {"Spaced Section", "Slashed", "five"},
        {"Spaced Section", "Empty", "<default>"},       // an empty value is missing
        {"Spaced Section", "AfterNoEquals", "six"},     // a line without "=" is skipped alone
        {"Spaced Section", "StillHere", "seven"},       // "[" in a comment ends no section
        {"Spaced Section", "X", "<default>"},           // one-character names never match
        {"Spaced Section", "Missing", "<default>"},
        {"Other", "Plain", "other's"},                  // the first section's key is not seen
        {"Other", "Last", "no line feed"},              // the last line needs no line feed
        {"Fake", "StillHere", "<default>"},
        {"Nowhere", "Plain", "<default>"},
    };
    // EXPECT lets the loop go on after a failure, so one run shows every wrong row, each named by
    // its section and key.
    for (const Case& c : cases) EXPECT_EQ(read(path, c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST(ProfileReader, ReturnsTheFullLengthOfACutValue) {
    ScratchDir dir;
    const std::string path = dir.write("cut.ini", "[Sec]\nKey = abcdefghij\n");
    char out[5];
    // The result is the value's own length, 10, although only four characters and the terminator
    // fit into five bytes. A result of 5 or more therefore tells the caller that the value was
    // cut.
    EXPECT_EQ(qx::PRF_GetProfileString("Sec", "Key", "dflt", out, sizeof out, path.c_str(), nullptr), 10);
    EXPECT_STREQ(out, "abcd");
    // A missing key counts the default characters copied; a null default copies none.
    EXPECT_EQ(qx::PRF_GetProfileString("Sec", "Nope", "default", out, sizeof out, path.c_str(), nullptr), 4);
    // "default" has seven characters, but the call returned 4, the number copied. A cut default
    // can't be recognised from the result the way a cut value can.
    EXPECT_STREQ(out, "defa");
    EXPECT_EQ(qx::PRF_GetProfileString("Sec", "Nope", nullptr, out, sizeof out, path.c_str(), nullptr), 0);
    // The buffer still held "defa" from the call before, so the empty text shows that a null
    // default clears it.
    EXPECT_STREQ(out, "");
}

TEST(ProfileReader, ReadsNumbersFromTheStartOfValues) {
    ScratchDir dir;
    const std::string path = dir.write("numbers.ini", "[Num]\nPlain = 42, 7\nNegative = -15\nWord = abc\nEmpty =\n");
    // Reading stops at the first character that is not part of the number, so "42, 7" gives 42.
    EXPECT_EQ(qx::PRF_GetProfileInt("Num", "Plain", 9, path.c_str(), nullptr), 42);
    EXPECT_EQ(qx::PRF_GetProfileInt("Num", "Negative", 9, path.c_str(), nullptr), -15);
    // A value that is present but starts with no number gives 0. The default of 9 is kept for a
    // value that is empty or missing, as the next two lines show.
    EXPECT_EQ(qx::PRF_GetProfileInt("Num", "Word", 9, path.c_str(), nullptr), 0);
    EXPECT_EQ(qx::PRF_GetProfileInt("Num", "Empty", 9, path.c_str(), nullptr), 9);
    EXPECT_EQ(qx::PRF_GetProfileInt("Num", "Missing", 9, path.c_str(), nullptr), 9);
    EXPECT_EQ(QX_GetProfileInt("Num", "Plain", 9, path.c_str()), 42);
}

TEST(ProfileReader, RecordsAMissingFileAndGivesTheDefault) {
    ScratchDir dir;
    Block block;
    // The path is only put together here and no file is written, so the read has nothing to open.
    EXPECT_EQ(read(dir.file("absent.ini"), "Sec", "Key", block.context()), "<default>");
    // The caller gets the same default as for a missing key, so the error record in the block is
    // what shows that the file could not be read.
    EXPECT_EQ(block.handle()->errorStorage.block.code, qx::kErrReadFile);
    // The record keeps at most the first 100 characters of the path, and the expected text is cut
    // the same way because a temporary folder's path may be longer.
    EXPECT_EQ(std::string(block.handle()->errorStorage.block.detail), dir.file("absent.ini").substr(0, 100));
}

// The cache is keyed by the whole path: two files of one name in different folders
// are two files.
TEST(ProfileReader, CachesByTheWholePath) {
    ScratchDir first, second;
    const std::string a = first.write("same.ini", "[Sec]\nKey = first\n");
    const std::string b = second.write("same.ini", "[Sec]\nKey = second\n");
    Block block;
    EXPECT_EQ(read(a, "Sec", "Key", block.context()), "first");
    EXPECT_EQ(read(b, "Sec", "Key", block.context()), "second");
    // Going back to the first file catches a cache that matches by file name alone, which would
    // still answer "second" here.
    EXPECT_EQ(read(a, "Sec", "Key", block.context()), "first");
}

// One edit: before and after are the whole file, compared byte for byte with its line ends, and
// name labels a failure. A null value is allowed and asks for the key's removal.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST(ProfileWriter, EditsTheFile) {
    // A replaced line keeps the file's spelling of the key and its blanks around "=", so writing
    // "key" gives "Key = new", while an added line gets none, as in "Cc=3". Filling an empty value
    // puts the text straight after "=".
    const WriteCase cases[] = {
        {"replaces a value and its comment", "[Sec]\r\nKey = old ; note\r\nNext=1\r\n", "Sec", "key", "new",
         "[Sec]\r\nKey = new\r\nNext=1\r\n"},
        {"replaces a quoted value whole", "[Sec]\r\nKey = \"old\"\r\n", "Sec", "Key", "new", "[Sec]\r\nKey = new\r\n"},
        {"fills an empty value instead of adding a second key", "[Sec]\r\nKey =\r\n", "Sec", "Key", "v",
         "[Sec]\r\nKey =v\r\n"},
        {"adds a key at the end of its section", "[Sec]\r\nAa=1\r\n[Tab]\r\nBb=2\r\n", "Sec", "Cc", "3",
         "[Sec]\r\nAa=1\r\nCc=3\r\n[Tab]\r\nBb=2\r\n"},
        {"ends an unterminated last line first", "[Sec]\r\nAa=1", "Sec", "Cc", "3", "[Sec]\r\nAa=1\r\nCc=3\r\n"},
        {"appends a missing section", "[Sec]\r\nAa=1\r\n", "New", "Kk", "v", "[Sec]\r\nAa=1\r\n[New]\r\nKk=v\r\n"},
        {"removes a key for an empty value", "[Sec]\r\nAa=1\r\nBb=2\r\n", "Sec", "Aa", "", "[Sec]\r\nBb=2\r\n"},
        {"removes a key for a null value", "[Sec]\r\nAa=1\r\nBb=2\r\n", "Sec", "Bb", nullptr, "[Sec]\r\nAa=1\r\n"},
        {"removes a section for an empty key", "[Sec]\r\nAa=1\r\n[Tab]\r\nBb=2\r\n", "Sec", "", "x", "[Tab]\r\nBb=2\r\n"},
        {"leaves a file without the key alone", "[Sec]\r\nAa=1\r\n", "Sec", "Zz", "", "[Sec]\r\nAa=1\r\n"},
    };
    ScratchDir dir;
    for (const WriteCase& c : cases) {
        // Each case overwrites the same file. The edits go through the public function, which
        // takes no engine, so no cached text can carry over from the case before.
        const std::string path = dir.write("edit.ini", c.before);
        // The result is 1 even when there was nothing to change, as in the last case, where the
        // key to remove does not exist.
        EXPECT_EQ(QX_WriteProfileString(c.section, c.key, c.value, path.c_str()), 1) << c.name;
        EXPECT_EQ(readFile(path), c.after) << c.name;
    }
}

TEST(ProfileWriter, StartsANewFile) {
    ScratchDir dir;
    const std::string path = dir.file("new.ini");
    EXPECT_EQ(qx::PRF_WriteProfileString("Sec", "Key", "value", path.c_str(), nullptr), 1);
    EXPECT_EQ(readFile(path), "[Sec]\r\nKey=value\r\n");
    // The number writer returns the number it wrote, not 1. Reading back with a default of 0 shows
    // that -12 comes from the file.
    EXPECT_EQ(qx::PRF_WriteProfileInt("Sec", "Number", -12, path.c_str(), nullptr), -12);
    EXPECT_EQ(qx::PRF_GetProfileInt("Sec", "Number", 0, path.c_str(), nullptr), -12);
}

TEST(ProfileWriter, RefusesWhatItCannotWrite) {
    ScratchDir dir;
    EXPECT_EQ(QX_WriteProfileString(nullptr, "K", "v", dir.file("a.ini").c_str()), 0);
    // A null key is refused, unlike an empty one, which removes the whole section.
    EXPECT_EQ(QX_WriteProfileString("Sec", nullptr, "v", dir.file("a.ini").c_str()), 0);
    // The writer creates a missing file but not a missing folder.
    EXPECT_EQ(QX_WriteProfileString("Sec", "K", "v", dir.file("no-such-folder/a.ini").c_str()), 0);
}

// A write drops the engine's cached text, so the next read sees the new file.
TEST(ProfileWriter, IsSeenByTheNextCachedRead) {
    ScratchDir dir;
    const std::string path = dir.write("cached.ini", "[Sec]\r\nKey=old\r\n");
    Block block;
    // This read puts the old text into the block's cache. Without it the last read would go to the
    // file anyway and the test would prove nothing.
    EXPECT_EQ(read(path, "Sec", "Key", block.context()), "old");
    // The write needs the same context as the reads, because the cache to drop hangs from it.
    EXPECT_EQ(qx::PRF_WriteProfileString("Sec", "Key", "new", path.c_str(), block.context()), 1);
    EXPECT_EQ(read(path, "Sec", "Key", block.context()), "new");
}

// A bare name is read next to the host program, and written there too.
TEST(ProfileWriter, WritesABareNameWhereItIsRead) {
    // The file lands in a folder shared with other runs, so the process number keeps two runs at
    // the same time from using one name.
    const std::string name = "qxbcr-profile-" + std::to_string(::getpid()) + ".ini";
    char folder[qx::kMaxPathBytes];
    // The folder comes with its trailing separator, which is why the name is appended to it
    // directly below.
    ASSERT_TRUE(qx::hostProgramFolder(folder, sizeof folder));
    EXPECT_EQ(QX_WriteProfileString("Sec", "Key", "here", name.c_str()), 1);
    EXPECT_EQ(readFile(std::string(folder) + name), "[Sec]\r\nKey=here\r\n");
    EXPECT_EQ(read(name, "Sec", "Key"), "here");
    // No ScratchDir owns this file, so the test has to delete it itself.
    std::remove((std::string(folder) + name).c_str());
}

TEST(ProfileWriter, AppendsLines) {
    ScratchDir dir;
    const std::string path = dir.file("log.txt");
    // The log does not exist yet: the first append creates it and the later ones add to its end.
    EXPECT_EQ(qx::appendNumberLine(path.c_str(), 42), 1);
    // Label, number and suffix are joined without blanks of their own, so "n=", -3 and " px" give
    // "n=-3 px".
    EXPECT_EQ(qx::appendLabelledNumberLine(path.c_str(), "n=", -3, " px"), 1);
    EXPECT_EQ(qx::appendTextLine(path.c_str(), "done"), 1);
    EXPECT_EQ(readFile(path), "42\r\nn=-3 px\r\ndone\r\n");
}

}  // namespace
