// The last repairs of a block's finished text, and the label splitter of a field line.
#include "textfix/field_text_repair.h"

#include <cstring>

#include "base/char_classes.h"
#include "base/label_repairs.h"
#include "base/strings.h"
#include "block/block_object.h"
#include "block/gbk_sets.h"
#include "engine/engine_records.h"
#include "engine/options.h"

namespace qx {

namespace {

constexpr char kBlackSquare[] = "■";

// The text around position i, a blank standing in outside it.
struct Walk {
    char* text;
    int length;
    int i;

    unsigned char at(int k) const { return k >= 0 && k < length ? static_cast<unsigned char>(text[k]) : ' '; }
    unsigned char c() const { return at(i); }
    unsigned char b1() const { return at(i - 1); }
    unsigned char b2() const { return at(i - 2); }
    unsigned char a1() const { return at(i + 1); }
    unsigned char a2() const { return at(i + 2); }
    bool startsWith(const char* code) const { return std::strncmp(text + i, code, std::strlen(code)) == 0; }

    void removeAt(int k) {
        std::memmove(text + k, text + k + 1, static_cast<size_t>(length - k));
        --length;
    }
};

bool isCapital(unsigned char ch) { return ch >= 'A' && ch <= 'Z'; }

bool isIdCardMode(const EngineContext* engine) {
    return engine && engine->options && engine->options->docKind == kDocIdCard;
}

// "o" among digits is the digit.
bool zeroAmongDigits(Walk& w) {
    if (w.c() != 'o' && w.c() != 'O') return false;
    if (!TXT_IsDigit(w.b1()) && !(TXT_IsDigit(w.a1()) && TXT_IsDigit(w.a2()))) return false;
    w.text[w.i] = '0';
    return true;
}

// "0" among capitals is the letter.
bool letterOAmongCapitals(Walk& w) {
    if (w.c() != '0' || !isCapital(w.b1()) || !(isCapital(w.a1()) || isCapital(w.a2()))) return false;
    w.text[w.i] = 'O';
    return true;
}

// "I" after a small letter of a small word is an "l".
bool smallLAfterSmallLetter(Walk& w) {
    if (w.c() != 'I' || !TXT_IsLowerByLang(w.b1(), 1) || isCapital(w.b2())) return false;
    w.text[w.i] = 'l';
    return true;
}

// A one- or zero-like standing alone between two number groups is the digit, and the
// blanks around it were gaps of the reading.
bool loneDigitBetweenNumbers(Walk& w) {
    const unsigned char c = w.c();
    if (w.i == 0 || !TXT_IsDigitLike(c) || w.b1() != ' ' || w.a1() != ' ') return false;
    if (!TXT_IsNumberFieldChar(w.b2()) || !TXT_IsNumberFieldChar(w.a2())) return false;
    if (TXT_IsZeroLike(c)) w.text[w.i] = '0';
    if (TXT_IsOneLike(c)) w.text[w.i] = '1';
    w.removeAt(w.i + 1);
    w.removeAt(w.i - 1);
    --w.i;
    return true;
}

// Identity cards: Chinese dashes, plus and number signs before digits are the ASCII ones.
bool idCardSign(Walk& w) {
    struct SignRule {
        const char* code;
        const char* replacement;
        bool needsDigitBefore;
    };
    static const SignRule kRules[] = {
        {"－", " -", true}, {"一", " -", true}, {"十", " +", false}, {"井", " #", false}};
    for (const SignRule& rule : kRules) {
        if (!w.startsWith(rule.code)) continue;
        if (rule.needsDigitBefore ? !(TXT_IsDigit(w.a2()) && TXT_IsDigitLike(w.b1())) : !TXT_IsDigitLike(w.a2()))
            continue;
        std::memcpy(w.text + w.i, rule.replacement, 2);
        ++w.i;  // the walk steps over both bytes
        return true;
    }
    return false;
}

}  // namespace

int BCR_RepairFieldText(EngineContext* engine, char* text) {
    if (!text) return 1;
    int length = STR_Len(text);
    if (length < 2) return 1;
    TXT_MergeTelFax(text, length, 2);
    BCR_RepairLineCn(text, STR_Len(text));
    Walk w{text, STR_Len(text), 0};
    const bool idCard = isIdCardMode(engine);
    for (w.i = 0; w.i < w.length; ++w.i) {
        if (zeroAmongDigits(w) || letterOAmongCapitals(w) || smallLAfterSmallLetter(w) || loneDigitBetweenNumbers(w))
            continue;
        if (idCard) idCardSign(w);
    }
    return 1;
}

int LSP_DropBlackSquares(char* text) {
    if (!text) return 1;
    int removed = 0;
    int length = STR_Len(text);
    for (int i = 0; i + 1 < length;) {
        if (text[i] == kBlackSquare[0] && text[i + 1] == kBlackSquare[1]) {
            std::memmove(text + i, text + i + 2, static_cast<size_t>(length - i - 1));
            length -= 2;
            ++removed;
            continue;  // the bytes moved up are looked at again
        }
        ++i;
    }
    if (removed >= 2) text[0] = 0;
    return 1;
}

namespace {

bool hasSixDigits(const char* value) {
    int run = 0;
    for (const char* p = value; *p; ++p) {
        run = TXT_IsDigit(static_cast<unsigned char>(*p)) ? run + 1 : 0;
        if (run >= 6) return true;
    }
    return false;
}

// The label a value without one gets by what it holds; null when it names none.
const char* labelOfValue(const char* value) {
    const int n = STR_Len(value);
    if (hasSixDigits(value)) return " 邮编";
    if (STR_FindNoCase(value, "WWW") || STR_FindNoCase(value, "HTTP")) return " 网址";
    const bool mailEnding = STR_FindNoCase(value, "com") || STR_FindNoCase(value, ".net") ||
                            (n >= 3 && value[n - 3] == '.');
    if (STR_Chr(value, '@') && mailEnding) return " 邮件";
    return nullptr;
}

}  // namespace

int LSP_SplitLabelValue(const char* line, char* label, char* value) {
    if (!line || !label || !value) return 0;
    label[0] = value[0] = 0;
    const char* colon = STR_Chr(line, ':');
    if (!colon) {
        STR_CopyN(value, line, kBlockTextBytes - 1);
        return 0;
    }
    const int labelLength = static_cast<int>(colon - line);
    STR_CopyN(label, line, labelLength < kBlockTextBytes ? labelLength : kBlockTextBytes - 1);
    STR_CopyN(value, colon + 1, kBlockTextBytes - 1);
    // A telephone or fax label before a second colon belongs to the label.
    if (const char* second = STR_Chr(value, ':')) {
        const int head = static_cast<int>(second - value);
        if (STR_FindNoCase(value, "FAX") < second && STR_FindNoCase(value, "FAX") != nullptr) {
            STR_CopyN(label, value, head);
            STR_CopyN(value, second + 1, kBlockTextBytes - 1);
        } else if (STR_FindNoCase(value, "TEL") != nullptr && STR_FindNoCase(value, "TEL") < second) {
            STR_CopyN(label, value, head);
            STR_CopyN(value, second + 1, kBlockTextBytes - 1);
        }
    }
    if (label[0] == 0) {
        const char* named = labelOfValue(value);
        if (!named) return 0;
        STR_CopyN(label, named, kBlockTextBytes - 1);
    }
    return 1;
}

}  // namespace qx
