// Setting up the engine context inside a handle block of the caller's.
#include "engine/caller_block.h"

#include "engine/engine_records.h"

namespace qx {

int prepareCallerBlock(EngineHandle* block) {
    if (!block) return QX_HANDLE_BLOCK_SIZE;
    ENG_InitContext(&block->context);
    return 1;
}

}  // namespace qx
