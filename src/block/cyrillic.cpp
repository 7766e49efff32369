// Code-page-1251 letter routines for Russian lines, which the Latin recogniser reads as
// their Latin look-alikes. The bytes are given as numbers: the library's sources are
// stored as GBK, which has no single-byte Cyrillic letters.
#include "block/cyrillic.h"

#include "base/strings.h"
#include "block/block_object.h"
#include "block/box_ops.h"
#include "block/line_context.h"

namespace qx {

namespace {

// Code page 1251: capitals 192..223 and capital yo 168; small letters 224..255 and small
// yo 184. A small letter is its capital + 32.
constexpr unsigned char kCapitalYo = 168;
constexpr unsigned char kSmallYo = 184;
constexpr unsigned char kFirstCapital = 192;
constexpr unsigned char kLastCapital = 223;
constexpr unsigned char kFirstSmall = 224;
// 192 + 32 = 224 and 223 + 32 = 255, but the yo pair, 168 and 184, lies only 16 apart and needs
// its own branch wherever case changes.
constexpr int kCaseDistance = 32;

constexpr unsigned char kCapitalA = 192, kCapitalBe = 193, kCapitalIe = 197;
constexpr unsigned char kSmallA = 224, kSmallBe = 225, kSmallVe = 226, kSmallGhe = 227, kSmallDe = 228,
                        kSmallIe = 229, kSmallZe = 231, kSmallI = 232, kSmallKa = 234, kSmallEl = 235,
                        kSmallEm = 236, kSmallEn = 237, kSmallO = 238, kSmallPe = 239, kSmallEr = 240,
                        kSmallEs = 241, kSmallTe = 242, kSmallU = 243, kSmallHa = 245, kSmallSoftSign = 252;

// The Latin look-alikes and the Cyrillic letters they stand for.
struct Lookalike {
    char latin;
    unsigned char cyrillic;
};
// Latin case is mostly dropped: only 'A' and 'E' give capitals, while 'B' or 'H' give small
// letters. A Latin character may stand here once, since the first match wins.
constexpr Lookalike kLookalikes[] = {
    {'A', kCapitalA}, {'a', kSmallA},  {'3', kSmallZe},  {'B', kSmallVe},  {'b', kSmallSoftSign},
    {'6', kSmallBe},  {'C', kSmallEs}, {'c', kSmallEs},  {'g', kSmallDe},  {'E', kCapitalIe},
    {'e', kSmallIe},  {'r', kSmallGhe}, {'H', kSmallEn}, {'k', kSmallKa},  {'u', kSmallI},
    {'K', kSmallKa},  {'m', kSmallTe}, {'n', kSmallPe},  {'M', kSmallEm},  {'o', kSmallO},
    {'x', kSmallHa},  {'O', kSmallO},  {'p', kSmallEr},  {'y', kSmallU},   {'P', kSmallEr},
    {'U', kSmallI},   {'X', kSmallHa}, {'T', kSmallTe},  {'Y', kSmallU},
};
// Small ve, which mode 0 takes for a misread small ie.
constexpr unsigned char kReadAsIe = kSmallVe;

// The zero test keeps the set's own terminator from counting as a member.
bool inSet(unsigned char ch, const char* set) { return ch != 0 && STR_Chr(set, ch) != nullptr; }

}  // namespace

bool CYR_IsCyrillic(unsigned char ch) { return ch >= kFirstCapital || ch == kCapitalYo || ch == kSmallYo; }

// Narrower than kLookalikes: 'A', 'C' and 'E' are mapped there but fail here.
bool CYR_IsLatinLookalike(unsigned char ch) { return inSet(ch, "rTpaoBKPbeycnxH"); }

// Not the opposite of CYR_IsLatinLookalike: 'k', 'm' and 'u' fail both tests.
bool CYR_HasNoLookalike(unsigned char ch) { return inSet(ch, "dfhjtsqvwziDFGLQRSVWZJ"); }

int CYR_KeptLetterCase(unsigned char ch) {
    switch (ch) {
        case kCapitalYo: case kCapitalA: case kCapitalBe: case kCapitalIe: return 1;
        case kSmallYo: case kSmallA: case kSmallBe: case kSmallIe: return -1;
        default: return 0;
    }
}

unsigned char CYR_ToggleCase(unsigned char ch, int direction) {
    if (direction < 1) {
        if (ch == kCapitalYo) return kSmallYo;
        if (ch >= kFirstCapital && ch <= kLastCapital) return static_cast<unsigned char>(ch + kCaseDistance);
        return ch;
    }
    if (ch == kSmallYo) return kCapitalYo;
    // No upper bound is needed, as the small letters run to 255, the largest byte.
    if (ch >= kFirstSmall) return static_cast<unsigned char>(ch - kCaseDistance);
    return ch;
}

// The steps run in order, and the first that applies decides. Do not map a byte twice in mode 0:
// 'B' gives 226 the first time, and a second call would turn that into 229.
unsigned char CYR_MapLookalike(unsigned char ch, int mode) {
    for (const Lookalike& pair : kLookalikes)
        if (static_cast<unsigned char>(pair.latin) == ch) return pair.cyrillic;
    if (ch == kReadAsIe && mode == 0) return kSmallIe;
    if (CYR_KeptLetterCase(ch) > 0) return ch;
    // Direction 0 makes the remaining capitals small, 200 to 232 for example, and leaves other
    // bytes as they are.
    return CYR_ToggleCase(ch, 0);
}

int CYR_FixStreetAbbrev(char* text, int length) {
    if (!text) return length;
    const auto at = [&](int i) { return static_cast<unsigned char>(text[i]); };
    // Starting at 1 and stopping two short of the end keeps the blank before and the mark after
    // inside the text.
    for (int i = 1; i + 2 < length; ++i) {
        if (at(i) != kSmallU || text[i - 1] != ' ') continue;
        // Blank, 243, 228, '.' becomes blank, 243, 235, '.'; only the middle letter is replaced,
        // so the length holds.
        const bool misreadEl = at(i + 1) == kSmallDe || at(i + 1) == kCapitalA || at(i + 1) == kSmallPe;
        if (misreadEl && (text[i + 2] == '.' || text[i + 2] == ',')) {
            text[i + 1] = static_cast<char>(kSmallEl);
            ++i;
        }
    }
    return length;
}

// Reads into local variables first, so a reading that loses leaves the box untouched.
int ReSpAg(LrcContext* context, BlockObject* block, CharBoxRecord* box) {
    if (!context || !block || !box || !block->image) return 0;
    char code[kCandCodeBytes] = {};
    uint16_t score = 0;
    BLK_RecognizeBox(context, code, &score, block->image, box->x0, box->y0, box->x1, box->y1, box->label,
                     block->charHeight, -1, "ReSpAg");
    // A tie keeps the old reading: 790 against 790 returns 0, 791 replaces it.
    if (score <= box->score) return 0;
    STR_CopyN(box->code, code, kCandCodeBytes - 1);
    box->score = score;
    // The mode and the candidates come from the context, which holds them for the latest reading,
    // so they must be taken before anything else is read.
    box->readMode = static_cast<uint8_t>(context->readMode);
    BLK_CopyCandidates(context, &box->cands);
    return score;
}

}  // namespace qx
