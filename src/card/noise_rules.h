// Noise rules that know the card's layout: the text lines are found from a row count of
// character-sized components, and what lies where the card kind has no text is erased.
#pragma once

#include "qxbcr.h"

namespace qx {

class RemainingComponents;

// Runs the rules of the front (17), back (20), temporary card (24) or zone document
// (32) on a byte-binary image in place; 1 once they ran, also when the lines do not fit
// the kind and nothing was erased. 0 for any other kind, a null or non-byte-binary
// image, no components, none of character size, or no memory.
int IMG_RemoveNoiseByCardKind(TMastImage* image, int cardKind);
// The same on the components the filters run before it left.
int IMG_RemoveNoiseByCardKind(TMastImage* image, int cardKind, RemainingComponents& components);

}  // namespace qx
