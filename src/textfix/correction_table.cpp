// The table of line-correction entry points that block recognition reaches through the
// line-recogniser context.
#include "textfix/correction_table.h"

#include "block/box_predicates.h"
#include "block/label_keywords.h"
#include "textfix/address_repair_mail.h"
#include "textfix/correction_driver.h"
#include "textfix/latin_line.h"
#include "textfix/remerge_pass.h"
#include "textfix/writing_direction.h"

namespace qx {

// Binds each named slot of the table to the pass that fills it and gives every caller the same
// read-only instance, so a pass is exchanged here without touching the code that calls through the
// table.
const CorrectionPasses& lineCorrectionPasses() {
    // Designated initialisers must keep the order in which CorrectionPasses declares its members;
    // a member not named here gets its default initialiser or an empty value.
    static const CorrectionPasses passes = {
        .countAlphaChars = LSP_CountAlphaChars,
        .checkDirection = ChaVID,
        .remergePass = LSP_RemergePass,
        .correctBlockText = LSP_CorrectBlockText,
        .correctLatinLine = BLK_CorrectLatinLine,
        .recognizeBoxEx = BLK_RecognizeBoxEx,
        .foldCaseByPos = BLK_FoldCaseByPos,
        .setLineKeywordClass = BLK_SetLineKeywordClass,
        .unifyWordClass = TXT_UnifyWordClass,
    };
    return passes;
}

}  // namespace qx
