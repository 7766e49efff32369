// The empty per-item hook of the layout-node recognition.
#include "block/node_hook.h"

namespace qx {

int ENG_Nop(LrcContext*, const char*, int32_t*) { return 1; }

}  // namespace qx
