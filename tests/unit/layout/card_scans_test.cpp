// The layout on the shared card scans: each card is binarised by the card road,
// pre-processed and laid out with its kind from the truth table, and its printed field
// lines are looked for in the line table. The field lines come from the picture itself,
// not from the layout: dark print (labels are blue, the emblem red) is cut into
// components, the portrait's blobs and what lies inside them are dropped, and the rest
// is grouped into lines by rows; on a back only the lines of its lower half are fields.
// Every card is drawn with its line table into a scratch folder (QX_LAYOUT_DRAWINGS, or
// the system's temporary folder) for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "pipeline/image_checks.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/stage_links.h"
#include "g2b/components.h"
#include "g2b/preprocess_and_mask.h"
#include "g2b/preprocess_context.h"
#include "g2b/preprocess_reverse_bands.h"
#include "gbk.h"
#include "image/image_crop.h"
#include "image/image_loader.h"
#include "image/jpeg_file.h"
#include "image/image_record.h"
#include "image/kind_convert.h"
#include "image/block_tree.h"
#include "layout/layout_context.h"
#include "pipeline/layout_stage.h"
#include "g2b/region_split.h"

namespace {

using namespace qx;

struct Box {
    int x0, y0, x1, y1;
    int height() const { return y1 - y0 + 1; }
    bool inside(const Box& o, int slack) const {
        return x0 >= o.x0 - slack && x1 <= o.x1 + slack && y0 >= o.y0 - slack && y1 <= o.y1 + slack;
    }
    void unite(const Box& o) {
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

int rowOverlap(const Box& a, const Box& b) { return std::min(a.y1, b.y1) - std::max(a.y0, b.y0) + 1; }

struct Card {
    std::string file;
    unsigned kind;
};

std::vector<Card> scanCards() {
    std::vector<Card> cards;
    std::ifstream truth(qxtest::sharedDir() + "/cards/truth.tsv");
    std::string line;
    std::getline(truth, line);
    while (std::getline(truth, line)) {
        std::istringstream fields(line);
        std::string file, group, kind;
        std::getline(fields, file, '\t');
        std::getline(fields, group, '\t');
        std::getline(fields, kind, '\t');
        if (group == "scan") cards.push_back({file, static_cast<unsigned>(std::stoul(kind))});
    }
    return cards;
}

// ---- the printed lines of the picture -----------------------------------------------

// Black and dark gray print; the blue labels and the red emblem have one bright sample.
constexpr int kDarkSample = 110;
constexpr uint32_t kSpeckPixels = 12;

std::vector<Box> darkComponents(const TMastImage& colour) {
    std::vector<std::vector<unsigned char>> mask(colour.height, std::vector<unsigned char>(colour.width));
    std::vector<unsigned char*> rows;
    for (int y = 0; y < colour.height; ++y) {
        const unsigned char* p = colour.rows[y];
        for (int x = 0; x < colour.width; ++x)
            mask[y][x] = std::max({p[3 * x], p[3 * x + 1], p[3 * x + 2]}) < kDarkSample ? 1 : 0;
        rows.push_back(mask[y].data());
    }
    std::vector<Box> boxes;
    ComponentList* list = SEG_ExtractComponents(rows.data(), colour.width, colour.height, 1);
    if (!list) return boxes;
    for (const ComponentEntry& c : list->entries)
        if (c.count >= kSpeckPixels) boxes.push_back({c.x0, c.y0, c.x1, c.y1});
    SEG_FreeComponents(list);
    return boxes;
}

struct PrintedLine {
    Box box;
    std::vector<Box> parts;
};

// Drops the portrait (blobs taller than an eighth of the card, and everything inside
// their joint box), then groups the rest into lines by shared rows.
std::vector<PrintedLine> printedLines(const TMastImage& colour, unsigned kind) {
    std::vector<Box> parts = darkComponents(colour);
    const int blob = colour.height / 8;
    bool portrait = false;
    Box face{colour.width, colour.height, -1, -1};
    for (const Box& b : parts)
        if (b.height() > blob) {
            face.unite(b);
            portrait = true;
        }
    std::vector<Box> print;
    for (const Box& b : parts) {
        const int cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        const bool inFace = portrait && cx >= face.x0 && cx <= face.x1 && cy >= face.y0 && cy <= face.y1;
        if (b.height() <= blob && !inFace) print.push_back(b);
    }
    // Parts that share a row belong to one line, and so do the parts of a character
    // stacked with a small gap (宀 over 至).
    const auto oneLine = [](const Box& a, const Box& b) {
        const int gap = -rowOverlap(a, b);
        const bool sideBySide = std::min(a.x1, b.x1) >= std::max(a.x0, b.x0);
        return gap < 0 || (sideBySide && 5 * gap < std::max(a.height(), b.height()));
    };
    std::vector<PrintedLine> lines;
    for (const Box& b : print) lines.push_back({b, {b}});
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < lines.size() && !joined; ++i)
            for (size_t j = i + 1; j < lines.size() && !joined; ++j)
                if (oneLine(lines[i].box, lines[j].box)) {
                    lines[i].box.unite(lines[j].box);
                    lines[i].parts.insert(lines[i].parts.end(), lines[j].parts.begin(), lines[j].parts.end());
                    lines.erase(lines.begin() + static_cast<long>(j));
                    joined = true;
                }
    }
    std::sort(lines.begin(), lines.end(),
              [](const PrintedLine& a, const PrintedLine& b) { return a.box.y0 < b.box.y0; });
    // The back's upper half holds the title, not fields.
    if (kind == 20)
        std::erase_if(lines, [&](const PrintedLine& l) { return (l.box.y0 + l.box.y1) / 2 < colour.height / 2; });
    return lines;
}

// ---- the engine's road ------------------------------------------------------------

// The pre-processing stage's steps in their order, for as long as the pipeline does not
// run them itself: reverse-video bands, non-text removal on the byte cells and the mask.
// The deskew step stays off (its bit of the options is clear): the line table is judged
// against the picture as scanned.
bool preprocess(PipelineContext& p) {
    if (runPreprocessing(p) && p.comps) return true;
    PreContext* pre = p.pre;
    if (!PRE_SetImage(pre, p.image)) return false;
    const int B = IMG_RowBytes(p.image);
    const int S = B / 9;
    LytBlock* strip = RGN_NewNode(S, 0, B - 2 * S + 1, p.image->height, kBlockOrdinary);
    RGN_SplitNode(strip, p.image->rows, B, p.image->height);
    LYT_InvertReverseBands(strip, p.image->rows, B, p.image->height);
    RGN_Free(strip);
    ImagePtr cells(IMG_CropAsBytes(p.image, nullptr));
    if (!cells) return false;
    pre->image = cells.get();
    pre->page = p.image;
    if (!PRE_RemoveNonTextComponents(pre)) return false;
    p.runs = pre->runs;
    p.comps = pre->comps;
    IMG_AndBinary(cells.get(), p.image);
    pre->image = p.image;
    return p.comps != nullptr;
}

struct Road {
    PipelineContext p{};
    ImagePtr page;

    Road(unsigned kind, TMastImage* gray) : page(gray) {
        p.options = CFG_CreateOptions();
        p.options->cardType = kind;
        p.options->docKind = kDocIdCard;
        p.options->language = 2;
        p.pre = PRE_Create(nullptr);
        p.lyt = LYT_Create(nullptr);
        p.image = page.get();
    }
    ~Road() {
        MEM_Free(p.lines);
        RGN_Free(p.tree);
        if (p.lyt) p.lyt->root = nullptr;
        LYT_Free(&p.lyt);
        SEG_FreeComponents(p.comps);
        if (p.pre) p.pre->comps = nullptr;
        PRE_Free(&p.pre);
        CFG_FreeOptions(&p.options);
    }

    // The line table in pixels, or a note of the step that failed.
    std::vector<Box> lines(std::string& failure) {
        std::vector<Box> found;
        if (!GrayConvert(&p, page.get(), 2)) failure = "binarisation";
        if (failure.empty() && !preprocess(p)) failure = "pre-processing";
        if (failure.empty() && !SP_LYT_Perform(&p)) failure = "layout";
        if (!failure.empty()) return found;
        for (uint32_t i = 0; i < p.lineCount; ++i) {
            const LytBlock& b = *p.lines[i];
            if (b.active && b.w && b.h) found.push_back({b.x, b.y, b.x + b.w - 1, b.y + b.h - 1});
        }
        return found;
    }
};

// ---- judging and drawing ------------------------------------------------------------

constexpr int kSlack = 4;

// A part is held by a found line that does not also reach well into another printed line.
bool held(const Box& part, const std::vector<Box>& found, const std::vector<PrintedLine>& lines, size_t own) {
    for (const Box& f : found) {
        if (!part.inside(f, kSlack)) continue;
        bool spills = false;
        for (size_t k = 0; k < lines.size() && !spills; ++k)
            spills = k != own && 5 * rowOverlap(f, lines[k].box) > 2 * lines[k].box.height();
        if (!spills) return true;
    }
    return false;
}

void frame(TMastImage& colour, const Box& b, unsigned char r, unsigned char g, unsigned char bl, int thick) {
    const auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= colour.width || y >= colour.height) return;
        unsigned char* p = colour.rows[y] + 3 * x;
        p[0] = r, p[1] = g, p[2] = bl;
    };
    for (int t = 0; t < thick; ++t) {
        for (int x = b.x0; x <= b.x1; ++x) put(x, b.y0 + t), put(x, b.y1 - t);
        for (int y = b.y0; y <= b.y1; ++y) put(b.x0 + t, y), put(b.x1 - t, y);
    }
}

std::filesystem::path drawingFolder() {
    if (const char* chosen = std::getenv("QX_LAYOUT_DRAWINGS")) return chosen;
    return std::filesystem::temp_directory_path() / "qxbcr-layout-scans";
}

}  // namespace

TEST(CardScans, LineTableHoldsEveryPrintedFieldLine) {
    QX_REQUIRE_SHARED();
    const std::vector<Card> cards = scanCards();
    ASSERT_FALSE(cards.empty());
    const std::filesystem::path folder = drawingFolder();
    std::filesystem::create_directories(folder);

    int complete = 0;
    std::vector<std::string> notes;
    for (const Card& card : cards) {
        const std::string path = qxtest::sharedDir() + "/cards/" + card.file;
        ImagePtr colour(loadImageFile(path.c_str()));
        ASSERT_TRUE(colour) << card.file;
        ASSERT_TRUE(IMG_IsColor(colour.get())) << card.file;
        const std::vector<PrintedLine> printed = printedLines(*colour, card.kind);

        TMastImage* gray = IMG_Crop(colour.get(), nullptr);
        IMG_ColorToGray(gray);
        Road road(card.kind, gray);
        std::string failure;
        const std::vector<Box> found = road.lines(failure);

        int missed = 0;
        for (size_t k = 0; k < printed.size(); ++k) {
            const auto& parts = printed[k].parts;
            const bool whole = std::all_of(parts.begin(), parts.end(),
                                           [&](const Box& part) { return held(part, found, printed, k); });
            if (!whole) ++missed;
            frame(*colour, printed[k].box, whole ? 0 : 255, whole ? 160 : 0, 0, whole ? 1 : 3);
        }
        for (const Box& f : found) frame(*colour, f, 0, 90, 255, 2);
        const std::string name = std::filesystem::path(card.file).stem().string() + ".jpg";
        saveJpegFile(colour.get(), (folder / name).string().c_str(), 0);

        if (failure.empty() && missed == 0) ++complete;
        else
            notes.push_back(card.file + ": " +
                            (failure.empty() ? std::to_string(missed) + " of " + std::to_string(printed.size()) +
                                                   " field lines missed, " + std::to_string(found.size()) + " lines"
                                             : failure + " failed"));
    }
    std::printf("layout: every field line found on %d of %zu scans (drawings in %s)\n", complete, cards.size(),
                folder.string().c_str());
    for (const std::string& note : notes) std::printf("  %s\n", note.c_str());
    // Most cards must come out whole; the figure itself is reported above.
    EXPECT_GT(2 * complete, static_cast<int>(cards.size()));
}
