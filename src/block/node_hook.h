// The hook the layout-node recognition calls once per node item; it has nothing to do
// and accepts every line.
#pragma once

#include <cstdint>

namespace qx {

struct LrcContext;

// Does nothing; 1 (accepted).
int ENG_Nop(LrcContext* context, const char* text, int32_t* tally);

}  // namespace qx
