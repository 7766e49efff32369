// The field template of an identity card's front: seven boxes placed from an anchor
// near the identity number by a scale, the tests of a component against them, and the
// grouping of character boxes by size.
#pragma once

#include <array>
#include <cstdint>

#include "card/char_size.h"
#include "g2b/components.h"
#include "qxbcr.h"

namespace qx {

struct TemplateBox {
    int16_t x0, y0, x1, y1;
};

// Boxes 0 to 5 are the text rows above the number, top to bottom; box 6 the number line.
struct FrontTemplate {
    std::array<TemplateBox, 7> boxes;
};

// Where a component lies against the template.
enum TemplatePlace : int {
    kOutsideTemplate = 0,
    kInsideTemplateBox = 1,
    kAcrossTemplateBox = 2,
};

// Fills the boxes from the anchor (x in the low, y in the high 16 bits) and the scale s
// (thousandths of the template's size); 1, or 0 for a null template.
int IDC_FrontFieldTemplate(FrontTemplate* frontTemplate, int32_t anchor, int scale);
// 1 when the component lies inside a box, 2 when it only overlaps one, 0 when it meets
// none; -1 for a null argument.
int IDC_RectInTemplate(const ComponentEntry* component, const FrontTemplate* frontTemplate);
// Draws the top and bottom edges of the boxes into the byte image as dotted lines (every
// third pixel set to 1); 1, or 0 for a null argument.
int IDC_MarkTemplateRows(const FrontTemplate* frontTemplate, TMastImage* image);
// Copies two boxes (eight u16); 1, or 0 for a null argument.
int UTL_CopyBoxPair(BoxPair* destination, const BoxPair* source);
// Groups the character-sized components (20 to 90 pixels) by size and writes the groups
// into the record; 1, or 0 for a null argument.
int IDC_GroupCharBoxes(const ComponentList* list, CharSize* record);

}  // namespace qx
