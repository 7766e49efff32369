// The identity-card field correction: one walk over the recognised lines in reading
// order decides which field each line carries, cuts the printed labels away and repairs
// the text; afterwards missing fields are filled from what was found.
#include "fid/idcard_fields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "base/strings.h"
#include "image/line_table.h"
#include "fid/address_repair.h"
#include "fid/address_words.h"
#include "fid/authority.h"
#include "fid/birth_date.h"
#include "fid/card_side.h"
#include "fid/fid_context.h"
#include "fid/fid_stage.h"
#include "fid/field_entries.h"
#include "fid/field_geometry.h"
#include "fid/field_stats.h"
#include "fid/id_number.h"
#include "fid/name_line.h"
#include "fid/text_classes.h"
#include "fid/validity.h"

namespace qx {

namespace {

constexpr int kLanguageLatin = 1;
constexpr int kTextRoom = kEntryTextSize - 1;  // bytes a field text may hold

// Ethnic groups, longer names first so that a short name inside a long one is not
// found first. 汉 is the default.
constexpr const char* kNations[] = {
    "柯尔克孜", "乌孜别克", "维吾尔", "哈萨克", "达斡尔", "塔吉克", "俄罗斯", "鄂温克", "塔塔尔", "鄂伦春",
    "蒙古", "朝鲜", "布依", "高山", "土家", "哈尼", "傈僳", "拉祜", "东乡", "纳西", "景颇", "仫佬",
    "布朗", "撒拉", "毛南", "仡佬", "锡伯", "阿昌", "普米", "德昂", "保安", "裕固", "独龙", "赫哲",
    "门巴", "珞巴", "基诺", "汉", "回", "壮", "藏", "苗", "彝", "满", "侗", "傣", "白", "瑶", "畲",
    "羌", "黎", "怒", "土", "水", "京", "佤",
};
constexpr char kHan[] = "汉";
constexpr char kMale[] = "男";
constexpr char kFemale[] = "女";

// Mean character score of a line below which it is not taken as the name, and the
// scores a character without a score counts.
constexpr int kNameScore = 510;
constexpr int kCandidateScore = 550;
constexpr int kLooseCandidateScore = 570;
constexpr int kUnscored = 599;
constexpr int kUnscoredStrict = 549;

bool holds(const char* text, const char* word) { return text && STR_Find(text, word) != nullptr; }

bool holdsAny(const char* text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (holds(text, word)) return true;
    return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Appends text to the buffer of kEntryTextSize bytes; never past its end.
void appendBounded(char* buffer, const char* text) {
    const int length = STR_Len(buffer);
    if (length < kTextRoom) STR_CatN(buffer, text, kTextRoom - length);
}

void copyBounded(char* buffer, const char* text) { STR_CopyN(buffer, text ? text : "", kTextRoom); }

void cutFront(char* text, const char* from) {
    if (from && from > text) std::memmove(text, from, static_cast<size_t>(STR_Len(from) + 1));
}

int meanScore(const FieldEntry& e, int unscored) {
    if (!e.line || !e.line->records || e.line->count < 1) return unscored;
    long sum = 0;
    for (int c = 0; c < e.line->count; ++c) {
        const int score = e.line->records[c].scores[0];
        sum += score ? score : unscored;
    }
    return static_cast<int>(sum / e.line->count);
}

// What the walk measures of every line.
struct LineFacts {
    int length = 0;
    int doubleByte = 0;
    int words = 0;
    int digits = 0;
    int longestRun = 0;
};

bool carriesAnyField(const FieldEntry& e) {
    for (int s = 0; s < kFieldSlots; ++s)
        if (e.fieldIds[s] != kFieldNone) return true;
    return false;
}

bool carriesField(const FieldEntry& e, int id) {
    for (int s = 0; s < std::clamp(e.slotCount, 1, kFieldSlots); ++s)
        if (e.fieldIds[s] == id) return true;
    return false;
}

class FrontFieldWalk {
public:
    explicit FrontFieldWalk(FidContext& context) : ctx_(context), lines_(context.entries), count_(context.entryCount) {}

    int run();

private:
    FidContext& ctx_;
    FieldEntry* lines_;
    int count_;
    FieldStats stats_[kFieldStatsRecords] = {};

    bool nameFound_ = false, sexFound_ = false, nationFound_ = false, birthFound_ = false, numberFound_ = false;
    bool validityFound_ = false;
    int nameCandidate_ = -1, nameCandidateHeight_ = 0;
    int nationLine_ = -1, nationIndex_ = -1, nationFallback_ = -1;
    int addressLine_ = -1, authorityLine_ = -1, validityLine_ = -1, birthLine_ = -1, sexLine_ = -1;
    int numberLine_ = -1;
    int bestPair_ = 0;
    int extents_[kAddressExtentPairs][2] = {};
    int extentCount_ = 0;
    int addressMode_ = 0;
    int validityReview_ = 0;
    bool failed_ = false;

    // Whether some line carries a field with text, read from the picture.
    bool anyFieldRead() const {
        for (int i = 0; i < count_; ++i)
            for (int s = 0; s < kFieldSlots; ++s) {
                const int id = lines_[i].fieldIds[s];
                if (id == kFieldNone || id < 0 || id >= kFieldIdCount) continue;
                const FieldText* t = lines_[i].fieldText[id];
                if (t && t->text && t->text[0]) return true;
            }
        return false;
    }

    FieldEntry& line(int i) { return lines_[i]; }
    bool valid(int i) const { return i >= 0 && i < count_; }
    const char* textOf(int i) const { return valid(i) ? lines_[i].text : nullptr; }
    bool frontKind() const { return ctx_.kind == kKindIdentity || ctx_.kind == kKindFront || ctx_.kind == kKindTemporary; }

    LineFacts factsOf(const char* text) const {
        LineFacts f;
        f.length = STR_Len(text);
        f.doubleByte = BCK_CountDoubleByte(text, ctx_.language);
        f.words = BCK_CountWords(text, kLanguageLatin);
        f.digits = BCK_CountDigits(text);
        f.longestRun = BCK_LongestDigitRun(text);
        return f;
    }

    // Records the decision on the line with the statistics of the field's characters.
    bool assign(int i, int id, const char* text, int value) {
        FieldEntry& e = line(i);
        if (!IDC_AssignField(&e, id, text, 0, 0)) return false;
        IDC_ClearFieldStats(id, stats_);
        IDC_CountFieldChars(&e, id, stats_);
        IDC_SetFieldScore(&e, id, stats_, value);
        return true;
    }

    // A default value given to a line; false only when its text could not be stored
    // for want of memory (a line whose field slots are all taken just goes without).
    bool assignDefault(int i, int id, const char* text) {
        const FieldEntry& e = line(i);
        const bool slotsFull = !carriesField(e, id) && e.fieldIds[0] != kFieldNone && e.slotCount >= kFieldSlots;
        return assign(i, id, text, 0) || slotsFull;
    }

    void temporaryCardFields(int i);
    void nameField(int i, const LineFacts& f);
    void rememberNameCandidate(int i, const LineFacts& f);
    bool sexField(int i, const LineFacts& f);
    void nationField(int i, const LineFacts& f);
    void birthField(int i, const LineFacts& f);
    bool addressField(int i, const LineFacts& f);
    void numberField(int i, const LineFacts& f);
    void fieldsFromNumber(int i, const char* number);
    void backFaceCandidates(int i);
    void backFaceFields();
    bool complete();

    void cutAtLabelColumn(int i, char* text);
    bool joinToAddress(int source);
    void rescoreAddress();
    void assignAddress();
    void addressContinuations(int i);
    bool takeNumberFrom(int i);
    bool numberGivesWay(int i, const char* number, bool marked);
};

// The label column: the free column that runs down from the line through the label
// words of the rows below; the text starts at the first character right of it.
void FrontFieldWalk::cutAtLabelColumn(int i, char* text) {
    FieldEntry& e = line(i);
    int left = 0;
    int right = 0;
    if (!IDC_LineInkExtent(&e, left, right)) return;
    if (!IDC_FindGapSlanted(&ctx_, left, right, e.y, e.y + 7 * e.h, 2 * e.h / 3, i, count_)) return;
    if (!e.line || !e.line->records) return;
    for (int c = 0; c < e.line->count; ++c) {
        const QX_CharRecord& record = e.line->records[c];
        if (e.x + record.x0 < right || !record.codes[0][0]) continue;
        const char* hit = STR_Find(text, record.codes[0]);
        if (hit && BCK_CountDoubleByte(hit, ctx_.language) > 1) cutFront(text, hit);
        return;
    }
}

void FrontFieldWalk::temporaryCardFields(int i) {
    FieldEntry& e = line(i);
    char text[kEntryTextSize];
    if (addressLine_ >= 0 && holdsAny(e.text, {"市公", "公安", "安局"})) {
        copyBounded(text, e.text);
        const int next = IDC_FindNextLine(&ctx_, i);
        IDC_RepairFieldText(&e, text, kFieldAuthority, valid(next) ? &line(next) : nullptr);
        assign(i, kFieldAuthority, text, 0);
        authorityLine_ = i;
    }
    if (validityFound_ || !holdsAny(e.text, {"有效", "效期", "期限"})) return;
    if (BCK_CountDigits(e.text) < 16) {
        for (int k = IDC_FindNextLine(&ctx_, i); valid(k) && BCK_CountDigits(e.text) < 15;) {
            // The piece after this one is found while this one still has its text.
            const int next = IDC_FindNextLine(&ctx_, k);
            if (BCK_CountDigits(line(k).text) > 0) {
                appendBounded(e.text, line(k).text);
                line(k).text[0] = 0;
            }
            k = next;
        }
    }
    if (BCK_CountDigits(e.text) <= 8) return;
    copyBounded(text, e.text);
    IDC_RepairFieldText(&e, text, kFieldValidity, nullptr, ValidityTerm::Months);
    assign(i, kFieldValidity, text, 0);
    validityFound_ = true;
    validityLine_ = i;
}

void FrontFieldWalk::rememberNameCandidate(int i, const LineFacts& f) {
    if (nameFound_ || i >= 5) return;
    FieldEntry& e = line(i);
    const int right = IDC_FindNextLine(&ctx_, i);
    const bool value = holdsAny(e.text, {kMale, kFemale, kHan});
    const bool neighbourValue = valid(right) && holdsAny(textOf(right), {kMale, kFemale, kHan});
    const bool strict = e.y < ctx_.imageHeight / 3 && f.doubleByte >= 2 && f.doubleByte <= 6 && f.digits < 2 &&
                        f.words < 2 && e.w > 2 * e.h && e.h >= nameCandidateHeight_ && !value && !neighbourValue &&
                        meanScore(e, kUnscoredStrict) >= kCandidateScore;
    if (strict) {
        nameCandidate_ = i;
        nameCandidateHeight_ = e.h;
        return;
    }
    if (nameCandidate_ < 0 && f.doubleByte <= 10 && !value && meanScore(e, kUnscored) >= kLooseCandidateScore)
        nameCandidate_ = i;
}

void FrontFieldWalk::nameField(int i, const LineFacts& f) {
    FieldEntry& e = line(i);
    int below = IDC_FindLineBelow(&ctx_, i);
    if (valid(below)) {
        const FieldEntry& b = line(below);
        const bool halfHeight = 10 * b.h >= 4 * e.h && 10 * b.h <= 5 * e.h;
        const bool numberLike = BCK_CountDoubleByte(b.text, ctx_.language) < 3 && BCK_CountDigits(b.text) > 5;
        if (halfHeight || numberLike) below = IDC_FindLineBelow(&ctx_, below);
    }
    int below2 = valid(below) ? IDC_FindLineBelow(&ctx_, below) : -1;
    const int right = IDC_FindNextLine(&ctx_, i);
    const int left = valid(below) ? IDC_FindPrevLine(&ctx_, below) : -1;
    // A line over the name label is passed over altogether; a line with the nation
    // label beside it is the sex row: no name, but it may still be remembered.
    if (holds(textOf(below), "姓名")) return;
    if (holds(textOf(right), "民族")) {
        rememberNameCandidate(i, f);
        return;
    }
    const bool countingBelow = valid(below) && line(below).y - e.y <= 3 * e.h;
    if (valid(below2) && line(below2).y - e.y > 6 * e.h) below2 = -1;

    auto secondCandidateIsMale = [&](int k) {
        if (!valid(k) || !line(k).line || !line(k).line->records || line(k).line->count < 1) return false;
        return STR_Cmp(line(k).line->records[0].codes[1], kMale) == 0;
    };
    const bool labels = holdsAny(e.text, {"民族", "族汉", "性别", "别女", "别男"});
    const bool nameLabel = holdsAny(e.text, {"名", "姓"});
    const bool dateBelow = holds(textOf(below2), "年") ||
                           (holds(textOf(below2), "月") && (BCK_CountDigits(textOf(below)) > 3 || holds(textOf(below2), "日")));
    const bool valuesBeside = holdsAny(textOf(right), {kHan, kMale, kFemale}) || holdsAny(textOf(below), {kHan, kMale, kFemale}) ||
                              holdsAny(textOf(left), {kMale, kFemale, "性别"}) || secondCandidateIsMale(right) ||
                              secondCandidateIsMale(below) || secondCandidateIsMale(left);
    const bool shaped = f.doubleByte >= 2 && f.doubleByte <= 9 && f.digits <= 4 && countingBelow && !labels;
    bool taken = shaped && (nameLabel || dateBelow || valuesBeside);
    if (!taken) taken = holds(e.text, "名") && f.doubleByte < 12 && !labels;
    if (!taken) {
        rememberNameCandidate(i, f);
        return;
    }
    if (meanScore(e, kUnscored) < kNameScore) return;

    if (valid(below)) IDC_RestoreMaleChar(&line(below));
    if (valid(below2)) IDC_RestoreMaleChar(&line(below2));
    char text[kEntryTextSize];
    copyBounded(text, e.text);
    if (f.doubleByte >= 4) IDC_KeepUniformChars(&e, text);
    int labelRight = 0;
    IDC_CutAtTallerCharAt(&e, text, &labelRight);
    cutAtLabelColumn(i, text);

    int owner = i;
    if (holdsAny(text, {"名", "姓"}) || BCK_CountDoubleByte(text, ctx_.language) < 3) {
        const int next = IDC_FindNextLine(&ctx_, i);
        if (valid(next) && BCK_CountDigits(textOf(next)) < 3 && BCK_CountDoubleByte(textOf(next), ctx_.language) >= 2) {
            copyBounded(text, textOf(next));
            owner = next;
        }
    }
    for (const char* label : {"名", "各"}) {
        const char* hit = STR_Find(text, label);
        if (hit && STR_Len(hit + 2) > 4) cutFront(text, hit + 2);
    }
    if (holds(text, "姓名") && BCK_CountDoubleByte(text, ctx_.language) == 2) return;
    assign(owner, kFieldName, text, meanScore(line(owner), kUnscored));
    nameFound_ = true;
}

bool FrontFieldWalk::sexField(int i, const LineFacts& f) {
    FieldEntry& e = line(i);
    if (f.digits > 3 || f.doubleByte > 10) return false;
    const char* value = holds(e.text, kMale) ? kMale : holds(e.text, kFemale) ? kFemale : nullptr;
    if (!value) return false;
    if (f.length >= 15 && count_ >= 17 && !nameFound_) return false;
    assign(i, kFieldSex, value, 0);
    sexFound_ = true;
    sexLine_ = i;
    if (nameFound_) return true;

    int above = IDC_FindLineAbove(&ctx_, i);
    if (!valid(above) && i > 0) above = std::abs(e.y - line(i - 1).y) <= e.h ? i - 1 : i - 2;
    if (!valid(above)) return true;
    FieldEntry& a = line(above);
    const bool nameLike = BCK_CountDoubleByte(a.text, ctx_.language) >= 2 && STR_CharCount(a.text, 2) < 16 &&
                          meanScore(a, kUnscored) >= kCandidateScore;
    if (!nameLike) return true;
    char text[kEntryTextSize];
    copyBounded(text, a.text);
    IDC_CutAtTallerChar(&a, text);
    IDC_KeepUniformChars(&a, text);
    assign(above, kFieldName, text, meanScore(a, kUnscored));
    nameFound_ = true;
    return true;
}

void FrontFieldWalk::nationField(int i, const LineFacts& f) {
    FieldEntry& e = line(i);
    auto tableName = [&](const char* text) -> int {
        for (int n = 0; n < static_cast<int>(std::size(kNations)); ++n)
            if (holds(text, kNations[n])) return n;
        return -1;
    };
    const bool shaped = f.doubleByte >= 1 && f.doubleByte <= 9 && f.digits <= 5;
    const bool labelled = (holds(e.text, "民") && f.doubleByte >= 2 && f.doubleByte <= 4) ||
                          holdsAny(e.text, {"族", kHan}) || (i == sexLine_ && f.doubleByte >= 5);
    if (shaped && labelled) {
        const int n = tableName(e.text);
        if (n >= 0) {
            assign(i, kFieldFolk, STR_Find(e.text, kNations[n]), STR_Len(kNations[n]) / 2);
            nationFound_ = true;
            return;
        }
        const char* group = STR_Find(e.text, "族");
        const char* people = STR_Find(e.text, "民");
        const bool shortAfterGroup = group && BCK_CountDoubleByte(group + 2, ctx_.language) <= 2;
        const bool shortAfterPeople = !group && !holds(e.text, "公民") && people &&
                                      BCK_CountDoubleByte(people + 2, ctx_.language) <= 3;
        if (shortAfterGroup || shortAfterPeople) {
            assign(i, kFieldFolk, kHan, 0);
        } else {
            const char* label = STR_Find(e.text, "民族");
            assign(i, kFieldFolk, label ? label + 4 : e.text, 0);
        }
        nationFound_ = true;
        return;
    }
    if (carriesAnyField(e) || f.doubleByte < 1 || f.doubleByte > 5) return;
    const int n = tableName(e.text);
    if (n >= 0) {
        if (nationLine_ < 0) {
            nationLine_ = i;
            nationIndex_ = n;
        }
    } else if (nationFallback_ < 0 && f.length < 4) {
        nationFallback_ = i;
    }
}

void FrontFieldWalk::birthField(int i, const LineFacts& f) {
    FieldEntry& e = line(i);
    if (f.digits < 4 || f.digits > 12 || f.doubleByte > 7) return;
    auto digitsFrom = [&](const char* prefix) {
        const char* hit = STR_Find(e.text, prefix);
        return hit ? BCK_CountDigits(hit) : 0;
    };
    const bool dated = holdsAny(e.text, {"年", "月"}) || (i >= 2 && holds(e.text, "日")) || digitsFrom("19") >= 4 ||
                       (i >= 2 && digitsFrom("20") >= 4);
    if (!dated) return;
    char date[kDateTextSize] = {};
    const char* label = STR_Find(e.text, "出生");
    STR_CopyN(date, label ? label + 4 : e.text, kDateTextSize - 1);
    char rebuilt[kBirthDateSize] = {};
    if (IDC_FormatBirthDate(e.line, rebuilt)) STR_CopyN(date, rebuilt, kDateTextSize - 1);
    IDC_NormalizeDateText(date);
    assign(i, kFieldBirthDate, date, 0);
    birthFound_ = true;
    birthLine_ = i;
}

void FrontFieldWalk::rescoreAddress() {
    FieldEntry& a = line(addressLine_);
    const int score = IDC_ScoreAddress(a.text);
    addressMode_ = IDC_CorrectAddressPlace(a.text);
    if (IDC_AssignField(&a, kFieldAddress, a.text, 0, 0)) IDC_SetFieldScore(&a, kFieldAddress, stats_, score);
}

// Appends a line to the address; false when the joined text would not fit.
bool FrontFieldWalk::joinToAddress(int source) {
    FieldEntry& a = line(addressLine_);
    FieldEntry& s = line(source);
    if (STR_Len(a.text) + STR_Len(s.text) >= kEntryTextSize) return false;
    appendBounded(a.text, s.text);
    s.text[0] = 0;
    IDC_AddressExtents(&s, extents_, &extentCount_);
    IDC_CountFieldChars(&s, kFieldAddress, stats_);
    return true;
}

void FrontFieldWalk::assignAddress() {
    FieldEntry& a = line(addressLine_);
    IDC_ClearFieldStats(kFieldAddress, stats_);
    IDC_CountFieldChars(&a, kFieldAddress, stats_);
    IDC_AddressExtents(&a, extents_, &extentCount_);
}

// Any first address line may wrap, a full one most of all, so its length sets no limit.
void FrontFieldWalk::addressContinuations(int i) {
    FieldEntry& e = line(i);
    const int right = IDC_FindNextLine(&ctx_, i);
    if (valid(right) && std::abs(line(right).x - (e.x + e.w)) <= e.w / 2) joinToAddress(right);

    int below = IDC_FindLineBelow(&ctx_, i);
    if (valid(below)) {
        const FieldEntry& b = line(below);
        if (b.x + b.w < e.x || (b.x < e.x && b.x < 5)) below = below + 1;
    } else {
        below = i + 1;
    }
    if (!valid(below)) return;
    FieldEntry& b = line(below);
    const bool belowJoins = !carriesAnyField(b) && BCK_CountDigits(b.text) < 15 &&
                            (IDC_IsAddressText(b.text) || b.y - e.y < 2 * e.h);
    // The neighbours are found among the lines as recognised, before B gives its text away.
    const int below2 = belowJoins ? IDC_FindLineBelowSimple(&ctx_, below) : -1;
    if (!belowJoins || !joinToAddress(below)) return;
    if (!valid(below2)) return;
    FieldEntry& b2 = line(below2);
    const int underB = b2.y - (b.y + b.h);
    const bool close = std::abs(b2.x - b.x) <= e.h && std::abs(b2.y - b.y) <= 2 * e.h;
    bool joins2;
    if (!IDC_IsAddressText(b2.text) && !close)
        joins2 = STR_Cmp(b2.text, "号") == 0 && underB < b.h;
    else
        joins2 = BCK_CountDigits(b2.text) <= 9 && !holdsAny(b2.text, {"号码", "份号"}) && underB <= b.h;
    if (!joins2 || !joinToAddress(below2)) return;

    const int after = below2 + 1;
    if (!valid(after)) return;
    const FieldEntry& n = line(after);
    const int middle = n.y + n.h / 2;
    const bool besideB2 = middle >= b2.y && middle <= b2.y + b2.h && 10 * std::abs(n.x - (b2.x + b2.w)) <= 8 * b2.h;
    if (besideB2 && STR_Len(n.text) < 13) joinToAddress(after);
}

bool FrontFieldWalk::addressField(int i, const LineFacts& f) {
    FieldEntry& e = line(i);
    if (f.doubleByte < 6 || f.longestRun >= 8 || i == 0) return false;
    // The loose test takes almost any Chinese line, the printed label of the number
    // (公民身份号码) among them when it stands apart from its digits; the label never joins
    // an address. Its words are those the address tests refuse elsewhere.
    const bool loose = f.words + f.digits <= 8 && !holdsAny(e.text, {"号码", "份号", "身份"});
    if (!(IDC_IsAddressText(e.text) || loose)) return false;
    if (holdsAny(e.text, {"别女", "别男"})) return false;
    // A line that already carries a field of its own keeps it: the authority of the
    // temporary-card step, or the birth date, whose line would otherwise become the
    // address and swallow the real one below it.
    if (carriesField(e, kFieldAuthority) || carriesField(e, kFieldValidity) || carriesField(e, kFieldBirthDate))
        return false;
    IDC_FixPlaceSuffixChars(&e);

    if (addressLine_ > 0) {
        const bool newLabel = nameFound_ && holds(e.text, "住址");
        const bool birthBelow = birthLine_ >= 0 && line(birthLine_).y > line(addressLine_).y;
        if (!newLabel && !birthBelow) {
            if (STR_Len(line(addressLine_).text) + STR_Len(e.text) < kEntryTextSize && joinToAddress(i)) {
                rescoreAddress();
                return true;
            }
        } else {
            IDC_RemoveField(&line(addressLine_), kFieldAddress);
            addressLine_ = -1;
            extentCount_ = 0;
        }
    }
    if (f.length < 8) return false;
    for (const char* label : {"住址", "住", "址"}) {
        const char* hit = STR_Find(e.text, label);
        if (hit && hit - e.text < 10) {
            cutFront(e.text, hit + STR_Len(label));
            break;
        }
    }
    IDC_TrimAtWideGap(&e, e.text);
    if (STR_Len(e.text) < 10) return false;
    addressLine_ = i;
    assignAddress();
    addressContinuations(i);
    if (STR_Len(e.text) > 22) {
        for (const char* building : {"日幢", "日栋"}) {
            while (char* hit = STR_Find(e.text, building)) {
                hit[0] = 'B';
                std::memmove(hit + 1, hit + 2, static_cast<size_t>(STR_Len(hit + 2) + 1));
            }
        }
    }
    rescoreAddress();
    return true;
}

// Cleans the number in the line's own text and appends the pieces of the row below or
// beside it while it is short of digits; false when the line is not a number. The line
// text is the number from then on, which is where the region above it is measured from.
bool FrontFieldWalk::takeNumberFrom(int i) {
    char* number = line(i).text;
    IDC_CleanIdNumber(number, 1);
    for (int k = i; BCK_CountDigits(number) < 17;) {
        int next = IDC_FindNextLine(&ctx_, k);
        if (!valid(next) || BCK_CountDigits(textOf(next)) == 0) next = IDC_FindLineBelow(&ctx_, k);
        if (!valid(next) || BCK_CountDigits(textOf(next)) == 0) break;
        char piece[kEntryTextSize];
        copyBounded(piece, textOf(next));
        IDC_CleanIdNumber(piece, 1);
        appendBounded(number, piece);
        k = next;
    }
    if (STR_Len(number) > kIdNumberLength) IDC_TrimIdNumber(number, kIdNumberLength);
    const int length = STR_Len(number);
    if (length < 10 || (length < kOldIdNumberLength && addressLine_ < 0)) return false;
    // Only a full-length number that passes its check goes unmarked; an over-long one
    // that could not be cut is marked as well, and always keeps room for the marker.
    if (length != kIdNumberLength || !IDC_CheckIdChecksum(number)) {
        number[std::min(length, kTextRoom - kWrongNumberLength)] = 0;
        appendBounded(number, kWrongNumberMarker);
    }
    return true;
}

// true when the number found earlier stays and this one is dropped.
bool FrontFieldWalk::numberGivesWay(int i, const char* number, bool marked) {
    if (numberLine_ < 0 || numberLine_ == i) return false;
    FieldEntry& earlier = line(numberLine_);
    const FieldText* stored = earlier.fieldText[kFieldIdNumber];
    const char* earlierText = stored && stored->text ? stored->text : "";
    const bool earlierMarked = holds(earlierText, kWrongNumberWord);
    if (!earlierMarked) return true;
    if (marked) {
        const int newLength = STR_Len(number) - kWrongNumberLength;
        const int earlierDigits = BCK_CountDigits(earlierText);
        if (std::abs(newLength - kIdNumberLength) > std::abs(earlierDigits - kIdNumberLength)) return true;
    }
    IDC_RemoveField(&earlier, kFieldIdNumber);
    return false;
}

void FrontFieldWalk::numberField(int i, const LineFacts& f) {
    FieldEntry& e = line(i);
    if (f.digits < (numberFound_ ? 11 : 3)) return;
    const bool placed = i >= 4 || (i >= 3 && addressLine_ >= 0) || holds(e.text, "号码");
    if (!placed) return;
    if (f.longestRun < 9 && f.digits < 13 && e.y < 3 * ctx_.imageHeight / 4) return;
    if (addressLine_ < 0 && holds(e.text, "址")) return;
    if (!takeNumberFrom(i)) return;
    const char* number = e.text;
    const bool marked = holds(number, kWrongNumberWord);
    if (numberGivesWay(i, number, marked)) return;
    assign(i, kFieldIdNumber, number, marked ? 0 : 1);
    numberFound_ = true;
    numberLine_ = i;
    fieldsFromNumber(i, number);
}

void FrontFieldWalk::fieldsFromNumber(int i, const char* number) {
    const int length = STR_Len(number);
    const bool plain = length == kIdNumberLength && !holds(number, kWrongNumberWord);
    const bool markedFull = length == kIdNumberLength + kWrongNumberLength && holds(number, kWrongNumberWord);
    if (!plain && !markedFull) return;
    const bool century = STR_CmpN(number + 6, "19", 2) == 0 || STR_CmpN(number + 6, "20", 2) == 0;
    // The 17th character is the sequence digit: odd for men, even for women.
    const char sequence = number[16];
    if (isDigit(sequence) && (plain || sexLine_ < 0)) {
        const char* sex = (sequence - '0') % 2 ? kMale : kFemale;
        assign(valid(sexLine_) ? sexLine_ : i, kFieldSex, sex, 0);
        if (sexLine_ < 0) sexLine_ = i;
        sexFound_ = true;
    }
    if (!plain && !century) return;
    char date[kDateTextSize] = {};
    IDC_BirthDateFromIdNumber(number, date);
    if (!*date) return;
    const int owner = valid(birthLine_) ? birthLine_ : i;
    assign(owner, kFieldBirthDate, date, 0);
    birthLine_ = owner;
    birthFound_ = true;
}

void FrontFieldWalk::backFaceCandidates(int i) {
    FieldEntry& e = line(i);
    const char* text = e.text;
    int authority = 0;
    if (holdsAny(text, {"市公", "公安", "安局"})) authority = 10;
    else if ((holds(text, "公") && holds(text, "局")) || (holdsAny(text, {"县", "市", "区"}) && holdsAny(text, {"局", "安", "公"})))
        authority = 5;
    if (holdsAny(text, {"签发", "发机", "机关"})) {
        const int next = IDC_FindNextLine(&ctx_, i);
        int label = STR_Len(text) >= 15 ? 13 : 10;
        if (valid(next) && holdsAny(textOf(next), {"市公", "公安", "安局"})) label = 20;
        authority = std::max(authority, label);
    }
    auto validityScore = [&](const char* t) {
        const int digits = BCK_CountDigits(t);
        int score = 0;
        if ((holdsAny(t, {"20", "19"}) && digits >= 7) || (holds(t, "长期") && digits >= 5)) score += 7;
        if (holdsAny(t, {"有效", "校期", "期限"})) score += 7;
        return score;
    };
    if (authority == 0) {
        const int alone = validityScore(text);
        if (alone > 0 && !holdsAny(text, {"市公", "公安", "安局"}) && 10 + alone > bestPair_) {
            bestPair_ = 10 + alone;
            validityLine_ = i;
            authorityLine_ = -1;
        }
        return;
    }
    for (int k = i + 1; k < count_; ++k) {
        if (!textOf(k) || !*textOf(k)) continue;
        FieldEntry* joined = IDC_JoinLineChain(line(k).x - 10 * line(k).h, line(k).x + line(k).w + 20 * line(k).h, k, &ctx_);
        if (!joined) {
            failed_ = true;
            return;
        }
        const int m = std::min(e.h, joined->h);
        const bool tooLow = joined->y >= e.y + e.h + 3 * m;
        const bool aboveMiddle = joined->y < e.y + e.h / 2;
        const bool apart = joined->x + joined->w <= e.x || e.x + e.w <= joined->x;
        const bool authorityWords = holdsAny(joined->text, {"市公", "公安", "安局"});
        if (!tooLow && !aboveMiddle && !apart && !authorityWords) {
            const int score = (joined->y > e.y + 2 * m ? 15 : 10) + validityScore(joined->text);
            if (authority + score > bestPair_) {
                bestPair_ = authority + score;
                authorityLine_ = i;
                validityLine_ = k;
            }
        }
        IDC_FreeEntry(&joined);
    }
}

void FrontFieldWalk::backFaceFields() {
    if (valid(validityLine_)) {
        FieldEntry& v = line(validityLine_);
        FieldEntry* joined = IDC_JoinLineChain(v.x - 10 * v.h, v.x + v.w + 20 * v.h, validityLine_, &ctx_);
        if (!joined) {
            failed_ = true;
            return;
        }
        char text[kEntryTextSize];
        const char* start = joined->text;
        while (*start && static_cast<unsigned char>(*start) >= 128) ++start;
        copyBounded(text, start);
        // The boxes of the whole row back the repair, as the text is the whole row's.
        IDC_CorrectValidity(joined, text, kFieldValidity, &validityReview_);
        assign(validityLine_, kFieldValidity, text, 0);
        IDC_FreeEntry(&joined);
    }
    if (valid(authorityLine_)) {
        FieldEntry& a = line(authorityLine_);
        FieldEntry* joined = IDC_JoinLineChain(a.x + a.w / 2, a.x + a.w + 6 * a.h, authorityLine_, &ctx_);
        if (!joined) {
            failed_ = true;
            return;
        }
        char text[kEntryTextSize];
        copyBounded(text, joined->text);
        // The label cut reads the spacing of the text's own characters: those of the
        // whole row, where the label often stands as a line of its own.
        IDC_RepairFieldText(joined, text, kFieldAuthority, nullptr);
        assign(authorityLine_, kFieldAuthority, text, 0);
        IDC_FreeEntry(&joined);
    }
}

bool FrontFieldWalk::complete() {
    if (!nameFound_ && valid(nameCandidate_) && !carriesAnyField(line(nameCandidate_))) {
        char text[kEntryTextSize];
        copyBounded(text, line(nameCandidate_).text);
        cutAtLabelColumn(nameCandidate_, text);
        IDC_KeepDoubleByte(text);
        // A candidate without one Chinese character gives no name: an empty field would
        // make a result of nothing.
        if (text[0]) {
            assign(nameCandidate_, kFieldName, text, meanScore(line(nameCandidate_), kUnscored));
            nameFound_ = true;
        }
    }
    // The defaults fill the gaps of a card that was read; on a picture where no line gave
    // a field (noise, a blank page) they would be the whole result, a card read from
    // nothing.
    const bool notBack = ctx_.kind != kKindBack;
    const bool defaults = notBack && anyFieldRead();
    if (defaults && !nationFound_ && count_ > 0) {
        if (valid(nationLine_) && !carriesAnyField(line(nationLine_))) {
            assign(nationLine_, kFieldFolk, kNations[nationIndex_], STR_Len(kNations[nationIndex_]) / 2);
        } else if (!valid(nationLine_) && valid(nationFallback_) && !carriesAnyField(line(nationFallback_))) {
            // The short line stands in only when no line named a group at all.
            copyBounded(line(nationFallback_).text, kHan);
            if (!assignDefault(nationFallback_, kFieldFolk, kHan)) return false;
        } else if (!assignDefault(0, kFieldFolk, kHan)) {
            return false;
        }
        nationFound_ = true;
    }
    if (defaults && !sexFound_ && count_ > 1 && !assignDefault(1, kFieldSex, kMale)) return false;
    if (notBack) IDC_EstimateRegion(&ctx_, addressMode_);
    if (valid(addressLine_)) {
        // An address that reaches into the photo region above the number is suspect;
        // without a region nothing is known against it.
        const int regionLeft = ctx_.region[0];
        bool intoRegion = false;
        for (int k = 0; regionLeft != 0 && k < extentCount_; ++k)
            if (extents_[k][1] > regionLeft) intoRegion = true;
        if (intoRegion) IDC_SetFieldScore(&line(addressLine_), kFieldAddress, stats_, 0);
    }
    IDC_ScoreNameAndCleanLabel(&ctx_, IDC_CheckNameLabel(&ctx_), stats_);
    IDC_CorrectAuthority(&ctx_, validityReview_);
    return true;
}

int FrontFieldWalk::run() {
    for (int i = 0; i < count_ && !failed_; ++i) {
        FieldEntry& e = line(i);
        if (!e.text || !*e.text || e.fieldIds[0] == kFieldOther) continue;
        // Every test of the line judges it by what it held when the walk reached it.
        const LineFacts f = factsOf(e.text);
        if (ctx_.kind == kKindTemporary) temporaryCardFields(i);
        if (!e.text[0]) continue;
        if (frontKind()) {
            if (!nameFound_) nameField(i, f);
            if (!sexFound_) sexField(i, f);
            if (!nationFound_) nationField(i, f);
            if (!birthFound_) birthField(i, f);
            if (!addressField(i, f)) numberField(i, f);
        } else if (ctx_.kind == kKindBack) {
            backFaceCandidates(i);
        }
    }
    if (failed_) return 0;
    if (ctx_.kind == kKindBack) backFaceFields();
    if (failed_) return 0;
    return complete() ? 1 : 0;
}

}  // namespace

int IDC_CorrectFrontFields(FidContext* context) {
    if (!context) return 0;
    if (!context->entries || context->entryCount < 1) return 1;
    FrontFieldWalk walk(*context);
    return walk.run();
}

}  // namespace qx
