// Whether a recognised line reads like an address, and the place suffixes 省, 县 and 镇
// restored where recognition put a look-alike in their place.
#include "fid/address_words.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "image/line_table.h"
#include "fid/field_entries.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

constexpr int kCharBoundaryReach = 512;   // bytes from the text's start a boundary is tested in

bool isLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// A place word makes the line an address when its second byte stands after the given
// index (-1: anywhere) or, for 住, before it.
struct PlaceWord {
    std::string_view word;
    int after;    // the word counts when its second byte's index exceeds this
    int before;   // ... and is below this
};
constexpr int kAnywhere = -1;
constexpr int kNoLimit = 1 << 30;
constexpr PlaceWord kPlaceWords[] = {
    {"址", kAnywhere, kNoLimit}, {"住", kAnywhere, 8},  {"省", kAnywhere, kNoLimit},
    {"市", 5, kNoLimit},         {"盟", kAnywhere, kNoLimit}, {"县", 4, kNoLimit},
    {"镇", 10, kNoLimit},        {"乡", kAnywhere, kNoLimit}, {"楼", kAnywhere, kNoLimit},
    {"街", kAnywhere, kNoLimit}, {"园", kAnywhere, kNoLimit}, {"房", kAnywhere, kNoLimit},
    {"区", kAnywhere, kNoLimit}, {"站", kAnywhere, kNoLimit}, {"层", kAnywhere, kNoLimit},
};

// Words of a building, and the provinces and regions an address may begin with.
constexpr std::string_view kAddressWords[] = {
    "单元", "大厦", "广场", "北京", "天津", "上海", "重庆", "河北", "山西", "辽宁", "吉林",
    "黑龙江", "浙江", "安徽", "福建", "江西", "河南", "湖北", "湖南", "广东", "海南", "陕西",
    "贵州", "云南", "青海", "广西", "西藏", "宁夏", "新疆", "内蒙古"};
// A 号 in these words belongs to the identity number or a police office, not a house.
constexpr std::string_view kNotHouseNumber[] = {"号码", "公", "身份"};
constexpr int kHouseNumberTail = 6;       // 号 must stand within the text's last bytes
constexpr int kMaxHouseDigits = 10;

bool hasPlaceWord(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size();) {
        if (!isLead(text[i])) {
            ++i;
            continue;
        }
        const std::string_view ch = text.substr(i, 2);
        const int second = static_cast<int>(i) + 1;
        for (const PlaceWord& w : kPlaceWords)
            if (ch == w.word && second > w.after && second < w.before) return true;
        i += 2;
    }
    return false;
}

bool endsInHouseNumber(std::string_view text, const char* raw) {
    const size_t at = text.find("号");
    if (at == std::string_view::npos) return false;
    const int digits = BCK_CountDigits(raw);
    if (digits < 1 || digits >= kMaxHouseDigits) return false;
    if (static_cast<int>(at) < static_cast<int>(text.size()) - kHouseNumberTail) return false;
    for (std::string_view word : kNotHouseNumber)
        if (text.find(word) != std::string_view::npos) return false;
    return true;
}

bool hasAddressWord(std::string_view text) {
    for (std::string_view word : kAddressWords)
        if (text.find(word) != std::string_view::npos) return true;
    return false;
}

// The place suffixes restored from candidates, in the order they are tried.
constexpr std::string_view kPlaceSuffixes[] = {"省", "县", "镇"};
constexpr int kSuffixCandidates = 6;
// A weak first reading gives way to a suffix candidate close behind it; a suffix
// candidate this strong wins anyway.
constexpr int kWeakFirstScore = 600;
constexpr int kCloseCandidateScore = 400;
constexpr int kCloseScoreGap = 150;
constexpr int kStrongCandidateScore = 601;

bool suffixCandidateWins(int firstScore, int score) {
    const bool closeBehindWeakFirst =
        firstScore < kWeakFirstScore && score > kCloseCandidateScore && firstScore - score < kCloseScoreGap;
    return closeBehindWeakFirst || score >= kStrongCandidateScore;
}

// Replaces every two-byte occurrence of code in the text by the suffix.
void replaceCharEverywhere(char* text, std::string_view code, std::string_view suffix) {
    if (code.size() != 2 || code == suffix) return;
    for (char* p = text; p[0] && p[1];) {
        if (!isLead(*p)) {
            ++p;
            continue;
        }
        if (p[0] == code[0] && p[1] == code[1]) {
            p[0] = suffix[0];
            p[1] = suffix[1];
        }
        p += 2;
    }
}

}  // namespace

int IDC_IsAddressText(const char* text) {
    if (!text) return 0;
    const std::string_view t(text);
    if (t.size() > 1 && hasPlaceWord(t)) return 1;
    if (endsInHouseNumber(t, text)) return 1;
    return hasAddressWord(t) ? 1 : 0;
}

int IDC_FixPlaceSuffixChars(FieldEntry* entry) {
    if (!entry) return 0;
    if (!entry->line || !entry->text) return 1;
    const QX_LineEntry& line = *entry->line;
    for (int i = 0; i < line.count && line.records; ++i) {
        const QX_CharRecord& record = line.records[i];
        const int candidates = std::min<int>(record.count, kSuffixCandidates);
        for (int c = 0; c < candidates; ++c) {
            const std::string_view code(record.codes[c], strnlen(record.codes[c], sizeof record.codes[c]));
            for (std::string_view suffix : kPlaceSuffixes) {
                if (code != suffix || !suffixCandidateWins(record.scores[0], record.scores[c])) continue;
                const std::string_view reading(record.codes[0], strnlen(record.codes[0], sizeof record.codes[0]));
                replaceCharEverywhere(entry->text, reading, suffix);
            }
        }
    }
    return 1;
}

int IDC_IsCharBoundary(const char* text, const char* p) {
    if (!text || !p || p < text) return 0;
    if (p - text > kCharBoundaryReach) return 0;
    if (strnlen(p, 2) < 2) return 0;
    const char* q = text;
    while (q < p && *q) q += isLead(*q) && q[1] ? 2 : 1;
    return q == p ? 1 : 0;
}

int IDC_ContainsAllChars(const char* text, const char* chars) {
    if (!text || !chars) return 0;
    const std::string_view t(text), c(chars);
    if (c.size() < 2) return 0;
    size_t from = 0;
    for (size_t i = 0; i + 1 < c.size(); i += 2) {
        const size_t at = t.find(c.substr(i, 2), from);
        if (at == std::string_view::npos) return 0;
        from = at;
    }
    return 1;
}

}  // namespace qx
