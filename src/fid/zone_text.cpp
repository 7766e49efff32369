// The name and number fields of the machine-readable zone as plain text.
#include "fid/machine_zone.h"

#include <string>

#include "base/strings.h"

namespace qx {

namespace {

constexpr char kFiller = '<';
// Recognition reads the filler as C often enough that a C beside a filler counts as one.
constexpr char kMisreadFiller = 'C';

// The name starts after the document code (2 characters) and the issuing state (3).
constexpr int kNameStart = 5;
constexpr int kShortestNameLine = 6;
// The last characters of a line are the least reliable; the end is looked for before them.
constexpr int kIgnoredTail = 3;

bool isFillerLike(char c) { return c == kFiller || c == kMisreadFiller; }

// Length of the line up to its last character that is not filler-like, looked for from
// the fourth-last backwards.
int meaningfulLength(const std::string& line) {
    for (int i = static_cast<int>(line.size()) - 1 - kIgnoredTail; i >= 0; --i)
        if (!isFillerLike(line[i])) return i + 1;
    return 0;
}

// A filler pair, or a misread filler beside a filler, is the break between names.
bool isNameBreak(const std::string& line, size_t i) {
    if (i + 1 >= line.size()) return false;
    const char a = line[i];
    const char b = line[i + 1];
    return (a == kFiller && b == kFiller) || (a == kMisreadFiller && (b == kMisreadFiller || b == kFiller));
}

void cutAndDropFillers(char* text, int cut) {
    if (STR_Len(text) >= cut) text[cut] = 0;
    char* out = text;
    for (const char* p = text; *p; ++p)
        if (*p != kFiller) *out++ = *p;
    *out = 0;
}

}  // namespace

int IDC_MrzNameToText(char* text) {
    if (!text) return 0;
    std::string line(text);
    line.resize(meaningfulLength(line));
    if (static_cast<int>(line.size()) < kShortestNameLine) {
        text[0] = 0;
        return 1;
    }
    std::string name;
    for (size_t i = kNameStart; i < line.size(); ++i) {
        if (isNameBreak(line, i)) {
            name += ' ';
            ++i;
        } else {
            name += line[i] == kFiller ? ' ' : line[i];
        }
    }
    STR_Copy(text, name.c_str());
    return 1;
}

int IDC_StripMrzFiller(char* text, int field) {
    if (!text) return 0;
    if (field == kZoneDocumentNumber) cutAndDropFillers(text, kZoneNumberLength);
    else if (field == kZoneBirthDate || field == kZoneExpiryDate) cutAndDropFillers(text, kZoneDateLength);
    else cutAndDropFillers(text, STR_Len(text));
    return 1;
}

int IDC_StripMrzNumber(char* text) {
    if (!text) return 0;
    cutAndDropFillers(text, kZoneNumberLength);
    return 1;
}

}  // namespace qx
