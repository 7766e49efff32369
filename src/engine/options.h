// OcrOptions: the one record every stage consults for the engine's settings.
#pragma once

#include <cstdint>

#include "qxbcr.h"

struct EngineContext;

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

// Bit of OcrOptions::skipMask (switch 13) that skips the card border crop, the card
// type classification and the rotation check.
constexpr uint32_t kSkipCardSteps = 0x8;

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
    // Orientation checks of the recognition passes, preset from the orientation mode
    // for every page: the direction is settled, and the lines read turned.
    uint8_t orientCheck1;
    uint8_t orientCheck2;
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
    // Chinese recogniser search: set at the start of the recognition stage, cleared by
    // the Chinese reader after five readings scored 700 or more, which it counts here.
    uint8_t recogniserSearch;
    uint8_t confidentReadings;
    uint32_t blockValues[2];  // per-block values, cleared with the recognisers' block state
    uint8_t keywordSwitch;    // 1: recognition gives every node the keyword class of its lines
};

// Bits of OcrOptions::g2bBits that the named options set.
constexpr uint8_t kG2b320x240Mode = 0x08;

// The numbered switches of QX_SetSwitch and QX_GetSwitch.
enum SwitchNumber : int {
    kSwitchCaptureType = 1,
    kSwitchAutoFlip = 2,
    kSwitchOrientation = 3,
    kSwitchNamecardFace = 4,
    kSwitchDocKind = 5,
    kSwitchManualProcess = 6,
    kSwitchChineseCode = 7,
    kSwitchLetterCase = 8,
    kSwitchMemoSetting = 9,
    kSwitchMultiStep = 10,
    kSwitchSteps = 11,
    kSwitchFlag12 = 12,
    kSwitchSkipMask = 13,
};
// What the switch setters give for a number outside the table, and the getter for one
// that cannot be read.
constexpr int kSwitchRefused = 0;
constexpr int kSwitchUnreadable = -1;

// Step bits of switch 11 that every start sets: crop to content, try rotations, deskew
// and bit 3; business cards add bit 16.
constexpr uint32_t kDefaultSteps = 15;
constexpr uint32_t kBusinessCardSteps = 0x1000f;

// The new record with its defaults, or null.
OcrOptions* CFG_CreateOptions();
// Frees the record and clears the pointer.
void CFG_FreeOptions(OcrOptions** options);

// Sets switch number (1 to 13) to value; the switch's result, 0 for other numbers.
int setSwitch(OcrOptions& options, int number, int value);
// Reads switch number (1 to 12); -1 for other numbers.
int getSwitch(const OcrOptions& options, int number);
// Applies a named option ("-imgfile", "-320x240mode", "-fmt", ASCII case ignored);
// 1 when the name is known.
int setNamedOption(EngineContext& context, const char* name, const char* value);

// Setters of switches 3 and 5 on a handle, and of switch 2 through the handle's
// pipeline; no export leads to them.
int setOrientationSwitch(QX_HANDLE handle, int value);
int setDocKindSwitch(QX_HANDLE handle, int value);
int setPipelineAutoFlip(QX_HANDLE handle, int value);

}  // namespace qx
