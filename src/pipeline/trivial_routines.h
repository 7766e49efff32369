// Routines kept beside the single image operations that no request or export reaches
// and that do next to nothing.
#pragma once

namespace qx {

// Entries that do nothing: both give 0.
int reservedImageRoutine();
int reservedCardRoutine();

// True when the value is not 0.
bool isNonZero(int value);

}  // namespace qx
