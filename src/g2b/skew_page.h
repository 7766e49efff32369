// Page skew: measured on the text lines of the packed page in a coarse and a fine pass
// and removed by turning the page after each pass that found a slope.
#pragma once

#include "qxbcr.h"

namespace qx {

struct PreContext;

// The sum of the two passes' sine entries (x 10000) that PRE_DeskewPage gives for a page
// on which neither pass found a slope.
constexpr int kLevelPageSkew = 2;

// Deskews the context's image; 0 when the context, the image, its rows, its row bytes or
// its height is missing, else PRE_DeskewPage's result.
int PRE_DeskewImage(PreContext* ctx);
// Measures and removes the skew of a packed page in place; the sum of the two passes'
// sine entries, kLevelPageSkew when the page was left as it was. A turned page may come
// back taller (or up to 3 pixels wider); its region of interest is the whole image.
int PRE_DeskewPage(TMastImage* page);

}  // namespace qx
