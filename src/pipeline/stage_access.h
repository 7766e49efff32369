// What a started engine's pipeline holds, reached from the host's handle.
#pragma once

#include "qxbcr.h"

namespace qx {

struct OcrResources;

// The recognition resources of a started engine, owned by its pipeline; null when the
// handle has none.
OcrResources* recognitionResourcesOf(QX_HANDLE handle);

}  // namespace qx
