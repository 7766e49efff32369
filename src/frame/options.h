// OcrOptions: the one record every stage consults for the engine's settings.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

// Bits of OcrOptions::flags.
enum OptionFlags : uint32_t {
    kFlagOneLine = 0x8,          // one-line input (scan pen only)
    kFlagSwitch12 = 0x20000,
    kFlagCapturing = 0x40000,    // set while switch 1 is non-zero
};

// Bits of OcrOptions::procFlags.
enum ProcFlags : uint32_t {
    kProcDefault = 0x1,
    kProcOcrReset = 0x2,
    kProcFast = 0x4,
    kProcAutoWordCorrection = 0x8,
    kProcNonEnglishOcr = 0x10,   // the Latin pattern data did not load
    kProcChineseLoaded = 0x20,
    kProcLatinLoaded = 0x40,
    kProcOneLineMode = 0x10000,
    kProcDebug = 0x100000,
    kProcBlurDetect = 0x400000,
    kProcTelFormat = 0x800000,
    kProcScanPen = 0x1000000,
};
constexpr uint32_t kDefaultProcFlags = kProcDefault | kProcFast | kProcAutoWordCorrection;  // 13

// Bits of OcrOptions::stepFlags (switch 11).
enum StepFlags : uint32_t {
    kStepCropToContent = 0x1,
    kStepTryRotations = 0x2,
    kStepDeskew = 0x4,
    kStepCropUnlogged = 0x10,
};

// Document kinds of OcrOptions::docKind.
enum DocKind : uint8_t { kDocIdCard = 1, kDocScanPen = 2, kDocBusinessCard = 3 };

// Values of OcrOptions::stageState and stopMark.
constexpr uint8_t kStageRunning = 1;
constexpr uint8_t kStageCancelled = 3;
constexpr uint8_t kStopAfterRecognition = 4;

constexpr int kFieldKeySlots = 39;
constexpr int kFieldKeyLength = 21;

// Slot i of the field-key table is field type i; slot 0's enabled byte holds the
// number of entries in use.
struct FieldKeySlot {
    char key[kFieldKeyLength];
    uint8_t enabled;
};

struct OcrOptions {
    uint32_t flags;
    int32_t doubleByte;       // -1 when the language code is 2
    uint32_t procFlags;       // kDefaultProcFlags at creation
    uint32_t cardType;        // card type code of the last classification; 16 when none
    uint16_t language;        // language code (font type), 1 at creation
    uint16_t orientation;     // 0..2
    uint16_t orientationRun;  // orientation of the running request
    uint8_t chineseCode;      // 0 leaves GBK text as recognised
    uint8_t linesAsFields;
    uint8_t docKind;
    uint8_t captureType;
    uint16_t sampleLines;
    uint32_t stepFlags;
    uint8_t multiStep;
    uint8_t stopMark;
    uint8_t stageState;
    uint8_t autoFlip;         // 1 turns pages by orientation tests, 2 does not
    uint8_t verticalArticle;
    uint8_t restartOnMark;
    uint8_t namecardFace;
    uint8_t memoSetting;
    uint8_t letterCase;
    FieldKeySlot fieldKeys[kFieldKeySlots];
    QX_ProgressFunc progress;
    uint8_t debugLevel;
    uint8_t g2bBits;          // gray-to-binary option bits
    uint32_t skipMask;        // switch 13
};

// The new record with its defaults, or null.
OcrOptions* CFG_CreateOptions();
// Frees the record and clears the pointer.
void CFG_FreeOptions(OcrOptions** options);

}  // namespace qx
