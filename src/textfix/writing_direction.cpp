// The page's writing direction, settled on the first block that looks like a row of
// square Chinese characters: its cells are read under the page's present direction and
// under the other one, and the direction that gives clearly more confident Chinese
// characters is kept for the page.
#include "textfix/writing_direction.h"

#include <algorithm>
#include <cstring>

#include "base/char_classes.h"
#include "block/block_object.h"
#include "block/box_predicates.h"
#include "block/line_context.h"
#include "engine/options.h"
#include "image/block_tree.h"
#include "ocr/ocr_resources.h"
#include "ocr/readers.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

// Cells beyond this many take no part in the test.
constexpr int kMaxTestedCells = 150;
// A Chinese reading from this score on counts as good; Japanese text needs more.
constexpr int kGoodScore = 650;
constexpr int kGoodScoreJapanese = 700;
constexpr int kLanguageJapanese = 6;
// The turned direction has to win by this many good cells.
constexpr int kFlipMargin = 2;
// Fewer wide cells than this leave the page undecided after a first pass with any good cell.
constexpr int kWideCellsNeeded = 5;

int testedCells(const BlockObject& block) {
    return std::clamp<int>(block.cellCount, 0, std::min({kMaxTestedCells, kCellCapacity, kBoxCapacity}));
}

// The side above which a cell counts as a big character.
int bigCellSide(const BlockObject& block) {
    const int H = block.charHeight;
    if (block.height <= 3 * H / 2) return std::min(std::max(2 * block.height / 3, 3 * H / 4), H);
    return std::min(3 * H / 4, H);
}

// A cell of nearly full character size in both directions, not too wide.
bool fullSizeCell(const CharBoxRecord& cell, int H) {
    return cell.w >= H - 2 && cell.h >= H - 2 && cell.w < 3 * cell.h / 2;
}

bool goodReading(const char* code, uint16_t score, int language, unsigned minimumLead) {
    if (static_cast<unsigned char>(code[0]) < minimumLead || code[1] == 0) return false;
    if (score < kGoodScore || std::strcmp(code, "口") == 0) return false;
    return language != kLanguageJapanese || score >= kGoodScoreJapanese;
}

void clearFirstReading(CharBoxRecord& box) {
    box.code[0] = 0;
    box.score = 0;
    box.readMode = 0;
}

// The first readings were made under the other direction and mean nothing now.
void clearFirstReadings(BlockObject& block) {
    const int n = std::clamp<int>(block.cellCount, 0, kBoxCapacity);
    for (int i = 0; i < n; ++i) {
        clearFirstReading(block.boxes[i]);
        clearFirstReading(block.outBoxes[i]);
    }
}

void copyRectangle(CharBoxRecord& box, const CharBoxRecord& cell) {
    box.x0 = cell.x0, box.y0 = cell.y0, box.x1 = cell.x1, box.y1 = cell.y1;
    box.w = cell.w, box.h = cell.h;
}

struct CellCounts {
    int big = 0, small = 0, full = 0;
};

CellCounts countCells(const BlockObject& block) {
    CellCounts counts;
    const int L = bigCellSide(block);
    const int H = block.charHeight;
    for (int i = 0; i < testedCells(block); ++i) {
        const CharBoxRecord& cell = block.cells[i];
        if (cell.w > L && cell.h > L && cell.w < 3 * cell.h / 2) ++counts.big;
        if (cell.h < L) ++counts.small;
        if (cell.w >= H - 2 && cell.h >= H - 2) ++counts.full;
    }
    return counts;
}

bool looksLikeChineseRow(const BlockObject& block, const CellCounts& counts) {
    const int n = block.cellCount;
    if (counts.big > n / 2 && counts.small <= n / 2 && counts.full > 3) return true;
    return !block.idCardMode && counts.big > std::max(2 * n / 5, 5);
}

int readModeFor(const LrcContext& context) {
    return chineseCodeType(&context) == kTallModeCodeType ? kReadModeTall : 0;
}

struct FirstPass {
    int good = 0;
    int wide = 0;
};

// Reads the cells under the page's present direction into the working boxes.
FirstPass readPresentDirection(LrcContext& context, BlockObject& block, OcrOptions& options, int need) {
    FirstPass pass;
    const int H = block.charHeight;
    for (int k = 0; k < testedCells(block); ++k) {
        const CharBoxRecord& cell = block.cells[k];
        CharBoxRecord& box = block.boxes[k];
        copyRectangle(box, cell);
        if (cell.w >= H / 2) ++pass.wide;
        if (!fullSizeCell(cell, H)) continue;
        if (box.score2 == 0) {
            BLK_RecognizeBoxEx(&context, box.code2, &box.score2, block.image, box.x0, box.y0, box.x1, box.y1, -1, -1,
                               readModeFor(context), "ChaVID");
            LSP_ScanBoxRow(&context, &box);
            if (!LSP_CheckPunctBox(box.code2, box.w, box.h, H, block.latinPassSwitch)) box.code2[0] = 0;
        }
        if (goodReading(box.code2, box.score2, block.language, 0x80)) ++pass.good;
        if (pass.good >= 2 && pass.good >= need) {
            options.orientCheck1 = 1;
            break;
        }
    }
    return pass;
}

struct SecondPass {
    int good = 0;
    bool readAny = false;
};

// Reads the same cells under the other direction into the turned readings.
SecondPass readOtherDirection(LrcContext& context, BlockObject& block, OcrOptions& options, int goodBefore) {
    SecondPass pass;
    const int H = block.charHeight;
    for (int k = 0; k < testedCells(block); ++k) {
        const CharBoxRecord& cell = block.cells[k];
        CharBoxRecord& box = block.boxes[k];
        if (!fullSizeCell(cell, H)) continue;
        BLK_RecognizeBoxEx(&context, box.rotCode, &box.rotScore, block.image, cell.x0, cell.y0, cell.x1, cell.y1, -1,
                           -1, 0, "ChaVID");
        box.rotKind = uint8_t(context.readMode);
        pass.readAny = true;
        if (!LSP_CheckPunctBox(box.rotCode, cell.w, cell.h, H, block.latinPassSwitch)) box.rotCode[0] = 0;
        if (goodReading(box.rotCode, box.rotScore, block.language, 0x80)) ++pass.good;
        if (pass.good >= goodBefore + kFlipMargin && !options.orientCheck1) {
            options.orientCheck1 = 1;
            if (context.curNode) context.curNode->recognised = 1;
        }
    }
    return pass;
}

void takeTurnedReadings(LrcContext& context, BlockObject& block) {
    const int n = std::clamp<int>(block.cellCount, 0, kBoxCapacity);
    for (int i = 0; i < n; ++i) {
        CharBoxRecord& box = block.boxes[i];
        std::memcpy(box.code2, box.rotCode, kCandCodeBytes);
        box.score2 = box.rotScore;
        if (box.rotCode[0] == 0) box.code2[0] = 0;
    }
    if (context.resources) OCR_ResetRecogState(*context.resources);
}


// ---- Letter statistics ----

constexpr int kConfidentFirstScore = 700;
constexpr int kConfidentCapitalsScore = 651;  // a line of capitals reads a little lower
constexpr int kWeakScore = 500;
constexpr int kDoubtScore = 600;
constexpr int kColonScore = 800;
constexpr int kLanguagePlainLatin = 1;
// A line needs more than this many capitals to count as written in capitals.
constexpr int kCapitalsNeeded = 3;
constexpr int kTallBoxesNeeded = 5;
constexpr int kCellsNeeded = 5;

bool allCapitals(const char* text) {
    int alnum = 0, capitals = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (!TXT_IsAlnum(ch)) continue;
        ++alnum;
        capitals += TXT_IsUpperByLang(ch, kLanguagePlainLatin);
    }
    return capitals == alnum && capitals > kCapitalsNeeded;
}

struct AlphaTally {
    int confidentBytes = 0;
    int doubtful = 0;
    int secondDoubt = 0;
    int tall = 0;
    bool tallLatin = false;
};

int inkAt(const BlockObject& block, int x) {
    return x >= 0 && x < block.width && block.colInk ? block.colInk[x] : 0;
}

// An upright Latin letter as high as the Chinese characters: its stems fill the height
// at a quarter, half and three quarters of its width.
bool isTallLatin(const BlockObject& block, const CharBoxRecord& box) {
    const int H = block.charHeight;
    if (!(box.h > 2 * H / 3 && box.h > H && box.w >= H && box.code[0] != 0 && box.code[1] == 0 &&
          static_cast<unsigned char>(box.code[0]) < 0x80))
        return false;
    const int limit = 4 * H / 5;
    return inkAt(block, box.x0 + box.w / 4) > limit && inkAt(block, box.x0 + box.w / 2) > limit &&
           inkAt(block, box.x0 + 3 * box.w / 4) > limit;
}

bool retryWanted(const LrcContext* context) {
    return context && context->resources && context->resources->main && context->resources->main->retryFlag;
}

// A confidently read ':' between two unsure boxes, as a field label leaves it.
bool isUnsureLabelColon(const BlockObject& block, int i) {
    const CharBoxRecord& box = block.boxes[i];
    if (!(std::strcmp(box.code, ":") == 0 && box.score > kColonScore && box.h < block.charHeight && i >= 2))
        return false;
    const bool prevUnsure = block.boxes[i - 1].score < kConfidentFirstScore;
    const bool nextUnsure = i + 1 >= block.boxCount || block.boxes[i + 1].score < kConfidentFirstScore;
    return prevUnsure && nextUnsure;
}

AlphaTally tallyBoxes(const LrcContext* context, const BlockObject& block, bool capitals) {
    AlphaTally tally;
    const int H = block.charHeight;
    const bool retry = retryWanted(context);
    const int count = std::clamp<int>(block.boxCount, 0, kBoxCapacity);
    for (int i = 0; i < count; ++i) {
        const CharBoxRecord& box = block.boxes[i];
        const int score = box.score;
        if (score >= kConfidentFirstScore) tally.confidentBytes += int(strnlen(box.code, kBoxCodeBytes));
        if ((score < kWeakScore && box.h > H && box.w > 3 * H / 4) || (score == 0 && box.h > H / 2)) ++tally.doubtful;
        const bool confident = score >= kConfidentFirstScore || (capitals && score >= kConfidentCapitalsScore);
        // A marked or half-wide confident box above 2H/3 counts as a tall Latin box as
        // well as one that passes the full size and ink test; either settles the verdict.
        const bool markedTall = (box.passMark || box.w >= H / 2) && box.h > 2 * H / 3;
        if (confident && (isTallLatin(block, box) || markedTall)) {
            tally.tallLatin = true;
            ++tally.tall;
        }
        if (retry) {
            if (score < kDoubtScore && box.h > 4 * block.height / 5 && box.w > H) ++tally.secondDoubt;
            else if (block.idCardMode && isUnsureLabelColon(block, i)) ++tally.secondDoubt;
        }
    }
    if (tally.secondDoubt >= 2) ++tally.doubtful;
    if (tally.tall > kTallBoxesNeeded && block.cellCount >= kCellsNeeded && tally.tall > 4 * block.cellCount / 5 &&
        tally.doubtful != 0)
        tally.doubtful = 2;
    return tally;
}

}  // namespace

int ChaVID(LrcContext* context, BlockObject* block) {
    if (!context || !block || !context->options) return 1;
    OcrOptions& options = *context->options;
    if (options.orientCheck1) {
        if (block->latinPassSwitch) clearFirstReadings(*block);
        return 1;
    }
    const uint8_t present = options.orientCheck2;
    block->latinPassSwitch = present;

    const CellCounts counts = countCells(*block);
    if (!looksLikeChineseRow(*block, counts)) return 1;
    const int need = std::max(counts.big / 3, 2);

    const FirstPass first = readPresentDirection(*context, *block, options, need);
    if (first.wide < kWideCellsNeeded && first.good > 0) return 1;
    // Enough good characters in the present direction settle it. The first pass stops
    // counting there, so weighing the turned readings against that count would flip
    // every long upright line.
    if (options.orientCheck1) {
        if (block->latinPassSwitch) clearFirstReadings(*block);
        block->latinPassSwitch = options.orientCheck2;
        return 0;
    }

    const uint8_t other = present ? 0 : 1;
    options.orientCheck2 = other;
    block->latinPassSwitch = other;
    options.orientCheck1 = 0;
    const SecondPass second = readOtherDirection(*context, *block, options, first.good);
    const bool flipped = second.good >= first.good + kFlipMargin;
    if (!flipped) {
        options.orientCheck2 = present;
        block->latinPassSwitch = present;
        // Nothing good either way: the next block of square cells tries again.
        if (first.good == 0 && (second.readAny || block->language == kLanguageJapanese)) return 1;
        options.orientCheck1 = 1;
    }

    if (block->latinPassSwitch) clearFirstReadings(*block);
    block->latinPassSwitch = options.orientCheck2;
    if (options.orientCheck2 == present) return 0;
    takeTurnedReadings(*context, *block);
    return 1;
}

int LSP_CountAlphaChars(LrcContext* context, BlockObject* block, int* confidentBytes, int* doubtfulCount) {
    if (!block) return 1;
    const AlphaTally tally = tallyBoxes(context, *block, allCapitals(block->text));
    if (confidentBytes) *confidentBytes = tally.confidentBytes;
    if (doubtfulCount) *doubtfulCount = tally.doubtful;
    return tally.tallLatin ? 0 : 1;
}

}  // namespace qx
