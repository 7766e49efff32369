// The block recognition driver: one layout line node becomes text. The node is cut into
// block rectangles; each block is measured, labelled and read, repaired by the box and
// correction passes, and stored as a line of the node.
#include "base/char_classes.h"
#include "block/block_driver.h"

#include <algorithm>
#include <cstring>

#include "block/block_cutting.h"
#include "block/block_labelling.h"
#include "block/block_object.h"
#include "block/block_prepare.h"
#include "block/block_text.h"
#include "block/correction_passes.h"
#include "block/gbk_sets.h"
#include "block/line_context.h"
#include "image/line_table.h"
#include "block/merge_pass.h"
#include "block/node_recognition.h"
#include "block/relabel_pass.h"
#include "engine/options.h"
#include "g2b/components.h"
#include "image/block_tree.h"
#include "ocr/features/timed_step.h"
#include "ocr/ocr_resources.h"
#include "ocr/readers.h"
#include "engine/progress.h"

namespace qx {
namespace {

constexpr char kDriverTag[] = "BlockRecog";
constexpr char kLabellingTag[] = "Image Labeling";
constexpr char kColumnReadTag[] = "BlRe";

constexpr int kLanguageGbk = 2;
constexpr int kLanguageJapanese = 6;


// Block heights that hold no text line: too low to read, or (on identity cards) a
// horizontal band taller than any field.
constexpr int kMinBlockHeight = 5;
constexpr int kMaxIdCardBlockHeight = 180;
// Blocks lower than this hold specks only.
constexpr int kMinCleanHeightIdCard = 15;
constexpr int kMinCleanHeight = 10;

// Keyword classes of a node's lines.
constexpr int16_t kKeywordNone = 0;
constexpr int16_t kKeywordPlain = 1;
constexpr int16_t kKeywordFixed = 4;
constexpr int16_t kKeywordPending = 5;

// After reading a block: store its text, or the text is stored already, or stop.
enum class Flow { Store, Stored, End };

// Appends source to the block text buffer, as many whole characters as fit; a GBK
// character is never cut in half.
void appendText(char* text, const char* source) {
    constexpr uint8_t kFirstLeadByte = 0x81;
    size_t used = strnlen(text, kBlockTextBytes - 1);
    for (size_t i = 0; source[i];) {
        const size_t length = uint8_t(source[i]) >= kFirstLeadByte && source[i + 1] ? 2 : 1;
        if (used + length > kBlockTextBytes - 1) break;
        std::memcpy(text + used, source + i, length);
        used += length;
        i += length;
    }
    text[used] = 0;
}

void copyText(char* target, const char* source) {
    target[0] = 0;
    appendText(target, source);
}

class Driver {
public:
    Driver(LrcContext& context, LytBlock& node, TMastImage* image)
        : c_(context), node_(node), image_(image), options_(context.options),
          passes_(context.passes), idCard_(options_ && options_->docKind == kDocIdCard) {}

    int run() {
        static Clock* clock = nullptr;
        CLK_Start(nullptr, kDriverTag, &clock);
        if (!NODE_PrepareLines(&c_, image_, &node_)) {
            CLK_Stop(clock);
            return 0;
        }
        // The line table has one entry per rectangle; further lines of a block add
        // entries, not rectangles.
        const int rectangles = node_.lines ? std::min<int>(node_.lines->capacity, kLineRectsMax) : 0;
        firstRect_ = c_.lineIndex;
        if (report()) {
            bool allHandled = true;
            for (index_ = firstRect_; index_ < rectangles && allHandled; ++index_) allHandled = recogniseRectangle();
            if (allHandled) report();
        }
        finish();
        CLK_Stop(clock);
        return options_ && isCancelled(*options_) ? 3 : status_;
    }

private:
    // Reports progress; false when the host cancelled.
    bool report() {
        SP_ReportProgress(options_, kProgressPoll);
        cancelled_ = options_ && isCancelled(*options_);
        return !cancelled_;
    }

    void freeComponents() {
        SEG_FreeComponents(components_);
        components_ = nullptr;
        if (c_.block) c_.block->labelData = nullptr;
    }

    void finish() {
        freeComponents();
        BLK_ResetRecogState(&c_, status_ == 0 ? 1 : 0);
        c_.curNode = nullptr;
    }

    BlockObject& block() const { return *c_.block; }
    uint16_t& layoutDoubt() { return c_.resources ? c_.resources->layoutDoubt : unsharedDoubt_; }

    // false ends the loop over the rectangles.
    bool recogniseRectangle() {
        c_.chineseLine = 0;
        remerge_ = 0;
        const LineRect rect = c_.lineRects[index_];
        const int h = rect.y1 - rect.y0 + 1, w = rect.x1 - rect.x0 + 1;
        if (h < kMinBlockHeight || (h > kMaxIdCardBlockHeight && !node_.vertical && idCard_)) {
            node_.keywordClass = kKeywordNone;
            return true;
        }
        if (!report()) return false;
        BlockObject* block = BLK_CreateBlock(&c_, rect.x0, rect.y0, w, h);
        if (!block) return fail();
        block->idCardMode = idCard_ ? 1 : 0;
        c_.block = block;
        if (!report()) return false;

        const Flow flow = readBlock();
        if (cancelled_ || status_ == 0 || flow == Flow::End) return false;
        if (flow == Flow::Store) storeLine();
        BLK_FreeBlock(&c_.block);
        freeComponents();
        return true;
    }

    bool fail() {
        status_ = 0;
        return false;
    }

    // Steps up to the verification; Store goes on to store the block's text, End stops
    // the call (failure or cancel).
    Flow readBlock() {
        BlockObject& b = block();
        if (b.language == kLanguageGbk) {
            if (c_.resources) OCR_ResetRecogState(*c_.resources);
            if (node_.vertical || b.width < 4 * b.height / 3) {
                readVerticalColumn();
                return Flow::Store;
            }
        }
        SEG_FreeComponents(components_);
        components_ = BLK_LabelAndClean(&b);
        const int minHeight = idCard_ ? kMinCleanHeightIdCard : kMinCleanHeight;
        // Specks are small next to a character, not next to the block: the strokes of
        // a Chinese character are small beside the block's full height.
        if (b.height < minHeight || !components_ || BLK_IsSpeckBlock(components_, b.compCount, b.charHeight))
            return Flow::Store;
        if (!BLK_ColumnProfiles(&b) || !BLK_PrepareBlock(&b)) {
            status_ = 0;
            return Flow::End;
        }
        if (!report()) return Flow::End;
        if (b.cellCount == 1 && b.width > 4 * b.height && b.cells[0].h > 60) return Flow::Store;

        switch (choosePath()) {
        case Path::Chinese:
            if ((b.language == kLanguageJapanese || !idCard_) && !BLK_ImageLabeling(&b, 0, &components_))
                return Flow::Store;
            break;
        case Path::Latin: {
            const LatinOutcome outcome = readLatin();
            if (outcome == LatinOutcome::End) return Flow::End;
            if (outcome == LatinOutcome::Store) return Flow::Store;
            break;
        }
        }
        return verifyAndRemerge();
    }

    // A column of vertical Chinese text: every line of the block is one character.
    void readVerticalColumn() {
        BlockObject& b = block();
        b.cellCount = 1;
        BLK_SplitIntoLines(&b);
        // Joined and dropped lines stay in the array, marked deleted.
        const int lines = std::clamp<int>(b.cellCount, 0, kCellCapacity);
        for (int k = 0; k < lines; ++k) {
            const CharBoxRecord& line = b.cells[k];
            if (line.deleted) continue;
            char code[kCandCodeBytes] = {};
            uint16_t score = 0;
            if (passes_ && passes_->recognizeBoxEx)
                passes_->recognizeBoxEx(&c_, code, &score, b.image, line.x0, line.y0, line.x1, line.y1, -1, -1, 0,
                                        kColumnReadTag);
            appendText(b.text, code);
        }
    }

    enum class Path { Chinese, Latin };

    bool lineLayoutHolds() {
        const bool plain = BLK_TestLineLayout(&block()) != 0;
        if (!plain) layoutDoubt() = 1;
        return plain;
    }

    Path choosePath() {
        BlockObject& b = block();
        layoutDoubt() = 0;
        if (!isDoubleByteKind(b.language) || node_.vertical) return Path::Latin;
        const int entries = node_.lines ? node_.lines->capacity : 0;
        if (entries == 1 && node_.type == kBlockDenseChinese) {
            c_.chineseLine = 1;
            return lineLayoutHolds() ? Path::Chinese : Path::Latin;
        }
        if ((node_.type == kBlockSplit && entries <= 1) || !BLK_HasManyRuns(&b)) {
            lineLayoutHolds();
            return Path::Latin;
        }
        c_.chineseLine = 1;
        return Path::Chinese;
    }

    enum class LatinOutcome { Verify, Store, End };

    LatinOutcome readLatin() {
        BlockObject& b = block();
        {
            static Clock* clock = nullptr;
            const TimedStep timed(kLabellingTag, clock);
            if (!BLK_ImageLabeling(&b, 0, &components_)) return LatinOutcome::Store;
        }
        if (!report() || !report()) return LatinOutcome::End;
        b.labelData = components_;
        ReLabs(&c_, &b);
        if (!report()) return LatinOutcome::End;
        BLK_ReLabPass(&c_, &b);
        if (!report()) return LatinOutcome::End;
        BLK_MergePass(&c_, &b);
        if (!report()) return LatinOutcome::End;
        BLK_CorrectLine(&c_, &b);
        freeComponents();
        copyText(b.textSaved, b.text);

        if (!isDoubleByteKind(b.language)) return LatinOutcome::Store;
        // The count's verdict (1: no tall, confidently read Latin box) does not keep a
        // block from the Chinese reading: a line of Chinese characters that the Latin
        // passes could not read at all leaves it at 1. The letter and doubt counts decide.
        if (b.language == kLanguageGbk && passes_ && passes_->countAlphaChars)
            passes_->countAlphaChars(&c_, &b, &confident_, &doubtful_);
        if (isEnglishBlock()) return LatinOutcome::Store;

        const int limit = b.cellCount < 16 ? 8 : b.cellCount / 2;
        b.confidentFlag = confident_ > limit ? 1 : 0;
        b.charHeight = int16_t(9 * b.charHeight / 10);
        BLK_SetSizeThresholds(&b);
        compactBoxes();
        return LatinOutcome::Verify;
    }

    // A GBK block that the Latin passes read as English text keeps that reading.
    bool isEnglishBlock() {
        const BlockObject& b = block();
        const int Q = confident_, D = doubtful_;
        if (Q >= 50 && (D >= 60 || D <= 5) && (D == 0 || !layoutDoubt())) return true;
        if (D == 0 && BCR_HasEnglishFieldKeyword(b.text)) return true;
        return b.cellCount >= 120 || b.charWidth < 8 || b.charHeight < 7;
    }

    void compactBoxes() {
        BlockObject& b = block();
        const int count = std::clamp<int>(b.boxCount, 0, kBoxCapacity);
        int n = 0;
        for (int i = 0; i < count; ++i)
            if (b.boxes[i].deleted != 1) b.outBoxes[n++] = b.boxes[i];
        b.outCount = int16_t(n);
    }

    bool directionCheckWanted() {
        const BlockObject& b = block();
        const int cells = b.cellCount, Q = confident_, D = doubtful_;
        if (!idCard_) return c_.chineseLine || D >= 2;
        const int needed = cells < 6 ? 3 : cells / 2;
        const bool doubtfulChinese = b.language == kLanguageGbk && (!b.confidentFlag || D >= 6) && cells >= 3 &&
                                     D >= needed;
        const bool weakJapanese = b.language == kLanguageJapanese && cells >= 4 && (Q == 0 || cells / Q > 3);
        if (!(c_.chineseLine || doubtfulChinese || weakJapanese)) return false;
        // Only nodes of text-line size: not a page-high band, not a speck.
        const int pageLimit = std::max<int>(int(c_.pageHeight / 8), 100);
        const int lowLimit = std::min<int>(node_.w / 8, 30);
        if (!(node_.h < pageLimit && node_.h > lowLimit)) return false;
        return b.language != kLanguageJapanese || cells >= 4;
    }

    Flow verifyAndRemerge() {
        BlockObject& b = block();
        if (directionCheckWanted() && passes_ && passes_->checkDirection) passes_->checkDirection(&c_, &b);
        if (!report()) return Flow::End;
        const int cellsBefore = b.cellCount;
        bool firstTurn = true;
        for (;;) {
            const int previous = remerge_;
            remerge_ = passes_ && passes_->remergePass ? passes_->remergePass(&c_, &b, previous) : 0;
            if (remerge_ == 0 && firstTurn) {
                if (c_.chineseLine) {
                    BLK_CorrectLine(&c_, &b);
                    copyText(b.textSaved, b.text);
                }
            } else {
                if (passes_ && passes_->correctBlockText) passes_->correctBlockText(&c_, &node_, &b);
                if (b.cellCount != cellsBefore) appendText(b.text, b.textSaved);
                if (!report()) return Flow::End;
            }
            if (!continuesOnFurtherLine(previous, firstTurn)) return Flow::Store;
            storeLine();
            b.text[0] = 0;
            b.textSaved[0] = 0;
            // The further line takes an entry of its own; the later rectangles keep theirs.
            if (!node_.lines || !LINE_ReserveTable(&node_.lines, node_.lines->capacity + 1)) return Flow::Stored;
            firstTurn = false;
        }
    }

    // The identity-card re-merge stops at a box where the block goes on with another
    // text line.
    bool continuesOnFurtherLine(int previous, bool firstTurn) {
        const BlockObject& b = block();
        const int R = remerge_;
        if (R < 1 || !idCard_) return false;
        const bool more = (b.language == kLanguageGbk && R != b.cellCount) ||
                          (b.language == kLanguageJapanese && R != b.compCount);
        // Each further line has to start past the previous one, so the turns end.
        return more && (firstTurn || R > previous);
    }

    void storeLine() {
        BlockObject& b = block();
        BLK_StoreLineResult(&node_, &b);
        if (!options_ || options_->keywordSwitch != 1) return;
        const bool pending = node_.keywordClass == kKeywordPending;
        if (pending) node_.keywordClass = kKeywordNone;
        if (node_.keywordClass == kKeywordFixed) return;
        if (index_ == firstRect_ || node_.keywordClass == kKeywordNone) {
            if (passes_ && passes_->setLineKeywordClass) passes_->setLineKeywordClass(&node_, &c_, &b);
            if (node_.keywordClass == kKeywordNone && pending) node_.keywordClass = kKeywordPlain;
        }
    }

    LrcContext& c_;
    LytBlock& node_;
    TMastImage* image_;
    OcrOptions* options_;
    const CorrectionPasses* passes_;
    const bool idCard_;
    int status_ = 1;
    bool cancelled_ = false;
    int firstRect_ = 0;
    int index_ = 0;
    ComponentList* components_ = nullptr;
    // What the letter count of the correction passes found; kept from block to block
    // and changed only for language 2.
    int confident_ = 0;
    int doubtful_ = 0;
    int remerge_ = 0;
    uint16_t unsharedDoubt_ = 0;  // the flag when there are no resources to hold it
};

}  // namespace

int BlockRecog(LrcContext* context, LytBlock* node, TMastImage* image, int unused) {
    if (!context || !node) return 0;
    return Driver(*context, *node, image).run();
}

}  // namespace qx
