// The line-correction entry points that block recognition calls on every block, as the
// table the engine hands to the line-recogniser context.
#pragma once

#include "block/correction_passes.h"

namespace qx {

// The table of this layer's passes; it lives as long as the program.
const CorrectionPasses& lineCorrectionPasses();

}  // namespace qx
