// Tests that class a recognised business-card line (address, company, department, title,
// e-mail or web address ...) by its words, and the repairs of e-mail and web addresses
// and telephone numbers. The tests take the line text, mostly upper-cased, and answer 1
// when the line belongs to the class, else 0.
#pragma once

namespace qx {

// Line tests. Language codes: 2 GBK, 6 Shift-JIS, 8 another double-byte code, 3 and 4
// the code pages 1252 and 1251, 1 plain Latin.
int BCK_IsAddressLine(int language, const char* text);
// 1 for a line whose words belong to a company, product or telephone rather than an
// address; 1 for null.
int BCK_IsNonAddressWordLine(int language, const char* text);
int BCK_IsCompanyLine(int language, const char* text);
// A department or business unit.
int BCK_IsUnitLine(int language, const char* text);
int BCK_IsTitleLine(int language, const char* text);
// An e-mail or web address; a "c?m" ending of an e-mail line is mended to "com".
int BCK_IsEmailOrWebLine(char* text);
// A country or nationality word (a whole single word; extended: a few more trade words).
int BCK_IsTradeWord(const char* text, int extended);
// A country or city name standing as a word.
int BCK_HasCountryName(const char* text);
// A legal-form suffix of a company name (AB, SPA, AG, S.R. ...).
int BCK_HasCompanyFormSuffix(const char* text);
// A transliterated Western given name.
int BCK_HasForeignGivenName(const char* text);
// A name written with initials: "A B.SMITH" (with loose, the first initial may be small).
int BCK_IsInitialsName(const char* text, int length, int loose);
// A telephone number with a label word and letters around it.
int BCK_IsLabelledNumberLine(const char* text);
// -1 when the word found in the text names a department (部, 处, 课 ... follow it) or
// is the 厂 of 厂长; else 1.
int BCK_CompanyWordVerdict(const char* text, const char* word);

// Repairs in place; each returns 1, or 0 for a null text or one shorter than 8 bytes.
// Misread domain endings after the last dot: LW TW, ONG ORG, NGL NET, CON COm ...
int BCK_RepairDomainSuffix(char* text);
// An e-mail address: label dropped, foreign bytes blanked, blanks removed, lower case.
int BCK_RepairEmailAddress(char* text, int reserved, int language);
// A web address: scheme and WWW mended, label dropped, blanks removed, lower case. The
// scheme and WWW repairs may lengthen a text without blanks by up to kWebRepairRoom
// bytes; capacity is the size of the buffer, terminator included. A result that would
// not fit leaves the text as it was and gives 0.
constexpr int kWebRepairRoom = 4;
int BCK_RepairWebAddress(char* text, int capacity, char* scratch, int language);
// A telephone number: digits from its first digit, "+" or "(", letters read as digits,
// with keepExtension the extension word kept.
int BCK_CleanPhoneNumber(char* text, int keepExtension, char* scratch, int language);

}  // namespace qx
