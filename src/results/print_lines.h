// The building blocks of the field printers: the line layouts, the append rule of the
// caller's buffer, and the field-key slots that name the printed fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/options.h"
#include "qxbcr.h"

namespace qx {

// A printed line never holds more characters than this; text beyond is cut.
constexpr int kMaxLineLength = 1023;

// How one printer lays out a field: the key padded to keyWidth, the separator, the text
// from textColumn on (continuation lines indented to it), and the line end.
struct LineLayout {
    int keyWidth;
    std::string_view separator;
    int textColumn;
    std::string_view lineEnd;
};

constexpr LineLayout kIdCardTextLayout{15, ": ", 17, "\r\n"};
constexpr LineLayout kCardTextLayout{11, ": ", 13, "\r\n"};
constexpr LineLayout kDetailLayout{11, ": ", 13, ""};

// The line of one field. The key is copied over the padding, so a key longer than its
// column runs into the separator; every text line keeps its line feed.
std::string fieldLine(const LineLayout& layout, std::string_view key, std::string_view text,
                      bool marked = false);

// Logs the rectangle (when given) and the text, then appends the text at *position of
// out (a negative or null position: the end of out), cut to the room left, and
// terminates; the position moves on. Returns the number of characters appended.
int PRT_Append(const char* text, char* out, int size, int* position, const int16_t* rect);

// Slot access that stays inside the slot array; a null array has no keys.
bool slotEnabled(const FieldKeySlot* slots, int type);
std::string_view slotKey(const FieldKeySlot* slots, int type);

// Identity cards also print type 14, the text that belongs to no selected field, which
// has no slot of its own.
bool idCardFieldShown(const FieldKeySlot* slots, int type);
bool cardFieldShown(const FieldKeySlot* slots, int type);

// The walk of every printer. With slots, for each type of the print order in turn
// (0 prints nothing), every field of that type with text that shown() lets through, in
// list order, with the type's key; before(index, type) is asked first and false ends
// the walk. Without slots, every field with text in list order with an empty key.
template <class Shown, class Before, class Visit>
void walkPrintOrder(std::span<const int16_t> order, const FieldKeySlot* slots, const BField* list,
                    Shown shown, Before before, Visit visit) {
    if (!slots) {
        for (const BField* field = list; field; field = field->next)
            if (field->text) visit(*field, std::string_view());
        return;
    }
    for (size_t index = 0; index < order.size(); ++index) {
        const int type = order[index];
        if (!before(index, type)) return;
        if (type == 0 || !shown(slots, type)) continue;
        for (const BField* field = list; field; field = field->next)
            if (field->text && field->type == type) visit(*field, slotKey(slots, type));
    }
}

}  // namespace qx
