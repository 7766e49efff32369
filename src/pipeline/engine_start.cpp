// Engine start and close. A start fills the handle block with an engine record, reads
// where the configuration and the data are, opens the data packages, creates the
// options and finally the pipeline; a close takes all of it down again in reverse.
#include "pipeline/engine_start.h"

#include <string_view>

#include "fid/field_records.h"
#include "base/bytes.h"
#include "base/clocks.h"
#include "codes/code_convert.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/strings.h"
#include "config/config_file.h"
#include "config/data_package.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "pipeline/pipeline.h"

namespace qx {

namespace {

// The block the engine allocates holds its records on any build; a caller that
// provides the block gives QX_HANDLE_BLOCK_SIZE bytes.
constexpr long kHandleBlockBytes =
    sizeof(EngineHandle) > QX_HANDLE_BLOCK_SIZE ? sizeof(EngineHandle) : QX_HANDLE_BLOCK_SIZE;
constexpr int kPathStrings = 4;
constexpr const char* kResourceSection = "OCR Resource";
constexpr const char* kPackageKey = "QXDAT";
constexpr int kPackagePasses = 5;  // as many as there are package slots
static_assert(kPackagePasses == kPackageSlots);

// The clock of the engine start; the clock set clears it when it is freed.
Clock* startClock = nullptr;

// Stops the start clock on every way out of a timed start.
class StartTiming {
public:
    explicit StartTiming(bool on) : on_(on) {
        if (!on_) return;
        // Only the default set is ever freed, so a second engine shares the first one's
        // set rather than leaving a set of its own behind.
        if (!CLK_DefaultSet()) CLK_Create("Engine Time");
        CLK_Start(nullptr, "Start Engine", &startClock);
    }
    ~StartTiming() {
        if (on_) CLK_Stop(startClock);
    }
    StartTiming(const StartTiming&) = delete;
    StartTiming& operator=(const StartTiming&) = delete;

private:
    bool on_;
};

EngineHandle* newHandleBlock() {
    auto* block = static_cast<EngineHandle*>(MEM_Alloc(kHandleBlockBytes));
    if (!block) return nullptr;
    block->owner = kOwnedByEngine;
    ENG_InitContext(&block->context);
    return block;
}

bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// The four path strings of the context in one block.
bool ensurePathStrings(EngineContext& context) {
    if (context.configPath) return true;
    auto* block = static_cast<char*>(MEM_Alloc(kPathStrings * kPathLength));
    if (!block) return false;
    context.configPath = block;
    context.dataDir = block + kPathLength;
    context.imageFile = block + 2 * kPathLength;
    context.packageName = block + 3 * kPathLength;
    return true;
}

// A path that does not fit its string is refused rather than cut to another name.
bool storePath(char* target, std::string_view path) {
    if (path.size() >= static_cast<size_t>(kPathLength)) return false;
    MEM_Copy(target, path.data(), static_cast<long>(path.size()));
    target[path.size()] = '\0';
    return true;
}

// The data directory from the argument or the configuration, ending in a separator.
bool resolveDataDir(EngineContext& context, const char* dataDir) {
    char* dir = context.dataDir;
    // One character stays free for the separator that may be appended.
    const int room = kPathLength - 1;
    int length = 0;
    if (dataDir && *dataDir) {
        length = STR_Len(dataDir);
        if (length >= room) return false;
        STR_Copy(dir, dataDir);
    } else {
        length = PRF_GetProfileString(kResourceSection, "ResourceDir", "", dir, room, context.configPath, &context);
        if (length == 0 || length >= room) {
            dir[0] = '\0';
            LOG_Printf("Fail to read file \r\n");
            return false;
        }
    }
    LOG_Printf("Data path : %s\r\n", dir);
    if (!isPathSeparator(dir[length - 1])) STR_Cat(dir, "/");
    return true;
}

// The package named for a pass: pass 1 reads "QXDAT" and, when that is empty,
// "QXDAT01"; pass n reads "QXDAT0n".
void packageNameOfPass(EngineContext& context, int pass, char (&name)[kPathLength]) {
    char key[kPathLength];
    name[0] = '\0';
    if (pass == 1) PRF_GetProfileString(kResourceSection, kPackageKey, "", name, sizeof name, context.configPath, &context);
    if (name[0]) return;
    STR_Printf(key, "QXDAT%02d", pass);
    PRF_GetProfileString(kResourceSection, key, "", name, sizeof name, context.configPath, &context);
}

// The first package named must open; later ones that do not are left out.
bool openNamedPackages(EngineContext& context) {
    int opened = 0;
    for (int pass = 1; pass <= kPackagePasses; ++pass) {
        char name[kPathLength];
        packageNameOfPass(context, pass, name);
        if (!name[0]) {
            if (opened == 0) LOG_Printf("QXDAT file is not assigned.\r\n");
            continue;
        }
        if (PKG_OpenDataSlot(name, opened, &context, 0)) {
            ++opened;
            continue;
        }
        if (opened == 0) {
            ERR_Report(&context, kErrReadFile, name, 0, nullptr, 0);
            LOG_Printf("Fail to get file : %s\r\n", name);
            return false;
        }
    }
    return true;
}

// Points the engine record and its code-table set at the context. The set lives as
// long as the record: the pipeline shares it and conversions fill it on first use.
bool attachCodeTables(EngineRecord& engine, EngineContext& context) {
    engine.context = &context;
    if (!engine.codeTables) engine.codeTables = CODEC_CreateSet(&context);
    if (!engine.codeTables) return false;
    engine.codeTables->context = &context;
    return true;
}

bool isStarted(const EngineHandle* block) { return block && block->engine && block->engine->pipeline; }

PipelineContext* createPipeline(EngineRecord& engine, int kind) {
    PipelineContext* pipeline = SP_CreatePipeline(kind, engine.context);
    if (!pipeline) return nullptr;
    engine.pipeline = pipeline;
    pipeline->codeTables = engine.codeTables;
    return pipeline;
}

}  // namespace

int ZKR_GlobalInit(EngineContext* context, const char* dataDir, const char* configFile, int revise) {
    if (!context || !configFile) return 0;
    if (!ensurePathStrings(*context)) {
        ERR_Report(context, kErrMemoryAlloc, "ZKR_GlobalInit", 0, nullptr, 0);
        return 0;
    }
    // The configuration may itself be a package; its text is then the package's member
    // of the same file name, read by the same path.
    PKG_OpenConfigPackage(context, configFile);
    if (!storePath(context->configPath, configFile)) {
        ERR_Report(context, kErrReadFile, "ZKR_GlobalInit", 0, nullptr, 0);
        return 0;
    }
    if (revise) CFG_ReviseConfigPath(context);
    if (!resolveDataDir(*context, dataDir)) return 0;
    if (!isSlotOpen(*context, 0) && !openNamedPackages(*context)) return 0;

    CFG_FreeOptions(&context->options);
    context->options = CFG_CreateOptions();
    return context->options ? 1 : 0;
}

int ENG_GlobalRelease(EngineContext* context) {
    if (!context) return 1;
    PRF_DropCache(context->profileCache);
    MEM_Free(context->configPath);
    context->configPath = context->dataDir = context->imageFile = context->packageName = nullptr;
    PKG_CloseAll(context);
    CFG_FreeOptions(&context->options);
    return 1;
}

int SP_StartEngine(QX_HANDLE* handle, const char* dataDir, const char* configFile, int kind, int docKind,
                   int timing) {
    if (!handle || !configFile) return 0;
    if (!*handle) {
        *handle = newHandleBlock();
        if (!*handle) return 0;
    } else {
        ENG_InitContext(&(*handle)->context);
    }
    EngineHandle& block = **handle;
    if (isStarted(&block)) return 1;

    const StartTiming timingOfStart(timing != 0);
    if (!block.engine) block.engine = MEM_New<EngineRecord>();
    if (!block.engine) return 0;
    EngineContext& context = block.context;
    if (!attachCodeTables(*block.engine, context)) return 0;
    CODEC_Free(block.engine->codeTables);
    ENG_GlobalRelease(&context);

    const bool revise = docKind == kDocScanPen || docKind == kDocBusinessCard;
    if (!ZKR_GlobalInit(&context, dataDir, configFile, revise)) return 0;
    if (!timing) return 1;

    context.options->docKind = static_cast<uint8_t>(docKind);
    setSwitch(*context.options, kSwitchSteps, docKind == kDocBusinessCard ? kBusinessCardSteps : kDefaultSteps);
    if (!createPipeline(*block.engine, kind)) {
        const bool callersBlock = block.owner != kOwnedByEngine;
        SP_CloseEngine(handle);
        if (callersBlock) ENG_GlobalRelease(&context);
        return kStartNoPipeline;
    }
    return 1;
}

int SP_CloseEngine(QX_HANDLE* handle) {
    if (!handle) return 1;
    EngineHandle* block = *handle;
    if (block && block->engine) {
        EngineRecord* engine = block->engine;
        EngineContext* context = engine->context;
        if (context) LOG_Printf("\r\nReading count: %d\r\n", static_cast<int>(block->errorStorage.readingCounter));
        CODEC_Free(engine->codeTables);
        if (PipelineContext* pipeline = engine->pipeline) {
            // The working image is the caller's record.
            pipeline->image = nullptr;
            FLD_FreeList(pipeline->fields, 0);
            pipeline->fields = nullptr;
            SP_FreePipeline(&engine->pipeline);
        }
        // The pipeline shared the set; it goes with the record.
        CODEC_Release(&engine->codeTables);
        MEM_Free(engine);
        block->engine = nullptr;
        ENG_GlobalRelease(context);
    }
    CLK_FreeSet(nullptr);
    if (block && block->owner == kOwnedByEngine) {
        MEM_Free(block);
        *handle = nullptr;
    }
    return 1;
}

int restartWithFontType(QX_HANDLE* handle, int kind) {
    EngineHandle* block = handle ? *handle : nullptr;
    if (!isStarted(block)) return 0;
    const EngineContext& context = block->context;
    if (!context.options || !context.configPath) return 0;
    if (kind == context.options->language) return 1;

    char dataDir[kPathLength];
    char configPath[kPathLength];
    STR_Copy(dataDir, context.dataDir);
    STR_Copy(configPath, context.configPath);
    const int docKind = context.options->docKind;
    SP_CloseEngine(handle);
    return SP_StartEngine(handle, dataDir, configPath, kind, docKind, 1);
}

}  // namespace qx
