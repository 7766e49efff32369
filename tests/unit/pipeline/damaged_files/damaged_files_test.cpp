// Damaged picture files: the sample card written as BMP and JPEG by the engine's own
// writers, then cut short or with single bits flipped. The loader must refuse every
// cut-short file, a damaged file that still decodes must go through a request cleanly,
// and the command-line reader must end each refused file with a message and a non-zero
// exit, never with a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "image/image_loader.h"
#include "image/image_record.h"
#include "qxbcr.h"

extern char** environ;

using namespace qx;
namespace fs = std::filesystem;

namespace {

constexpr int kChineseKind = 2;

std::string dataDir() { return std::string(QX_SOURCE_DIR) + "/data/"; }
std::string samplePath() { return std::string(QX_SOURCE_DIR) + "/samples/front.png"; }
bool dataPresent() { return fs::exists(dataDir() + "qxbcr.cfg"); }

using Bytes = std::vector<unsigned char>;

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own for each program run, removed at the end.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("qxbcr_damaged_" + std::to_string(::getpid()));
    ScratchFolder() { fs::create_directories(path); }
    ~ScratchFolder() { fs::remove_all(path); }
};

struct DamagedFile {
    fs::path path;
    bool cutShort;
};

// Lengths that end inside each header, at its edges and inside the pixel data. The
// last cut takes pixel bytes: a BMP that lacks only its last row's padding holds every
// pixel and may load.
std::vector<size_t> cutLengths(size_t whole) {
    std::vector<size_t> lengths = {0, 1, 2, 3, 10, 14, 18, 30, 53, 54, 55, 200, 600, 2000};
    for (const size_t part : {whole / 4, whole / 2, whole * 3 / 4, whole - 100, whole - 4})
        lengths.push_back(part);
    return lengths;
}

// Bits flipped in every header byte (the highest and the lowest bit: sizes turn
// negative or odd), and a few in the pixel data.
std::vector<std::pair<size_t, unsigned char>> flips(size_t whole, size_t headerBytes, size_t headerStep) {
    std::vector<std::pair<size_t, unsigned char>> list;
    for (size_t i = 0; i < headerBytes && i < whole; i += headerStep) {
        list.push_back({i, 0x80});
        list.push_back({i, 0x01});
    }
    for (const size_t at : {whole / 3, whole / 2, whole - 2}) list.push_back({at, 0x10});
    return list;
}

std::vector<DamagedFile> damagedCopies(const fs::path& whole, const fs::path& folder, size_t headerBytes,
                                       size_t headerStep) {
    const Bytes bytes = readBytes(whole);
    std::vector<DamagedFile> files;
    const std::string stem = whole.stem().string() + whole.extension().string();
    for (const size_t length : cutLengths(bytes.size())) {
        const fs::path path = folder / ("cut" + std::to_string(length) + "-" + stem);
        writeBytes(path, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        files.push_back({path, true});
    }
    for (const auto& [at, bit] : flips(bytes.size(), headerBytes, headerStep)) {
        Bytes flipped = bytes;
        flipped[at] ^= bit;
        const fs::path path = folder / ("flip" + std::to_string(at) + "x" + std::to_string(bit) + "-" + stem);
        writeBytes(path, flipped);
        files.push_back({path, false});
    }
    return files;
}

// The sample as a 24-bit BMP and a JPEG, and their damaged copies; a JPEG's headers
// (tables, frame, scan) fill its first 620 bytes. refused lists the copies that the
// loader does not take.
struct Samples {
    ScratchFolder scratch;
    std::vector<DamagedFile> files;
    std::vector<std::string> refused;
    Samples() {
        TMastImage* card = QX_LoadImageFile(samplePath().c_str());
        if (!card) return;
        const fs::path bmp = scratch.path / "front.bmp";
        const fs::path jpeg = scratch.path / "front.jpg";
        const bool written = QX_SaveImage_BMP(nullptr, card, bmp.c_str()) == 1 && QX_SaveImage_JPG(card, jpeg.c_str(), 0) == 1;
        QX_freeImage(nullptr, &card);
        if (!written) return;
        for (const auto& file : damagedCopies(bmp, scratch.path, 54, 1)) files.push_back(file);
        for (const auto& file : damagedCopies(jpeg, scratch.path, 620, 20)) files.push_back(file);
        for (const DamagedFile& file : files) {
            TMastImage* picture = QX_LoadImageFile(file.path.c_str());
            if (!picture) refused.push_back(file.path.string());
            QX_freeImage(nullptr, &picture);
        }
    }
};

// One set of files for the program run.
const Samples& samples() {
    static const Samples made;
    return made;
}

struct Engine {
    QX_HANDLE handle = nullptr;
    int started = 0;
    Engine() { started = QX_StartBCR(&handle, dataDir().c_str(), (dataDir() + "qxbcr.cfg").c_str(), kChineseKind, 0); }
    ~Engine() { QX_CloseBCR(&handle); }
};

// FNV-1a over the size, the kind and every pixel byte.
uint64_t pixelDigest(const TMastImage& image) {
    uint64_t digest = 14695981039346656037ull;
    const auto mix = [&digest](unsigned byte) { digest = (digest ^ byte) * 1099511628211ull; };
    mix(image.width & 0xff), mix(image.width >> 8), mix(image.height & 0xff), mix(image.height >> 8), mix(image.flags);
    const int bytes = IMG_RowBytes(&image);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < bytes; ++x) mix(image.rows[y][x]);
    return digest;
}

// The command-line reader sits at the top of the build folder, beside tests/.
fs::path readCardProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path().parent_path() / "read_card";
}

struct Finished {
    bool signalled = false;
    int signal = 0;
    int exitCode = 0;
    std::string errors;
};

// Runs the reader on the files, standard output dropped, standard error kept.
Finished runReadCard(const fs::path& program, const std::vector<std::string>& files, const fs::path& errorFile) {
    std::vector<std::string> args = {program.string(), "--data", dataDir()};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    Finished finished;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        finished.exitCode = -1;
        return finished;
    }
    int status = 0;
    waitpid(child, &status, 0);
    finished.signalled = WIFSIGNALED(status);
    finished.signal = finished.signalled ? WTERMSIG(status) : 0;
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes text = readBytes(errorFile);
    finished.errors.assign(text.begin(), text.end());
    return finished;
}

}  // namespace

TEST(DamagedFiles, CutShortFilesAreRefusedAndTheRestReadCleanly) {
    if (!dataPresent()) GTEST_SKIP() << "the recognition data are not here";
    ASSERT_FALSE(samples().files.empty()) << "the sample card was not written as BMP and JPEG";
    Engine engine;
    ASSERT_EQ(engine.started, 1);
    std::set<uint64_t> seen;
    for (const DamagedFile& file : samples().files) {
        const std::string name = file.path.filename().string();
        TMastImage* picture = QX_LoadImageFile(file.path.c_str());
        if (file.cutShort) EXPECT_FALSE(picture) << name << " loaded although it was cut short";
        if (!picture) continue;
        // Most flips in a BMP header change only a resolution or a spare field: the
        // picture read is one already tried.
        if (!seen.insert(pixelDigest(*picture)).second) {
            QX_freeImage(engine.handle, &picture);
            continue;
        }
        BField* fields = nullptr;
        const int result = QX_DoImageBCR(engine.handle, picture, &fields);
        EXPECT_TRUE(result == 0 || result == 1) << name << ": result " << result;
        if (fields) QX_freeBField(engine.handle, fields, 0);
        QX_freeImage(engine.handle, &picture);
    }
}

TEST(DamagedFiles, TheReaderEndsEveryRefusedFileWithAMessageAndNoSignal) {
    if (!dataPresent()) GTEST_SKIP() << "the recognition data are not here";
    const fs::path program = readCardProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "read_card is not built beside the tests";
    ASSERT_FALSE(samples().refused.empty());
    // The files that decode go through the same request in the test above.
    const Finished run = runReadCard(program, samples().refused, samples().scratch.path / "errors.txt");
    ASSERT_FALSE(run.signalled) << "read_card ended by signal " << run.signal;
    EXPECT_EQ(run.exitCode, 1);
    for (const std::string& file : samples().refused)
        EXPECT_NE(run.errors.find("read_card: " + file + ": "), std::string::npos) << "no message for " << file;
}
