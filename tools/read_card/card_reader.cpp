// Card pictures through the engine's C interface, as a host reads them.
#include "read_card/card_reader.h"

#include <iconv.h>

#include <cerrno>

#include <memory>

#include "common/char_reader.h"
#include "qxbcr.h"

namespace qxtools {

namespace {

// Chinese text and identity cards: the recogniser kind of the double-byte languages.
constexpr int kChineseKind = 2;
// Room for the rendering of one card's fields.
constexpr int kDocumentBytes = 16384;

// Owns one engine handle for its lifetime. Copying is deleted because two owners would close the
// same handle twice.
class Engine {
public:
    explicit Engine(const std::string& dataDir) {
        std::string dir = dataDir;
        // An empty folder stays empty, so the paths remain relative instead of pointing at the
        // root; "data" becomes "data/" before the configuration file name is appended.
        if (!dir.empty() && dir.back() != '/') dir += '/';
        started_ = QX_StartBCR(&handle_, dir.c_str(), (dir + kConfigFileName).c_str(), kChineseKind, 0);
    }
    // Runs whatever the start returned, so the early return in readCardFiles also passes through
    // here.
    ~Engine() { QX_CloseBCR(&handle_); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    int started() const { return started_; }
    QX_HANDLE handle() const { return handle_; }

private:
    QX_HANDLE handle_ = nullptr;
    int started_ = 0;
};

// What one picture holds during one pass of the loop in readCardFiles. The destructor runs on
// every `continue` as well, and since the Engine is declared outside the loop, the handle is still
// open when fields and image are released.
struct Picture {
    QX_HANDLE handle;
    TMastImage* image = nullptr;
    BField* fields = nullptr;
    ~Picture() {
        if (fields) QX_freeBField(handle, fields, 0);
        if (image) QX_freeImage(handle, &image);
    }
};

std::string describeFailure(int result) {
    switch (result) {
        case 3: return "the recognition was cancelled";
        case 4: return "the recognition stopped after reading the lines";
        default: return "no card was recognised";
    }
}

}  // namespace

std::string utf8OfText(const std::string& gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return gbk;
    std::string out;
    std::string in = gbk;
    char* inPtr = in.data();
    size_t inLeft = in.size();
    // Each pass converts at most one buffer. With 100 two-byte characters that take three bytes
    // each in UTF-8, the first pass stops at 85 characters (255 bytes) with E2BIG, and the second
    // converts the other 15.
    while (inLeft > 0) {
        char buffer[256];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte sequence that is not GBK: one replacement character, then go on.
            out += '?';
            // Skipping a single byte guarantees progress, also for a character cut off at the end
            // of the text; the call below then puts the converter back in its initial state.
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

int readCardFiles(const std::string& dataDir, const std::vector<std::string>& files, CardOutput output,
                  std::FILE* out) {
    Engine engine(dataDir);
    if (engine.started() != 1) {
        std::fprintf(stderr, "read_card: the engine does not start on %s (result %d)\n", dataDir.c_str(),
                     engine.started());
        return -1;
    }
    int failed = 0;
    for (const std::string& file : files) {
        Picture picture{engine.handle()};
        picture.image = QX_LoadImageFile(file.c_str());
        if (!picture.image) {
            std::fprintf(stderr, "read_card: %s: not a readable BMP, JPEG or PNG picture\n", file.c_str());
            ++failed;
            continue;
        }
        const int result = QX_DoImageBCR(engine.handle(), picture.image, &picture.fields);
        if (result != 1) {
            std::fprintf(stderr, "read_card: %s: %s\n", file.c_str(), describeFailure(result).c_str());
            ++failed;
            continue;
        }
        // Zeroed, so the text is an empty string if nothing gets written into it.
        std::unique_ptr<char[]> document(new char[kDocumentBytes]());
        // A recognised card may still come without fields: JSON output then gives "{}", text
        // output an empty line.
        if (picture.fields) {
            if (output == CardOutput::Json) QX_PrintFieldInfo_JSON(engine.handle(), picture.fields, document.get(), kDocumentBytes);
            else QX_PrintFieldInfo(engine.handle(), picture.fields, document.get(), kDocumentBytes);
        } else if (output == CardOutput::Json) {
            std::snprintf(document.get(), kDocumentBytes, "{}");
        }
        std::fprintf(out, "%s\n", utf8OfText(document.get()).c_str());
        std::fflush(out);
    }
    return failed;
}

}  // namespace qxtools
