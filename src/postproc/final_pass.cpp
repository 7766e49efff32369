// The final dictionary pass of a Latin line: each word is checked against the word tries
// and an unknown one is tried with one-letter substitutions from confusion alphabets,
// then with two-letter rewrites (m and rn, w and vv, h and tw); the first variant the
// dictionary knows is written into the text.
#include "postproc/final_pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "block/block_object.h"
#include "postproc/glyph_rules.h"
#include "postproc/letter_classes.h"
#include "postproc/opp_entry.h"
#include "postproc/word_tries.h"

namespace qx {
namespace {

// What each lower-case letter may be read for at a level of confusion; a letter standing
// for itself has no alternative there.
constexpr std::array<std::string_view, 5> OPP_ConfusionAlphabets = {
    "sbedefghljkimaepgisruywxvz",
    "gbcdefghijktmncpqrsluvwxyz",
    "abcdefghtjklmnppqrstuvwxyz",
    "abcdefghtjklmnqpqrstuvwxyz",
    "abcdefghtjklmnopqrstuvwxyz",
};

constexpr int kWordBytes = 19;         // the word buffer, its terminator included
constexpr int kLongWord = 18;          // letters; a word this long is not checked
constexpr int kShortWord = 5;          // letters; short words trust well-read letters
constexpr int kTrustedLetter = 900;    // in a short word a letter read above this stays
constexpr int kCertainLetter = 890;    // a letter read above this has no alternative
constexpr int kWeakEnding = 750;       // a final e read below this may be an s
constexpr uint16_t kLanguageWithGrave = 2;
constexpr uint16_t kLanguageWithRing = 5;
constexpr uint16_t kLanguageWithOE = 3;

constexpr uint8_t kAGrave = 224, kEGrave = 232, kEAcute = 233, kOGrave = 242;
constexpr uint8_t kADiaeresis = 228, kATilde = 227, kARing = 229, kCapitalADiaeresis = 196, kCapitalARing = 197;
constexpr uint8_t kIAcute = 237, kODiaeresis = 246, kSmallOE = 156;

bool isOneOf(std::string_view set, uint8_t c) { return c != 0 && set.find(static_cast<char>(c)) != std::string_view::npos; }

// Letters of a word: the letters from 192 up, and the letters below 192 that code page
// 1250 writes (s, z and l with their marks), which would otherwise cut a word in two.
bool isWordLetter(uint8_t c) {
    const uint16_t cls = OPP_CharClass(c);
    const bool letterClass = cls == kClassLower || cls == kClassUpper || cls == kClassLowerAccent || cls == kClassUpperAccent;
    return OPP_IsAlpha(c) || letterClass;
}

// A word of the line: its letters, where it stands, and the kind it is checked in.
struct Word {
    char letters[kWordBytes] = {};
    int length = 0;
    int start = 0;   // text position of the first letter
    int kind = kKindGeneral;
};

struct Line {
    BlockObject& block;
    OppEntry& entry;

    int textLength() const { return static_cast<int>(strnlen(block.text, kBlockTextBytes - 1)); }
    int scoreAt(int p) const {
        const int index = block.textMap[p];
        const int count = std::clamp<int>(block.boxCount, 0, kBoxCapacity);
        return index < kMapFirstNonBox && index < count ? block.boxes[index].cands.scores[0] : 0;
    }
    bool known(const Word& w) const { return OPP_CheckWord(&entry, w.letters, w.kind); }

    // One more byte at p, a copy of the byte there and of its map entry; false when the
    // text is full.
    bool openByte(int p) {
        const int length = textLength();
        if (length + 1 >= kBlockTextBytes) return false;
        std::memmove(block.text + p + 1, block.text + p, static_cast<size_t>(length - p + 1));
        std::memmove(block.textMap + p + 1, block.textMap + p, static_cast<size_t>(length - p));
        return true;
    }
    void closeByte(int p) {
        const int length = textLength();
        std::memmove(block.text + p, block.text + p + 1, static_cast<size_t>(length - p));
        std::memmove(block.textMap + p, block.textMap + p + 1, static_cast<size_t>(length - p - 1));
        block.textMap[length - 1] = kMapPastEnd;
    }
};

// The two-letter rewrite at q, when one fits; the rewritten word replaces letters q and
// q + 1 (or q alone for a split).
struct Rewrite {
    enum Kind { None, Split, Both, Merge } kind = None;
    char letters[2] = {};
};

Rewrite rewriteAt(const Line& line, const Word& w, int q, int score, bool following) {
    const uint8_t c = static_cast<uint8_t>(w.letters[q]);
    const uint8_t d = q + 1 < w.length ? static_cast<uint8_t>(w.letters[q + 1]) : 0;
    Rewrite r;
    const auto set = [&](Rewrite::Kind kind, char a, char b) {
        r.kind = kind;
        r.letters[0] = a;
        r.letters[1] = b;
        return r;
    };
    if (c == 'n') return set(Rewrite::Split, 'r', 'i');
    if (c == 'm') return set(Rewrite::Split, 'r', 'n');
    if (c == 'w') return following ? r : set(Rewrite::Split, 'v', 'v');
    if (c == 'h' && (d == 'v' || (!following && d == 'y'))) {
        if (following && score >= 780) return r;
        return set(Rewrite::Both, 't', 'w');
    }
    if (c == 't' && d == 't' && score < 780) return set(Rewrite::Both, 'r', 'i');
    if (d == 0) return r;
    if (c == 'r' && d == 'n') return set(Rewrite::Merge, 'm', 0);
    if (c == 'r' && d == 't') return set(Rewrite::Merge, 'n', 0);
    if (c == 'f' && d == 'r' && score < 800) return set(Rewrite::Merge, 'a', 0);
    if (c == 'r' && d == 'i') return set(Rewrite::Merge, 'n', 0);
    if (c == 'r' && d == 'r') return set(Rewrite::Merge, 'n', 0);
    if (line.entry.language == kLanguageWithOE && c == 'c' && d == 'e')
        return set(Rewrite::Merge, static_cast<char>(kSmallOE), 0);
    return r;
}

Word applied(const Word& w, int q, const Rewrite& r) {
    Word v = w;
    switch (r.kind) {
        case Rewrite::Split:
            if (w.length + 1 >= kWordBytes) return w;
            std::memmove(v.letters + q + 2, w.letters + q + 1, static_cast<size_t>(w.length - q));
            v.letters[q] = r.letters[0];
            v.letters[q + 1] = r.letters[1];
            ++v.length;
            break;
        case Rewrite::Both:
            v.letters[q] = r.letters[0];
            v.letters[q + 1] = r.letters[1];
            break;
        case Rewrite::Merge:
            v.letters[q] = r.letters[0];
            std::memmove(v.letters + q + 1, w.letters + q + 2, static_cast<size_t>(w.length - q - 1));
            --v.length;
            break;
        case Rewrite::None: break;
    }
    return v;
}

// Writes a known rewrite into the text; false when the text cannot take it.
bool writeRewrite(Line& line, const Word& w, int q, const Rewrite& r) {
    const int p = w.start + q;
    switch (r.kind) {
        case Rewrite::Split:
            if (!line.openByte(p)) return false;
            line.block.text[p] = r.letters[0];
            line.block.text[p + 1] = r.letters[1];
            return true;
        case Rewrite::Both:
            line.block.text[p] = r.letters[0];
            line.block.text[p + 1] = r.letters[1];
            return true;
        case Rewrite::Merge:
            line.block.text[p] = r.letters[0];
            line.closeByte(p + 1);
            return true;
        case Rewrite::None: return false;
    }
    return false;
}

int lengthChange(const Rewrite& r) { return r.kind == Rewrite::Split ? 1 : r.kind == Rewrite::Merge ? -1 : 0; }

bool passedOver(const Word& w, int score) { return score > kTrustedLetter && w.length < kShortWord; }

// The one-letter variants of the letter at q, in the order they are tried.
template <typename Try>
bool trySubstitutions(const Line& line, Word& w, int q, int score, Try tryVariant) {
    const uint8_t c = static_cast<uint8_t>(w.letters[q]);
    for (int level = 0;; ++level) {
        const uint8_t alt = OPP_AlternativeLetter(c, static_cast<uint8_t>(level), static_cast<uint16_t>(score), &line.entry, w.length);
        if (alt == c) break;
        w.letters[q] = static_cast<char>(alt);
        if (tryVariant()) return true;
    }
    const uint8_t special = OPP_AlternativeLetter(c, kSpecialLevel, static_cast<uint16_t>(score), &line.entry, w.length);
    if (special != c) {
        w.letters[q] = static_cast<char>(special);
        if (tryVariant()) return true;
    }
    if (q == w.length - 1 && c == 'e' && score < kWeakEnding) {
        w.letters[q] = 's';
        if (tryVariant()) return true;
    }
    w.letters[q] = static_cast<char>(c);
    return false;
}

// The change of the word's length when a variant was written, kNotRepaired when none was.
constexpr int kNotRepaired = -2;

int repairWord(Line& line, Word& w) {
    for (int q = 0; q < w.length; ++q) {
        const int score = line.scoreAt(w.start + q);
        if (passedOver(w, score)) continue;
        const auto accepted = [&] {
            return line.known(w) || OPP_SearchFollowing(&line.block, &line.entry, w.letters, w.length, w.start, q + 1, w.kind);
        };
        if (trySubstitutions(line, w, q, score, accepted)) {
            line.block.text[w.start + q] = w.letters[q];
            return 0;
        }
        const Rewrite r = rewriteAt(line, w, q, score, false);
        if (r.kind == Rewrite::None) continue;
        const Word v = applied(w, q, r);
        if (v.length != w.length + lengthChange(r)) continue;
        if (line.known(v) && writeRewrite(line, w, q, r)) return lengthChange(r);
    }
    return kNotRepaired;
}

void handleWord(Line& line, Word& w, bool& previousKnown, bool endsText) {
    w.letters[w.length] = 0;
    const uint8_t only = static_cast<uint8_t>(w.letters[0]);
    if (w.length == 1 && line.entry.language == kLanguageWithGrave) {
        // In this language a lone accented vowel is the verb form with a grave accent.
        if (only == kAGrave || only == kEAcute || only == kOGrave) line.block.text[w.start] = static_cast<char>(kEGrave);
        return;
    }
    w.kind = previousKnown ? kKindEnding : endsText ? kKindWhole : kKindGeneral;
    if (line.known(w)) {
        previousKnown = true;
        return;
    }
    previousKnown = repairWord(line, w) != kNotRepaired;
}

}  // namespace

uint8_t OPP_AlternativeLetter(uint8_t c, uint8_t level, uint16_t score, const OppEntry* entry, int wordLength) {
    if (score > kCertainLetter) return c;
    const bool shortWord = wordLength <= kShortWord;
    if (shortWord && ((isOneOf("oityr", c) && score > 820) || (isOneOf("na", c) && score > 730))) return c;
    if (c == 'l' && score > 800 && shortWord && level >= 1) return 'l';
    if (c >= 'a' && c <= 'z' && level < OPP_ConfusionAlphabets.size())
        return static_cast<uint8_t>(OPP_ConfusionAlphabets[level][c - 'a']);
    if (level != kSpecialLevel) return c;
    const uint16_t language = entry ? entry->language : kOppEnglish;
    if (c == 'L' && score < 730) return 't';
    if (c == 'D' && score < 750) return 'o';
    if (c == 'I') return 'l';
    if (c == 'l' && score < 750 && wordLength > kShortWord) return 'f';
    if (c == 'o' && score < 750 && wordLength > kShortWord) return 'a';
    if (language == kLanguageWithRing) {
        if (c == kADiaeresis || c == kATilde) return kARing;
        if (c == kCapitalADiaeresis) return kCapitalARing;
    }
    if (language != kOppEnglish) {
        if (c == kIAcute) return 'i';
        if (c == 'i') return kIAcute;
    }
    if (c == kADiaeresis && score < 750 && (language == 1 || language == 5 || language == 8)) return kODiaeresis;
    return c;
}

bool OPP_SearchFollowing(BlockObject* block, OppEntry* entry, char* word, int length, int textPos, int next, int kind) {
    if (!block || !entry || !word || length <= 0 || length >= kWordBytes) return false;
    Line line{*block, *entry};
    Word w;
    std::memcpy(w.letters, word, static_cast<size_t>(length));
    w.length = length;
    w.start = textPos;
    w.kind = kind;
    for (int r = std::max(next, 0); r < length; ++r) {
        const int score = line.scoreAt(textPos + r);
        if (passedOver(w, score)) continue;
        if (trySubstitutions(line, w, r, score, [&] { return line.known(w); })) {
            block->text[textPos + r] = w.letters[r];
            word[r] = w.letters[r];
            return true;
        }
        const Rewrite rw = rewriteAt(line, w, r, score, true);
        if (rw.kind == Rewrite::None) continue;
        const Word v = applied(w, r, rw);
        if (v.length != w.length + lengthChange(rw)) continue;
        if (line.known(v) && writeRewrite(line, w, r, rw)) return true;
    }
    return false;
}

void OPP_FinishLine(BlockObject* block, OppEntry* entry) {
    if (!block || !entry) return;
    block->text[kBlockTextBytes - 1] = 0;
    Line line{*block, *entry};
    Word w;
    bool previousKnown = true;  // the first word counts as following a known one
    bool tooLong = false;
    for (int p = 0; p < kBlockTextBytes; ++p) {
        const uint8_t c = static_cast<uint8_t>(block->text[p]);
        if (c != 0 && isWordLetter(c)) {
            if (tooLong) continue;
            if (w.length == 0) w.start = p;
            w.letters[w.length++] = static_cast<char>(c);
            // A word this long is no dictionary word; its remaining letters are not a word
            // of their own either.
            if (w.length >= kLongWord) {
                w = Word{};
                tooLong = true;
            }
            continue;
        }
        tooLong = false;
        if (w.length > 0) {
            // A rewrite may have changed the word's length; the walk goes on after it.
            const int before = line.textLength();
            handleWord(line, w, previousKnown, c == 0);
            p = w.start + w.length + line.textLength() - before;
            w = Word{};
        }
        if (block->text[p] == 0) break;
    }
}

}  // namespace qx
