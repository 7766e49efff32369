// The word tests that class a business-card line. Each looks for words of its class in
// the line (mostly upper-cased Latin text, or GBK and Shift-JIS text), with guards
// against the words of neighbouring classes; the first rule that holds decides.
#include "fid/business_lines.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/char_classes.h"
#include "base/strings.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

constexpr int kLanguageLatin = 1;
constexpr int kLanguageGbk = 2;
constexpr int kLanguageJapanese = 6;
constexpr int kLanguageDoubleByte = 8;

bool has(const char* text, const char* word) { return STR_Find(text, word) != nullptr; }

bool hasAny(const char* text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (has(text, w)) return true;
    return false;
}

bool startsWith(const char* text, std::string_view word) { return std::string_view(text).starts_with(word); }
bool endsWith(const char* text, std::string_view word) { return std::string_view(text).ends_with(word); }

// The word occurs starting within the last n bytes.
bool hasWithinLast(const char* text, const char* word, int n) {
    const int length = STR_Len(text);
    // The search starts n bytes before the end, or at the start of a shorter line, and the word
    // must fit behind that point. The spare room sets how much may follow: "TECHNOLOG" has 9
    // letters, so with n = 12 up to three more bytes pass, as in "TECHNOLOGIES", while "ITED" with
    // n = 4 must close the line.
    return has(text + (length > n ? length - n : 0), word);
}

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLetter(char c) { return isCapital(c) || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The counters every test reads.
struct LineCounts {
    int digits;      // d
    // The tests cap this value to keep telephone numbers out of the address rules.
    int longestRun;  // r
    int words;       // w

    // Reads the text without a null check, so the public tests return for null before they call
    // it.
    static LineCounts of(const char* text, int language) {
        return {BCK_CountDigits(text), BCK_LongestDigitRun(text), BCK_CountWords(text, language)};
    }
};

std::string firstWord(const char* text) {
    const std::string_view line(text);
    // Without a blank, find gives npos and the whole line is returned; a line that begins with a
    // blank gives an empty word.
    return std::string(line.substr(0, line.find(' ')));
}

// Shift-JIS codes of the address words of Japanese cards.
constexpr char kSjisCity[] = "\x8e\x73";      // 市
// Counts only together with the city word, while the ward or the storey word is enough alone.
constexpr char kSjisCapital[] = "\x93\x73";   // 都
constexpr char kSjisWard[] = "\x8b\xe6";      // 区
constexpr char kSjisStorey[] = "\x8a\x4b";    // 階

// A floor number ("5F") in a double-byte line, or the address words of the code page.
std::optional<int> doubleByteAddress(int language, const char* text, const LineCounts& n) {
    // The result is either 1 or open, not a refusal: an empty optional sends BCK_IsAddressLine on
    // to its other word rules. The run limit of 8 keeps a line with a telephone number from
    // passing as a floor because of a stray F.
    if (has(text, "F") && !has(text, "FAX") && n.digits >= 1 && n.longestRun < 8) {
        if (BCK_CountDoubleByte(text, language) >= 2 && !BCK_IsNonAddressWordLine(language, text)) return 1;
        // Once the floor rule is entered, the city, ward and 室 rules below are not tried.
        return std::nullopt;
    }
    if (language == kLanguageJapanese && n.digits > 0 &&
        ((has(text, kSjisCity) && has(text, kSjisCapital)) || has(text, kSjisWard) || has(text, kSjisStorey)))
        return 1;
    if (language == kLanguageGbk && has(text, "室") && n.digits > 0) return 1;
    return std::nullopt;
}

// Spanish and Italian street openings.
bool latinStreetOpening(const char* text, const LineCounts& n) {
    // The second word is the street name; the opening alone proves nothing.
    if ((startsWith(text, "VIA ") || startsWith(text, "VIO ")) && n.words >= 2) return true;
    // "C/ MAYOR 12" has 11 bytes and passes; "C/MAYOR 12" has 10 and does not.
    return startsWith(text, "C/") && n.words >= 1 && n.digits >= 1 && STR_Len(text) > 10;
}

// Each rule can only accept, and a guard withdraws just its own rule. "DEPT NO.3 PARK ROAD" is
// turned down by the "NO." rule because of DEPT, but still accepted further down by ROAD. A new
// guard therefore does not keep a line out if another rule matches it.
bool latinAddressWords(int language, const char* text, const LineCounts& n) {
    const int d = n.digits;
    const int r = n.longestRun;
    const std::string first = firstWord(text);
    // A place name followed by a postal code, such as "SINGAPORE 169876" with a run of 6. "BEIJING
    // 100080" passes too, because BCK_IsTradeWord also accepts a first word ending in ING. A run
    // of 7 or more looks like a telephone number.
    if (BCK_IsTradeWord(first.c_str(), 0) && d >= 2 && r < 7) return true;
    if (hasAny(text, {"RD.", "RD,", "ADD:"})) return true;
    if (has(text, "NO.") && !has(text, "DEPT") && !has(text, "SECTION")) return true;
    if (has(text, "APDO.") && d >= 2) return true;
    if (has(text, " NO ")) return true;
    if (startsWith(text, "NO ") && d > 0) return true;
    if (hasAny(text, {"WHARF", "NYA ", "ZONE"})) return true;
    if (BCK_FindWord(text, "MALL", language) && !has(text, "@")) return true;
    if (has(text, "MAIL STOP") && d >= 3) return true;
    if (has(text, " DRIVE") && d >= 2) return true;
    if (hasAny(text, {" PLACE", "PLAZA ", "POL.", "POI."})) return true;
    if (hasAny(text, {"AVDA.", "AV."}) && d >= 2) return true;
    if (has(text, "PZA.") && d > 0) return true;
    if (hasAny(text, {" DISTRI ", " DISTRICT", "PROVINCE", "ADDRESS", "KINGDOM OF", "OFFICE:", "OFFICES:", "AREA",
                      " HOUSE", "ROAD", "ROOD", "CTRA.", "P.IND."}))
        return true;
    if (has(text, "PARK") && !has(text, "PARKER")) return true;
    // Without a digit the same word makes the line a department in BCK_IsUnitLine.
    if (has(text, "STATION") && d > 0) return true;
    if (hasAny(text, {"SUITE", "AVENUE", "EAST ", "STR.", "S/N", "WEST ", "TOWER"})) return true;
    if (has(text, "BOX") && d >= 2) return true;
    if (hasAny(text, {"FLOOR", "BLOCK", "BLK", " AIRPORT"})) return true;
    if (has(text, " PORT") && !has(text, "PORTUARIA")) return true;
    if (hasAny(text, {"SQUARE", "BUILDING"})) return true;
    if ((has(text, "#") || has(text, "BP")) && d >= 2 && r < 7) return true;
    return has(text, "STREET");
}

bool chineseAddressWords(const char* text, const LineCounts& n) {
    // Counted in bytes: three GBK characters take 6 and are too short, four take 8 and pass.
    constexpr int kShortestAddress = 7;
    if (STR_Len(text) < kShortestAddress) return false;
    const int d = n.digits;
    const int r = n.longestRun;
    // 邮址 labels an e-mail address, not a postal one.
    if (has(text, "址") && !has(text, "邮址")) return true;
    if (hasAny(text, {"邮区", "花园"})) return true;
    // 号 also ends words for other numbers, which the guard lists; the run limit turns away lines
    // that carry a long number of another kind.
    if (has(text, "号") && !hasAny(text, {"代表号", "用户号", "入号", "证号"}) && r < 9) return true;
    if (has(text, "室") && d >= 3) return true;
    if (has(text, "房") && d >= 2 && r < 5) return true;
    if (hasAny(text, {"开发区", "工业区", "工业园", "站", "层", "大厦", "广场", "楼"})) return true;
    // The guarded compounds use 路 for highways, routing, networks and circuits rather than for a
    // street name.
    if (has(text, "路") && !hasAny(text, {"公路", "路由", "网路", "电路"})) return true;
    if (has(text, "街")) return true;
    return has(text, "道") && !has(text, "频道");
}

// Words of a company name whose line a department word would otherwise claim.
constexpr std::string_view kCompanyEndings[] = {"工程", "科技", "通讯", "网络", "网路", "电子", "企业", "电脑"};

// Accepts a listed word at the end of the line, or one followed by a single byte and then "(", as
// when a blank stands before a bracketed place name.
bool chineseCompanyWords(const char* text) {
    for (std::string_view word : kCompanyEndings) {
        if (endsWith(text, word)) return true;
        // STR_Find needs a terminated string, which a string_view does not promise.
        const std::string w(word);
        for (const char* hit = STR_Find(text, w.c_str()); hit; hit = STR_Find(hit + 1, w.c_str())) {
            const char* after = hit + word.size();
            // The first byte is tested before the second, so that a word at the very end does not
            // lead to a read past the terminator.
            if (after[0] && after[1] == '(') return true;
        }
    }
    constexpr int kShortestTradeName = 10;
    return STR_Len(text) >= kShortestTradeName && endsWith(text, "商");
}

bool latinCompanyWords(const char* text) {
    const int length = STR_Len(text);
    if (has(text, "LTD")) return true;
    // The blank keeps out words that merely end in these letters, such as MEXICO.
    if (length > 6 && (endsWith(text, " CO") || endsWith(text, " CO,") || endsWith(text, " CO."))) return true;
    // A line with WW or "@" is a web or e-mail address, where ".CO" is part of the domain.
    if (endsWith(text, ".CO") && !has(text, "WW") && !has(text, "@")) return true;
    if (has(text, "CO.,")) return true;
    if (has(text, "CO..") && BCK_CountDigits(text) == 0) return true;
    if (hasWithinLast(text, "TECHNOLOG", 12) && !has(text, "&")) return true;
    // With 8 bytes, NETWORK and SUPPORT may be followed by one more letter, as in NETWORKS, while
    // INDUSTRY must end the line.
    for (const char* w : {"NETWORK", "SUPPORT", "INDUSTRY"})
        if (hasWithinLast(text, w, 8)) return true;
    for (const char* w : {"IMPORTER", "EXPORTER", "SDN."})
        if (hasWithinLast(text, w, 10)) return true;
    if (hasWithinLast(text, "COMMUNICATION", 14)) return true;
    if (hasWithinLast(text, "ELECTRONIC", 12)) return true;
    if (has(text, "BUSINESS CENTER")) return true;
    return hasWithinLast(text, "ITED", 4);
}

// Country and nationality words that open an address or name a trade partner.
constexpr char kTradeWords[] =
    "CHINA,DENMARK,DUTCH,ENGLAND,EUROPE,EUROPEO,FRENCH,GERMAN,HONGKONG,HUNGARY,ITALIA,ITALY,JAPAN,KOREA,"
    "KINGDOM,MALAYSIA,NETHERLANDS,RUSSIA,RUSSIAN,SINGAPORE,SPANISH,SWEDEN,TAILAND,TAIWAN,U.S.A,USA";
constexpr char kExtendedTradeWords[] = "ASIA,INTERNATIONAL,MANUFACTURERS,COMMUNICATIONS";

// The text begins one of the comma-separated entries of the list.
bool beginsListEntry(const char* list, const char* text) {
    // The list is searched for the text, not the reverse, so the start of an entry is enough:
    // "GERM" matches at GERMAN, but "LAND" does not, since the byte before it in ENGLAND is no
    // comma. The test for the list start comes first because hit[-1] does not exist there.
    for (const char* hit = STR_Find(list, text); hit; hit = STR_Find(hit + 1, text))
        if (hit == list || hit[-1] == ',') return true;
    return false;
}

// An occurrence at or after the position from that ends the text or a word.
bool standsAsEnding(const char* text, const char* ending, int from = 0) {
    const int size = STR_Len(ending);
    // Goes on past hits inside longer words: ".net" in ".network" is skipped, and a later ".net"
    // before a blank or the end still counts.
    for (const char* hit = STR_Find(text, ending); hit; hit = STR_Find(hit + 1, ending)) {
        const char after = hit[size];
        if (hit - text >= from && (after == 0 || after == ' ')) return true;
    }
    return false;
}

// Domain endings of Italy and Germany, told apart from the Spanish "Apdo.de", "pol.ind"
// and from Italian and Spanish street words.
bool countryEnding(const char* text) {
    // A street word rules out both country endings, whatever else the line holds.
    if (has(text, "avda") || has(text, "via ")) return false;
    if (standsAsEnding(text, ".it")) return true;
    constexpr int kEarliestGermanEnding = 7;
    const bool spanishAbbreviation = (has(text, "Apdo.de") || has(text, "pol.ind")) && BCK_CountDigits(text) >= 2;
    return !spanishAbbreviation && standsAsEnding(text, ".de", kEarliestGermanEnding);
}

// An e-mail line ending in "c?m" ends in "com".
bool mendsMailEnding(char* text) {
    const int length = STR_Len(text);
    if (length < 3 || !has(text, "@")) return false;
    const char c = text[length - 3];
    const char m = text[length - 1];
    if ((c != 'c' && c != 'C') || (m != 'm' && m != 'M')) return false;
    text[length - 2] = 'o';
    return true;
}

// Kept apart from kTradeWords: this list also has cities and lacks KOREA and KINGDOM, and
// BCK_HasCountryName looks for its entries as words within a line. A name added to one list does
// not reach the other.
constexpr const char* kCountryNames[] = {
    "CHINA", "DENMARK", "DUTCH",  "ENGLAND",   "EUROPE",  "EUROPEO", "FRENCH",  "GERMAN", "HONGKONG", "HUNGARY",
    "ITALIA", "ITALY",  "JAPAN",  "MALAYSIA",  "NETHERLANDS", "RUSSIA", "RUSSIAN", "SINGAPORE", "SPANISH",
    "SWEDEN", "TAILAND", "TAIWAN", "U.S.A",    "USA",     "GENOVA",  "BEIJING", "FRANCE", "MILANO",   "MADRID"};

}  // namespace

int BCK_IsAddressLine(int language, const char* text) {
    if (!text) return 0;
    const LineCounts counts = LineCounts::of(text, language);
    // Double-byte lines get the floor and code page rules, the others the Spanish and Italian
    // openings. The Latin words below are tried for every language, as cards in double-byte
    // scripts may carry a Latin address.
    if (isDoubleByteKind(language)) {
        if (auto verdict = doubleByteAddress(language, text, counts)) return *verdict;
    } else if (latinStreetOpening(text, counts)) {
        return 1;
    }
    if (latinAddressWords(language, text, counts)) return 1;
    if (language == kLanguageGbk && chineseAddressWords(text, counts)) return 1;
    // CITY as a word at the end, or opening the line.
    return (endsWith(text, " CITY") || startsWith(text, "CITY ")) ? 1 : 0;
}

// BCK_IsAddressLine asks this only inside its floor rule, so a 1 there blocks that rule alone.
// WHARF stands in both word lists: such a line fails as a floor and is then accepted as an address
// by its own Latin rule.
int BCK_IsNonAddressWordLine(int language, const char* text) {
    if (!text) return 1;
    const LineCounts n = LineCounts::of(text, language);
    if (hasAny(text, {"MEDIO", "INPUT", "REGIONALI", "MEMBER"})) return 1;
    if (has(text, "CERT") && has(text, "NO")) return 1;
    const int length = STR_Len(text);
    // The length check makes the byte before CO readable. "ABC CO" has a blank there and counts;
    // MEXICO has a letter and does not.
    if (length > 3 && endsWith(text, "CO") && !isAsciiLetter(text[length - 3])) return 1;
    if (hasAny(text, {"MEDIA", "MANAGEMENT", "DEVICE", "YEAR", "PHASE", "MULTIMEDIA", "SOCIET", "SVILUPPO",
                      "ETABLISSEMENT", "ELECTROCHEMICAL", "VISION", "COMPONENT", "SISTEMI", "PHONE", "NETWORK",
                      "CABLE", "LABOUR", "PROJECT", "WHARF", "PRODUCT", "TELEPHONE", "EXECUTIVE", "COMPUTER",
                      "LOGISTICS", "COMERCIAL", "INTERNET", "WORKS"}))
        return 1;
    if (n.digits == 0 && n.words >= 2 && has(text, " & ")) return 1;
    if (startsWith(text, "TEL") || startsWith(text, "FAX")) return 1;
    // Under the Western code page the word SERVICE alone does not decide.
    if (has(text, "SERVICE") && language != kLanguageWestern) return 1;
    if (language != kLanguageGbk) return 0;
    constexpr int kShortPhoneLabel = 5;
    // 电 and 传 begin the words for telephone and fax but also occur in ordinary names, so they
    // count only in a line of fewer than five double-byte characters, which is little more than a
    // label.
    if ((has(text, "电") || has(text, "传")) && BCK_CountDoubleByte(text, language) < kShortPhoneLabel) return 1;
    if (hasAny(text, {"网站", "手机", "电话", "传真", "开户行"})) return 1;
    // 转 before an extension number.
    if (has(text, "转") && n.digits > 0) return 1;
    if (hasAny(text, {"域名", "技术", "分机", "通讯"})) return 1;
    if (has(text, "通信") && !has(text, ":")) return 1;
    return hasAny(text, {"科技", "授权", "---"}) ? 1 : 0;
}

int BCK_IsCompanyLine(int language, const char* text) {
    if (!text) return 0;
    if (language == kLanguageGbk && chineseCompanyWords(text)) return 1;
    return latinCompanyWords(text) ? 1 : 0;
}

int BCK_IsUnitLine(int language, const char* text) {
    if (!text) return 0;
    const LineCounts n = LineCounts::of(text, language);
    if (hasAny(text, {"PRODUCT", " INTERGRATION", " SUPPLY", " OPERATION", " COMPONENT", "MANAGEMENT", "SYSTEM",
                      "SOLUTION", "INFORMATION", "PROJECT"}))
        return 1;
    // The address test does not call back into this one, so the call cannot recurse.
    if (has(text, "& TECHNOLOGY") && !BCK_IsAddressLine(language, text)) return 1;
    if (n.digits == 0 && ((has(text, "BUSINESS") && has(text, " & ") && n.words == 2) || has(text, "STATION")))
        return 1;
    if (hasAny(text, {" RADIO", "RESEARCH"})) return 1;
    if (BCK_FindNearEnd(text, "ENGINEERING", language) && n.words >= 2) return 1;
    if (language != kLanguageGbk) return 0;
    // The address test also accepts a GBK line with 站 from 7 bytes on, so such a line can pass
    // both tests and the order in which a caller asks them matters.
    if (endsWith(text, "站") || endsWith(text, "办")) return 1;
    // 事业 takes 4 bytes in GBK, so the window of 4 means that it closes the line.
    return (STR_Len(text) >= 7 && hasWithinLast(text, "事业", 4)) ? 1 : 0;
}

int BCK_IsTitleLine(int language, const char* text) {
    if (!text) return 0;
    const int d = BCK_CountDigits(text);
    if (has(text, "SR.") && !has(text, "@")) return 1;
    if (has(text, "SR ") && !has(text, "@") && d == 0) return 1;
    if (hasAny(text, {"SENIOR", "EXECUTIVE"}) || startsWith(text, "ADVANCED") || hasAny(text, {"MANAGER", " HEAD"}))
        return 1;
    // Asking for the line start or a blank before VICE keeps SERVICE from matching.
    if ((startsWith(text, "VICE") || has(text, " VICE")) && d < 2) return 1;
    if (language == kLanguageGbk && hasAny(text, {"高级", "中级", "次", "副", "总经"})) return 1;
    // The two halves are looked for separately, so both RESPONSABLE and RESPONSIBLE match, and so
    // does a word misread in the middle.
    return (has(text, "RESPO") && has(text, "BLE")) ? 1 : 0;
}

// Expects the line in its original case: apart from ".com", the endings and mail words are
// searched in the case written here, so an upper-cased copy would miss most of them.
int BCK_IsEmailOrWebLine(char* text) {
    if (!text) return 0;
    // A long number without any mail word is a telephone line.
    if (BCK_LongestDigitRun(text) > 4 && !hasAny(text, {"mail", "@", "www"})) return 0;
    if (BCK_FindNoCase(text, ".com", kLanguageLatin)) return 1;
    if ((has(text, ".co") || has(text, "com")) && has(text, "@")) return 1;
    for (const char* ending : {".co.", ".net", ".org", ".biz", ".edu", ".cn", ".rs", ".jp"})
        if (standsAsEnding(text, ending)) return 1;
    if (countryEnding(text)) return 1;
    constexpr int kFewWords = 5;
    // A line of five or more words is taken as running text in which ".uk" proves nothing.
    if (has(text, ".uk") && BCK_CountWords(text, kLanguageLatin) < kFewWords) return 1;
    if (hasAny(text, {".es", "www", "ww."})) return 1;
    // With an "@" in the line these endings count even when more characters follow them.
    for (const char* ending : {".ru", ".se", ".fr", ".nu", ".nl", ".tr"})
        if (standsAsEnding(text, ending) || (has(text, ending) && has(text, "@"))) return 1;
    // Stands after the domain rules because it changes the text: a line they already accept is
    // left as it was.
    if (mendsMailEnding(text)) return 1;
    return hasAny(text, {"E.m", "E-m"}) ? 1 : 0;
}

int BCK_IsTradeWord(const char* text, int extended) {
    if (!text || !*text) return 0;
    constexpr int kShortestTradeWord = 3;
    const bool singleWord = BCK_CountWords(text, kLanguageLatin) == 1 || BCK_CountWords(text, 4) == 1;
    // NET is excluded because it would match as the start of NETHERLANDS.
    if (singleWord && STR_Len(text) >= kShortestTradeWord && STR_Cmp(text, "NET") != 0 &&
        beginsListEntry(kTradeWords, text))
        return 1;
    if (extended) {
        // Here the text may lie anywhere inside the list, so COM, found in COMMUNICATIONS, has to
        // be excluded by name.
        if (has(kExtendedTradeWords, text) && STR_Cmp(text, "COM") != 0 && BCK_LongestDigitRun(text) < 3) return 1;
        if (has(text, "INTER") || has(text, "TECH") || startsWith(text, "PER ")) return 1;
    }
    // Applies with or without extended, and looks at the first word only. The temporary string
    // lives until the end of the full expression, so the view on it is still valid when ends_with
    // runs.
    return std::string_view(firstWord(text)).ends_with("ING") ? 1 : 0;
}

int BCK_HasCountryName(const char* text) {
    if (!text) return 0;
    for (const char* name : kCountryNames)
        if (BCK_FindWord(text, name, kLanguageLatin)) return 1;
    return 0;
}

int BCK_HasCompanyFormSuffix(const char* text) {
    if (!text) return 0;
    // The blank before the short forms keeps out words that merely end in the same letters.
    return hasAny(text, {" AB", " SPA", " S.P.", "S.C.P.A", " AG", "S.R.", "S.A.S", "S.C.R.L"}) ? 1 : 0;
}

int BCK_HasForeignGivenName(const char* text) {
    if (!text) return 0;
    return hasAny(text, {"大卫", "皮特", "亚历山大", "约翰", "汤姆", "吉姆", "汉克"}) ? 1 : 0;
}

// In "A B.SMITH" the dot is at offset 3, with the blank at 1, B at 2 and S at 4. The scan starts
// at 2 so that the look two bytes back stays inside the text, and the look ahead reaches the
// terminator at most. The loose flag relaxes the first initial only.
int BCK_IsInitialsName(const char* text, int length, int loose) {
    constexpr int kShortestInitials = 4;
    if (!text || length < kShortestInitials || STR_Len(text) < kShortestInitials) return 0;
    const bool firstInitial = loose ? isAsciiLetter(text[0]) : isCapital(text[0]);
    if (!firstInitial || text[1] != ' ') return 0;
    // "A B.SMITH": a capital after a blank before the dot, a capital right after it.
    for (int p = 2; text[p]; ++p)
        if (text[p] == '.' && text[p - 2] == ' ' && isCapital(text[p - 1]) && isCapital(text[p + 1])) return 1;
    return 0;
}

int BCK_IsLabelledNumberLine(const char* text) {
    if (!text) return 0;
    const int length = STR_Len(text);
    const int digits = BCK_CountDigits(text);
    // The minimum length also keeps the look at the last five bytes below inside the text.
    if (length < 10 || digits < 2) return 0;
    int first = 0;
    while (text[first] && !isDigit(text[first])) ++first;
    // A long number behind a "Te" label is a telephone line, not a labelled number.
    const std::string_view label(text, static_cast<size_t>(first));
    // "Tel: +86 12345678" is turned away here: 17 bytes, ten digits, the first at offset 6, a run
    // of 8, and "Te" in the part before it.
    if (length >= 13 && digits >= 8 && first >= 6 && BCK_LongestDigitRun(text) > 7 &&
        label.find("Te") != std::string_view::npos)
        return 0;
    // A line that opens with a digit needs another look: "12345 ABCDEFG" has no digit in its last
    // five bytes and is refused.
    const bool digitsInside = first > 0 || std::string_view(text + length - 5).find_first_of("0123456789") !=
                                               std::string_view::npos;
    if (!digitsInside) return 0;
    if (BCK_CountWords(text + first, kLanguageLatin) < 1) return 0;
    constexpr int kFewestLetters = 4;
    return BCK_CountLetters(text, kLanguageLatin) >= kFewestLetters ? 1 : 0;
}

int BCK_CompanyWordVerdict(const char* text, const char* word) {
    constexpr int kDepartment = -1;
    constexpr int kCompany = 1;
    const char* hit = STR_Find(text, word);
    // A word that is missing or empty gives no sign of a department, so the company verdict
    // stands.
    if (!hit || !*word) return kCompany;
    const char* after = hit + STR_Len(word);
    const std::string_view w(word);
    // What directly follows the first occurrence decides: for the word 技术, the text 技术部 gives -1.
    // Later occurrences are not examined.
    for (const char* unit : {"部", "处", "课", "室", "组", "站", "单位"})
        if (startsWith(after, unit)) return kDepartment;
    // 中心 and 基金 are exempt because with 会 they can still name an organisation, as 基金会, a
    // foundation, does.
    if (startsWith(after, "会") && w != "中心" && w != "基金") return kDepartment;
    if (w == "厂" && startsWith(after, "长")) return kDepartment;
    return kCompany;
}

}  // namespace qx
