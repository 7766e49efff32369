// Trims of trailing spaces and of what is not a letter or digit at a text's ends.
#include "base/text_trims.h"

#include "base/char_classes.h"
#include "base/strings.h"

namespace qx {

int TXT_TrimTrailingSpaces(char* text) {
    if (!text) return 0;
    int length = STR_Len(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
    return length > 0 ? 1 : 0;
}

int TXT_ClearTrailingSpaces(char* text) { return TXT_TrimTrailingSpaces(text); }

char* TXT_TrimLeadingNonAlnum(char* text) {
    if (!text) return nullptr;
    int skip = 0;
    while (text[skip] && !TXT_IsAlnum(static_cast<unsigned char>(text[skip]))) ++skip;
    if (skip > 0) STR_Copy(text, text + skip);
    return text;
}

char* TXT_TrimTrailingNonAlnum(char* text) {
    if (!text) return nullptr;
    int length = STR_Len(text);
    while (length > 0 && !TXT_IsAlnum(static_cast<unsigned char>(text[length - 1]))) text[--length] = '\0';
    return text;
}

}  // namespace qx
