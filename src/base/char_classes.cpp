// The character predicates: each names a set of bytes that recognition and text repair
// reason about. Sets of signs are written out literally; code-page letters by range.
#include "base/char_classes.h"

#include <string_view>

namespace qx {

namespace {

bool inSet(unsigned char ch, std::string_view set) {
    return ch != 0 && set.find(static_cast<char>(ch)) != std::string_view::npos;
}

bool inRange(unsigned char ch, int low, int high) { return ch >= low && ch <= high; }

bool isUpperAscii(unsigned char ch) { return inRange(ch, 'A', 'Z'); }
bool isLowerAscii(unsigned char ch) { return inRange(ch, 'a', 'z'); }

// The two-byte GBK codes of the numerals one to nine.
constexpr std::string_view kChineseDigits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr std::string_view kChineseOne = "一";

bool startsWith(const char* text, std::string_view code) {
    for (size_t i = 0; i < code.size(); ++i)
        if (text[i] != code[i]) return false;
    return true;
}

}  // namespace

bool TXT_IsDigit(unsigned char ch) { return inRange(ch, '0', '9'); }
bool TXT_IsDigitFlag(unsigned char ch) { return TXT_IsDigit(ch); }
bool TXT_IsDigit2To9(unsigned char ch) { return inRange(ch, '2', '9'); }
bool TXT_IsAsciiLetter(unsigned char ch) { return isUpperAscii(ch) || isLowerAscii(ch); }
bool TXT_IsAlnum(unsigned char ch) { return TXT_IsAsciiLetter(ch) || TXT_IsDigit(ch); }
bool TXT_IsAlnum1252(unsigned char ch) { return TXT_IsAlnum(ch) || TXT_IsLetter1252Ext(ch); }
bool TXT_IsAlnumOrIdPunct(unsigned char ch) { return TXT_IsAlnum(ch) || inSet(ch, "()-/@#"); }
bool TXT_IsAlnumOrNumberPunct(unsigned char ch) { return TXT_IsAlnum(ch) || inSet(ch, "#@/-.,:+"); }
bool TXT_IsDigitOrLeadByte(unsigned char ch) { return TXT_IsDigit(ch) || GBK_IsLeadByte(ch); }

bool TXT_IsLetterByLang(unsigned char ch, int language) {
    return TXT_IsAsciiLetter(ch) || (language == kLanguageWestern && TXT_IsLetter1252Ext(ch));
}

bool TXT_IsUpperByLang(unsigned char ch, int language) {
    if (isUpperAscii(ch)) return true;
    if (language == kLanguageWestern) return TXT_IsUpper1252Ext(ch);
    if (language == kLanguageCyrillic) return TXT_IsUpper1251(ch);
    return false;
}

bool TXT_IsLowerByLang(unsigned char ch, int language) {
    if (isLowerAscii(ch)) return true;
    if (language == kLanguageWestern) return TXT_IsLower1252Ext(ch);
    if (language == kLanguageCyrillic) return TXT_IsLower1251(ch);
    return false;
}

bool TXT_IsUpper1252Ext(unsigned char ch) {
    return inRange(ch, 192, 220) || ch == 138 || ch == 140 || ch == 142 || ch == 159;
}
bool TXT_IsLower1252Ext(unsigned char ch) {
    return inRange(ch, 224, 252) || ch == 154 || ch == 156 || ch == 158 || ch == 255;
}
bool TXT_IsLetter1252Ext(unsigned char ch) { return TXT_IsUpper1252Ext(ch) || TXT_IsLower1252Ext(ch); }
bool TXT_IsUpper1251(unsigned char ch) { return inRange(ch, 192, 223) || ch == 168; }
bool TXT_IsLower1251(unsigned char ch) { return inRange(ch, 224, 255) || ch == 184; }
bool TXT_IsLetter1251(unsigned char ch) { return TXT_IsUpper1251(ch) || TXT_IsLower1251(ch); }

bool TXT_IsUpper1250(unsigned char ch) {
    return inRange(ch, 192, 222) || ch == 138 || inRange(ch, 140, 143) || ch == 163 || ch == 165 ||
           ch == 170 || ch == 175 || ch == 188;
}
bool TXT_IsLower1250(unsigned char ch) {
    return inRange(ch, 224, 254) || ch == 154 || inRange(ch, 156, 159) || ch == 179 || ch == 185 ||
           ch == 186 || ch == 190 || ch == 191;
}
bool TXT_IsLetter1250(unsigned char ch) { return TXT_IsUpper1250(ch) || TXT_IsLower1250(ch); }

bool TXT_IsAccentedI1252(unsigned char ch) { return inRange(ch, 204, 207) || inRange(ch, 236, 238); }
bool TXT_IsOrdinalOrCedilla(unsigned char ch) { return ch == 186 || ch == 170 || ch == 231 || ch == 199; }

bool TXT_IsAllCapitals(const char* text) {
    if (!text) return false;
    for (const char* p = text; *p; ++p)
        if (!isUpperAscii(static_cast<unsigned char>(*p))) return false;
    return true;
}

bool GBK_IsLeadByte(unsigned char ch) { return ch >= 129; }

bool GBK_IsChineseDigit(const char* text) {
    if (!text) return false;
    for (std::string_view digit : kChineseDigits)
        if (startsWith(text, digit)) return true;
    return false;
}

bool GBK_IsFullColonOrSemicolon(const char* text) {
    if (!text) return false;
    const std::string_view whole(text);
    return whole == "：" || whole == "；";
}

bool TXT_IsOneLike(unsigned char ch) { return inSet(ch, "lI1"); }
bool TXT_IsZeroLike(unsigned char ch) { return inSet(ch, "oO0"); }
bool TXT_IsOneOrZeroLike(unsigned char ch) { return TXT_IsOneLike(ch) || TXT_IsZeroLike(ch); }
bool TXT_IsTwoLike(unsigned char ch) { return inSet(ch, "zZ2"); }
bool TXT_IsFiveLike(unsigned char ch) { return inSet(ch, "sS5"); }
bool TXT_IsNineLike(unsigned char ch) { return inSet(ch, "g9"); }
bool TXT_IsBarLike(unsigned char ch) { return inSet(ch, "lI1]["); }
bool TXT_IsThinStroke(unsigned char ch) { return inSet(ch, "lI1][ij/"); }
bool TXT_IsStrokeLike(unsigned char ch) { return inSet(ch, "lI1][frTt)iLj'\\"); }
bool TXT_IsDigitLike(unsigned char ch) { return TXT_IsDigit(ch) || TXT_IsOneLike(ch) || TXT_IsZeroLike(ch); }
bool TXT_IsDigitLikeOrHash(unsigned char ch) { return TXT_IsDigitLike(ch) || ch == '#'; }

bool TXT_IsDigitLookalikeByLang(unsigned char ch, int language) {
    if (inSet(ch, "BaeSsitoOZzg@GQ") || TXT_IsOneLike(ch)) return true;
    return language == kLanguageWestern &&
           (ch == 243 || ch == 219 || ch == 220 || ch == 211 || ch == 233 || TXT_IsAccentedI1252(ch));
}

bool TXT_IsCaseAlike(unsigned char ch) { return inSet(ch, "CcOo0SsUuVvWwXxZz"); }
bool TXT_IsCaseAlikeWide(unsigned char ch) { return inSet(ch, "CcMmKkPpOoSsUuVvWwXxYyZz"); }

bool TXT_IsCaseAlikeByLang(unsigned char ch, int language) {
    if (TXT_IsCaseAlike(ch)) return true;
    if (language == kLanguageWestern) {
        const int vowelClass = TXT_AccentedVowelClass(ch);
        return vowelClass == 6 || vowelClass == 7 || vowelClass == 8 || vowelClass == 10 || vowelClass == 11;
    }
    if (language == kLanguageCentral) {
        constexpr unsigned char kAlike1250[] = {198, 199, 200, 211, 212, 213, 214, 230, 231, 232, 243, 244, 245, 246};
        for (unsigned char alike : kAlike1250)
            if (ch == alike) return true;
    }
    return false;
}

bool TXT_IsUpperCaseClue(unsigned char ch) { return TXT_IsDigit(ch) || inSet(ch, "ABDEFGHJLMNQTY"); }
bool TXT_IsDistinctUpper(unsigned char ch) { return inSet(ch, "ABDEGHNQRL"); }
bool TXT_IsLowerCaseClue(unsigned char ch) { return inSet(ch, "abdefghijmnqrty"); }
bool TXT_IsDistinctLower(unsigned char ch) { return inSet(ch, "abdeghnqr"); }
bool TXT_IsDescenderLetter(unsigned char ch) { return inSet(ch, "qgpyj"); }
bool TXT_IsTallLetter(unsigned char ch) { return TXT_IsOneLike(ch) || inSet(ch, "khibfK") || TXT_IsDistinctUpper(ch); }

bool TXT_IsTallShape(unsigned char ch, int language) {
    if (language == kLanguageCyrillic && ch == '3') return false;
    if (inSet(ch, "!&()/123456789ADEFGJLNPQRY[\\]dfghijpqy")) return true;
    if (language != kLanguageCyrillic && inSet(ch, "bTKkHB3lI")) return true;
    return (language == kLanguageWestern || language == kLanguageCentral) && TXT_IsLetter1252Ext(ch);
}

bool TXT_IsSmallShape(unsigned char ch) { return inSet(ch, "aenrcmoOsStuvwxz#+><"); }
bool TXT_IsShortSymbol(unsigned char ch) { return inSet(ch, "aenr+:'*><\""); }
bool TXT_IsNarrowChar(unsigned char ch) { return inSet(ch, "lI1frt?()[].,;'!:ji"); }

bool TXT_IsNarrowAt(unsigned char ch, int position, int length) {
    if (inSet(ch, "lI1f][3()")) return position <= length;
    if (inSet(ch, "rt:")) return true;
    if (inSet(ch, ".,")) return position >= length / 2;
    return false;
}

bool TXT_IsWideChar(unsigned char ch) { return inSet(ch, "wWMmN%@"); }
bool TXT_IsBroadChar(unsigned char ch) { return inSet(ch, "NMQWmwx@$&%"); }
bool TXT_IsCapitalNotISWZ(unsigned char ch) { return isUpperAscii(ch) && !inSet(ch, "ISWZ"); }

bool TXT_IsRegularWidthChar(unsigned char ch, int language) {
    if (TXT_IsDigit(ch)) return ch != '1';
    if (isLowerAscii(ch)) return !inSet(ch, "fijlmwrt");
    if (language == kLanguageWestern) {
        const int vowelClass = TXT_AccentedVowelClass(ch);
        if (vowelClass >= 2 && vowelClass <= 9) return true;
    }
    return TXT_IsCapitalNotISWZ(ch) || ch == '-';
}

bool TXT_IsRegularWidthAscii(unsigned char ch) {
    if (TXT_IsDigit(ch)) return ch != '1';
    if (isUpperAscii(ch) && !inSet(ch, "MIW")) return true;
    if (isLowerAscii(ch)) return !inSet(ch, "fijlmwrt");
    return TXT_IsCapitalNotISWZ(ch);
}

bool TXT_IsRoundBodyChar(unsigned char ch) { return inSet(ch, "ung9ec"); }
bool TXT_IsLeftStemLetter(unsigned char ch) { return inSet(ch, "hkb"); }
bool TXT_IsMergeCheckChar(unsigned char ch) { return inSet(ch, "aebkpqox345678"); }
bool TXT_IsLowerVowel(unsigned char ch) { return inSet(ch, "aeoui"); }
bool TXT_IsEanr(unsigned char ch) { return inSet(ch, "eanr"); }
bool TXT_IsLetterP(unsigned char ch) { return ch == 'p' || ch == 'P'; }
bool TXT_IsAfterInitialI(unsigned char ch) { return inSet(ch, "nmfsgrt"); }

bool TXT_IsSmallPunct(unsigned char ch) { return inSet(ch, ".,'-"); }
bool TXT_IsSmallPunctOrQuote(unsigned char ch) { return inSet(ch, ".,-'\""); }
bool TXT_IsSignSymbol(unsigned char ch) { return inSet(ch, "$#%+-="); }
bool TXT_IsNumberPunct(unsigned char ch) { return inSet(ch, "()-,/@.:#+"); }
bool TXT_IsNumberFieldChar(unsigned char ch) { return TXT_IsDigitLike(ch) || TXT_IsNumberPunct(ch); }
bool TXT_IsPhoneNumberChar(unsigned char ch) { return TXT_IsDigitLike(ch) || inSet(ch, ":().-+,"); }
bool TXT_IsSeparator(unsigned char ch) { return ch == ' ' || TXT_IsSeparatorMark(ch); }
bool TXT_IsSeparatorMark(unsigned char ch) { return inSet(ch, ".,():;/\\?![]'{}><-~\""); }

bool TXT_IsDelimiter(unsigned char ch) {
    constexpr unsigned char kGuillemetRight = 187;
    constexpr unsigned char kGuillemetLeft = 171;
    return ch < 33 || inSet(ch, ".,():;/\\?$#[]!%&*><_+-={}@\"") || ch == kGuillemetRight ||
           ch == kGuillemetLeft;
}

bool TXT_IsPlainTextChar(unsigned char ch) {
    return ch == 0 || ch == ' ' || TXT_IsAlnum(ch) || TXT_IsSeparator(ch);
}

bool TXT_IsPlainOrChineseOne(const char* text) {
    if (!text) return false;
    // The terminator counts as plain, so the empty text passes too.
    return std::string_view(text) == kChineseOne || TXT_IsPlainTextChar(static_cast<unsigned char>(text[0]));
}

bool TXT_IsWordBreakAt(unsigned char ch, int position, int length) {
    if (ch < 33 || ch >= 128 || inSet(ch, ".,(:;/?)!\"")) return true;
    return position < (2 * length) / 3;
}

bool isDoubleByteKind(int language) { return language == 2 || language == 6 || language == 8; }

}  // namespace qx
