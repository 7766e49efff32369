// Setting up the engine context inside its handle block.
#include "engine/engine_records.h"

#include <cstddef>

namespace qx {

EngineContext* ENG_InitContext(EngineContext* context) {
    if (!context) return nullptr;
    // The context is always the one inside a handle block; its error storage follows it.
    auto* handle = reinterpret_cast<EngineHandle*>(reinterpret_cast<char*>(context) -
                                                   offsetof(EngineHandle, context));
    context->errors = &handle->errorStorage.block;
    return context;
}

}  // namespace qx
