// The records behind the host's handle: the handle block, the engine record and the
// engine context with its options. Every export finds its state through them.
#pragma once

#include <cstdint>

#include "base/errors.h"
#include "engine/profile_cache.h"
#include "qxbcr.h"

namespace qx {
struct OcrOptions;
struct TransformLog;
struct PipelineContext;
struct OcrDefine;
struct DataPackage;
struct CodeTableSet;
}  // namespace qx

// Recogniser kind, also called font type or language code: 1 to 17, 1 when outside.
enum RecogniserKind : int {
    kKindEnglish = 1,
    kKindChinese = 2,
    kKindEuropean = 3,
    kKindRussian = 4,
    kKindJapanese = 6,
    kKindCentralEuropean = 7,
    kKindKorean = 8,
    kKindTurkish = 9,
};
constexpr int kRecogniserKindMax = 17;

constexpr int kPackageSlots = 5;
constexpr int kPathLength = 256;

struct PackageSlot {
    qx::DataPackage* package;  // the open package, null when the slot is free
    char* path;                // its file path
};

// The per-engine context. It lives inside the zero-filled handle block, so it holds
// only plain values and pointers and is set up by ENG_InitContext.
struct EngineContext {
    qx::TransformLog* classifyLog;  // the request's transform log while the card type is classified
    qx::OcrOptions* options;
    uint32_t imageFlag;             // 1 once an image export was given this handle
    qx::ProfileCache profileCache;  // cached text of the last profile read
    qx::OcrDefine* ocrDefine;       // recognition-definition record of the resources
    char* configPath;               // four 256-character strings in one block:
    char* dataDir;                  //   data directory, always ending in "/" once set
    char* imageFile;                //   image file name given with "-imgfile"
    char* packageName;              //   name of the package in slot 0
    PackageSlot slots[kPackageSlots];  // slot 0 open means the data are loaded
    qx::ErrorBlock* errors;         // points into the storage that follows the context
};

// What follows the context in the handle block.
struct ErrorStorage {
    qx::ErrorBlock block;
    uint32_t readingCounter;  // printed when the engine closes
    int16_t dumpCounter;      // numbers the debug dumps of one request
};

namespace qx {

// The engine record: allocated at start, freed at close.
struct EngineRecord {
    EngineContext* context;
    CodeTableSet* codeTables;   // BIG5/GBK tables and the pinyin dictionary, loaded on demand
    PipelineContext* pipeline;  // non-null once the engine is started
};

// Owner byte value of a handle block the engine allocated (and so frees at close).
constexpr uint8_t kOwnedByEngine = 17;

}  // namespace qx

// The block a handle refers to. Its size is part of the interface: a caller who
// provides the block gives QX_HANDLE_BLOCK_SIZE zeroed bytes.
struct EngineHandle {
    qx::EngineRecord* engine;
    uint8_t owner;
    uint8_t pad[3];
    EngineContext context;
    ErrorStorage errorStorage;
};
static_assert(sizeof(EngineHandle) <= QX_HANDLE_BLOCK_SIZE, "the engine records must fit the handle block");

namespace qx {

// Sets errors to the storage that follows the context (and tells the error functions
// where a context keeps it); null gives null.
EngineContext* ENG_InitContext(EngineContext* context);

// The engine context's package name and data directory strings; null without a context.
const char* ENG_PackageName(const EngineContext* context);
const char* ENG_DataDir(const EngineContext* context);
// Copies a directory (at most 254 characters) into the context's data directory and
// appends "/" unless it ends in "/" or "\\"; 1, or 0 without a context or directory.
int PKG_SetResourceDir(EngineContext* context, const char* directory);


// The handle block's parts, null-safe.
inline EngineRecord* engineOf(QX_HANDLE handle) { return handle ? handle->engine : nullptr; }
inline EngineContext* contextOf(QX_HANDLE handle) {
    return handle && handle->engine ? handle->engine->context : nullptr;
}

}  // namespace qx
