// The block's output text from its working boxes, with the word-by-word choice of the
// reading kept from the first recognition.
#include "textfix/text_assembly.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/char_classes.h"
#include "base/strings.h"
#include "block/block_object.h"
#include "block/gbk_sets.h"
#include "textfix/box_view.h"

namespace qx {

namespace {

constexpr int kLanguageJapanese = 6;
constexpr int kTextLimit = kBlockTextBytes - 1;  // bytes of text before the terminator
constexpr int kRunTextBytes = 94;
constexpr int kConfidentFinal = 700;
constexpr int kDigitRunMean = 800;
constexpr int kKeywordMean = 2000;
constexpr int kRuleMean = 3000;
constexpr int kDigitRunScore = 1000;
constexpr int kLongDigitWord = 15;
constexpr unsigned char kPostalMark[] = {0x81, 0xA7};  // code page 932
// Code-page-932 characters that say the word is Japanese text.
constexpr const char* kJapaneseWordMarks[] = {"\x8F\xAC", "\x90\x53", "\x90\xEC"};

bool isBlank(const std::string& s) { return !s.empty() && s[0] == ' '; }

bool endsWithOneOf(const char* code, const char* set) { return codeInSet(code, set); }

bool allDigitLike(const std::string& s) {
    for (char ch : s)
        if (!TXT_IsDigitLike(static_cast<unsigned char>(ch))) return false;
    return !s.empty();
}

BoxRect rectOf(const CharBoxRecord& box) { return {box.x0, box.y0, box.x1, box.y1}; }

// ---- the word reading ----

// Writes working boxes from..to (inclusive) with a blank where a box stands apart: a
// Latin box among the runs, a box after a Latin one in a whole word (cutToThree).
void writeWorking(const BlockObject& b, int from, int to, std::string& out, bool cutToThree) {
    for (int i = from; i <= to; ++i) {
        const CharBoxRecord& box = b.boxes[i];
        if (i > from) {
            const CharBoxRecord& before = b.boxes[i - 1];
            const bool latin = isLatinBox(cutToThree ? &before : &box);
            if (latin && box.x0 - before.x1 > b.wordGap) out += ' ';
        }
        std::string code(box.code2, strnlen(box.code2, kCandCodeBytes));
        if (cutToThree && code.size() > 3) code.resize(3);
        out += code;
    }
}

// Writes final boxes from..to (inclusive): a blank where the line changes; with the run
// rules (zerosAtEnds) none after a one-like close by, and round letters among digits as
// zeros.
void writeFinals(const BlockObject& b, int from, int to, std::string& out, bool zerosAtEnds) {
    const int H = b.charHeight;
    for (int f = from; f <= to; ++f) {
        const CharBoxRecord& box = b.outBoxes[f];
        if (f > from && box.wordIndex != b.outBoxes[f - 1].wordIndex) {
            const bool afterOne = zerosAtEnds && TXT_IsOneLike(leadOf(b.outBoxes[f - 1].code));
            if (!afterOne || box.x0 - b.outBoxes[f - 1].x1 >= H / 2) out += ' ';
        }
        std::string code(box.code, strnlen(box.code, kBoxCodeBytes));
        if (zerosAtEnds && code == "o") {
            const bool atEnd = f == from || f == to;
            const bool byDigit = (f > from && TXT_IsDigit(leadOf(b.outBoxes[f - 1].code))) ||
                                 (f < to && TXT_IsDigit(leadOf(b.outBoxes[f + 1].code)));
            if ((atEnd || byDigit) && box.w < 3 * box.h / 4) code = "0";
        } else if (zerosAtEnds && code == "oo") {
            const bool nextLevel = f == to || b.outBoxes[f + 1].h <= box.h + 2;
            if (nextLevel) code = "00";
        }
        out += code;
    }
}

// The finals of the word: indices of the final boxes inside its span.
std::vector<int> finalsInSpan(const BlockObject& b, int first, int end) {
    const int left = std::max(b.boxes[first].x0 - 1, 0);
    const int right = b.boxes[end - 1].x1 + 1;
    std::vector<int> finals;
    for (int f = 0; f < std::min<int>(b.outCount, kBoxCapacity); ++f) {
        const CharBoxRecord& box = b.outBoxes[f];
        if (box.x0 >= left && box.x1 <= right) finals.push_back(f);
    }
    return finals;
}

struct RunBuilder {
    const BlockObject& b;
    int first, end;
    std::vector<int> members;
    std::string text;
    int digitSum = 0;

    void reset() {
        members.clear();
        text.clear();
        digitSum = 0;
    }
};

bool joinsRun(const BlockObject& b, int first, int end, const CharBoxRecord& fb, bool runEmpty) {
    const int H = b.charHeight;
    const int c = leadOf(fb.code);
    if ((sameCode(fb.code, ".") || sameCode(fb.code, "-")) && 3 * fb.h > H) return false;
    const BoxRect rect = rectOf(fb);
    if (BLK_IsRectInAlnumBox(rect, b.boxes, &b) && fb.score < kConfidentFinal) return true;
    const CharBoxRecord& w0 = b.boxes[first];
    if (fb.x0 == w0.x0 && first + 1 < end && isChineseBox(&w0) && isAlnumReading(b.boxes[first + 1].code2) &&
        (first + 2 >= end || isAlnumReading(b.boxes[first + 2].code2)) && fb.score > w0.score2) {
        const bool third = first + 2 < end && b.boxes[first + 2].h >= w0.h - 2;
        if (sameCode(fb.code, "@") || w0.h <= b.boxes[first + 1].h + 2 || third) return true;
    }
    if (!(TXT_IsAlnum(static_cast<unsigned char>(c)) || TXT_IsNumberPunct(static_cast<unsigned char>(c)))) return false;
    if (fb.score < kConfidentFinal) return false;
    if (isOneByte(fb.code) && fb.w >= 4 * b.charWidth / 3) return false;
    return !runEmpty || !BLK_IsRectInCjkBox(rect, b.boxes, &b);
}

// Records the run when it is long or digit-like enough.
void closeRun(RunBuilder& run, int finalBefore, std::vector<RunSpan>& spans) {
    const BlockObject& b = run.b;
    if (run.members.empty()) return;
    if (!BCR_StartsWithFieldLabel(run.text.c_str()) && finalBefore >= 0 &&
        BLK_IsRectInCjkBox(rectOf(b.outBoxes[finalBefore]), b.boxes, &b)) {
        if (run.members.size() < 3) return run.reset();
        run.members.resize(run.members.size() - 2);
    }
    const int n = static_cast<int>(run.members.size());
    const bool shortDigits = n >= 3 && n <= 4 &&
                             (run.digitSum / n >= kDigitRunMean || TXT_HasDigitLikeRun6(run.text.c_str()));
    if ((n >= 5 || shortDigits) && spans.size() < kRunsPerWord) {
        RunSpan span{run.members.front(), run.members.back(), 0, 0};
        BLK_FindBoxSpan(&b, run.first, run.end, span.finalFirst, span.finalLast, &span.workFirst, &span.workLast);
        spans.push_back(span);
    }
    run.reset();
}

std::vector<RunSpan> findRuns(const BlockObject& b, int first, int end, const std::vector<int>& finals) {
    std::vector<RunSpan> spans;
    RunBuilder run{b, first, end, {}, {}, 0};
    int previous = -1;
    for (int f : finals) {
        const CharBoxRecord& fb = b.outBoxes[f];
        if (joinsRun(b, first, end, fb, run.members.empty())) {
            run.members.push_back(f);
            if (run.text.size() + std::strlen(fb.code) <= kRunTextBytes) run.text += fb.code;
            if (!fb.passMark && TXT_IsDigitLikeOrHash(leadOf(fb.code))) run.digitSum += fb.score;
        } else {
            closeRun(run, previous, spans);
        }
        previous = f;
    }
    closeRun(run, -1, spans);
    return spans;
}

int workingMean(const BlockObject& b, const RunSpan& span) {
    int sum = 0, count = 0;
    std::string text;
    for (int i = span.workFirst; i <= span.workLast; ++i) {
        const CharBoxRecord& box = b.boxes[i];
        text += std::string(box.code2, strnlen(box.code2, kCandCodeBytes));
        if (!isTwoByte(box.code2) && box.score2 != kRuleScore) continue;
        int score = box.score2;
        const CharBoxRecord* p = boxAt(const_cast<BlockObject&>(b), i - 1);
        const CharBoxRecord* n = boxAt(const_cast<BlockObject&>(b), i + 1);
        if (isLatinBox(p) && isLatinBox(n) && std::max(p->h, n->h) > box.h + 2) score = 3 * score / 4;
        sum += score;
        ++count;
    }
    if (BCR_HasFieldKeywordCn(text.c_str())) return kKeywordMean;
    return count ? sum / count : 0;
}

int finalMean(const BlockObject& b, const RunSpan& span) {
    int sum = 0;
    bool rule = false;
    std::string text;
    for (int f = span.finalFirst; f <= span.finalLast; ++f) {
        const CharBoxRecord& box = b.outBoxes[f];
        text += box.code;
        if (box.score == kRuleScore) rule = true;
        if (!isAlnumReading(box.code)) continue;
        sum += box.passMark ? 2 * box.score / 3 : box.score;
    }
    if (rule) return kRuleMean;
    if (TXT_HasDigitLikeRun6(text.c_str())) return kDigitRunScore;
    const int count = span.finalLast - span.finalFirst + 1;
    return count > 0 ? sum / count : 0;
}

// Trailing boxes lower than H/2: one of the working span, up to two of the final span.
void trimLowEnds(const BlockObject& b, RunSpan& span) {
    const int H = b.charHeight;
    if (span.workLast > span.workFirst && b.boxes[span.workLast].h < H / 2) --span.workLast;
    for (int k = 0; k < 2 && span.finalLast > span.finalFirst && b.outBoxes[span.finalLast].h < H / 2; ++k)
        --span.finalLast;
}

int chooseByRuns(BlockObject& b, int first, int& end, std::vector<RunSpan>& spans, std::string& out) {
    int growth = 0, cursor = first;
    for (int r = 0; r < static_cast<int>(spans.size()); ++r) {
        RunSpan& span = spans[r];
        if (span.workFirst < cursor || span.workLast >= end) continue;
        writeWorking(b, cursor, span.workFirst - 1, out, false);
        const int a1 = workingMean(b, span);
        trimLowEnds(b, span);
        const int a2 = finalMean(b, span);
        if (a2 < 8 * a1 / 7) {
            writeWorking(b, span.workFirst, span.workLast, out, false);
            cursor = span.workLast + 1;
            continue;
        }
        writeFinals(b, span.finalFirst, span.finalLast, out, true);
        const int d = LSP_SpliceWordBoxes(&b, spans.data(), r, static_cast<int>(spans.size()));
        growth += d;
        end += d;
        cursor = span.workLast + 1;
    }
    writeWorking(b, cursor, end - 1, out, false);
    return growth;
}

bool hasJapaneseMark(const std::string& text) {
    for (const char* mark : kJapaneseWordMarks)
        if (text.find(mark) != std::string::npos) return true;
    return false;
}

int chooseWhole(BlockObject& b, int first, int end, const std::vector<int>& finals, std::string& out) {
    const int H = b.charHeight;
    int sum = 0;
    std::string working;
    for (int i = first; i < end; ++i) {
        sum += b.boxes[i].score2;
        working += std::string(b.boxes[i].code2, strnlen(b.boxes[i].code2, kCandCodeBytes));
    }
    int a1 = sum / (end - first);
    if (BCR_HasFieldKeywordCn(working.c_str()) || (b.language == kLanguageJapanese && hasJapaneseMark(working)))
        a1 = 1000;
    int a2 = 0;
    if (!finals.empty()) {
        int finalSum = 0;
        for (int f : finals) {
            const CharBoxRecord& box = b.outBoxes[f];
            int score = box.score;
            const bool bigSingle = !b.idCardMode && isOneByte(box.code) && !TXT_IsWideChar(leadOf(box.code)) &&
                                   6 * box.w > 5 * H && 6 * box.h > 5 * H;
            if (bigSingle && score < 800) score = std::min(score, 500);
            if (box.passMark) score = 2 * score / 3;
            finalSum += score;
        }
        a2 = finalSum / static_cast<int>(finals.size());
    }
    const bool swapped = b.latinPassSwitch != 0;
    if (finals.empty() || a2 < 8 * a1 / 7 || (swapped && a2 <= 4 * a1 / 3)) {
        writeWorking(b, first, end - 1, out, true);
        return 0;
    }
    RunSpan span{finals.front(), finals.back(), first, end - 1};
    // A low last final box where the working list reads a Chinese mark keeps that mark.
    const CharBoxRecord& lastFinal = b.outBoxes[span.finalLast];
    const CharBoxRecord& lastWork = b.boxes[end - 1];
    std::string mark;
    if (lastFinal.h < H / 2 && lastFinal.x0 == lastWork.x0 && endsWithOneOf(lastWork.code2, "、。，")) {
        mark = lastWork.code2;
        if (span.finalLast > span.finalFirst) --span.finalLast;
        if (span.workLast > span.workFirst) --span.workLast;
    }
    writeFinals(b, span.finalFirst, span.finalLast, out, false);
    out += mark;
    return LSP_SpliceWordBoxes(&b, &span, 0, 1);
}

// ---- the assembly ----

struct Assembly {
    BlockObject& b;
    int pos = 0;
    int prevGap = 0;
    bool prevEndedTwoByte = false;
    int rememberedBox = -1, rememberedPos = -1;

    bool put(char ch, uint8_t mapped) {
        if (pos >= kTextLimit) return false;
        b.text[pos] = ch;
        b.textMap[pos] = mapped;
        ++pos;
        return true;
    }
};

int gapAfter(const BlockObject& b, int last) {
    if (last + 1 >= b.boxCount) return 0;
    int gap = b.boxes[last + 1].x0 - b.boxes[last].x1;
    if (endsWithOneOf(b.boxes[last].code2, "、。，；！？")) gap /= 2;
    return gap;
}

bool wantsSpace(const Assembly& a, int first, int end, int G) {
    const BlockObject& b = a.b;
    if (first == 0 || a.pos == 0) return false;
    if (a.prevGap > G) {
        const int afterFirst = first + 1 < b.boxCount ? b.boxes[first + 1].x0 - b.boxes[first].x1 : 0;
        if (afterFirst >= 3 * a.prevGap / 4 && afterFirst >= G) return false;
        if (a.prevEndedTwoByte && first + 1 < b.boxCount && isLatinBox(&b.boxes[first + 1])) return false;
        return true;
    }
    if (a.prevEndedTwoByte) return false;
    const unsigned char lastByte = static_cast<unsigned char>(b.text[a.pos - 1]);
    const CharBoxRecord& lastBox = b.boxes[end - 1];
    if ((TXT_IsOneLike(lastByte) || lastByte == 'i') && 3 * a.prevGap <= 2 * lastBox.h) return false;
    const CharBoxRecord& firstBox = b.boxes[first];
    const unsigned char firstByte = static_cast<unsigned char>(firstBox.code2[0]);
    if ((TXT_IsOneLike(firstByte) || firstByte == 'i') && 2 * a.prevGap <= firstBox.h) return false;
    return true;
}

// Appends the word text, mapping its bytes to the boxes first..end-1; false when the
// text is full.
bool appendWord(Assembly& a, const std::string& word, int first, int end) {
    int box = first, offset = 0;
    for (char ch : word) {
        while (box < end && offset >= static_cast<int>(strnlen(a.b.boxes[box].code2, kCandCodeBytes))) {
            ++box;
            offset = 0;
        }
        const bool fromBox = box < end && a.b.boxes[box].code2[offset] == ch;
        uint8_t mapped = kMapNoBox;
        if (fromBox) {
            mapped = static_cast<uint8_t>(box);
            ++offset;
        } else if (ch != ' ' && box < end) {
            mapped = static_cast<uint8_t>(box);
        }
        if (!a.put(ch, mapped)) return false;
    }
    return true;
}

bool skipsChoiceForJapanese(const BlockObject& b, const std::string& word, const Assembly& a) {
    if (b.language != kLanguageJapanese) return false;
    if (b.latinPassSwitch) return true;
    if (word.size() <= 4) return false;
    const auto postal = [](const char* s) {
        return static_cast<unsigned char>(s[0]) == kPostalMark[0] && static_cast<unsigned char>(s[1]) == kPostalMark[1];
    };
    const bool marked = postal(word.c_str()) ||
                        (a.pos >= 2 && postal(a.b.text + a.pos - 2));
    if (!marked) return false;
    int digits = 0;
    for (char ch : word) digits += TXT_IsDigit(static_cast<unsigned char>(ch));
    return digits > 5;
}

}  // namespace

int LSP_SpliceWordBoxes(BlockObject* block, RunSpan* spans, int index, int count) {
    if (!block || !spans || index < 0 || index >= count) return 0;
    BlockObject& b = *block;
    RunSpan& span = spans[index];
    const int finals = span.finalLast - span.finalFirst + 1;
    const int working = span.workLast - span.workFirst + 1;
    const int d = finals - working;
    if (d < 0 || finals <= 0 || working <= 0) return 0;
    if (span.finalLast >= kBoxCapacity || span.workLast >= b.boxCount) return 0;
    // The working list holds kBoxCapacity records; a splice that would pass it is refused.
    if (b.boxCount + d > kBoxCapacity) return 0;
    if (d > 0) {
        std::memmove(&b.boxes[span.workLast + 1 + d], &b.boxes[span.workLast + 1],
                     sizeof(CharBoxRecord) * static_cast<size_t>(b.boxCount - span.workLast - 1));
        for (int k = 0; k < finals; ++k) b.boxes[span.workFirst + k] = b.outBoxes[span.finalFirst + k];
        for (int r = index + 1; r < count; ++r) {
            spans[r].workFirst += d;
            spans[r].workLast += d;
        }
        b.boxCount = static_cast<int16_t>(b.boxCount + d);
        span.workLast += d;
    }
    for (int k = 0; k < finals; ++k) {
        CharBoxRecord& box = b.boxes[span.workFirst + k];
        const CharBoxRecord& final = b.outBoxes[span.finalFirst + k];
        setCode(box.code2, final.code);
        box.score2 = final.score;
    }
    return d;
}

int LSP_ChooseWordReading(BlockObject* block, int first, int end, char* scratch) {
    if (!block || !scratch || first < 0 || end <= first || end > block->boxCount) {
        if (scratch) scratch[0] = 0;
        return 0;
    }
    BlockObject& b = *block;
    const std::vector<int> finals = finalsInSpan(b, first, end);
    std::vector<RunSpan> spans = findRuns(b, first, end, finals);
    std::string out;
    int growth = 0;
    if (!spans.empty()) {
        int e = end;
        growth = chooseByRuns(b, first, e, spans, out);
    } else {
        growth = chooseWhole(b, first, end, finals, out);
    }
    if (out.size() >= static_cast<size_t>(kWordTextLimit)) out.resize(kWordTextLimit - 1);
    std::memcpy(scratch, out.c_str(), out.size() + 1);
    return growth;
}

void LSP_TailFromSaved(BlockObject* block, char* text, int index, int position) {
    if (!block || !text || index < 0 || index >= block->boxCount || position < 0 || position >= kTextLimit) return;
    BlockObject& b = *block;
    int f = -1;
    for (int k = 0; k < std::min<int>(b.outCount, kBoxCapacity); ++k)
        if (b.outBoxes[k].x0 == b.boxes[index].x0) {
            f = k;
            break;
        }
    if (f < 0) return;
    const int savedLength = STR_LenN(b.textSaved, kTextLimit);
    int q = -1;
    for (int k = 0; k < savedLength && k < kTextLimit; ++k) {
        const uint8_t m = b.textMap[k];
        if (m == kMapNoBox) continue;
        if (m < kMapFirstNonBox && m >= f) {
            q = k;
            break;
        }
    }
    if (q < 0) return;
    if (q > 0 && b.textMap[q - 1] == kMapNoBox) --q;
    const char first = b.outBoxes[f].code[0];
    int from = -1;
    for (int candidate : {q, q + 1, q - 1})
        if (candidate >= 0 && candidate < savedLength && b.textSaved[candidate] == first) {
            from = candidate;
            break;
        }
    if (from < 0) return;
    // The tail is cut where the text buffer ends.
    STR_CopyN(text + position, b.textSaved + from, kTextLimit - position);
}

int LSP_AssembleBlockText(BlockObject* block) {
    if (!block) return 0;
    BlockObject& b = *block;
    b.text[0] = 0;
    b.boxCount = static_cast<int16_t>(std::clamp<int>(b.boxCount, 0, kBoxCapacity));
    const int H = b.charHeight;
    const int G = std::max(2 * b.wordGap, H / 2);
    Assembly a{b};
    char* scratch = b.scratchText + kScratchTextBytes - kWordTextLimit - 1;
    bool full = false;
    for (int j = 0; j < b.boxCount && !full;) {
        int k = j + 1;
        while (k < b.boxCount && b.boxes[k].x0 - b.boxes[k - 1].x1 <= b.wordGap) ++k;
        std::string word;
        for (int i = j; i < k; ++i) word += std::string(b.boxes[i].code2, strnlen(b.boxes[i].code2, kCandCodeBytes));
        if (static_cast<int>(word.size()) >= kWordTextLimit) {
            b.text[a.pos] = 0;
            return 0;
        }
        if (!skipsChoiceForJapanese(b, word, a) && b.outCount > 0) {
            k += LSP_ChooseWordReading(&b, j, k, scratch);
            word = scratch;
        }
        const int gap = gapAfter(b, k - 1);
        const bool twoByte = std::any_of(word.begin(), word.end(), [](char ch) { return leadOf(&ch) >= 128; });
        if (wantsSpace(a, j, k, G)) full = !a.put(' ', kMapNoBox);
        if (isBlank(word) && a.prevGap < G) word.erase(0, 1);
        const int wordStart = a.pos;
        if (!full) full = !appendWord(a, word, j, k);
        if (twoByte && a.pos == k) {
            a.rememberedBox = j;
            a.rememberedPos = wordStart;
        } else if (twoByte) {
            a.rememberedBox = -1;
        }
        a.prevGap = gap;
        a.prevEndedTwoByte = word.size() >= 2 && leadOf(&word[word.size() - 2]) >= 128;
        if (k < b.boxCount && static_cast<int>(word.size()) > kLongDigitWord && 2 * gap > 3 * H && allDigitLike(word)) {
            b.text[a.pos] = 0;
            std::fill(b.textMap + a.pos, b.textMap + kBlockTextBytes, kMapPastEnd);
            return 1;
        }
        j = k;
    }
    b.text[a.pos] = 0;
    std::fill(b.textMap + a.pos, b.textMap + kBlockTextBytes, kMapPastEnd);
    if (a.rememberedBox >= 0) LSP_TailFromSaved(&b, b.text, a.rememberedBox, a.rememberedPos);
    else TXT_UnifyWordCase(b.text);
    return 1;
}

}  // namespace qx
