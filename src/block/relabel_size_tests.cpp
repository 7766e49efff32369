// Whether a single-byte reading can stand in a box of a given height, and which letters
// are wide; the relabel, merge and correction passes ask both.
#include <algorithm>
#include <iterator>

#include "base/char_classes.h"
#include "block/relabel_pass.h"

namespace qx {

int BLK_CodeMisfitsSize(const char* code, int /*w*/, int h, int refHeight, int language) {
    const auto c = static_cast<unsigned char>(code[0]);
    if (c != 0 && code[1] != 0) return 0;
    if (c == '~' || c == '*') return 1;
    const int tallLimit = language == kLanguageCyrillic ? 9 * refHeight / 10 : refHeight;
    if (TXT_IsTallShape(c, language) && h < tallLimit) return 1;
    if (c == 't' && h < 9 * refHeight / 10) return 1;
    if ((c == 'r' || c == 'n') && language == kLanguageCyrillic) return 0;
    if (TXT_IsShortSymbol(c) && h > refHeight + 1) return 1;
    if (TXT_IsSmallPunctOrQuote(c) && h > refHeight / 2) return 1;
    return 0;
}

int TXT_IsWideCyrillic(unsigned char ch) {
    static constexpr unsigned char kWide[] = {249, 248, 230, 254, 251, 244, 236, 222, 204, 198, 216, 217};
    return TXT_IsWideChar(ch) || std::find(std::begin(kWide), std::end(kWide), ch) != std::end(kWide);
}

int TXT_IsWideCyrillicCore(unsigned char ch) {
    static constexpr unsigned char kCore[] = {230, 248, 249, 198, 216, 217};
    return std::find(std::begin(kCore), std::end(kCore), ch) != std::end(kCore);
}

}  // namespace qx
