// Label repairs: two-character GBK labels and the "TEL" + "FAX" merge.
#include "base/label_repairs.h"

#include "base/bytes.h"
#include "base/char_classes.h"
#include "base/digit_counts.h"
#include "base/strings.h"
#include "base/text_string.h"

namespace qx {

namespace {

constexpr int kGbkCharBytes = 2;
constexpr char kTelLabel[] = "TEL";
constexpr char kFaxLabel[] = "FAX";
constexpr char kTelFaxLabel[] = "TEL/FAX";
constexpr int kLabelLength = 3;

bool sameChar(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

void copyChar(char* to, const char* from) {
    to[0] = from[0];
    to[1] = from[1];
}

// The text holds a full second character after its first.
bool hasTwoChars(const char* text) { return text[0] && text[1] && text[2] && text[3]; }

}  // namespace

char* GBK_RepairWordPair(const char* word, char* text, int mode) {
    if (!word || !text || !text[0] || !text[1]) return nullptr;
    const char* firstHalf = word;
    const char* secondHalf = word + kGbkCharBytes;
    if (mode <= 0) {
        // The second character is copied over only when the text has one: a text of one
        // character would lose its terminator.
        if (sameChar(text, firstHalf) && hasTwoChars(text)) {
            copyChar(text + kGbkCharBytes, secondHalf);
            return text;
        }
        if (mode < 0) return nullptr;
    }
    if (hasTwoChars(text) && sameChar(text + kGbkCharBytes, secondHalf)) {
        copyChar(text, firstHalf);
        return text;
    }
    return nullptr;
}

int TXT_MergeTelFax(char* text, int length, int language) {
    if (!text) return length;
    // Language 1 steps over double-byte characters while searching.
    char* tel = TXT_FindNoCase(text, kTelLabel, 1, nullptr, 1, kFoldBoth);
    if (!tel) return length;
    char* fax = TXT_FindNoCase(tel, kFaxLabel, 1, nullptr, 1, kFoldBoth);
    if (!fax) return length;

    const char* gapStart = tel + kLabelLength;
    const int between = static_cast<int>(fax - gapStart);
    if (between < 0 || between > 4) return length;
    const int faxPosition = static_cast<int>(fax - text);
    // The count runs from the third character after the start of "FAX": the character
    // right after the label is the position itself and is not examined.
    if (TXT_CountDigitsAfter(text, faxPosition + kLabelLength, length) < 6) return length;

    int spaces = 0;
    bool hasLetter = false;
    for (int i = 0; i < between; ++i) {
        if (gapStart[i] == ' ') ++spaces;
        if (TXT_IsLetterByLang(static_cast<unsigned char>(gapStart[i]), language)) hasLetter = true;
    }
    if ((hasLetter && spaces == 0) || between - spaces > 2) return length;

    // "TEL/FAX" is one byte longer than "TEL" and "FAX"; the tail moves by 1 - between.
    const char* tail = fax + kLabelLength;
    MEM_Move(tel + STR_Len(kTelFaxLabel), tail, STR_Len(tail) + 1L);
    for (int i = 0; kTelFaxLabel[i]; ++i) tel[i] = kTelFaxLabel[i];
    return length + 1 - between;
}

}  // namespace qx
