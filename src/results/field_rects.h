// Frames of the fields of a result list drawn into an image, for looking at where the
// engine found each field.
#pragma once

#include "qxbcr.h"

namespace qx {

struct LrcContext;

// Which of a field's two rectangles is drawn.
enum class FieldRectKind {
    Reported,  // rect: the box in the caller's image
    Work,      // workRect: the box in the processed image
};

// With the debug bit of the context's options set, frames the chosen rectangle of every
// field of the list (following next, not sub-lists) in the image; 1 when drawn, 0 with
// the bit clear or a null context, options, image or list.
int drawFieldRects(const LrcContext* context, TMastImage* image, const BField* list, FieldRectKind kind);

}  // namespace qx
