// Setting up the engine context inside its handle block.
#include "engine/engine_records.h"

#include <cstddef>

#include "base/strings.h"

namespace qx {
namespace {

constexpr int kMaxResourceDir = 254;

bool isSeparator(char ch) { return ch == '/' || ch == '\\'; }

qx::ErrorBlock* errorBlockOf(EngineContext* context) { return context->errors; }

}  // namespace

EngineContext* ENG_InitContext(EngineContext* context) {
    if (!context) return nullptr;
    // The context is always the one inside a handle block; its error storage follows it.
    auto* handle = reinterpret_cast<EngineHandle*>(reinterpret_cast<char*>(context) -
                                                   offsetof(EngineHandle, context));
    context->errors = &handle->errorStorage.block;
    ERR_SetBlockLookup(errorBlockOf);
    return context;
}

const char* ENG_PackageName(const EngineContext* context) { return context ? context->packageName : nullptr; }

const char* ENG_DataDir(const EngineContext* context) { return context ? context->dataDir : nullptr; }

int PKG_SetResourceDir(EngineContext* context, const char* directory) {
    if (!context || !context->dataDir || !directory) return 0;
    const int length = STR_CopyN(context->dataDir, directory, kMaxResourceDir);
    if (length == 0 || !isSeparator(context->dataDir[length - 1])) STR_Cat(context->dataDir, "/");
    return 1;
}

}  // namespace qx
