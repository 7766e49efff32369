// Layout nodes handed to block recognition: line extraction and its undoing, the line
// set-up of a node, the lines stored from a recognised block, and the block tests that
// the driver consults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/strings.h"
#include "block/block_object.h"
#include "block/line_context.h"
#include "image/line_table.h"
#include "block/node_recognition.h"
#include "block/node_side.h"
#include "drawn_page.h"
#include "engine/options.h"
#include "g2b/components.h"
#include "gbk.h"
#include "image/block_tree.h"

using namespace qx;
using nodetest::DrawnPage;
using nodetest::inkAt;

namespace {

struct NodeDeleter {
    void operator()(LytBlock* node) const { NODE_Free(&node); }
};
using NodePtr = std::unique_ptr<LytBlock, NodeDeleter>;

NodePtr nodeAt(int x, int y, int w, int h) { return NodePtr(NODE_Create(x, y, x + w - 1, y + h - 1, kBlockOrdinary)); }

struct ImageOwner {
    ~ImageOwner() { IMG_Free(&image); }
    TMastImage* image = nullptr;
};

}  // namespace

// ---- line extraction -----------------------------------------------------------------

TEST(ExtractLine, CopiesTheNodeBetweenMarginsAndRestoresItsBox) {
    struct Case {
        int w, h, margin;
    };
    // A line gets margins of its height, a column of vertical text of its width.
    for (const Case c : {Case{30, 12, 12}, Case{10, 30, 10}}) {
        DrawnPage page(100, 60);
        page.fill(10, 5, 10, 5).fill(10 + c.w - 1, 5 + c.h - 1, 10 + c.w - 1, 5 + c.h - 1).fill(9, 5, 9, 5);
        NodePtr node = nodeAt(10, 5, c.w, c.h);
        ImageOwner line;
        EXPECT_EQ(ExtractLine(&line.image, page.get(), node.get(), nullptr, 1), 2) << "the ink left of it stays out";
        ASSERT_NE(line.image, nullptr);
        EXPECT_EQ(line.image->width, c.w + 2 * c.margin);
        EXPECT_EQ(line.image->height, c.h);
        EXPECT_TRUE(inkAt(*line.image, c.margin, 0));
        EXPECT_TRUE(inkAt(*line.image, c.margin + c.w - 1, c.h - 1));
        EXPECT_EQ(node->x, 0);
        EXPECT_EQ(node->y, 0);
        EXPECT_EQ(node->w, c.w + 2 * c.margin);

        // A second extraction copies the same window from the saved place.
        EXPECT_EQ(ExtractLine(&line.image, page.get(), node.get(), nullptr, 1), 2);
        EXPECT_EQ(line.image->width, c.w + 2 * c.margin);

        EXPECT_EQ(BLK_RestoreBox(node.get()), 1);
        EXPECT_EQ(node->x, 10);
        EXPECT_EQ(node->y, 5);
        EXPECT_EQ(node->w, c.w);
        EXPECT_EQ(BLK_RestoreBox(node.get()), 0);
    }
}

TEST(ExtractLine, FailsWithoutInkOrForANodeLargerThanThePage) {
    DrawnPage page(50, 20);
    NodePtr node = nodeAt(5, 5, 20, 10);
    ImageOwner line;
    EXPECT_EQ(ExtractLine(&line.image, page.get(), node.get(), nullptr, 1), 0);
    EXPECT_EQ(line.image, nullptr);
    EXPECT_EQ(node->extracted, 0);
    EXPECT_EQ(node->x, 5);

    page.fill(0, 0, 49, 19);
    NodePtr wide = nodeAt(0, 0, 51, 10);
    EXPECT_EQ(ExtractLine(&line.image, page.get(), wide.get(), nullptr, 0), 0);
}

// On a packed page with column bands a pixel belongs to the node only within the band
// of its byte column; the last band covers the columns beyond.
TEST(ExtractLine, ColumnBandsLimitThePackedPage) {
    DrawnPage page(64, 20, QX_IMAGE_PACKED);
    page.fill(2, 3, 2, 3).fill(2, 15, 2, 15).fill(12, 3, 12, 3).fill(12, 15, 12, 15).fill(30, 12, 30, 12);
    const ColumnBand bands[] = {{0, 9}, {10, 19}};
    NodePtr node = nodeAt(0, 0, 40, 20);
    node->colBands = bands;
    node->colBandCount = 2;
    ImageOwner line;
    EXPECT_EQ(ExtractLine(&line.image, page.get(), node.get(), nullptr, 0), 3);
    EXPECT_TRUE(inkAt(*line.image, 2, 3));
    EXPECT_FALSE(inkAt(*line.image, 2, 15));
    EXPECT_FALSE(inkAt(*line.image, 12, 3));
    EXPECT_TRUE(inkAt(*line.image, 12, 15));
    EXPECT_TRUE(inkAt(*line.image, 30, 12));
}

// ---- node set-up ---------------------------------------------------------------------

namespace {

struct Recognition {
    Recognition() { context.options = &options; }
    ~Recognition() { BLK_ResetRecogState(&context, 0); }
    OcrOptions options{};
    LrcContext context{};
};

}  // namespace

// An image exactly 37/9 of its height wide is one line; so is any image in one-line
// mode or of a one-line node.
TEST(PrepareLines, AnImageUpTo37NinthsOfItsHeightIsOneRectangle) {
    struct Case {
        int width;
        bool oneLineMode, oneLineNode;
    };
    for (const Case c : {Case{370, false, false}, Case{1000, true, false}, Case{1000, false, true}}) {
        Recognition recognition;
        if (c.oneLineMode) recognition.options.procFlags |= kProcOneLineMode;
        DrawnPage image(c.width, 90);
        NodePtr node = nodeAt(5, 6, 300, 40);
        node->oneLine = c.oneLineNode;
        ASSERT_EQ(NODE_PrepareLines(&recognition.context, image.get(), node.get()), 1);
        ASSERT_NE(node->lines, nullptr);
        EXPECT_EQ(node->lines->capacity, 1);
        EXPECT_EQ(node->lines->used, 0);
        const LineRect& rect = recognition.context.lineRects[0];
        EXPECT_EQ(rect.x0, 5);
        EXPECT_EQ(rect.y0, 6);
        EXPECT_EQ(rect.x1, 304);
        EXPECT_EQ(rect.y1, 45);
        EXPECT_EQ(recognition.context.curNode, node.get());
        EXPECT_EQ(recognition.context.lineIndex, 0);
        EXPECT_EQ(recognition.context.block, nullptr);

        // A failed block's release takes the line table with it.
        EXPECT_EQ(BLK_ResetRecogState(&recognition.context, 1), 1);
        EXPECT_EQ(node->lines, nullptr);
        EXPECT_EQ(recognition.context.lineRects, nullptr);
        EXPECT_EQ(recognition.context.curNode, nullptr);
    }
}

// ---- stored lines --------------------------------------------------------------------

namespace {

// A recognised-line fixture: boxes with codes and candidates, the text built from them
// and its map.
struct RecognisedBlock {
    RecognisedBlock() : block(MEM_New<BlockObject>()) {
        block->x = 100;
        block->y = 7;
        block->language = 1;
    }
    ~RecognisedBlock() { MEM_Free(block); }

    CharBoxRecord& box(int i, const std::string& code, int x0, int x1) {
        CharBoxRecord& b = block->boxes[i];
        std::strncpy(b.code, code.c_str(), sizeof b.code - 1);
        b.x0 = static_cast<int16_t>(x0);
        b.x1 = static_cast<int16_t>(x1);
        b.y0 = 2;
        b.y1 = 30;
        block->boxCount = static_cast<int16_t>(std::max<int>(block->boxCount, i + 1));
        return b;
    }
    void text(const std::string& text, const std::string& saved, std::initializer_list<int> map) {
        std::strcpy(block->text, text.c_str());
        std::strcpy(block->textSaved, saved.c_str());
        int p = 0;
        for (int m : map) block->textMap[p++] = static_cast<uint8_t>(m);
    }
    BlockObject* block;
};

template <int N>
void addCandidate(BoxCandidates<N>& list, const std::string& code, int score) {
    std::strncpy(list.codes[list.count], code.c_str(), kCandCodeBytes - 1);
    list.scores[list.count] = static_cast<uint16_t>(score);
    ++list.count;
}

NodePtr nodeWithTable(int capacity) {
    NodePtr node = nodeAt(0, 0, 300, 40);
    node->margin = 10;
    LINE_AllocTable(&node->lines, capacity);
    return node;
}

std::string codeOf(const QX_CharRecord& record, int slot = 0) { return record.codes[slot]; }

}  // namespace

// The map names boxes of the working array; the final array, compacted from it, holds
// other boxes at those indices and must not be read for it.
TEST(StoreLineResult, UnchangedTextTakesTheBoxesTheMapNames) {
    RecognisedBlock fixture;
    addCandidate(fixture.box(0, "A", 0, 9).cands, "A", 900);
    addCandidate(fixture.block->boxes[0].cands, "4", 300);
    fixture.box(1, "B", 20, 29).score = 700;
    fixture.block->outBoxes[0].x0 = 50;
    fixture.block->outCount = 1;
    // An inserted '.' without a box, a space, and B.
    fixture.text("A. B", "A. B", {0, kMapNoBox, kMapNoBox, 1});

    NodePtr node = nodeWithTable(2);
    ASSERT_EQ(BLK_StoreLineResult(node.get(), fixture.block), 1);
    ASSERT_EQ(node->lines->used, 1);
    const QX_LineEntry& line = node->lines->entries[0];
    EXPECT_STREQ(line.text, "A. B");
    ASSERT_EQ(line.count, 3) << "the inserted byte has no record";

    const QX_CharRecord& a = line.records[0];
    EXPECT_EQ(codeOf(a), "A");
    EXPECT_EQ(codeOf(a, 1), "4");
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.scores[0], 900);
    // Block x 100 less the node's margin 10; block y 7.
    EXPECT_EQ(a.x0, 90);
    EXPECT_EQ(a.x1, 99);
    EXPECT_EQ(a.y0, 9);
    EXPECT_EQ(codeOf(line.records[1]), " ");
    EXPECT_EQ(line.records[1].x1, 0) << "a space has no box";
    EXPECT_EQ(codeOf(line.records[2]), "B");
    EXPECT_EQ(line.records[2].x0, 110);
    EXPECT_EQ(line.records[2].scores[0], 700);
}

// Three Chinese characters whose boxes were read with styles 5, 5 and 2: style 5 holds
// more than a third of them and the line's style is 5 + 1. Two characters make no style.
TEST(StoreLineResult, CorrectedChineseTextGetsItsDominantStyle) {
    const std::string text = u8"甲乙丙"_gbk;
    struct Case {
        int chars;
        uint32_t style;
    };
    for (const Case c : {Case{3, 6}, Case{2, 0}}) {
        RecognisedBlock fixture;
        fixture.block->language = 2;
        const int styles[] = {5, 5, 2};
        for (int i = 0; i < c.chars; ++i) {
            CharBoxRecord& box = fixture.box(i, text.substr(2 * i, 2), 20 * i, 20 * i + 18);
            box.readMode = static_cast<uint8_t>(styles[i]);
            addCandidate(box.candsLong, text.substr(2 * i, 2), 800);
        }
        fixture.text(text.substr(0, 2 * c.chars), "", {0, 0, 1, 1, 2, 2});
        NodePtr node = nodeWithTable(1);
        ASSERT_EQ(BLK_StoreLineResult(node.get(), fixture.block), 1);
        const QX_LineEntry& line = node->lines->entries[0];
        ASSERT_EQ(line.count, c.chars);
        EXPECT_EQ(line.language, c.style) << c.chars;
        ASSERT_NE(line.buffer, nullptr);
        EXPECT_EQ(line.buffer[0], 5);
        EXPECT_EQ(line.buffer[2], 5);
        EXPECT_EQ(codeOf(line.records[1]), text.substr(2, 2));
        EXPECT_EQ(line.records[1].x0, 20 + 90);
    }
}

// A pass turned the box read "卩" into "一" after its candidates were found: the record
// leads with the character the line holds, the other candidates follow as they were.
TEST(StoreLineResult, ARewrittenChineseReadingLeadsItsCandidates) {
    const std::string one = u8"一"_gbk, first = u8"卩"_gbk, second = u8"叩"_gbk;
    RecognisedBlock fixture;
    fixture.block->language = 2;
    CharBoxRecord& box = fixture.box(0, first, 0, 18);
    addCandidate(box.candsLong, first, 640);
    addCandidate(box.candsLong, second, 610);
    fixture.text(one, "-", {0, 0});
    NodePtr node = nodeWithTable(1);
    ASSERT_EQ(BLK_StoreLineResult(node.get(), fixture.block), 1);
    const QX_CharRecord& record = node->lines->entries[0].records[0];
    EXPECT_EQ(codeOf(record), one);
    EXPECT_EQ(codeOf(record, 1), second);
    EXPECT_EQ(record.count, 2);
}

TEST(StoreLineResult, AFullTableTakesNoFurtherLine) {
    RecognisedBlock fixture;
    fixture.text("", "", {});
    NodePtr node = nodeWithTable(1);
    EXPECT_EQ(BLK_StoreLineResult(node.get(), fixture.block), 1);
    EXPECT_EQ(BLK_StoreLineResult(node.get(), fixture.block), 0);
    EXPECT_EQ(node->lines->used, 1);
    EXPECT_EQ(BLK_StoreLineResult(nullptr, fixture.block), 0);
}

TEST(CopyLines, TheCopiesOwnTheirTextsRecordsAndStyles) {
    NodePtr source = nodeWithTable(2);
    source->keywordClass = 4;
    QX_LineEntry& entry = source->lines->entries[0];
    entry.text = STR_Dup("AB");
    CHR_AllocRecords(&entry.records, 2);
    entry.count = 2;
    std::strcpy(entry.records[1].codes[0], "B");
    entry.buffer = MEM_New<uint8_t>(kLineStyleBytes);
    entry.buffer[1] = 7;
    entry.language = 3;
    source->lines->used = 1;

    NodePtr copy = nodeAt(0, 0, 10, 10);
    ASSERT_EQ(NODE_CopyLines(copy.get(), source.get()), 1);
    EXPECT_EQ(copy->keywordClass, 4);
    ASSERT_EQ(copy->lines->used, 1);
    const QX_LineEntry& copied = copy->lines->entries[0];
    EXPECT_STREQ(copied.text, "AB");
    EXPECT_NE(copied.text, entry.text);
    ASSERT_EQ(copied.count, 2);
    EXPECT_STREQ(copied.records[1].codes[0], "B");
    EXPECT_NE(copied.records, entry.records);
    EXPECT_EQ(copied.buffer[1], 7);
    EXPECT_EQ(copied.language, 3u);
}

// ---- block tests ---------------------------------------------------------------------

namespace {

ComponentEntry component(int x0, int y0, int x1, int y1, bool removed = false) {
    ComponentEntry c{};
    c.x0 = static_cast<uint16_t>(x0);
    c.y0 = static_cast<uint16_t>(y0);
    c.x1 = static_cast<uint16_t>(x1);
    c.y1 = static_cast<uint16_t>(y1);
    c.removed = removed ? 1 : 0;
    return c;
}

}  // namespace

TEST(SpeckBlock, OnlySpecksMakeASpeckBlock) {
    struct Case {
        const char* what;
        std::vector<ComponentEntry> components;
        int speck;
    };
    // Block height 30: small below 10 in both directions, tall above 15.
    const ComponentEntry speck = component(0, 0, 2, 2);
    const ComponentEntry stem = component(0, 0, 5, 20);
    const ComponentEntry middle = component(0, 0, 12, 12);
    const Case cases[] = {
        {"no components", {}, 1},
        {"four specks", {speck, speck, speck, speck}, 1},
        {"three specks of four", {speck, speck, speck, middle}, 1},
        {"two specks of four", {speck, speck, middle, middle}, 0},
        {"two tall stems of four", {stem, stem, speck, speck}, 0},
        {"a live rule over 400 wide", {component(0, 0, 401, 1), stem, stem, middle}, 1},
        {"a removed rule over 400 wide", {component(0, 0, 401, 1, true), stem, stem, middle}, 0},
    };
    for (const Case& c : cases) {
        ComponentList list;
        list.entries = c.components;
        EXPECT_EQ(BLK_IsSpeckBlock(&list, list.count(), 30), c.speck) << c.what;
    }
    EXPECT_EQ(BLK_IsSpeckBlock(nullptr, 3, 30), 1);
}

namespace {

CharBoxRecord cell(int x0, int y0, int x1, int y1) {
    CharBoxRecord c{};
    c.x0 = static_cast<int16_t>(x0);
    c.y0 = static_cast<int16_t>(y0);
    c.x1 = static_cast<int16_t>(x1);
    c.y1 = static_cast<int16_t>(y1);
    c.w = static_cast<int16_t>(x1 - x0 + 1);
    c.h = static_cast<int16_t>(y1 - y0 + 1);
    return c;
}

}  // namespace

TEST(LineLayout, ABlockWithoutLinesIsNotDoubtedAndABrokenMarkIs) {
    DrawnPage page(100, 40);
    nodetest::DrawnBlock block(page, 30);
    block->cellCount = 0;
    EXPECT_EQ(BLK_TestLineLayout(block.get()), 1);

    // The second of two lines is a narrow mark 10 rows high, with an empty row in its
    // middle: stacked pieces rather than one line.
    block->cellCount = 2;
    block->cells[0] = cell(0, 0, 60, 11);
    block->cells[1] = cell(70, 10, 79, 19);
    page.fill(70, 10, 79, 13).fill(70, 16, 79, 19);
    EXPECT_EQ(BLK_TestLineLayout(block.get()), 0);
    page.fill(70, 14, 79, 15);
    EXPECT_EQ(BLK_TestLineLayout(block.get()), 1);
}

// ---- nodes ---------------------------------------------------------------------------

TEST(NodeRecognize, ANodeMoreThanTwiceAsHighAsWideIsVertical) {
    struct Case {
        int w, h;
        uint8_t vertical;
    };
    for (const Case c : {Case{10, 21, 1}, Case{10, 20, 0}}) {
        Recognition recognition;
        DrawnPage page(50, 50);  // no ink: nothing reaches the block recogniser
        NodePtr node = nodeAt(5, 5, c.w, c.h);
        EXPECT_EQ(NODE_Recognize(&recognition.context, page.get(), node.get()), 0);
        EXPECT_EQ(node->vertical, c.vertical) << c.w << "x" << c.h;
        EXPECT_EQ(node->x, 5);
        EXPECT_EQ(node->w, c.w);
    }
}

TEST(RecognizeTree, APageWithoutAWideNodeHasNoProbe) {
    Recognition recognition;
    DrawnPage page(200, 200);
    NodePtr tall = nodeAt(10, 10, 30, 16);
    NodePtr square = nodeAt(50, 50, 40, 40);
    LytBlock* nodes[] = {tall.get(), square.get()};
    EXPECT_EQ(NODE_RecognizeTree(&recognition.context, nodes, 2, page.get()), -1);
    EXPECT_EQ(tall->w, 30);
    EXPECT_EQ(tall->recognised, 0);
    EXPECT_EQ(NODE_RecognizeTree(&recognition.context, nullptr, 2, page.get()), -1);
    EXPECT_EQ(NODE_RecognizeTree(&recognition.context, nodes, 0, page.get()), -1);
}

// With both orientation checks preset, an upright reading that gives a line stands: the
// probe node is done and marked as read turned, and the checks the reading kept are
// dropped again, since no turned reading was tried.
TEST(RecognizeTree, AnUprightLineStandsAndReleasesTheKeptChecks) {
    Recognition recognition;
    recognition.options.orientation = 2;
    DrawnPage page(200, 60);
    page.fill(20, 15, 39, 34);
    NodePtr wide = nodeAt(10, 10, 120, 30);
    LytBlock* nodes[] = {wide.get()};
    EXPECT_EQ(NODE_RecognizeTree(&recognition.context, nodes, 1, page.get()), 0);
    EXPECT_EQ(wide->recognised, 1);
    EXPECT_EQ(wide->rotFlag, 1);
    ASSERT_NE(wide->lines, nullptr);
    EXPECT_GE(wide->lines->used, 1);
    EXPECT_EQ(recognition.context.keepOrient, 0);
    EXPECT_EQ(recognition.options.orientCheck1, 0);
    EXPECT_EQ(recognition.context.inputImage, page.get());
}

TEST(ConfidentChinese, MoreThanHalfTheCharactersMustBeSureChinese) {
    struct Case {
        int sure, others;
        int confident;
    };
    for (const Case c : {Case{2, 1, 1}, Case{2, 2, 0}, Case{0, 0, 0}}) {
        NodePtr node = nodeAt(0, 0, 10, 10);
        node->side->lineSet = SIDE_NewLineSet();
        SideLine* line = SIDE_NewLine(node->side->lineSet);
        std::vector<SideChar> chars(static_cast<size_t>(c.sure + c.others));
        for (int i = 0; i < c.sure + c.others; ++i) {
            const bool sure = i < c.sure;
            chars[i].code[0] = static_cast<char>(sure ? 0xC4 : 'A');
            chars[i].score = sure ? 701 : 900;
            LSET_AppendChar(line, &chars[i]);
        }
        EXPECT_EQ(NODE_IsConfidentChinese(nullptr, node.get()), c.confident) << c.sure << "/" << c.others;
    }
}

TEST(LeafBox, TheFirstLargeOrdinaryLeafGivesItsBox) {
    NodePtr root = nodeAt(0, 0, 500, 500);
    root->type = kBlockPageRoot;
    RGN_ResizeChildren(root.get(), 3, 0);
    root->children[0] = RGN_NewNode(0, 0, 8, 40, kBlockOrdinary);    // too narrow
    root->children[1] = RGN_NewNode(10, 20, 60, 30, kBlockGroup);    // not ordinary
    root->children[2] = RGN_NewNode(30, 40, 50, 25, kBlockOrdinary);
    NodeBox box{};
    EXPECT_EQ(NODE_FindLeafBox(root.get(), &box, 10), 1);
    EXPECT_EQ(box.x, 30);
    EXPECT_EQ(box.w, 50);
}

TEST(Version, TheRecognitionTagIsR00) {
    char buffer[8];
    EXPECT_EQ(OCR_GetVersion(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "R00");
    EXPECT_EQ(OCR_GetVersion(buffer, 3), 2);
    EXPECT_STREQ(buffer, "R0");
}
