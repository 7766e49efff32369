// qx_bench: how long QX_DoImageBCR takes on card photographs, against the time libjpeg
// takes to decode the same files, and whether one engine's memory grows over a run of
// requests.
//
//   qx_bench [--data DIR] [--rounds N] [--requests N] PATH...
//
// A PATH is a JPEG file or a folder whose *.jpg files are taken. Each file is read into
// memory once; then every round decodes each file with libjpeg (one thread, RGB output)
// and hands each picture, loaded beforehand, to QX_DoImageBCR. The medians of the two
// sets of times and their ratio are printed, over all files and by picture size. With
// --requests N the same engine first makes N requests, going through the files over and
// over, and the resident memory is printed after the 10th request and after the last.
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <malloc.h>

#include "base/log.h"
#include "qxbcr.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Chinese text and identity cards: the recogniser kind of the double-byte languages.
constexpr int kChineseKind = 2;
constexpr int kDefaultRounds = 3;
// The request after which the first memory figure is taken: the engine has met every
// kind of card by then, so what it keeps for good is in place.
constexpr int kSettledRequests = 10;

struct Arguments {
    std::string dataDir = "data";
    int rounds = kDefaultRounds;
    int requests = 0;
    std::vector<std::string> paths;
    bool valid = true;
};

Arguments parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--data" && hasValue) args.dataDir = argv[++i];
        else if (a == "--rounds" && hasValue) args.rounds = std::atoi(argv[++i]);
        else if (a == "--requests" && hasValue) args.requests = std::atoi(argv[++i]);
        else if (a.rfind("--", 0) == 0) args.valid = false;
        else args.paths.push_back(a);
    }
    if (args.rounds < 1 || args.requests < 0 || args.paths.empty()) args.valid = false;
    return args;
}

std::vector<std::string> jpegFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (!fs::is_directory(path)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> inFolder;
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.path().extension() == ".jpg") inFolder.push_back(entry.path().string());
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr job) { std::longjmp(reinterpret_cast<JpegError*>(job->err)->back, 1); }

// Decodes the file's bytes to RGB rows, as a host's own decoder would; false when
// libjpeg refuses them.
bool decodeJpeg(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& pixels) {
    jpeg_decompress_struct job;
    JpegError error;
    job.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&job);
        return false;
    }
    jpeg_create_decompress(&job);
    jpeg_mem_src(&job, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&job, TRUE);
    job.out_color_space = JCS_RGB;
    jpeg_start_decompress(&job);
    const size_t stride = static_cast<size_t>(job.output_width) * job.output_components;
    pixels.resize(stride * job.output_height);
    while (job.output_scanline < job.output_height) {
        JSAMPROW row = pixels.data() + stride * job.output_scanline;
        jpeg_read_scanlines(&job, &row, 1);
    }
    jpeg_finish_decompress(&job);
    jpeg_destroy_decompress(&job);
    return true;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Resident memory of this process now, in KB, from the kernel's own count.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Bytes of the heap in use now, in KB: unlike the resident figure, it does not depend on
// whether the allocator has handed freed pages back yet.
long heapInUseKilobytes() { return static_cast<long>(mallinfo2().uordblks / 1024); }

struct MemoryFigure {
    long resident = -1;
    long heap = -1;
};

MemoryFigure memoryNow() { return {residentKilobytes(), heapInUseKilobytes()}; }

class Engine {
public:
    explicit Engine(std::string dir) {
        if (!dir.empty() && dir.back() != '/') dir += '/';
        started_ = QX_StartBCR(&handle_, dir.c_str(), (dir + "qxbcr.cfg").c_str(), kChineseKind, 0) == 1;
    }
    ~Engine() { QX_CloseBCR(&handle_); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool started() const { return started_; }

    // One request; its time in milliseconds. The field list is freed untimed.
    double read(TMastImage* picture) {
        BField* fields = nullptr;
        const Clock::time_point start = Clock::now();
        QX_DoImageBCR(handle_, picture, &fields);
        const double elapsed = millisecondsSince(start);
        if (fields) QX_freeBField(handle_, fields, 0);
        return elapsed;
    }

private:
    QX_HANDLE handle_ = nullptr;
    bool started_ = false;
};

struct Sample {
    std::string file;
    std::vector<unsigned char> bytes;
    TMastImage* picture = nullptr;
    std::string size;  // "WxH", to group the figures
};

struct Times {
    std::vector<double> decode;
    std::vector<double> request;
};

void printRow(const std::string& label, const Times& times) {
    const double decode = median(times.decode);
    const double request = median(times.request);
    std::printf("%-12s %6zu %12.2f %12.2f %8.2f\n", label.c_str(), times.request.size(), decode, request,
                decode > 0 ? request / decode : 0.0);
}

// Each picture is loaded for its request and freed after it, so that what stays
// resident is the engine's.
void measureMemory(Engine& engine, const std::vector<Sample>& samples, int requests) {
    MemoryFigure settled;
    for (int i = 0; i < requests; ++i) {
        TMastImage* picture = QX_LoadImageFile(samples[i % samples.size()].file.c_str());
        if (picture) engine.read(picture);
        QX_freeImage(nullptr, &picture);
        if (i + 1 == kSettledRequests) settled = memoryNow();
    }
    const MemoryFigure last = memoryNow();
    std::printf("memory in KB       resident  heap in use\n");
    std::printf("after %3d requests %8ld %12ld\n", std::min(kSettledRequests, requests), settled.resident, settled.heap);
    std::printf("after %3d requests %8ld %12ld\n\n", requests, last.resident, last.heap);
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    if (!args.valid) {
        std::fputs("usage: qx_bench [--data DIR] [--rounds N] [--requests N] PATH...\n", stderr);
        return 2;
    }
    qx::LOG_SetSink(qx::LOG_Discard);
    std::vector<Sample> samples;
    for (const std::string& file : jpegFiles(args.paths)) samples.push_back({file, fileBytes(file)});
    if (samples.empty()) {
        std::fputs("qx_bench: no JPEG files\n", stderr);
        return 1;
    }
    Engine engine(args.dataDir);
    if (!engine.started()) {
        std::fprintf(stderr, "qx_bench: the engine does not start on %s\n", args.dataDir.c_str());
        return 1;
    }
    // Before the pictures of the timing rounds are loaded, so that they do not count.
    if (args.requests > 0) measureMemory(engine, samples, args.requests);

    for (Sample& sample : samples) {
        sample.picture = QX_LoadImageFile(sample.file.c_str());
        if (!sample.picture) {
            std::fprintf(stderr, "qx_bench: %s: not a readable JPEG file\n", sample.file.c_str());
            return 1;
        }
        sample.size = std::to_string(sample.picture->width) + "x" + std::to_string(sample.picture->height);
    }

    Times all;
    std::map<std::string, Times> bySize;
    std::vector<unsigned char> pixels;
    for (int round = 0; round < args.rounds; ++round) {
        for (Sample& sample : samples) {
            const Clock::time_point start = Clock::now();
            if (!decodeJpeg(sample.bytes, pixels)) {
                std::fprintf(stderr, "qx_bench: %s: libjpeg does not decode it\n", sample.file.c_str());
                return 1;
            }
            const double decode = millisecondsSince(start);
            const double request = engine.read(sample.picture);
            for (Times* times : {&all, &bySize[sample.size]}) {
                times->decode.push_back(decode);
                times->request.push_back(request);
            }
        }
    }

    std::printf("%zu files, %d rounds; median times in ms\n\n", samples.size(), args.rounds);
    std::printf("%-12s %6s %12s %12s %8s\n", "pictures", "runs", "jpeg decode", "QX_DoImageBCR", "ratio");
    for (const auto& [size, times] : bySize) printRow(size, times);
    printRow("all", all);

    for (Sample& sample : samples) QX_freeImage(nullptr, &sample.picture);
    return 0;
}
