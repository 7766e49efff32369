// Whether a recognised field list looks like a correctly read identity-card face, and
// the card's rectangle derived from two labelled fields.
#include "fid/ocr_id_check.h"

#include <cstring>
#include <string_view>

#include "base/strings.h"
#include "image/line_table.h"
#include "fid/field_entries.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

using std::string_view;

constexpr uint32_t kKindUndetermined = 16;
constexpr uint32_t kKindFront = 17;
constexpr uint32_t kKindBack = 20;
constexpr uint32_t kKindBoth = 24;

int textLength(const BField& r) { return STR_Len(r.text); }
bool textHas(const BField& r, const char* word) { return STR_Find(r.text, word) != nullptr; }

// Lengths here are bytes: a single Chinese character (2) is too short, two (4) are enough. A label
// word inside the text means that the label was read as part of the name.
bool cleanName(const BField& r) {
    return textLength(r) >= 3 && !textHas(r, "姓") && !textHas(r, "公民身份") && !textHas(r, "性别");
}

// Accepts two layouts by their length: a date, a dash and 长期 make 10 + 1 + 4 = 15 bytes, two dates
// with a dash 21. Bytes 9 and 20 are then the last day digits of the two dates, which must agree.
bool plausibleValidity(const BField& r) {
    const int length = textLength(r);
    const bool longTerm = length == 15 && textHas(r, "长期");
    const bool twoDates = length == 21 && r.text[9] == r.text[20];
    return (longTerm || twoDates) && !textHas(r, ":") && !textHas(r, "..");
}

// NotListed keeps a field that the face does not judge from counting either way.
enum class Verdict { Pass, Fail, NotListed };

Verdict frontField(const BField& r, int minAddress) {
    switch (r.type) {
    case kFieldName: return cleanName(r) ? Verdict::Pass : Verdict::Fail;
    case kFieldIdNumber: return static_cast<int32_t>(r.matchValue) >= 1 ? Verdict::Pass : Verdict::Fail;
    case kFieldSex:
    case kFieldFolk: return textLength(r) >= 2 ? Verdict::Pass : Verdict::Fail;
    case kFieldBirthDate: return textLength(r) >= 10 ? Verdict::Pass : Verdict::Fail;
    case kFieldAddress: return textLength(r) >= minAddress ? Verdict::Pass : Verdict::Fail;
    default: return Verdict::NotListed;
    }
}

Verdict backField(const BField& r) {
    switch (r.type) {
    case kFieldAuthority: return textLength(r) >= 8 && !textHas(r, "签发") ? Verdict::Pass : Verdict::Fail;
    case kFieldValidity: return plausibleValidity(r) ? Verdict::Pass : Verdict::Fail;
    default: return Verdict::NotListed;
    }
}

// The address of a temporary card shares its line with nothing and is read longer.
constexpr int kFrontAddress = 12;
// In bytes, so 20 asks for ten Chinese characters where the front alone asks for six.
constexpr int kBothAddress = 20;

// One failed field refuses the whole list, however many others pass, while an absent field merely
// adds nothing. With 5 needed, a front lacking its address can pass, but one with a too short
// address cannot. Records of the same type are counted separately.
template <class Judge>
bool enoughPass(const BField* list, int needed, Judge judge) {
    int passed = 0;
    for (const BField* r = list; r; r = r->next) {
        const Verdict v = judge(*r);
        if (v == Verdict::Fail) return false;
        if (v == Verdict::Pass) ++passed;
    }
    return passed >= needed;
}

// Start of the last character of the text.
size_t lastCharStart(string_view text) {
    // Walks from the start because a trail byte can have the value of a lead byte or of a plain
    // character, so the last byte alone does not tell where its character begins.
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1)
        last = i;
    return last;
}

bool isDoubleByteAt(string_view text, size_t i) {
    return i + 1 < text.size() && static_cast<unsigned char>(text[i]) >= 0x80;
}

bool hasText(const BField* r) { return r->text && r->text[0]; }

struct Located {
    int32_t point[2] = {0, 0};
    int flag = 0;
    bool found = false;
};

// The flag stays 0 for mode 0 and for a text that ends in a single-byte character.
Located locate(const BField& r, int mode) {
    Located l;
    l.found = IDC_LabelCharPosition(&r, l.point, mode, &l.flag) == 1;
    return l;
}

}  // namespace

// The kind is read from the first record and chooses the fields to judge. A kind that has no rule
// here gives 1 without looking at the fields.
int IDC_IsRightOcrId(const BField* list) {
    if (!list) return 0;
    switch (list->cardKind) {
    case 0: return 0;
    case kKindUndetermined:
    case kKindFront: return enoughPass(list, 5, [](const BField& r) { return frontField(r, kFrontAddress); }) ? 1 : 0;
    case kKindBack: return enoughPass(list, 2, backField) ? 1 : 0;
    case kKindBoth:
        return enoughPass(list, 7, [](const BField& r) {
                   const Verdict front = frontField(r, kBothAddress);
                   // The back rules are asked just for types that the front does not know, so a
                   // front field that failed cannot be rescued by them.
                   return front != Verdict::NotListed ? front : backField(r);
               })
                   ? 1
                   : 0;
    default: return 1;
    }
}

int IDC_LabelCharPosition(const BField* record, int32_t point[2], int mode, int* flag) {
    if (!record || !point || STR_Len(record->text) < 2) return 0;
    const string_view text(record->text);
    const QX_LineEntry* line = record->sourceLine;
    // Without a line the count is 0 and the searches find nothing, but a last character of one
    // byte can still be placed, since it needs no record.
    const int count = line && line->records ? line->count : 0;
    if (mode == 0) {
        if (!isDoubleByteAt(text, 0)) return 0;
        const string_view first = text.substr(0, 2);
        for (int i = 0; i < count; ++i) {
            const QX_CharRecord& c = line->records[i];
            // The code buffer may be filled to its end without a terminator, so the length is
            // bounded by its size.
            if (string_view(c.codes[0], strnlen(c.codes[0], sizeof c.codes[0])) == first) {
                point[0] = c.x0 + record->rect[0];
                point[1] = c.y0 + record->rect[1];
                return 1;
            }
        }
        return 0;
    }
    if (mode != 1) return 0;
    const size_t last = lastCharStart(text);
    // A single-byte ending, such as the digit of a number, takes the record's own right bottom
    // corner instead of a character box.
    if (!isDoubleByteAt(text, last)) {
        point[0] = record->rect[2];
        point[1] = record->rect[3];
        return 1;
    }
    // Set before the search, so it tells the kind of the last character even when the answer is 0.
    if (flag) *flag = 1;
    const string_view code = text.substr(last, 2);
    // Searched from the end, so that a character occurring twice gives its last place.
    for (int i = count - 1; i >= 0; --i) {
        const QX_CharRecord& c = line->records[i];
        if (string_view(c.codes[0], strnlen(c.codes[0], sizeof c.codes[0])) == code) {
            point[0] = c.x1 + record->rect[0];
            point[1] = c.y1 + record->rect[1];
            return 1;
        }
    }
    return 0;
}

// The front is tried as soon as a name or a number has text; if the other is absent the answer is
// 0 and the back is not tried. The box and the kind are written after the margin tests, so a 0
// leaves both untouched.
int IDC_CheckResultById(const BField* list, const int16_t size[2], uint16_t box[4], int* kind) {
    if (!list || !size || !box || !kind) return 0;
    const int width = size[0], height = size[1];
    const BField* name = nullptr;
    const BField* number = nullptr;
    for (const BField* r = list; r; r = r->next) {
        if (!name && r->type == kFieldName && hasText(r)) name = r;
        if (!number && r->type == kFieldIdNumber && hasText(r)) number = r;
    }
    int32_t L = 0, T = 0, R = 0, B = 0;
    if (name || number) {
        if (!name || !number) return 0;
        const Located first = locate(*name, 0);
        const Located last = locate(*number, 1);
        if (!first.found || !last.found) return 0;
        L = first.point[0], T = first.point[1], R = last.point[0], B = last.point[1];
        const int32_t W = R - L, H = B - T;
        // For a span of 800 by 480 the tests below ask for at least 80 pixels above, 200 to the
        // left, 95 to the right (47 + 760 = 807) and 69 beneath.
        const int32_t rightMargin = width - R;
        // The photo and the number leave these margins of the card around the two.
        if (6 * T < H || 4 * L < W || rightMargin / 2 + 8 * rightMargin < W || 7 * (height - B) < H) return 0;
        *kind = 1;
    } else {
        int located = 0;
        int lastFlag = 0;
        for (const BField* r = list; r; r = r->next) {
            if (!hasText(r)) continue;
            if (textHas(*r, "公安")) {
                const Located first = locate(*r, 0);
                if (first.found) {
                    ++located;
                    L = first.point[0], T = first.point[1];
                }
            }
            // Two full dates have 16 digits and a single one 8, so 11 tells a validity from a lone
            // date even if some digits were lost.
            if (BCK_CountDigits(r->text) >= 11 || textHas(*r, "长期")) {
                const Located last = locate(*r, 1);
                if (last.found) {
                    ++located;
                    R = last.point[0], B = last.point[1];
                    lastFlag = last.flag;
                }
            }
        }
        // Exactly one start and one end are expected; a further match makes the count 3 and the
        // choice ambiguous.
        if (located != 2) return 0;
        // For a height of 90 the top must be at least 315 and the space beneath at least 60.
        const int32_t W = R - L, H = B - T;
        // Thirds of the box are whole pixels (truncated); the top margin is a factor of it.
        if (2 * T < 7 * H || height - B < 2 * H / 3) return 0;
        // A validity ending in 长期 is shorter than two dates, so the span is narrower and the
        // margins are larger in proportion. For a width of 300 it needs 400 on the left and 300 on
        // the right, otherwise 300 and 100.
        if (lastFlag) {
            if (L < 4 * W / 3 || width - R < W) return 0;
            *kind = 3;
        } else {
            if (L < W || 3 * (width - R) < W) return 0;
            *kind = 2;
        }
    }
    box[0] = static_cast<uint16_t>(L);
    box[1] = static_cast<uint16_t>(T);
    box[2] = static_cast<uint16_t>(R);
    box[3] = static_cast<uint16_t>(B);
    return 1;
}

}  // namespace qx
