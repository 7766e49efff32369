// The per-line loop of the recognition stage on a drawn line: a line tilted enough to be
// levelled keeps its foot, and every line keeps the box layout gave it.
#include <gtest/gtest.h>

#include <string>

#include "base/memory.h"
#include "block/node_side.h"
#include "engine/engine_records.h"
#include "image/block_tree.h"
#include "image/image_record.h"
#include "image/line_table.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/recognition_stage.h"
#include "qxbcr.h"

using namespace qx;

namespace {

constexpr int kChineseKind = 2;

std::string dataDir() { return std::string(QX_SOURCE_DIR) + "/data/"; }

struct Engine {
    QX_HANDLE handle = nullptr;
    Engine() {
        QX_StartBCR(&handle, dataDir().c_str(), (dataDir() + "qxbcr.cfg").c_str(), kChineseKind, 0);
    }
    ~Engine() { QX_CloseBCR(&handle); }
};

// Square frames the size of printed characters, 3 pixels of stroke: they pass the line
// deskew's test of character-shaped components.
constexpr int kGlyphW = 24;
constexpr int kGlyphH = 28;
constexpr int kStroke = 3;
constexpr int kPitch = 32;
constexpr int kGlyphs = 10;
// Each frame stands this much lower than the one before: a slope of 1/16, about 3.6
// degrees, which the line deskew levels.
constexpr int kDrop = 2;

void drawFrame(TMastImage& page, int x0, int y0) {
    for (int y = y0; y < y0 + kGlyphH; ++y)
        for (int x = x0; x < x0 + kGlyphW; ++x) {
            const bool edge = x < x0 + kStroke || x >= x0 + kGlyphW - kStroke || y < y0 + kStroke ||
                              y >= y0 + kGlyphH - kStroke;
            if (edge) page.rows[y][x] = 1;
        }
}

struct DrawnLine {
    TMastImage* page = nullptr;
    LytBlock* line = nullptr;
    int inkTop = 0;
    int inkBottom = 0;

    // The frames start at (left, top) and fall by `drop` each; the line's box holds
    // them with `margin` rows above and below, and wide blank stretches on either side.
    DrawnLine(int drop, int margin) {
        constexpr int left = 120, top = 60, blank = 100;
        IMG_Create(&page, 700, 200, QX_IMAGE_BINARY, 0, nullptr);
        for (int i = 0; i < kGlyphs; ++i) drawFrame(*page, left + i * kPitch, top + i * drop);
        inkTop = top;
        inkBottom = top + (kGlyphs - 1) * drop + kGlyphH - 1;
        const int y = inkTop - margin;
        const int h = inkBottom + margin - y + 1;
        line = RGN_NewNode(left - blank, y, kGlyphs * kPitch + 2 * blank, h, 1);
    }
    ~DrawnLine() {
        NODE_Free(&line);  // the line with the recognition record the loop gave it
        IMG_Free(&page);
    }
};

// Runs the line loop over the one line on the engine's pipeline.
int recognise(Engine& engine, DrawnLine& drawn) {
    PipelineContext& p = *engineOf(engine.handle)->pipeline;
    LytBlock* table[1] = {drawn.line};
    TMastImage* savedImage = p.image;
    p.image = drawn.page;
    p.lines = table;
    p.lineCount = 1;
    const int result = SP_RecognizeLines(&p, 0);
    p.lines = nullptr;
    p.lineCount = 0;
    p.image = savedImage;
    return result;
}

// The smallest height of a character box the line's text holds; 0 without boxes.
int lowestBoxHeight(const LytBlock& line) {
    int lowest = 0;
    if (!line.lines) return 0;
    for (int e = 0; e < line.lines->used; ++e) {
        const QX_LineEntry& entry = line.lines->entries[e];
        for (int i = 0; i < entry.count; ++i) {
            const QX_CharRecord& c = entry.records[i];
            if (c.x1 == 0) continue;
            const int h = c.y1 - c.y0 + 1;
            if (lowest == 0 || h < lowest) lowest = h;
        }
    }
    return lowest;
}

}  // namespace

TEST(LineLoop, ALevelledLineKeepsItsFoot) {
    Engine engine;
    ASSERT_NE(engine.handle, nullptr);
    // Two rows of margin: levelling re-centres the line in a taller raster, so its foot
    // then lies below the height of the box layout gave.
    DrawnLine drawn(kDrop, 2);
    ASSERT_EQ(recognise(engine, drawn), 1);
    const int lowest = lowestBoxHeight(*drawn.line);
    ASSERT_GT(lowest, 0) << "the line gave no character boxes";
    // A frame turned by the slope stands a little taller than drawn, never shorter.
    EXPECT_GE(lowest, kGlyphH);
}

TEST(LineLoop, LinesKeepTheirLayoutHeight) {
    Engine engine;
    ASSERT_NE(engine.handle, nullptr);
    for (const int drop : {0, kDrop}) {
        DrawnLine drawn(drop, 8);
        const int y = drawn.line->y, h = drawn.line->h;
        ASSERT_EQ(recognise(engine, drawn), 1);
        EXPECT_EQ(drawn.line->y, y) << "drop " << drop;
        EXPECT_EQ(drawn.line->h, h) << "drop " << drop;
    }
}
