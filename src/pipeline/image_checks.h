// Single image operations of the engine outside the full request: the gray-to-binary
// step (also the binarisation of every identity-card request), the blur check, the
// host's binary image, the copy test, the 5-6-5 luminance conversion and the card type
// of a picture the host hands in.
#pragma once

#include "qxbcr.h"

namespace qx {

struct PipelineContext;

// Binarises the image in place: with a pipeline by its options' document kind (2 and 3
// through the binarisation driver, with and without post-processing; any other with
// the card binariser and the options' card type), without one by the card binariser
// with the language code. 1, or 0 for a missing image, one under 100 pixels either way,
// or a failed binariser.
int GrayConvert(PipelineContext* pipeline, TMastImage* image, int language);

// The blur test of the image check with the context's language and capture type
// (2 and 1 without a context); the level counts as 0 outside 0..10. 1 at once for a
// packed image, 0 for none; a blurred verdict (2) records error 22.
int ImageDetect(EngineContext* context, TMastImage* image, int level);

// A new 0/255 gray copy of the image at 1440 pixels wide unless its width lies in
// 900..1800; null for a byte-binary image or a failed binarisation.
TMastImage* bcrBinaryImageOf(const TMastImage& image);

// 1 when the colour image holds little colour inside its 5 % margins (a copy), 0 when it
// is colourful; 1 for other kinds, -1 for a null image or rows.
int looksLikeCopy(const TMastImage* image);

// 5-6-5 pixels to packed 8-bit luminance in place; the buffer, or null.
unsigned char* lumaFrom565(unsigned char* buffer, int width, int height);

// The card type of a picture outside a request: the classifier gets a transform log of
// its own for the call. 0 without a context or image.
int classifyPicture(EngineContext* context, TMastImage* image);

}  // namespace qx
