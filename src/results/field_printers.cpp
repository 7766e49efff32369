// Plain-text renderings of field lists into the caller's buffer, and the field detail
// in the log. Every printed line goes to the log as well.
#include "results/field_printers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "fid/field_records.h"
#include "base/log.h"
#include "results/print_lines.h"

namespace qx {

namespace {

// Type 14 (text of no selected field) comes after the eleven field types.
constexpr std::array<int16_t, 14> kIdCardOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 0, 0};

// With slots given, a type missing from this table is not printed: 10 and 26 have a 0 in their
// place, and walkPrintOrder skips zeros. Types 7 and 6, and 22 and 21, stand in swapped order, so
// a position is not a type number.
constexpr std::array<int16_t, 36> kCardOrder = {1,  2,  3,  4,  5,  7,  6,  8,  9,  0,  0,  0,
                                                14, 15, 17, 13, 18, 19, 16, 20, 22, 21, 23, 24,
                                                25, 0,  27, 28, 29, 30, 31, 32, 33, 34, 0,  36};

// The word splitter sets lineIndex 1 on a field that the business-card layout flags.
bool isMarked(const BField& field) { return field.lineIndex == 1; }

// walkPrintOrder tests text only for null, so a field with an empty text still prints its key;
// this stricter test decides about nested lists.
bool hasText(const BField* field) { return field && field->text && field->text[0] != '\0'; }

// A nested list is worth printing when its first or second field says something.
bool subListHasText(const BField& sub) { return hasText(&sub) || hasText(sub.next); }

// Passed as the before hook of walkPrintOrder, it lets the walk run through the whole order table.
constexpr auto kEveryPosition = [](size_t, int) { return true; };

// Where a nested list prints: the rest of the buffer behind what is there.
struct Rest {
    char* out;
    int size;
};

// end is the offset of the terminator, which the nested text overwrites: size 100 and end 40 give
// 60 bytes from out + 40. A full buffer has end at size - 1 and leaves one byte, room for a
// terminator. Without a buffer the nested printer only logs.
Rest restOf(char* out, int size, int end) {
    if (!out || end >= size) return {nullptr, 0};
    return {out + end, size - end};
}

int lengthOf(const char* out, int size) { return out && size > 0 ? static_cast<int>(strnlen(out, static_cast<size_t>(size))) : 0; }

void empty(char* out, int size) {
    if (out && size > 0) out[0] = '\0';
}

constexpr const char* kDetailIndent = "             ";

// A candidate may fill its whole array without a terminator, hence the bounded length. An empty
// one is skipped and later ones are still logged.
void logCharacter(const QX_CharRecord& record) {
    LOG_Printf("%s(%4d, %4d) (%4d, %4d) ", kDetailIndent, record.x0, record.y0, record.x1, record.y1);
    for (const auto& code : record.codes) {
        const std::string candidate(code, strnlen(code, sizeof code));
        if (!candidate.empty()) LOG_Printf("%s ", candidate.c_str());
    }
    LOG_Printf("\r\n");
}

}  // namespace

int PRT_IdCardText(const FieldKeySlot* slots, const BField* list, char* out, int size) {
    if (!list) return 0;
    empty(out, size);
    int end = 0;
    walkPrintOrder(kIdCardOrder, slots, list, idCardFieldShown, kEveryPosition,
                   [&](const BField& field, std::string_view key) {
                       const std::string line = fieldLine(kIdCardTextLayout, key, field.text);
                       PRT_Append(line.c_str(), out, size, &end, field.rect);
                       if (!field.subList) return;
                       const Rest rest = restOf(out, size, end);
                       PRT_IdCardText(slots, field.subList, rest.out, rest.size);
                       // The nested call returns 1 for success, not a length, so its output is
                       // measured to move end behind it.
                       end += lengthOf(rest.out, rest.size);
                   });
    return 1;
}

int PRT_CardFields(const FieldKeySlot* slots, const BField* list, char* out, int size) {
    if (!list) return 0;
    empty(out, size);
    int end = 0;
    walkPrintOrder(kCardOrder, slots, list, cardFieldShown, kEveryPosition,
                   [&](const BField& field, std::string_view key) {
                       const std::string line = fieldLine(kCardTextLayout, key, field.text, isMarked(field));
                       PRT_Append(line.c_str(), out, size, &end, field.rect);
                       if (!field.subList || !subListHasText(*field.subList)) return;
                       const Rest rest = restOf(out, size, end);
                       // The nested call returns its character count, which can be added as it is;
                       // without a buffer that is 0.
                       end += PRT_CardFields(slots, field.subList, rest.out, rest.size);
                   });
    return lengthOf(out, size);
}

int PRT_FieldDetail(const FieldKeySlot* slots, const BField* list) {
    if (!list) return 0;
    for (const BField* field = list; field; field = field->next) {
        // slotEnabled is false for null slots, so slots is tested first; without slots every field
        // with text is logged.
        if (!field->text || (slots && !slotEnabled(slots, field->type))) continue;
        const std::string line = fieldLine(kDetailLayout, slotKey(slots, field->type), field->text);
        // kDetailLayout has an empty line end, so the break added here is not subject to the cut
        // at kMaxLineLength.
        LOG_Printf("%s\r\n", line.c_str());
        LOG_Printf("%s(%4d, %4d) (%4d, %4d)\r\n", kDetailIndent, field->rect[0], field->rect[1],
                   field->rect[2], field->rect[3]);
        if (!field->chars) continue;
        for (int i = 0; i < field->charCount; ++i) logCharacter(field->chars[i]);
    }
    return 1;
}

BField* insertFieldRecord(BField* a, BField* b, int after) { return FLD_InsertRecord(a, b, after); }

int PRT_OcrInfo(const char* text, char* out, int size) {
    if (!text || !*text || !out || size < 1) return 0;
    constexpr size_t kFrame = 4;  // the two line breaks
    const size_t room = static_cast<size_t>(size - 1);
    // With size 10, room is 9 and at most 5 characters of text are kept, so both line breaks and
    // the terminator fit.
    const size_t kept = room > kFrame ? strnlen(text, room - kFrame) : 0;
    std::string framed = "\r\n" + std::string(text, kept) + "\r\n";
    // Below 5 bytes even the bare frame is too long: size 4 keeps three of its four characters.
    framed.resize(std::min(framed.size(), room));
    // The text was copied into framed before this write, so text and out may overlap.
    std::memcpy(out, framed.c_str(), framed.size() + 1);
    return 1;
}

}  // namespace qx
