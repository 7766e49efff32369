// A handle block that the caller provides instead of one the engine allocates.
#pragma once

#include "qxbcr.h"

namespace qx {

// The handle block's size (QX_HANDLE_BLOCK_SIZE) for a null block; otherwise sets up
// the engine context inside the caller's block and gives 1.
int prepareCallerBlock(EngineHandle* block);

}  // namespace qx
