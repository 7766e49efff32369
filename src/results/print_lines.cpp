// Line layouts and the append rule shared by the field printers.
#include "results/print_lines.h"

#include <algorithm>
#include <cstring>

#include "fid/field_records.h"
#include "base/log.h"

namespace qx {

namespace {

// The text's lines, each with its line feed; a text that ends in a line feed has no
// further line after it.
template <class Visit>
void forEachTextLine(std::string_view text, Visit visit) {
    // "A\nB" is visited as "A\n" with first true, then "B" with first false; an empty text gives
    // no visit at all.
    size_t start = 0;
    while (start < text.size()) {
        const size_t feed = text.find('\n', start);
        const size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        visit(text.substr(start, end - start), start == 0);
        start = end;
    }
}

// The eleventh character of a business-card line marks a flagged field.
constexpr size_t kMarkColumn = 10;

}  // namespace

std::string fieldLine(const LineLayout& layout, std::string_view key, std::string_view text, bool marked) {
    // For kCardTextLayout this is 11 spaces plus ": ", 13 characters, so the text starts at column
    // 13 when the key is no longer than that.
    std::string line(static_cast<size_t>(layout.keyWidth), ' ');
    line += layout.separator;
    // replace would otherwise be given more characters than the padding has room for, and a long
    // key would shift the text unevenly; the line grows to the key's length instead.
    if (key.size() > line.size()) line.resize(key.size());
    line.replace(0, key.size(), key);
    // Set after the key is copied, so the mark replaces the key's eleventh character if there is
    // one.
    if (marked && line.size() > kMarkColumn) line[kMarkColumn] = 'f';
    const std::string indent(static_cast<size_t>(layout.textColumn), ' ');
    forEachTextLine(text, [&](std::string_view piece, bool first) {
        if (!first) line += indent;
        line += piece;
    });
    line += layout.lineEnd;
    // The cut comes last and may take the line end with it.
    if (line.size() > static_cast<size_t>(kMaxLineLength)) line.resize(kMaxLineLength);
    return line;
}

int PRT_Append(const char* text, char* out, int size, int* position, const int16_t* rect) {
    if (!text) return 0;
    if (rect) LOG_Printf("%4d %4d %4d %4d ", rect[0], rect[1], rect[2], rect[3]);
    LOG_Printf("%s", text);
    if (!out || size <= 0) return 0;
    // A known position spares a scan of out; strnlen keeps the scan within size when there is
    // none.
    int end = position && *position >= 0 ? *position : static_cast<int>(strnlen(out, static_cast<size_t>(size)));
    end = std::min(end, size - 1);
    // One byte is held back for the terminator: size 10 with end 7 leaves room for 2 characters.
    const int room = size - end - 1;
    const int length = static_cast<int>(std::min<size_t>(std::strlen(text), static_cast<size_t>(room)));
    std::memcpy(out + end, text, static_cast<size_t>(length));
    out[end + length] = '\0';
    if (position) *position = end + length;
    return length;
}

bool slotEnabled(const FieldKeySlot* slots, int type) {
    return slots && type >= 0 && type < kFieldKeySlots && slots[type].enabled == 1;
}

std::string_view slotKey(const FieldKeySlot* slots, int type) {
    if (!slots || type < 0 || type >= kFieldKeySlots) return {};
    const char* key = slots[type].key;
    // The key may fill its array without a terminator. The view points into the slots and is valid
    // only as long as they are.
    return {key, strnlen(key, kFieldKeyLength)};
}

bool idCardFieldShown(const FieldKeySlot* slots, int type) {
    return type == kFieldOtherText || slotEnabled(slots, type);
}

bool cardFieldShown(const FieldKeySlot* slots, int type) { return slotEnabled(slots, type); }

}  // namespace qx
