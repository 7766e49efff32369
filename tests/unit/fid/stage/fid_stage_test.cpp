// The identification stage over a recognised layout tree: entries, classification,
// field correction, and the texts gathered into the result set and the field list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../recognised_lines.h"
#include "base/strings.h"
#include "image/line_table.h"
#include "engine/options.h"
#include "fid/card_side.h"
#include "fid/fid_context.h"
#include "fid/fid_results.h"
#include "fid/fid_stage.h"
#include "config/field_keys.h"
#include "fid/field_records.h"
#include "image/block_tree.h"

using namespace qx;

namespace {

struct Stage {
    OcrOptions* options = CFG_CreateOptions();
    FidContext* context = FID_CreateContext(2, nullptr);
    LytBlock* root = RGN_NewNode(0, 0, 856, 540, 1);
    std::vector<std::vector<QX_CharRecord>> keep;

    // Builds the tree a recogniser would leave: one leaf per line, each with a table of one entry.
    // FID_PrepareContext comes last because the context must already hold its root, kind and
    // options.
    explicit Stage(const std::vector<fidtest::Line>& lines, int kind) {
        options->namecardFace = 1;
        FID_IdCardKeyTable(options, nullptr);
        root->childCount = static_cast<uint16_t>(lines.size());
        root->children = static_cast<LytBlock**>(MEM_Calloc(static_cast<long>(lines.size()), sizeof(LytBlock*)));
        for (size_t i = 0; i < lines.size(); ++i) {
            const fidtest::Line& l = lines[i];
            LytBlock* leaf = RGN_NewNode(l.x, l.y, l.w, l.h, 1);
            LINE_AllocTable(&leaf->lines, 1);
            leaf->lines->used = 1;
            QX_LineEntry& entry = leaf->lines->entries[0];
            // The tests pass temporary lines that are gone once the constructor returns, while the
            // stage runs later, so the tree needs its own copies of text and records. A line
            // without characters gets a count of 0.
            entry.text = STR_Dup(l.text.c_str());
            CHR_AllocRecords(&entry.records, static_cast<int>(l.chars.size()));
            for (size_t c = 0; c < l.chars.size(); ++c) entry.records[c] = fidtest::recordOf(l.chars[c]);
            entry.count = static_cast<int32_t>(l.chars.size());
            root->children[i] = leaf;
        }
        context->root = root;
        context->kind = kind;
        context->options = options;
        FID_PrepareContext(context);
    }
    // The context goes first, since it points to both the tree and the options.
    ~Stage() {
        FID_FreeContext(&context);
        RGN_Free(root);
        CFG_FreeOptions(&options);
    }
};

// Labels and values share a line here, so the stage has to separate 姓名 from 张三 and the number from
// its label. Characters are 28 wide at a pitch of 34, which leaves gaps of 6 pixels.
std::vector<fidtest::Line> frontLines() {
    auto chars = [](const std::string& t) { return fidtest::charsOf(t, 0, 34, 28, 30); };
    return {
        {60, 40, 300, 30, u8"姓名张三"_gbk, chars(u8"姓名张三"_gbk)},
        {60, 100, 400, 30, u8"性别女民族回"_gbk, chars(u8"性别女民族回"_gbk)},
        {60, 420, 700, 36, u8"公民身份号码440524198001010013"_gbk, chars(u8"公民身份号码440524198001010013"_gbk)},
    };
}

TEST(FidStage, FrontFacePassesItsFieldsToTheList) {
    Stage stage(frontLines(), kKindIdentity);
    ASSERT_EQ(IDC_PostProcessFields(stage.context), 1);
    EXPECT_EQ(stage.context->kind, kKindFront);
    EXPECT_EQ(stage.context->scratch, nullptr);  // the work text lives for one run
    char scratch[kFieldScratchSize];
    BField* list = FLD_BuildFromResults(stage.context, scratch);
    ASSERT_NE(list, nullptr);
    auto textOf = [&](int type) -> std::string {
        for (BField* f = list; f; f = f->next)
            if (f->type == type) return f->text ? f->text : "";
        // Differs from the empty string, which stands for a field that is in the list but has no
        // text.
        return "<none>";
    };
    EXPECT_EQ(textOf(3), "440524198001010013");
    EXPECT_EQ(textOf(11), u8"回"_gbk);
    // The line reads 女, but the number decides: its 17th digit is 1, and odd digits there mean
    // male.
    EXPECT_EQ(textOf(4), u8"男"_gbk);  // sequence digit 1
    EXPECT_EQ(textOf(10), "<none>");
    EXPECT_EQ(textOf(2), "<none>");
    FLD_FreeList(list, 0);
}

// The text opens like a passport's machine-readable line. The result 0 does not mean that nothing
// was recognised: the kind has still moved on from kKindZone.
TEST(FidStage, TravelDocumentEndsAfterClassification) {
    Stage stage({{10, 10, 800, 30, "POCHN<<<<<<<<<<<<<<<<<<<<"}}, kKindZone);
    EXPECT_EQ(IDC_PostProcessFields(stage.context), 0);
    EXPECT_EQ(stage.context->kind, kKindPoliceLabels);
}

// An entry with empty text and no characters does not count as a line, and a null context gives
// the same 0.
TEST(FidStage, NoRecognisedLineFails) {
    Stage stage({{10, 10, 800, 30, ""}}, kKindFront);
    EXPECT_EQ(IDC_PostProcessFields(stage.context), 0);
    EXPECT_EQ(IDC_PostProcessFields(nullptr), 0);
}

// Four bytes hold three characters and the terminator, so the tag ends after FID; sixteen hold all
// of it.
TEST(FidStage, VersionTag) {
    char tag[4];
    FID_GetVersion(tag, sizeof tag);
    EXPECT_STREQ(tag, "FID");
    char full[16];
    FID_GetVersion(full, sizeof full);
    EXPECT_STREQ(full, "FID00");
}

}  // namespace
