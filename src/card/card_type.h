// The card classifier: tells the front, the back and the temporary identity card and
// documents with a machine-readable zone apart by the layout of their text alone, and
// turns the caller's image upright on the way.
#pragma once

#include "g2b/components.h"
#include "qxbcr.h"

namespace qx {

// What IDC_CountCompsInRect counts.
enum CountMode : int {
    kCountNotErased = 0,  // every entry except those the segmenter erased
    kCountLive = 1,       // only entries nothing has erased
};

// The number of entries whose box lies inside xmin..xmax by ymin..ymax (inclusive),
// counted by the mode; 0 for any other mode.
int IDC_CountCompsInRect(const ComponentEntry* entries, int count, int mode, int xmin, int xmax, int ymin,
                         int ymax);

// Classifies the image as a CardKind (17 front, 20 back, 24 temporary card, 32 zone
// document, 0 unknown) and prints the kind. It may turn the image by 90, 180 or 270
// degrees and writes the angle it turned it by (mod 360) into the first entry of the
// transform log that context->classifyLog names. 0 with nothing changed for a null
// context, log, image or row array; 0 also when a working copy cannot be made.
int IDC_ClassifyCardType(EngineContext* context, TMastImage* image);

}  // namespace qx
