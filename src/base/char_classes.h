// Predicates and maps on one character byte: digits and letters by code page, shapes
// that recognition confuses (l I 1, o O 0, letters whose two cases differ only in
// size, letters that reach above or below the x-height band), and the case maps of
// code pages 1252 (language 3), 1251 (language 4) and 1250 (language 7). For every
// other language only ASCII letters have case. Predicates answer yes or no; maps return
// the byte unchanged when no rule applies.
#pragma once

namespace qx {

// Language codes that choose a single-byte code page.
constexpr int kLanguageWestern = 3;   // code page 1252
constexpr int kLanguageCyrillic = 4;  // code page 1251
constexpr int kLanguageCentral = 7;   // code page 1250

// True for the languages whose text is double-byte GBK: Chinese (2), Japanese (6) and
// Korean (8).
bool isDoubleByteKind(int language);

// Digits and letters.
bool TXT_IsDigit(unsigned char ch);
bool TXT_IsDigitFlag(unsigned char ch);  // the same digit test under a second name
bool TXT_IsDigit2To9(unsigned char ch);
bool TXT_IsAsciiLetter(unsigned char ch);
bool TXT_IsAlnum(unsigned char ch);                   // ASCII letter or digit
bool TXT_IsAlnum1252(unsigned char ch);               // ... or a code-page 1252 letter
bool TXT_IsAlnumOrIdPunct(unsigned char ch);          // ... or ( ) - / @ #
bool TXT_IsAlnumOrNumberPunct(unsigned char ch);      // ... or # @ / - . , : +
bool TXT_IsDigitOrLeadByte(unsigned char ch);         // digit or 129 and above
bool TXT_IsLetterByLang(unsigned char ch, int language);
bool TXT_IsUpperByLang(unsigned char ch, int language);
bool TXT_IsLowerByLang(unsigned char ch, int language);
// Letters of the single-byte code pages beyond ASCII.
bool TXT_IsUpper1252Ext(unsigned char ch);
bool TXT_IsLower1252Ext(unsigned char ch);
bool TXT_IsLetter1252Ext(unsigned char ch);
bool TXT_IsUpper1251(unsigned char ch);
bool TXT_IsLower1251(unsigned char ch);
bool TXT_IsLetter1251(unsigned char ch);
bool TXT_IsUpper1250(unsigned char ch);
bool TXT_IsLower1250(unsigned char ch);
bool TXT_IsLetter1250(unsigned char ch);
bool TXT_IsAccentedI1252(unsigned char ch);           // 204..207, 236..238
bool TXT_IsOrdinalOrCedilla(unsigned char ch);        // 186, 170, 231, 199
// A text of capitals A..Z only (the empty text included).
bool TXT_IsAllCapitals(const char* text);

// GBK.
bool GBK_IsLeadByte(unsigned char ch);                // 129 and above
// The first two bytes are one of the numerals one to nine.
bool GBK_IsChineseDigit(const char* text);
// The text is exactly the full-width colon or semicolon.
bool GBK_IsFullColonOrSemicolon(const char* text);

// Shapes that recognition confuses.
bool TXT_IsOneLike(unsigned char ch);                 // l I 1
bool TXT_IsZeroLike(unsigned char ch);                // o O 0
bool TXT_IsOneOrZeroLike(unsigned char ch);
bool TXT_IsTwoLike(unsigned char ch);                 // z Z 2
bool TXT_IsFiveLike(unsigned char ch);                // s S 5
bool TXT_IsNineLike(unsigned char ch);                // g 9
bool TXT_IsBarLike(unsigned char ch);                 // l I 1 ] [
bool TXT_IsThinStroke(unsigned char ch);              // l I 1 ] [ i j /
bool TXT_IsStrokeLike(unsigned char ch);              // glyphs drawn as one upright stroke
bool TXT_IsDigitLike(unsigned char ch);               // digit, one-like or zero-like
bool TXT_IsDigitLikeOrHash(unsigned char ch);
// Letters that recognition takes for digits.
bool TXT_IsDigitLookalikeByLang(unsigned char ch, int language);
// Letters whose capital and small forms differ only in size.
bool TXT_IsCaseAlike(unsigned char ch);
bool TXT_IsCaseAlikeWide(unsigned char ch);
bool TXT_IsCaseAlikeByLang(unsigned char ch, int language);
// Shapes that tell capitals from small letters.
bool TXT_IsUpperCaseClue(unsigned char ch);
bool TXT_IsDistinctUpper(unsigned char ch);
bool TXT_IsLowerCaseClue(unsigned char ch);
bool TXT_IsDistinctLower(unsigned char ch);
bool TXT_IsDescenderLetter(unsigned char ch);         // q g p y j
bool TXT_IsTallLetter(unsigned char ch);
// Glyphs that reach above or below the x-height band.
bool TXT_IsTallShape(unsigned char ch, int language);
// Glyphs that stay within the x-height band.
bool TXT_IsSmallShape(unsigned char ch);
bool TXT_IsShortSymbol(unsigned char ch);
// Widths.
bool TXT_IsNarrowChar(unsigned char ch);
bool TXT_IsNarrowAt(unsigned char ch, int position, int length);
bool TXT_IsWideChar(unsigned char ch);
bool TXT_IsBroadChar(unsigned char ch);
bool TXT_IsCapitalNotISWZ(unsigned char ch);
bool TXT_IsRegularWidthChar(unsigned char ch, int language);
bool TXT_IsRegularWidthAscii(unsigned char ch);
// Letters that recognition passes check by their parts.
bool TXT_IsRoundBodyChar(unsigned char ch);           // u n g 9 e c
bool TXT_IsLeftStemLetter(unsigned char ch);          // h k b
bool TXT_IsMergeCheckChar(unsigned char ch);
bool TXT_IsLowerVowel(unsigned char ch);              // a e o u i
bool TXT_IsEanr(unsigned char ch);                    // e a n r
bool TXT_IsLetterP(unsigned char ch);                 // p P
bool TXT_IsAfterInitialI(unsigned char ch);           // n m f s g r t

// Punctuation and separators.
bool TXT_IsSmallPunct(unsigned char ch);              // . , ' -
bool TXT_IsSmallPunctOrQuote(unsigned char ch);
bool TXT_IsSignSymbol(unsigned char ch);              // $ # % + - =
bool TXT_IsNumberPunct(unsigned char ch);             // ( ) - , / @ . : # +
bool TXT_IsNumberFieldChar(unsigned char ch);
bool TXT_IsPhoneNumberChar(unsigned char ch);
bool TXT_IsSeparator(unsigned char ch);
bool TXT_IsSeparatorMark(unsigned char ch);           // a separator other than the space
bool TXT_IsDelimiter(unsigned char ch);
bool TXT_IsPlainTextChar(unsigned char ch);
// A text that starts with a plain-text character, or is exactly the numeral one.
bool TXT_IsPlainOrChineseOne(const char* text);
// A word may break at this byte of a word of the given length.
bool TXT_IsWordBreakAt(unsigned char ch, int position, int length);

// Accented vowels of code page 1252: class 2 A, 3 a, 4 E, 5 e, 6 O, 7 o, 8 U, 9 u,
// 10 I, 11 i; 0 for any other byte.
int TXT_AccentedVowelClass(unsigned char ch);
// The code-page 1252 byte of a vowel class with an accent (2 grave, 3 acute,
// 4 circumflex, 5 diaeresis, 6 tilde, 7 ring), or fallback when there is none.
unsigned char TXT_ComposeAccented(int accent, int vowelClass, unsigned char fallback);

// Case maps.
unsigned char TXT_ToUpper(unsigned char ch);          // ASCII only
unsigned char TXT_ToLower(unsigned char ch);
unsigned char TXT_ToUpperByLang(unsigned char ch, int language);
unsigned char TXT_ToLowerByLang(unsigned char ch, int language);
// Code-page 1252 capitals, leaving 247 (the division sign) alone.
unsigned char TXT_ToUpper1252(unsigned char ch);
char* TXT_ToUpper1252String(char* text);
// Whole texts in place by language; for languages without a code page only ASCII
// letters change and the trail byte of every double-byte character is stepped over.
char* STR_ToUpperByLang(char* text, int language);
char* STR_ToLowerByLang(char* text, int language);

// Look-alike maps.
unsigned char TXT_ToUpperLookalike(unsigned char ch);   // 0 o to O, l to I, a..z up
unsigned char TXT_ToUpperLookalikeByLang(unsigned char ch, int language);
unsigned char TXT_ToLowerLookalike(unsigned char ch);   // 0 O to o, 1 I to l, A..Z down
unsigned char TXT_ToLowerLookalikeByLang(unsigned char ch, int language);
unsigned char TXT_ToDigitLookalike(unsigned char ch);   // O o 0, I l 1, z Z 2, B 8, g 9
unsigned char TXT_DropDescender(unsigned char ch);      // p P, j i, g 9
unsigned char TXT_AddDescender(unsigned char ch);       // P p, i j, 9 g

}  // namespace qx
