// The Latin line correction: line-wide passes, then a walk over the text that gathers
// each word's letters into the entry's slots and sends words with an uncertain letter
// to the dictionary search, then the passes again and the final dictionary pass.
#include "postproc/latin_line.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "block/block_object.h"
#include "postproc/case_digit_repair.h"
#include "postproc/char_slots.h"
#include "postproc/final_pass.h"
#include "postproc/glyph_rules.h"
#include "postproc/letter_classes.h"
#include "postproc/opp_entry.h"
#include "postproc/token_repair.h"
#include "postproc/word_search.h"

namespace qx {
namespace {

constexpr int kMinSlopeText = 4;       // characters a slope needs
constexpr int kLevelShareFrom = 11;    // percent of upward steps that still mean a level line
constexpr int kLevelShareTo = 89;
constexpr int kSlopeScale = 1000;

// Latin text bytes the recognition writes for a lost 'w'.
constexpr char kBackslash = '\\';

// Glyph repairs on the spot (scores of the box's readings).
constexpr int kTCloseMargin = 50;      // 't' within this of the box score
constexpr int kWeakLScore = 780;       // an 'l' below this may be a 't'

uint8_t byteAt(const char* text, int i) { return static_cast<uint8_t>(text[i]); }
int textLength(const BlockObject& block) { return static_cast<int>(strnlen(block.text, kBlockTextBytes - 1)); }
int boxCount(const BlockObject& block) { return std::clamp<int>(block.boxCount, 0, kBoxCapacity); }
bool isLowerClass(uint16_t c) { return c == kClassLower || c == kClassLowerAccent; }

// The box of text position p, or -1 when the map names none.
int boxAt(const BlockObject& block, int p) {
    const int index = block.textMap[p];
    return index < kMapFirstNonBox && index < boxCount(block) ? index : -1;
}

int boxCandidateCount(const CharBoxRecord& box) { return std::clamp<int>(box.cands.count, 0, kShortCands); }

void removeTextByte(BlockObject& block, int p) {
    const int length = textLength(block);
    std::memmove(block.text + p, block.text + p + 1, static_cast<size_t>(length - p));
    std::memmove(block.textMap + p, block.textMap + p + 1, static_cast<size_t>(kBlockTextBytes - 1 - p));
    block.textMap[kBlockTextBytes - 1] = kMapPastEnd;
}

// Shape code of a slot: where the letter's ink lies against the x-height.
uint8_t slotShape(uint8_t c, uint16_t cls) {
    if (cls == kClassLower) {
        if (std::string_view("aemnu").find(static_cast<char>(c)) != std::string_view::npos) return kShapeXHeight;
        if (std::string_view("gpqjy").find(static_cast<char>(c)) != std::string_view::npos) return kShapeDescender;
        if (std::string_view("bdfhiklt").find(static_cast<char>(c)) != std::string_view::npos) return kShapeAscender;
        return kShapeUnknown;
    }
    if (cls == kClassLowerAccent) {
        if (c == 231) return kShapeDescender;
        if (c == 156) return kShapeXHeight;
        return kShapeAscender;
    }
    return kShapeUnknown;
}

// Digits between digits or punctuation are numbers, not words; the start and the end
// of the text count as punctuation.
bool isWordEnd(const char* text, int i) {
    const uint8_t c = byteAt(text, i);
    const uint16_t cls = OPP_CharClass(c);
    if (cls == kClassNone) return true;
    if (cls != kClassDigit) return false;
    const uint8_t before = i > 0 ? byteAt(text, i - 1) : 0;
    const uint8_t after = byteAt(text, i + 1);
    const auto fences = [](uint8_t b) { return OPP_CharClass(b) == kClassDigit || OPP_IsPunct(b); };
    return fences(before) && fences(after);
}

uint16_t positionFlagsOf(const OppEntry& entry, const char* text, int i) {
    const uint8_t next = byteAt(text, i + 1);
    uint16_t flags = kWordFirst;
    if (entry.wordLength > 0) flags = next != 0 && OPP_CharClass(next) == kClassNone ? kBeforeNonLetter : kWordInside;
    return static_cast<uint16_t>(flags + (next == 0 ? kAtTextEnd : kBeforeMore));
}

// Means over the line's letters and digits, which the candidate rules compare with.
bool storeLineAverages(const BlockObject& block, OppEntry& entry) {
    uint32_t scores = 0, widths = 0, heights = 0, n = 0;
    for (int p = 0; block.text[p] != 0 && p < kBlockTextBytes - 1; ++p) {
        const uint8_t c = byteAt(block.text, p);
        const int box = boxAt(block, p);
        if (c == ' ' || OPP_CharClass(c) == kClassNone || box < 0) continue;
        scores += block.boxes[box].cands.scores[0];
        widths += static_cast<uint32_t>(std::max<int16_t>(block.boxes[box].w, 0));
        heights += static_cast<uint32_t>(std::max<int16_t>(block.boxes[box].h, 0));
        ++n;
    }
    if (n == 0) return false;
    entry.averageScore = static_cast<uint16_t>(scores / n);
    entry.averageWidth = widths / n;
    entry.averageHeight = heights / n;
    return true;
}

void runLinePasses(BlockObject& block, OppEntry& entry) {
    OPP_FixCaseAndDigits(&block, &entry);
    OPP_ResolveMixedTokens(&block, &entry);
}

// The on-the-spot glyph repairs of a word character; the byte, its position text and
// its class change together.
void repairGlyph(BlockObject& block, int i, const CharBoxRecord& box, char* positionText, uint16_t& cls) {
    const int boxScore = box.cands.scores[0];
    const int tScore = OPP_BoxLetterScore('t', box);
    const auto becomes = [&](char c, uint16_t newClass) {
        block.text[i] = c;
        positionText[0] = c;
        cls = newClass;
    };
    switch (positionText[0]) {
        case 'L':
            if (boxScore - tScore < kTCloseMargin) becomes('t', kClassLower);
            break;
        case 'T': {
            // A capital T ending a word after small letters is a question mark's shape.
            const uint8_t before = i > 0 ? byteAt(block.text, i - 1) : 0;
            if (OPP_CharClass(byteAt(block.text, i + 1)) == kClassNone && i > 0 &&
                (before == ' ' || isLowerClass(OPP_CharClass(before))))
                becomes('?', kClassNone);
            break;
        }
        case 'l':
            if (boxScore < kWeakLScore && boxScore != 0 && boxScore - tScore < kTCloseMargin) becomes('t', cls);
            break;
        default: break;
    }
}

bool slotFirstCandidateHolds(const CharSlot& slot, uint8_t c) {
    const char* text = slot.cands[0].text;
    for (int i = 0; i < kSlotTextBytes - 1 && text[i] != 0; ++i)
        if (byteAt(text, i) == c) return true;
    return false;
}

void clearSlot(OppEntry& entry, int s) {
    if (s >= 0 && s < kSlotCapacity) entry.slots[s] = CharSlot{};
}

enum class Step { Next, Fail };

// Reads one word character into the slots; Fail ends the line.
Step readWordCharacter(BlockObject& block, OppEntry& entry, int& i, int& s) {
    const int boxIndex = boxAt(block, i);
    CharBoxRecord& box = block.boxes[boxIndex];
    const uint16_t flags = positionFlagsOf(entry, block.text, i);
    if (box.cands.count > kMaxBoxCandidates) return Step::Fail;
    const int last = boxCandidateCount(box) - 1;
    if (last >= 0 && box.cands.codes[last][0] == 0 && box.cands.scores[last] == 0) box.cands.count = last;

    uint16_t cls = OPP_CharClass(byteAt(block.text, i));
    const uint8_t shape = slotShape(byteAt(block.text, i), cls);
    char positionText[kPositionTextBytes];
    if (!OPP_GetPositionText(&block, i, positionText, kPositionTextBytes)) return Step::Fail;
    repairGlyph(block, i, box, positionText, cls);

    const int k = OPP_FillSlots(&box, &entry, boxIndex, i, cls, shape, flags, positionText);
    const std::span<CharBoxRecord> boxes(block.boxes, static_cast<size_t>(boxCount(block)));
    for (int j = 0; j < k; ++j) {
        CharSlot& slot = entry.slots[entry.wordLength + j];
        const uint8_t c = byteAt(block.text, i + j);
        if (j > 0 && !slotFirstCandidateHolds(slot, c)) slot.charClass = OPP_CharClass(c);
        OPP_AddIForL(&entry, s);
        OPP_PruneSlotCandidates(boxes, boxIndex, &entry, entry.wordLength + j);
    }
    const bool wasEmpty = entry.wordLength == 0;
    for (int j = 0; j < k; ++j) {
        if (wasEmpty && j + 1 >= k) break;
        OPP_AddMergedLetters(&block, &entry, wasEmpty ? j : entry.wordLength - 1 + j);
    }
    const int m = OPP_CheckSlotUncertainty(&block, i, &entry, s, positionText);
    i += m;
    entry.wordLength = static_cast<uint8_t>(entry.wordLength + k);
    s += k;
    if (s >= kSlotCapacity && i < boxCount(block) - 1) return Step::Fail;
    if (s < kSlotCapacity) entry.slots[s].count = 0;
    return Step::Next;
}

// Corrects the word gathered in the slots; Fail ends the line.
Step closeWord(BlockObject& block, OppEntry& entry, int& i) {
    if (entry.wordLength == 0) {
        ++i;
    } else if (entry.needsSearch) {
        if (!OPP_SearchWord(&block, &entry)) return Step::Fail;
        if (entry.boxesRewritten) {
            // The walk goes on after the rewritten word, never back into it.
            const int wordStart = entry.slots[0].textPos;
            i = std::max<int>(OPP_WriteWordText(&block, &entry), wordStart + 1);
        } else {
            ++i;
        }
    } else {
        ++i;
    }
    OPP_MarkWordBoxes(&block, &entry);
    entry.wordLength = 0;
    entry.needsSearch = entry.boxesRewritten = entry.searchOpen = 0;
    const uint8_t next = i < kBlockTextBytes ? byteAt(block.text, i) : 0;
    entry.joinedToPrevious = next == ' ' || next == ',' ? 0 : 1;
    clearSlot(entry, 0);
    return Step::Next;
}

void startLine(OppEntry& entry, const BlockObject& block) {
    entry.wordLength = 0;
    entry.needsSearch = entry.boxesRewritten = entry.searchOpen = entry.joinedToPrevious = entry.wordFlag5 = 0;
    for (CharSlot& slot : entry.slots) slot = CharSlot{};
    // The field is 16 bits wide; a falling line's negative slope is read back signed.
    entry.slope = static_cast<uint16_t>(OPP_LineSlope(&block));
}

}  // namespace

bool OPP_IsPunct(uint8_t c) {
    constexpr uint8_t kHighPunct[] = {130, 131, 132, 133, 137, 145, 146, 147, 148, 149, 151, 152, 174, 215, 247};
    if (c == 0) return true;
    if ((c >= 32 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126)) return true;
    return std::find(std::begin(kHighPunct), std::end(kHighPunct), c) != std::end(kHighPunct);
}

int32_t OPP_LineSlope(const BlockObject* block) {
    if (!block) return 0;
    const int length = textLength(*block);
    if (length < kMinSlopeText) return 0;
    int samples = 0, up = 0, down = 0;
    int firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    for (int i = 2; i <= length - 3; ++i) {
        const int box = boxAt(*block, i);
        if (box < 0 || block->textMap[i] == block->textMap[i + 1]) continue;
        const uint8_t shape = OPP_LetterShape(byteAt(block->text, i));
        if (shape != kShapeXHeight && shape != kShapeAscender) continue;
        const int x = block->boxes[box].x0, y = block->boxes[box].y1;
        if (samples == 0) {
            firstX = x;
            firstY = y;
        } else if (y < lastY) {
            ++up;
        } else if (y > lastY) {
            ++down;
        }
        lastX = x;
        lastY = y;
        ++samples;
    }
    const int steps = up + down;
    if (steps > 0) {
        const int upShare = up * 100 / steps;
        if (upShare >= kLevelShareFrom && upShare <= kLevelShareTo) return 0;
    }
    if (samples < 2 || firstX == lastX) return 0;
    return (firstY - lastY) * kSlopeScale / (lastX - firstX);
}

bool OPP_GetPositionText(const BlockObject* block, int i, char* buffer, int capacity) {
    if (!block || !buffer || capacity <= 0 || i < 0 || i >= kBlockTextBytes) return false;
    const uint8_t box = block->textMap[i];
    int n = 0;
    for (int p = i; p < kBlockTextBytes - 1 && block->text[p] != 0 && block->textMap[p] == box; ++p) {
        if (n + 1 >= capacity) return false;
        buffer[n++] = block->text[p];
    }
    buffer[n] = 0;
    return true;
}

void OPP_MarkWordBoxes(BlockObject* block, const OppEntry* entry) {
    if (!block || !entry) return;
    const int length = std::min<int>(entry->wordLength, kSlotCapacity);
    for (int s = 0; s < length; ++s)
        if (entry->slots[s].boxIndex < boxCount(*block)) block->boxes[entry->slots[s].boxIndex].passMark = 1;
}

bool OPP_CorrectLine(BlockObject* block, OppEntry* entry) {
    if (!block || !entry) return false;
    block->text[kBlockTextBytes - 1] = 0;
    startLine(*entry, *block);
    runLinePasses(*block, *entry);
    if (block->text[0] == 0) return true;
    if (!storeLineAverages(*block, *entry)) return true;
    entry->slots[0].positionFlags = kAtLineStart;

    int i = 0, s = 0;
    while (i < kBlockTextBytes - 1 && block->text[i] != 0) {
        if (s + 1 < kSlotCapacity) clearSlot(*entry, s + 1);
        const char next = block->text[i + 1];
        if (block->text[i] == kBackslash && (next == 'v' || next == 'V')) {
            block->text[i] = 'w';
            removeTextByte(*block, i + 1);
        }
        // A letter without a box cannot be read into slots; it ends the word like a space.
        const bool wordCharacter = !isWordEnd(block->text, i) && boxAt(*block, i) >= 0;
        if (wordCharacter) {
            if (readWordCharacter(*block, *entry, i, s) == Step::Fail) return false;
            continue;
        }
        if (closeWord(*block, *entry, i) == Step::Fail) return false;
        s = 0;
    }
    if (entry->wordLength > 0) {
        if (entry->needsSearch) {
            if (!OPP_SearchWord(block, entry)) return false;
            if (entry->boxesRewritten) OPP_WriteWordText(block, entry);
        }
        OPP_MarkWordBoxes(block, entry);
    }
    runLinePasses(*block, *entry);
    OPP_FinishLine(block, entry);
    return true;
}

}  // namespace qx
