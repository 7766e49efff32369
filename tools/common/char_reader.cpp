/*
 * Starts an engine and reads one character with two readers, each on its own box over the same
 * binary image. StartedEngine::start opens the handle first and then fetches the recognition
 * resources and the line context through it. readCharacter works on those resources, so the engine
 * has to stay alive while characters are read. Codes come out in the engine's own bytes, and
 * utf8OfCode converts them as a separate step.
 */
#include "common/char_reader.h"

#include <iconv.h>

#include "block/line_context.h"
#include "pipeline/stage_access.h"
#include "config/config_file.h"
#include "ocr/recognition_config.h"
#include "engine/engine_records.h"
#include "pipeline/pipeline_context.h"
#include "ocr/normalise.h"
#include "ocr/ocr_resources.h"
#include "ocr/readers.h"

namespace qxtools {
namespace {

// The box borrows the bitmap, so the CharImage must stay alive while a reader uses it. Coordinates
// are narrowed to 16 bits and have to fit in them.
qx::CharBox boxOf(const CharImage& image) {
    qx::CharBox box;
    box.image = image.binary.get();
    box.x0 = static_cast<int16_t>(image.x0);
    box.y0 = static_cast<int16_t>(image.y0);
    box.x1 = static_cast<int16_t>(image.x1);
    box.y1 = static_cast<int16_t>(image.y1);
    box.label = qx::kAnyLabel;
    return box;
}

// A code that reads as something: not empty and not the rejection code.
bool isReading(const char* code) { return code[0] != 0 && std::string_view(code) != qx::kRejectCode; }

}  // namespace

std::string utf8OfCode(const std::string& code) {
    bool ascii = true;
    for (char c : code) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return code;
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
    // Four output bytes per input byte leave ample room: a GBK pair gets 12 bytes, a character of
    // three UTF-8 bytes leaves outLeft at 9, and the resize below trims the string to 3.
    std::string in = code, out(code.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return "?";
    out.resize(out.size() - outLeft);
    return out;
}

std::unique_ptr<StartedEngine> StartedEngine::start(const std::string& dataDir, const std::string& configFile,
                                                    int kind, std::string& error) {
    // Owned from the first step, so that the early returns below destroy it and its destructor
    // closes a handle that was already opened.
    std::unique_ptr<StartedEngine> engine(new StartedEngine);
    std::string dir = dataDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const int started = QX_StartBCR(&engine->handle_, dir.c_str(), configFile.c_str(), kind, 0);
    if (started != 1) {
        error = "the engine does not start on " + dir + " (result " + std::to_string(started) + ")";
        return nullptr;
    }
    // The recognition resources the engine loaded while it started.
    engine->resources_ = qx::recognitionResourcesOf(engine->handle_);
    if (!engine->resources_) {
        error = "the recognition data in " + dir + " do not load";
        return nullptr;
    }
    engine->lineContext_ = qx::engineOf(engine->handle_)->pipeline->ocr;
    return engine;
}

StartedEngine::~StartedEngine() {
    if (handle_) QX_CloseBCR(&handle_);
}

Reading readCharacter(StartedEngine& engine, const CharImage& image) {
    Reading reading;
    if (image.empty()) return reading;
    qx::CharBox english = boxOf(image);
    qx::RegEnglishChar(engine.resources(), english);
    qx::CharBox chinese = boxOf(image);
    qx::RegChineseChar(engine.resources(), chinese);
    qx::OCR_FreeWorkImages(english);
    qx::OCR_FreeWorkImages(chinese);

    reading.englishCode = english.code;
    reading.englishScore = english.score;
    reading.chineseCode = chinese.code;
    reading.chineseScore = chinese.score;
    // A tie goes to the English reader, and an empty or rejected code loses whatever its score: a
    // rejected English 90 against a Chinese 60 gives the Chinese reading.
    const bool useEnglish = isReading(english.code) && (!isReading(chinese.code) || english.score >= chinese.score);
    if (useEnglish) {
        reading.code = english.code;
        reading.score = english.score;
    } else if (isReading(chinese.code)) {
        reading.code = chinese.code;
        reading.score = chinese.score;
        reading.chinese = true;
    }
    return reading;
}

}  // namespace qxtools
