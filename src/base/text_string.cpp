// Searches, copies and comparisons of counted strings by the rules of their language.
#include "base/text_string.h"

#include <algorithm>
#include <limits>

#include "base/char_classes.h"
#include "base/strings.h"

namespace qx {

namespace {

constexpr unsigned char kLeadByteMin = 129;
// Copies for a case-free search when the haystack brings no scratch record.
constexpr int kLocalTextCopy = 512;
constexpr int kLocalPatternCopy = 100;

unsigned char byteAt(const char* text, int i) { return static_cast<unsigned char>(text[i]); }

bool usable(const TextString* record) { return record && record->text; }

// Bytes of the character at p: 2 for a lead byte of double-byte text, else 1.
int characterStep(const char* p, bool doubleByte) {
    return doubleByte && static_cast<unsigned char>(*p) >= kLeadByteMin && p[1] ? 2 : 1;
}

// The needle's bytes at h, compared in step with the haystack's characters: a lead byte
// of the haystack brings its trail byte, so a needle never matches half a character.
bool matchesAt(const char* h, const TextString& needle, bool doubleByte) {
    const char* n = needle.text;
    int matched = 0;
    while (matched < needle.length) {
        const unsigned char hb = byteAt(h, matched);
        if (hb == 0 || hb != byteAt(n, matched)) return false;
        if (doubleByte && hb >= kLeadByteMin) {
            if (h[matched + 1] != n[matched + 1]) return false;
            matched += 2;
        } else {
            matched += 1;
        }
    }
    return true;
}

uint16_t clampedLength(int length) {
    return static_cast<uint16_t>(std::min(length, static_cast<int>(std::numeric_limits<uint16_t>::max())));
}

TextString wrap(const char* text, int language) {
    const uint16_t length = clampedLength(STR_Len(text));
    return TextString{length, length, static_cast<uint32_t>(language), const_cast<char*>(text), nullptr};
}

// Upper-cased copies of a haystack and a needle for the case-free searches and
// comparisons: in the halves of the haystack's scratch record when it has one, else in
// buffers of their own. An unfolded side is used as it is.
class FoldedPair {
public:
    FoldedPair(const TextString& haystack, const TextString& needle, int fold) {
        char* haystackBuffer = haystackCopy_;
        char* needleBuffer = needleCopy_;
        int haystackSize = kLocalTextCopy;
        int needleSize = kLocalPatternCopy;
        const TextString* scratch = haystack.scratch;
        if (scratch && scratch->text && scratch->capacity / 2 >= 1) {
            haystackSize = needleSize = scratch->capacity / 2;
            haystackBuffer = scratch->text;
            needleBuffer = scratch->text + haystackSize;
        }
        haystack_ = TSTR_UpperCopy(&haystackRecord_, &haystack, haystackBuffer, haystackSize, fold & kFoldHaystack);
        needle_ = TSTR_UpperCopy(&needleRecord_, &needle, needleBuffer, needleSize, fold & kFoldNeedle);
    }
    const TextString* haystack() const { return haystack_; }
    const TextString* needle() const { return needle_; }

private:
    TextString haystackRecord_{};
    TextString needleRecord_{};
    const TextString* haystack_ = nullptr;
    const TextString* needle_ = nullptr;
    char haystackCopy_[kLocalTextCopy];
    char needleCopy_[kLocalPatternCopy];
};

const char* findChar(const TextString* record, unsigned char ch, bool first) {
    if (!usable(record) || ch == 0) return nullptr;
    const bool doubleByte = isDoubleByteLanguage(record->language);
    const char* found = nullptr;
    for (const char* p = record->text; *p; p += characterStep(p, doubleByte)) {
        if (static_cast<unsigned char>(*p) != ch) continue;
        if (first) return p;
        found = p;
    }
    return found;
}

int copyBounded(TextString* target, int at, const TextString* source, int n) {
    if (!usable(target) || target->capacity < 1) return 0;
    at = std::min(at, target->capacity - 1);
    const int room = target->capacity - 1 - at;
    const char* text = usable(source) ? source->text : "";
    const int copied = STR_CopyN(target->text + at, text, std::min(n, room));
    target->length = clampedLength(at + copied);
    return copied;
}

}  // namespace

bool isDoubleByteLanguage(uint32_t language) {
    return language == 1 || language == 2 || language == 6 || language == 8;
}

const char* TSTR_Find(const TextString* haystack, const TextString* needle, int first) {
    if (!usable(haystack) || !usable(needle)) return nullptr;
    if (haystack->length == 0 || needle->length == 0 || needle->length > haystack->length) return nullptr;
    const bool doubleByte = isDoubleByteLanguage(haystack->language);
    const int lastStart = haystack->length - needle->length;
    const char* found = nullptr;
    for (int pos = 0; pos <= lastStart && haystack->text[pos];
         pos += characterStep(haystack->text + pos, doubleByte)) {
        if (!matchesAt(haystack->text + pos, *needle, doubleByte)) continue;
        if (first) return haystack->text + pos;
        found = haystack->text + pos;
    }
    return found;
}

const char* TSTR_FindNoCase(const TextString* haystack, const TextString* needle, int first, int fold) {
    if (!usable(haystack) || !usable(needle)) return nullptr;
    const FoldedPair folded(*haystack, *needle, fold);
    const char* match = TSTR_Find(folded.haystack(), folded.needle(), first);
    if (!match) return nullptr;
    return haystack->text + (match - folded.haystack()->text);
}

const char* TSTR_FindFirst(const TextString* haystack, const TextString* needle) {
    return TSTR_Find(haystack, needle, 1);
}

const char* TSTR_FindLast(const TextString* haystack, const TextString* needle) {
    return TSTR_Find(haystack, needle, 0);
}

const char* TSTR_FindNoCaseFirst(const TextString* haystack, const TextString* needle, int fold) {
    return TSTR_FindNoCase(haystack, needle, 1, fold);
}

const char* TSTR_FindLastNoCase(const TextString* haystack, const TextString* needle, int fold) {
    return TSTR_FindNoCase(haystack, needle, 0, fold);
}

const TextString* TSTR_UpperCopy(TextString* target, const TextString* source, char* buffer, int size,
                                 int flag) {
    if (!flag) return source;
    if (!target || !usable(source) || !buffer || size < 1) return nullptr;
    const int copied = STR_CopyN(buffer, source->text, std::min<int>(source->length, size - 1));
    *target = TextString{clampedLength(size), clampedLength(copied), source->language, buffer, nullptr};
    TSTR_ToUpper(target);
    return target;
}

TextString* TSTR_ToUpper(TextString* record) {
    if (!usable(record)) return nullptr;
    STR_ToUpperByLang(record->text, static_cast<int>(record->language));
    return record;
}

TextString* TSTR_ToLower(TextString* record) {
    if (!usable(record)) return nullptr;
    STR_ToLowerByLang(record->text, static_cast<int>(record->language));
    return record;
}

const char* TSTR_ScanCharNoCase(const TextString* record, unsigned char ch, int first) {
    if (!usable(record)) return nullptr;
    const int language = static_cast<int>(record->language);
    const unsigned char wanted = TXT_ToUpperByLang(ch, language);
    const char* found = nullptr;
    for (const char* p = record->text; *p; ++p) {
        if (TXT_ToUpperByLang(static_cast<unsigned char>(*p), language) != wanted) continue;
        if (first) return p;
        found = p;
    }
    return found;
}

const char* TSTR_FindCharNoCase(const TextString* record, unsigned char ch) {
    return TSTR_ScanCharNoCase(record, ch, 1);
}

const char* TSTR_FindLastCharNoCase(const TextString* record, unsigned char ch) {
    return TSTR_ScanCharNoCase(record, ch, 0);
}

const char* TSTR_Chr(const TextString* record, unsigned char ch) { return findChar(record, ch, true); }

const char* TSTR_RChr(const TextString* record, unsigned char ch) { return findChar(record, ch, false); }

int TSTR_Copy(TextString* target, const TextString* source) {
    return copyBounded(target, 0, source, std::numeric_limits<int>::max());
}

int TSTR_CopyN(TextString* target, const TextString* source, int n) { return copyBounded(target, 0, source, n); }

int TSTR_Cat(TextString* target, const TextString* source) {
    if (!usable(target) || target->capacity < 1) return 0;
    return copyBounded(target, STR_LenN(target->text, target->capacity - 1), source,
                       std::numeric_limits<int>::max());
}

int TSTR_CatN(TextString* target, const TextString* source, int n) {
    if (!usable(target) || target->capacity < 1) return 0;
    return copyBounded(target, STR_LenN(target->text, target->capacity - 1), source, n);
}

int TSTR_Length(const TextString* record) { return usable(record) ? STR_Len(record->text) : 0; }

int TSTR_LengthAtMost(const TextString* record, int n) {
    return usable(record) ? STR_LenN(record->text, n) : 0;
}

int TSTR_Cmp(const TextString* a, const TextString* b) { return TSTR_CmpN(a, b, 0); }

int TSTR_CmpN(const TextString* a, const TextString* b, int n) {
    if (!usable(a) || !usable(b)) return -1;
    return n < 1 ? STR_Cmp(a->text, b->text) : STR_CmpN(a->text, b->text, n);
}

int TSTR_CmpNoCase(const TextString* a, const TextString* b) { return TSTR_CompareFolded(a, b, 0, kFoldBoth); }

int TSTR_CmpNNoCase(const TextString* a, const TextString* b, int n) {
    return TSTR_CompareFolded(a, b, n, kFoldBoth);
}

int TSTR_CompareFolded(const TextString* a, const TextString* b, int n, int fold) {
    if (!usable(a) || !usable(b)) return -1;
    const FoldedPair folded(*a, *b, fold);
    return TSTR_CmpN(folded.haystack(), folded.needle(), n);
}

const char* TXT_FindNoCase(const char* text, const char* pattern, int language, TextString* scratch, int first,
                           int fold) {
    if (!text || !pattern) return nullptr;
    TextString haystack = wrap(text, language);
    const TextString needle = wrap(pattern, language);
    haystack.scratch = scratch;
    return TSTR_FindNoCase(&haystack, &needle, first, fold);
}

const char* TXT_FindNoCaseDirect(const char* text, const char* pattern, int language, int first, int fold) {
    return TXT_FindNoCase(text, pattern, language, nullptr, first, fold);
}

const char* TXT_FindCharNoCase(const char* text, unsigned char ch, int language) {
    if (!text) return nullptr;
    const TextString record = wrap(text, language);
    return TSTR_FindCharNoCase(&record, ch);
}

}  // namespace qx
