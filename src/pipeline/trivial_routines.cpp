// The entries that do nothing, and the non-zero test kept with them.
#include "pipeline/trivial_routines.h"

namespace qx {

int reservedImageRoutine() { return 0; }

int reservedCardRoutine() { return 0; }

bool isNonZero(int value) { return value != 0; }

}  // namespace qx
