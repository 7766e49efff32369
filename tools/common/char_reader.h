// An engine started the way a host starts one, and the reading of one character through
// the English reader and the Chinese readers, the higher-scored reading winning.
#pragma once

#include <memory>
#include <string>

#include "common/char_image.h"
#include "qxbcr.h"

namespace qx {
struct LrcContext;
struct OcrResources;
}

namespace qxtools {

class StartedEngine {
public:
    // Starts the engine on the data folder with the configuration file of that folder
    // and the recogniser kind; null with the reason in `error` when it does not start.
    static std::unique_ptr<StartedEngine> start(const std::string& dataDir, const std::string& configFile, int kind,
                                                std::string& error);
    ~StartedEngine();
    StartedEngine(const StartedEngine&) = delete;
    StartedEngine& operator=(const StartedEngine&) = delete;

    qx::OcrResources& resources() { return *resources_; }
    // The line-recogniser context of the engine's pipeline, through which blocks are read.
    qx::LrcContext& lineContext() { return *lineContext_; }

private:
    StartedEngine() = default;
    QX_HANDLE handle_ = nullptr;
    qx::OcrResources* resources_ = nullptr;
    qx::LrcContext* lineContext_ = nullptr;
};

// One reading: the code as the engine writes it (ASCII or GBK), its score, and which
// reader gave it.
struct Reading {
    std::string code;
    int score = 0;
    bool chinese = false;
    // The two readers' own results, for reports.
    std::string englishCode;
    int englishScore = 0;
    std::string chineseCode;
    int chineseScore = 0;
};

// Reads the character; an empty code when neither reader read anything but the
// rejection code.
Reading readCharacter(StartedEngine& engine, const CharImage& image);

// A code of the engine (ASCII or a GBK pair) in UTF-8; "?" for bytes GBK does not hold.
std::string utf8OfCode(const std::string& code);

// The configuration file name inside a data folder.
inline constexpr const char* kConfigFileName = "qxbcr.cfg";

}  // namespace qxtools
