// Reading the recognition part of the configuration file: the switches of the options
// record, the recognition-definition record, and the data files of the recogniser in
// the order they must be registered: thresholds, dictionaries, the Latin patterns and,
// for the double-byte languages, the Chinese dictionary, punctuation and pattern chain.
#include "ocr/recognition_config.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "base/char_classes.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/strings.h"
#include "config/config_file.h"
#include "config/field_keys.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "ocr/dictionary.h"
#include "ocr/loaded_data.h"
#include "ocr/ocr_resources.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"
#include "ocr/threshold_data.h"

namespace qx {
namespace {

constexpr const char* kSwitchSection = "OCR Switches";
constexpr const char* kUserSection = "Options Of Users";
constexpr const char* kImagesSection = "Images";
constexpr int kThresholdNameBuffer = 49;
constexpr int kChainStemLength = 19;
constexpr int kChainMax = 10;
constexpr int kLanguageChinese = 2;
constexpr int kLanguageLatin = 1;

// Recognition-definition records by "OcrDefine" value; any other value takes the last.
struct DefineRow {
    int value;
    std::array<uint8_t, kOcrDefineLength> bytes;
};
// The first two bytes of a row also become the base's capacity and code width in
// CFG_ApplyOcrDefine, so changing them changes more than the record. The values 5 to 9 have no row
// and fall to kOtherDefine.
constexpr DefineRow kDefineRows[] = {
    {1, {2, 4, 52, 10, 60, 60, 60, 60, 50, 0}},
    {2, {5, 4, 52, 10, 60, 60, 60, 60, 50, 1}},
    {3, {10, 4, 52, 10, 60, 60, 60, 60, 50, 1}},
    {4, {10, 4, 110, 30, 200, 200, 200, 60, 100, 1}},
    {10, {30, 4, 200, 80, 250, 200, 200, 120, 80, 0}},
    {11, {30, 4, 200, 80, 250, 200, 200, 120, 80, 255}},
};
constexpr std::array<uint8_t, kOcrDefineLength> kOtherDefine = {100, 4, 200, 80, 250, 200, 200, 120, 80, 1};

// A recogniser for a named pattern file; a file that does not load is named in the log,
// as the registrations name the dictionaries and thresholds that do not.
Recognizer* createRecognizer(int language, const std::string& path, RecognizerBase* base) {
    // Null goes back to the caller, and each caller treats it differently: the Latin patterns fail
    // the start, the extra slot stays empty, and the chain goes on to the next numbered key.
    Recognizer* recognizer = CC_CreateRecognizer(language, path.c_str(), base);
    if (!recognizer) LOG_Printf("Fail to load %s\n", path.c_str());
    return recognizer;
}

// Writes the bit both ways, so a switch that is off also clears a bit the options already held.
void setBit(uint32_t& word, uint32_t bit, bool on) {
    if (on) word |= bit;
    else word &= ~bit;
}

// The engine's count of characters read, in the storage after the context: the context
// always lives inside a handle block.
uint32_t* readingCounterOf(EngineContext& context) {
    // Steps back from the member to the block around it. The context passed in must be the one
    // embedded in an EngineHandle; with a standalone context the result would point into unrelated
    // memory. The readers increment the counter through this pointer, so the handle has to outlive
    // the resources.
    auto* handle = reinterpret_cast<EngineHandle*>(reinterpret_cast<char*>(&context) - offsetof(EngineHandle, context));
    return &handle->errorStorage.readingCounter;
}

void readSwitches(const ConfigReader& config, OcrOptions& options) {
    setBit(options.procFlags, kProcOneLineMode, config.integer(kSwitchSection, "OcrOneLine", 0) != 0);
    // The sign is dropped and the level keeps the low byte only: -3 sets the debug bit with level
    // 3, while 256 sets the bit with level 0.
    const int debug = std::abs(config.integer(kSwitchSection, "Debug", 0));
    setBit(options.procFlags, kProcDebug, debug != 0);
    options.debugLevel = static_cast<uint8_t>(debug & 0xFF);
    // The document kind must already be in the options here, since these two keys are read for
    // scan pens only. A ScanPen value of 0 leaves its bit as it was, whereas OneLine sets or
    // clears its own and counts as on when the key is missing.
    if (options.docKind == kDocScanPen) {
        if (config.integer(kSwitchSection, "ScanPen", 0) != 0) options.procFlags |= kProcScanPen;
        setBit(options.flags, kFlagOneLine, config.integer(kImagesSection, "OneLine", 1) != 0);
    }
    options.captureType = static_cast<uint8_t>(config.integer(kSwitchSection, "CAMERA_IMAGES", 1));
    options.chineseCode = static_cast<uint8_t>(config.integer(kSwitchSection, "Codec", 1));
    setBit(options.procFlags, kProcBlurDetect, config.integer(kSwitchSection, "BlurDetect", 0) != 0);
    setBit(options.procFlags, kProcTelFormat, config.integer(kSwitchSection, "TelFormat", 0) != 0);
    setBit(options.procFlags, kProcOcrReset, config.integer(kSwitchSection, "OcrReset", 0) != 0);
}

// Runs last in a start, after the data files have loaded, so a failed start leaves these fields
// untouched. Values are narrowed to a byte.
void readUserOptions(const ConfigReader& config, OcrOptions& options) {
    options.autoFlip = static_cast<uint8_t>(config.integer(kUserSection, "AUTO_FLIP", 1));
    options.namecardFace = static_cast<uint8_t>(config.integer(kUserSection, "NAMECARD_FACE", 1));
    options.memoSetting = static_cast<uint8_t>(config.integer(kUserSection, "MEMO_SETTING", 2));
    options.letterCase = static_cast<uint8_t>(config.integer(kUserSection, "LETTER_CASE", 0));
    // This one comes from the switch section, not the user section. The Chinese reader copies it
    // into the work record as the rotation, and at 1 the line retry widens the box in x instead of
    // y.
    options.verticalArticle = static_cast<uint8_t>(config.integer(kSwitchSection, "Verticle_Article", 0));
}

// One start's loading of the data files into the resources.
class ResourceLoader {
public:
    // Keeps the address of the list head, not the head itself, so that registrations can add to
    // the base's list. The base must therefore exist before a loader is made and must outlive it.
    // CFG_FilterLoadedData later walks the same list.
    ResourceLoader(EngineContext& context, OcrResources& resources, const ConfigReader& config)
        : context_(context), resources_(resources), config_(config), list_(&resources.base->resources->loaded) {}

    bool loadThresholds() {
        const std::string path = config_.file(kResourceSection, "THR_DAT", "THR_DAT");
        ThresholdRecord* thresholds = BIN_RegisterThreshold(path.c_str(), list_, &context_);
        resources_.base->resources->thresholds = thresholds;
        return thresholds != nullptr;
    }

    // The font file of the language goes to a registration slot that loads nothing.
    void registerFontFile(int language) {
        const PrefixedName section = PrefixedName::section("EN", language);
        const PrefixedName key("EN_FON", language);
        const std::string path = config_.file(section.c_str(), key.c_str(), "EN_FON");
        BIN_LoadPatternStub(path.c_str(), list_, language, &context_);
    }

    DictionaryRecord* loadDictionary(const char* section, const char* key, const char* defaultName, int language) {
        const std::string path = config_.file(section, key, defaultName);
        return BIN_RegisterDictionary(path.c_str(), list_, language, &context_);
    }

    bool loadLatinPatterns(int language, OcrOptions& options) {
        const PrefixedName section = PrefixedName::section("EN", language);
        const PrefixedName key("EN_DAT", language);
        // Cleared before any pattern is loaded and set again only at the end of loadChineseChain,
        // so a Latin start or an empty chain leaves it off.
        options.procFlags &= ~kProcChineseLoaded;
        const std::string path = config_.file(section.c_str(), key.c_str(), "EN_DAT");
        resources_.main = createRecognizer(language, path, resources_.base);
        if (!resources_.main) LOG_Printf("Non English OCR\n");
        // The two bits are written as opposites: after this call exactly one of them is set.
        setBit(options.procFlags, kProcNonEnglishOcr, resources_.main == nullptr);
        setBit(options.procFlags, kProcLatinLoaded, resources_.main != nullptr);
        return resources_.main != nullptr;
    }

    void loadChineseExtras(int language) {
        const PrefixedName section = PrefixedName::section("CH", language);
        const PrefixedName bigram("CH_BIGRAM", language);
        const PrefixedName punctuation("CH_PUNC", language);
        // Neither file is required. The dictionary's result is stored unchecked, and the
        // punctuation key has an empty default, so a configuration that does not name it simply
        // gets no extra recogniser.
        resources_.defaultDictionary = loadDictionary(section.c_str(), bigram.c_str(), "CH_BIGRAM", language);
        const std::string path = config_.file(section.c_str(), punctuation.c_str(), "");
        if (!path.empty()) resources_.extra = createRecognizer(kLanguageChinese, path, resources_.base);
    }

    // The chain of Chinese recognisers from the keys stem01, stem02, ... up to the first
    // empty value, at most ten loaded.
    bool loadChineseChain(int language, OcrOptions& options) {
        const PrefixedName section = PrefixedName::section("CH", language);
        const PrefixedName stemKey("CH_C", language);
        const std::string stem = config_.text(section.c_str(), stemKey.c_str(), "", kChainStemLength + 1);
        int loaded = 0;
        // n numbers the keys and loaded counts the successes, so a file that fails to load uses up
        // a number but not a place. With 01 and 02 loaded, 03 failing, 04 loaded and 05 empty, the
        // loop stops at n = 5 with three recognisers. An empty stem skips the loop and ends as "no
        // data file".
        for (int n = 1; !stem.empty() && loaded < kChainMax; ++n) {
            char number[8];
            STR_Printf(number, "%02d", n);
            const std::string key = stem + number;
            const std::string path = config_.file(section.c_str(), key.c_str(), "");
            if (path.empty()) break;
            if (Recognizer* recognizer = createRecognizer(kLanguageChinese, path, resources_.base)) {
                appendToChain(recognizer);
                ++loaded;
            }
        }
        if (loaded == 0) {
            LOG_Printf("No Chinese data file.\r\n");
            return false;
        }
        options.procFlags |= kProcChineseLoaded;
        return true;
    }

private:
    void appendToChain(Recognizer* recognizer) {
        // The head item never gets a recogniser; the real ones follow it, and the readers skip it
        // with firstWithRecognizer. Because the head stays in place, the Chinese reader can move a
        // better recogniser in front of the first real one without having to update
        // resources.chain.
        if (!resources_.chain) resources_.chain = new RecognizerChainItem;
        RecognizerChainItem* last = resources_.chain;
        while (last->next) last = last->next;
        auto* item = new RecognizerChainItem;
        item->recognizer = recognizer;
        item->previous = last;
        last->next = item;
    }

    EngineContext& context_;
    OcrResources& resources_;
    const ConfigReader& config_;
    LoadedNode** list_;
};

// Steps 7 to 16 of a start: every data file, in registration order.
bool loadResources(EngineContext& context, OcrResources& resources, const ConfigReader& config, int language) {
    OcrOptions& options = *context.options;
    ResourceLoader loader(context, resources, config);
    bool good = loader.loadThresholds();
    loader.registerFontFile(language);

    // A double-byte language still needs the Latin set, so it loads the files of language 1 here
    // and its own files further down.
    const int latin = isDoubleByteKind(language) ? kLanguageLatin : language;
    const PrefixedName section = PrefixedName::section("EN", latin);
    const PrefixedName dictionaryKey("EN_DIC", latin);
    const PrefixedName labelKey("EN_KEYDIC", latin);
    resources.mainDictionary = loader.loadDictionary(section.c_str(), dictionaryKey.c_str(), "EN_DIC", latin);
    good = good && resources.mainDictionary;
    if (options.docKind == kDocIdCard) {
        resources.labelDictionary = loader.loadDictionary(section.c_str(), labelKey.c_str(), "EN_KEYDIC", latin);
        good = good && resources.labelDictionary;
    }
    // The load stands on the left of && so that it runs even when an earlier file failed; the
    // other order would skip it and leave the Latin bits of the options unwritten.
    good = loader.loadLatinPatterns(latin, options) && good;
    if (!isDoubleByteKind(language)) return good;

    // Japanese and Korean read their Chinese files under their own prefix.
    loader.loadChineseExtras(language);
    // The optional files may have recorded errors that must not fail the start.
    ERR_Reset(&context);
    // A missing required file ends the start before the chain is read. What has been loaded so far
    // stays in the resources for the caller to free.
    if (!good) return false;
    return loader.loadChineseChain(language, options);
}

// The base is passed to each release, so it must still exist. The next pointer is taken before the
// item is deleted, and current and preferred are cleared along with the chain because they point
// at its items.
void freeChain(OcrResources& resources) {
    RecognizerChainItem* item = resources.chain;
    while (item) {
        RecognizerChainItem* next = item->next;
        CC_FreeRecognizer(&item->recognizer, resources.base);
        delete item;
        item = next;
    }
    resources.chain = resources.current = resources.preferred = nullptr;
}

}  // namespace

// The fallback row is written first and a matching row replaces it. Value 4 gives the base a
// capacity of 10 and a code width of 4; value 7 matches nothing and gives 100 and 4. Without a
// base only the record is filled.
int CFG_ApplyOcrDefine(OcrDefine& record, int value, RecognizerBase* base) {
    record.bytes = kOtherDefine;
    for (const DefineRow& row : kDefineRows)
        if (row.value == value) record.bytes = row.bytes;
    if (base) {
        base->capacity = record.bytes[0];
        base->codeWidth = record.bytes[1];
    }
    return 1;
}

// Returns resources the caller owns and releases with CFG_FreeResources, or null on failure. A
// kind of 1 or more is the language itself; anything lower takes the language from the
// configuration, with 1 as default.
OcrResources* CFG_ReadConfig(EngineContext* context, int kind) {
    if (!context || !context->options || !context->configPath) return nullptr;
    const ConfigReader config(*context);
    // The text is not kept; the read is made ahead of the readable() test that follows.
    config.text(kResourceSection, "THR_DAT", "THR_DAT", kThresholdNameBuffer);
    if (!config.readable()) {
        // A configuration that cannot be read is reported as "No File" over the profile
        // reader's own error: the start's failure names the missing configuration.
        ERR_Report(context, kErrNoFile, context->configPath, 1, nullptr, 0);
        LOG_Printf("Missing config file : %s\r\n", context->configPath);
        return nullptr;
    }
    auto* resources = new (std::nothrow) OcrResources;
    if (!resources) return nullptr;
    resources->context = context;
    resources->options = context->options;
    resources->readingCounter = readingCounterOf(*context);
    if (!CC_CreateBase(&resources->base, context)) {
        // A plain delete is enough here: no data is loaded yet, and the context does not yet point
        // into the resources.
        delete resources;
        return nullptr;
    }
    // The context now points inside the resources, which is why CFG_FreeResources has to take this
    // pointer back.
    context->ocrDefine = &resources->ocrDefine;
    OcrOptions& options = *context->options;
    FID_IdCardKeyTable(&options, context);
    CFG_ApplyOcrDefine(resources->ocrDefine, config.integer(kSwitchSection, "OcrDefine", 1), resources->base);
    readSwitches(config, options);

    const int language = kind >= 1 ? kind : config.integer(kSwitchSection, "Choose_Font_Type", 1);
    options.language = static_cast<uint16_t>(language);
    // The Chinese reader uses this field as a script mask. With -1 every bit is set, and 0 turns
    // the test off, so neither value keeps a recogniser out of the chain walk.
    options.doubleByte = language == kLanguageChinese ? -1 : 0;
    setBit(options.procFlags, kProcAutoWordCorrection, config.integer(kSwitchSection, "Auto_Word_Correction", 1) != 0);
    options.orientation = static_cast<uint16_t>(config.integer(kSwitchSection, "Orientation", 0));
    setBit(options.procFlags, kProcFast, config.integer(kSwitchSection, "OCR_Fast", 1) != 0);

    bool loaded = false;
    try {
        // Running out of memory leaves loaded false, so it takes the same path as a missing file
        // and the partly filled resources are released below.
        loaded = loadResources(*context, *resources, config, language);
    } catch (const std::bad_alloc&) {
    }
    if (!loaded) {
        CFG_FreeResources(&resources);
        return nullptr;
    }
    readUserOptions(config, options);
    return resources;
}

// Takes the address of the caller's pointer and nulls it, so a second call does nothing. It also
// serves a start that failed halfway.
void CFG_FreeResources(OcrResources** variable) {
    if (!variable || !*variable) return;
    OcrResources& resources = **variable;
    CC_FreeRecognizer(&resources.main, resources.base);
    CC_FreeRecognizer(&resources.extra, resources.base);
    CC_FreeRecognizer(&resources.third, resources.base);
    freeChain(resources);
    // The base goes last because every recogniser above is released against it.
    CC_FreeBase(&resources.base);
    // Cleared only if it still points at this record, so a context already given another set of
    // resources keeps its pointer.
    if (resources.context && resources.context->ocrDefine == &resources.ocrDefine)
        resources.context->ocrDefine = nullptr;
    delete *variable;
    *variable = nullptr;
}

// Works through all registered data, whichever recogniser uses it. The node's kind tells which of
// its pointers applies, and nodes of other kinds are passed over.
void CFG_FilterLoadedData(OcrResources& resources, int language) {
    if (!resources.base || !resources.base->resources) return;
    for (LoadedNode* node = resources.base->resources->loaded; node; node = node->next) {
        if (node->kind == kLoadedDictionary) DIC_KeepSingleByteEntries(node->dictionary, language);
        if (node->kind == kLoadedPattern) BIN_KeepSingleBytePatterns(node->pattern, language);
    }
}

}  // namespace qx
