// The issuing authority: a place name followed by 公安局 or 公安分局. Misreadings and
// label residue are mended, the place names looked up in the place table, and the
// line's score tells later which authority reading to report.
#include "fid/authority.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/memory.h"
#include "base/strings.h"
#include "image/line_table.h"
#include "fid/address_repair.h"
#include "fid/fid_context.h"
#include "fid/field_entries.h"
#include "fid/field_stats.h"
#include "fid/place_table.h"
#include "fid/text_classes.h"
#include "fid/validity.h"

namespace qx {

namespace {

using std::string;
using std::string_view;
constexpr size_t npos = string_view::npos;
constexpr int kGbk = 2;
constexpr size_t kCharBytes = 2;

// Rewrites that would reach this many bytes are not made; the place check scores instead.
constexpr size_t kAuthorityLimit = 200;
constexpr size_t kMinCityPrefix = 4;
constexpr size_t kMinPlacePrefix = 3;
constexpr size_t kMinBetween = 3;          // bytes of a district or county between the words
constexpr int kRewriteBonus = 2;

// Place check levels by the word in front of 公安局.
enum PlaceLevel { kCityLevel = 1, kCountyLevel = 2, kLeagueLevel = 3, kBannerLevel = 4, kDistrictLevel = 7,
                  kLastWordLevel = 8, kPrefectureLevel = 9 };

// Similarity a county or district row needs to stand for the text, and the band in
// which the text is rewritten from it.
constexpr int kMinCountyScore = 28;
constexpr int kRewriteLow = 71;
constexpr int kRewriteHigh = 98;
constexpr int kRewriteLengthSlack = 4;
constexpr size_t kMinCountyText = 10;
constexpr string_view kRegionWords[] = {"广西", "新疆", "宁夏", "西藏", "蒙古"};

bool contains(string_view text, string_view word) { return text.find(word) != npos; }

FieldText* authorityText(const FieldEntry& entry) {
    FieldText* record = entry.fieldText[kFieldAuthority];
    return record && record->text ? record : nullptr;
}

// The field text takes a new value in a buffer of its own size.
bool replaceFieldText(FieldText& record, const string& text) {
    char* copy = static_cast<char*>(MEM_Alloc(static_cast<long>(text.size()) + 1));
    if (!copy) return false;
    std::memcpy(copy, text.data(), text.size());
    MEM_Free(record.text);
    record.text = copy;
    record.length = static_cast<int32_t>(text.size());
    return true;
}

// 县 is often read as 具 in front of 公安局.
void fixCountyMisreading(FieldText& record) {
    for (char* at = STR_Find(record.text, "具公安局"); at; at = STR_Find(at + kCharBytes, "具公安局")) {
        at[0] = "县"[0];
        at[1] = "县"[1];
    }
}

// A line that ends in a bureau name, or names a branch, county or banner bureau after it.
bool namesWholeBureau(string_view text) {
    const size_t bureau = text.find("公安局");
    if (bureau != npos) {
        const string_view rest = text.substr(bureau);
        return bureau + 6 == text.size() || contains(rest, "分局") || contains(rest, "县局") || contains(rest, "旗局");
    }
    const size_t branch = text.find("公安分局");
    return branch != npos && branch + 8 == text.size();
}

// The work buffer of one authority line: the prefix under test and the two parts that
// the county lookup writes.
struct WorkBuffer {
    char* block;
    char* prefix() { return block; }
    char* place() { return block + kCountyPlaceSize; }
    char* county() { return block + 2 * kCountyPlaceSize; }
    void clear() { std::memset(block, 0, 2 * kCountyPlaceSize); }
    void set(string_view text) {
        clear();
        std::memcpy(block, text.data(), std::min(text.size(), kAuthorityLimit - 1));
    }
};

// City, 市公安局, district or county, then 分局 or 县局: the lower place is looked up and
// the line rewritten from the table when it is found.
int scoreCityBureau(FieldText& record, WorkBuffer& work) {
    const string text = record.text;
    const size_t bureau = text.find("市公安局");
    const size_t n = bureau + kCharBytes;   // bytes up to and including 市
    if (n < kMinCityPrefix || n > kAuthorityLimit) return 0;
    const size_t after = bureau + 8;
    work.set(string_view(text).substr(0, n));

    // The lower place gets its level word back; a district often keeps its own 区.
    auto lookUp = [&](string_view tail, string_view levelWord, bool unlessPresent, int level, string_view suffix) {
        const size_t at = text.find(tail, after);
        if (at == npos || at - after < kMinBetween || n + (at - after) >= kAuthorityLimit) return -1;
        string probe = string(text.substr(0, n)) + text.substr(after, at - after);
        if (!unlessPresent || !string_view(probe).ends_with(levelWord)) probe += levelWord;
        work.set(probe);
        if (IDC_MatchCountyPlace(work.prefix(), level, work.place(), work.county()) &&
            STR_Len(work.place()) + STR_Len(work.county()) < static_cast<int>(kAuthorityLimit)) {
            const string rewritten = string(work.place()) + "市公安局" + work.county() + string(suffix);
            if (replaceFieldText(record, rewritten)) return kRewriteBonus;
        }
        return IDC_CheckPlace(work.prefix(), kCityLevel, static_cast<int>(n));
    };

    if (int score = lookUp("分局", "区", true, kCityLevel, "分局"); score >= 0) return score;
    if (!contains(text, "分局") && !contains(text, "县局")) return IDC_CheckPlace(work.prefix(), kCityLevel, 0);
    if (int score = lookUp("县局", "县", false, kCountyLevel, "县局"); score >= 0) return score;
    return 0;
}

// The other bureau forms: the words before them are checked at the level their last
// word names.
struct BureauForm {
    string_view word;
    bool keepsLevelWord;   // the prefix ends with the word's first character
    int level;
};
constexpr BureauForm kBureauForms[] = {
    {"县公安局", true, kCountyLevel},   {"盟公安局", true, kLeagueLevel}, {"旗公安局", true, kBannerLevel},
    {"区公安局", true, kDistrictLevel}, {"公安分局", false, kLastWordLevel}, {"州公安局", true, kPrefectureLevel},
};

int scoreAuthority(FieldText& record, WorkBuffer& work) {
    if (contains(record.text, "市公安局")) return scoreCityBureau(record, work);
    const string_view text = record.text;
    for (const BureauForm& form : kBureauForms) {
        const size_t at = text.find(form.word);
        if (at == npos) continue;
        const size_t n = at + (form.keepsLevelWord ? kCharBytes : 0);
        if (n < kMinPlacePrefix || n > kAuthorityLimit) return 0;
        work.set(text.substr(0, n));
        const int score = IDC_CheckPlace(work.prefix(), form.level, 0);
        work.clear();
        return score;
    }
    return 0;
}

// ---- county lookup ----------------------------------------------------------------

string_view withoutLastChar(string_view row) {
    return row.size() > kCharBytes ? row.substr(0, row.size() - kCharBytes) : row;
}

int distance(size_t a, size_t b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)); }

// ---- label removal ----------------------------------------------------------------

constexpr string_view kLabelWords[] = {"签发", "发机", "机关"};

bool hasLabelWord(const char* text) {
    for (string_view word : kLabelWords)
        if (STR_Find(text, string(word).c_str())) return true;
    return false;
}

bool labelPresent(const char* text, AuthorityLabelRule rule) {
    const int d = BCK_CountDoubleByte(text, kGbk);
    if (rule == AuthorityLabelRule::BoxPath) return (d > 6 && hasLabelWord(text)) || d > 14;
    if (d >= 7 && hasLabelWord(text)) return true;
    if (d > 8) {
        const char* bureau = STR_Find(text, "安局");
        if (!bureau || BCK_CountDoubleByte(bureau, kGbk) < 6) return true;
    }
    return d > 10;
}

bool isEmptyRecord(const QX_CharRecord& r) { return (r.x0 == 0 && r.x1 == 0) || r.codes[0][0] == '\0'; }

// The label is printed with wide spacing and the value narrow: the text starts at the
// first character after which the spacing shrinks.
void cutAtNarrowSpacing(const FieldEntry& entry, char* text, AuthorityLabelRule rule) {
    if (!entry.line || !entry.line->records) return;
    const QX_LineEntry& line = *entry.line;
    const int drop = rule == AuthorityLabelRule::BoxPath ? 8 : 9;
    constexpr int kLabelChars = 6;
    int previousGap = 0;
    for (int j = 0; j + 1 < line.count; ++j) {
        const int gap = line.records[j + 1].x0 - line.records[j].x1;
        if (j >= 1 && gap >= 0 && gap < previousGap / 2 && gap < previousGap - drop &&
            (rule == AuthorityLabelRule::BoxPath || j < kLabelChars) && !isEmptyRecord(line.records[j + 1])) {
            const char* at = STR_Find(text, line.records[j].codes[0]);
            const int from = at ? static_cast<int>(at - text) : std::min(2 * j, STR_Len(text));
            STR_Copy(text, text + from);
            return;
        }
        previousGap = gap;
    }
}

}  // namespace

int removeAuthorityLabel(const FieldEntry& entry, char* text, AuthorityLabelRule rule) {
    if (!text) return 0;
    if (labelPresent(text, rule)) {
        if (char* organ = STR_Find(text, "机关")) STR_Copy(text, organ + 4);
        else cutAtNarrowSpacing(entry, text, rule);
    }
    IDC_KeepDoubleByte(text);
    return 1;
}

int IDC_MatchCountyPlace(char* text, int level, char* place, char* county) {
    if (!text || !place || !county || STR_Len(text) < static_cast<int>(kMinCountyText)) return 0;
    const int length = STR_Len(text);
    const string saved(text + length - kCharBytes, kCharBytes);
    text[length - kCharBytes] = '\0';
    const string t(text);
    const PlaceRows rows = level == kCountyLevel ? countyRows() : PlaceRows{countyRows().first, districtRows().end};

    int best = -1;
    string bestRow;
    for (int r = rows.first; r < rows.end; ++r) {
        const string candidate(withoutLastChar(kPlaceRows[r]));
        const int score = IDC_TextSimilarity(candidate.c_str(), t.c_str());
        const bool nearer = score == best && distance(candidate.size() + 2, t.size()) < distance(bestRow.size() + 2, t.size());
        if (score > best || nearer) {
            best = score;
            bestRow = candidate;
        }
    }
    auto restore = [&] {
        STR_Cat(text, saved.c_str());
        return 0;
    };
    if (best < kMinCountyScore) return restore();

    string chosen = bestRow;
    int score = best;
    string_view shorter;
    if (const size_t at = bestRow.find("省"); at != npos) {
        shorter = string_view(bestRow).substr(at + kCharBytes);
    } else {
        for (string_view region : kRegionWords)
            if (const size_t r = bestRow.find(region); r != npos) {
                shorter = string_view(bestRow).substr(r + region.size());
                break;
            }
    }
    if (!shorter.empty()) {
        const string form(shorter);
        const int formScore = IDC_TextSimilarity(form.c_str(), t.c_str());
        if (formScore >= best && distance(form.size(), t.size()) < distance(bestRow.size(), t.size())) {
            chosen = form;
            score = formScore;
        }
    }
    const size_t city = chosen.find("市");
    const bool rewrite = score >= kRewriteLow && score <= kRewriteHigh &&
                         distance(chosen.size(), t.size()) < kRewriteLengthSlack && city != npos &&
                         chosen.size() - (city + kCharBytes) > 1;
    if (!rewrite) return restore();
    const string countyPart = chosen.substr(city + kCharBytes);
    if (countyPart.size() <= kCharBytes) return restore();
    STR_CopyN(county, countyPart.c_str(), kCountyPlaceSize - 1);
    STR_Copy(text, chosen.c_str());
    STR_CopyN(place, chosen.substr(0, city).c_str(), kCountyPlaceSize - 1);
    return 1;
}

int IDC_CorrectAuthority(FidContext* context, int keepValidityScore) {
    if (!context) return 0;
    if (!context->entries || context->entryCount < 1) return 1;
    char* block = static_cast<char*>(MEM_Alloc(3 * kCountyPlaceSize));
    if (!block) return 0;
    WorkBuffer work{block};
    FieldEntry* entries = context->entries;
    const int n = context->entryCount;

    bool complete = false;
    for (int i = 0; i < n; ++i)
        if (FieldText* record = authorityText(entries[i])) {
            fixCountyMisreading(*record);
            if (namesWholeBureau(record->text)) complete = true;
        }

    for (int i = 0; i < n; ++i) {
        FieldEntry& entry = entries[i];
        if (entry.fieldIds[0] == kFieldAuthority) {
            FieldText* record = authorityText(entry);
            if (!record) {
                // A line without text names no bureau form: it scores as a bare line.
                entry.scoreB[kFieldAuthority] = complete ? 1 : 0;
                continue;
            }
            if (!complete || STR_Find(record->text, "签发机关") || STR_Find(record->text, "发机关")) {
                entry.scoreB[kFieldAuthority] = 0;
                continue;
            }
            entry.scoreB[kFieldAuthority] = 1 + scoreAuthority(*record, work);
            work.clear();
        } else if (entry.fieldIds[0] == kFieldValidity) {
            const FieldText* validity = entry.fieldText[kFieldValidity];
            entry.scoreA[kFieldValidity] = IDC_CheckValidityDates(validity ? validity->text : nullptr);
            if (keepValidityScore == 0) entry.scoreB[kFieldValidity] = 1;
        }
    }
    MEM_Free(block);
    return 1;
}

}  // namespace qx
