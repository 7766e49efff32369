// Clean-up passes over 0/1 byte images of one character: closing small gaps, filling
// notches, removing spurs and bumps, and thickening one-pixel strokes. They run on the
// 48 x 48 work image before features are measured, and on raw character crops.
#pragma once

#include <cstdint>

namespace qx {

// Closes small breaks between stroke pieces; changes nothing unless it finds 7 to 299
// gap points. Returns 1.
int CC_FillStrokeGaps(uint8_t* const* rows, int width, int height);
// The same, proposing from every position rather than passing over spans where no
// break can start; CC_FillStrokeGaps must give the same image.
int CC_FillStrokeGapsPlain(uint8_t* const* rows, int width, int height);
// Fills one-pixel notches, then removes one- and two-pixel spurs and isolated specks
// that hang over a stroke. Returns 1.
int CC_SmoothBinary(uint8_t* const* rows, int width, int height);
// The notch fill of CC_SmoothBinary followed by a harsher spur removal that also cuts
// one-pixel bridges between strokes; for two-byte kind-5 data. Returns 1.
int CC_CleanStrokes(uint8_t* const* rows, int width, int height);
// The same two passes visiting every pixel, without passing over spans that can hold
// nothing to change; the forms above must give the same images.
int CC_SmoothBinaryPlain(uint8_t* const* rows, int width, int height);
int CC_CleanStrokesPlain(uint8_t* const* rows, int width, int height);
// Thickens one-pixel-wide strokes to two pixels and fills diagonal steps, so that the
// Gabor and kind-8 direction features see solid edges.
void CC_RepairThinStrokes(uint8_t* const* rows, int width, int height);
// Removes isolated pixels and one-pixel bumps inside the box x0..x1, y0..y1 of an image
// of width by height; the outer frame of the image is never changed. Returns 1.
int CC_RemoveEdgeBumps(uint8_t* const* rows, int x0, int y0, int x1, int y1, int width, int height);

}  // namespace qx
