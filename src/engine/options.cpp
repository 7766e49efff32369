// The options record: its defaults, the numbered switches and the named options.
#include "engine/options.h"

#include "base/char_classes.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/strings.h"
#include "engine/engine_records.h"

namespace qx {

namespace {

constexpr uint16_t kDefaultLanguage = kKindEnglish;
constexpr int kLastOrientation = 2;
constexpr uint8_t kFlipByOrientation = 1;
constexpr uint8_t kNoFlip = 2;

// Only the low eight bits survive: 257 is stored as 1, and -1 as 255.
uint8_t lowByte(int value) { return static_cast<uint8_t>(value & 0xff); }

int setCaptureType(OcrOptions& o, int value) {
    o.captureType = lowByte(value);
    if (value != 0)
        o.flags |= kFlagCapturing;
    else
        o.flags &= ~kFlagCapturing;
    return 1;
}

int setAutoFlip(OcrOptions& o, int value) {
    // Anything but 1 turns flipping off, so a 0 passed in reads back as 2.
    o.autoFlip = value == 1 ? kFlipByOrientation : kNoFlip;
    return 1;
}

// Only double-byte scripts are read in more than one orientation.
int setOrientation(OcrOptions& o, int value) {
    // The language is looked at only at this moment, so it has to be set before the orientation.
    // For other scripts the requested value is dropped and 1 stored, still with a result of 1.
    if (!isDoubleByteKind(o.language)) {
        o.orientation = 1;
        return 1;
    }
    // Clamping comes before the narrowing cast: -1 becomes 0 and 7 becomes 2, where a bare cast
    // would turn -1 into 65535.
    o.orientation = static_cast<uint16_t>(value < 0 ? 0 : value > kLastOrientation ? kLastOrientation : value);
    return 1;
}

int setNamecardFace(OcrOptions& o, int value) {
    o.namecardFace = lowByte(value);
    return 1;
}

int setDocKind(OcrOptions& o, int value) {
    // Zero is accepted but keeps the kind already stored.
    if (value != 0) o.docKind = lowByte(value);
    return 1;
}

int setManualProcess(OcrOptions&, int) { return 1; }

int setChineseCode(OcrOptions& o, int value) {
    o.chineseCode = lowByte(value);
    return 1;
}

int setLetterCase(OcrOptions& o, int value) {
    if (value != 0) o.letterCase = lowByte(value);
    return 1;
}

int setMemoSetting(OcrOptions& o, int value) {
    o.memoSetting = lowByte(value);
    return 1;
}

int setMultiStep(OcrOptions& o, int value) {
    o.multiStep = lowByte(value);
    return 1;
}

int setSteps(OcrOptions& o, int value) {
    // Replaces the whole step mask, so bits set earlier are lost unless the value repeats them.
    o.stepFlags = static_cast<uint32_t>(value);
    return 1;
}

// Ignores the value, so passing 0 also sets the bit. The result is the whole flags word rather
// than 1: with capturing on as well, 0x40000 | 0x20000 = 0x60000.
int setFlag12(OcrOptions& o, int) {
    o.flags |= kFlagSwitch12;
    return static_cast<int>(o.flags);
}

// Hands the mask back as the result, so storing 0 gives 0, the same number as kSwitchRefused.
int setSkipMask(OcrOptions& o, int value) {
    o.skipMask = static_cast<uint32_t>(value);
    return value;
}

// Fills the getter slot of a switch that can only be set, because getSwitch calls the pointer
// without testing it.
int unreadable(const OcrOptions&) { return kSwitchUnreadable; }

struct SwitchEntry {
    int (*set)(OcrOptions&, int value);
    int (*get)(const OcrOptions&);
};

// Indexed by switch number - 1. Switch 6 stores nothing and reads back switch 9.
constexpr SwitchEntry kSwitches[] = {
    {setCaptureType, [](const OcrOptions& o) -> int { return o.captureType; }},
    {setAutoFlip, [](const OcrOptions& o) -> int { return o.autoFlip; }},
    {setOrientation, [](const OcrOptions& o) -> int { return o.orientation; }},
    {setNamecardFace, [](const OcrOptions& o) -> int { return o.namecardFace; }},
    {setDocKind, [](const OcrOptions& o) -> int { return o.docKind; }},
    {setManualProcess, [](const OcrOptions& o) -> int { return o.memoSetting; }},
    {setChineseCode, [](const OcrOptions& o) -> int { return o.chineseCode; }},
    {setLetterCase, [](const OcrOptions& o) -> int { return o.letterCase; }},
    {setMemoSetting, [](const OcrOptions& o) -> int { return o.memoSetting; }},
    {setMultiStep, [](const OcrOptions& o) -> int { return o.multiStep; }},
    {setSteps, [](const OcrOptions& o) -> int { return static_cast<int>(o.stepFlags); }},
    {setFlag12, [](const OcrOptions& o) -> int { return static_cast<int>(o.flags & kFlagSwitch12); }},
    {setSkipMask, unreadable},
};
// Taken from the table, so a row appended there widens the accepted range by itself.
constexpr int kSwitchCount = sizeof kSwitches / sizeof kSwitches[0];

// The one range check for both directions: 13 maps to index 12, while 0 and 14 give null.
const SwitchEntry* switchEntry(int number) {
    return number >= 1 && number <= kSwitchCount ? &kSwitches[number - 1] : nullptr;
}

// A null value empties the stored name. The limit of 255 characters leaves room for the terminator
// in the 256-character string.
void setImageFile(EngineContext& context, const char* value) {
    const char* name = value ? value : "";
    LOG_Printf("%s\r\n", name);
    if (context.imageFile) STR_CopyN(context.imageFile, name, kPathLength - 1);
}

// Uses context.options untested; setNamedOption has ruled out null before it calls.
void set320x240Mode(EngineContext& context, const char*) { context.options->g2bBits |= kG2b320x240Mode; }

void setTelephoneFormat(EngineContext& context, const char*) { context.options->procFlags |= kProcTelFormat; }

struct NamedOption {
    const char* name;
    void (*apply)(EngineContext&, const char* value);
};

constexpr NamedOption kNamedOptions[] = {
    {"-imgfile", setImageFile},
    {"-320x240mode", set320x240Mode},
    {"-fmt", setTelephoneFormat},
};

}  // namespace

OcrOptions* CFG_CreateOptions() {
    OcrOptions* options = MEM_New<OcrOptions>();
    if (!options) return nullptr;
    options->procFlags = kDefaultProcFlags;
    options->language = kDefaultLanguage;
    return options;
}

void CFG_FreeOptions(OcrOptions** options) {
    if (!options) return;
    MEM_FreeAndNull(*options);
}

// Passes on the setter's own result, which is 1 except for switches 12 and 13.
int setSwitch(OcrOptions& options, int number, int value) {
    const SwitchEntry* entry = switchEntry(number);
    return entry ? entry->set(options, value) : kSwitchRefused;
}

int getSwitch(const OcrOptions& options, int number) {
    const SwitchEntry* entry = switchEntry(number);
    return entry ? entry->get(options) : kSwitchUnreadable;
}

int setNamedOption(EngineContext& context, const char* name, const char* value) {
    // Checked here once for the whole table, so "-imgfile" is also turned down without an options
    // record, although it never touches one.
    if (!name || !context.options) return 0;
    for (const NamedOption& option : kNamedOptions) {
        if (STR_CmpNoCase(option.name, name) != 0) continue;
        option.apply(context, value);
        // Means the name was recognised, not that something was stored: without an image file
        // buffer "-imgfile" still ends here.
        return 1;
    }
    return 0;
}

}  // namespace qx
