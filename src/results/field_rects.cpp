// Drawing the rectangles of a field list as frames.
#include "results/field_rects.h"

#include "block/line_context.h"
#include "engine/options.h"
#include "image/debug_dump.h"

namespace qx {
namespace {

ImageRect rectOf(const BField& field, FieldRectKind kind) {
    // The four values are handed over by position, so both arrays must hold them in the member
    // order of ImageRect.
    const int16_t* box = kind == FieldRectKind::Work ? field.workRect : field.rect;
    return {box[0], box[1], box[2], box[3]};
}

}  // namespace

int drawFieldRects(const LrcContext* context, TMastImage* image, const BField* list, FieldRectKind kind) {
    if (!context || !context->options || !image || !list) return 0;
    // Reads options, so the null checks have to come first. With the bit clear the image stays
    // untouched.
    if ((context->options->procFlags & kProcDebug) == 0) return 0;
    for (const BField* field = list; field; field = field->next) {
        const ImageRect rect = rectOf(*field, kind);
        IMG_DrawRectFrame(image, &rect);
    }
    return 1;
}

}  // namespace qx
