// The field-identification stage: its context, the entries built from the recognised
// lines of the layout tree, the run of the classifiers and the field correction over
// them, and the hand over of every assigned text into the result set.
#include "fid/fid_stage.h"

#include <algorithm>
#include <cstring>

#include "base/memory.h"
#include "base/strings.h"
#include "base/text_string.h"
#include "image/line_table.h"
#include "fid/card_side.h"
#include "fid/fid_context.h"
#include "fid/fid_results.h"
#include "fid/field_entries.h"
#include "fid/field_stats.h"
#include "fid/id_number.h"
#include "fid/idcard_fields.h"
#include "fid/text_classes.h"
#include "image/block_tree.h"

namespace qx {

namespace {

// Punctuation that never belongs to an identity-card field.
constexpr char kIdCardPunctuation[] = ".,/*\";";

// Takes one card image from recognised lines to stored results, with the context carrying the
// entries, the result set and the scratch text between the steps. A run builds the entries, lets
// the checks for the card kind work on them, cleans the line texts, and for identity kinds
// corrects the fields, labels leftovers and copies the assigned texts into the result set.
// Assigning, removing and scoring a field change the slots and records of a single entry.
// FID_PrepareContext has to precede a run, because the builder overwrites the entries pointer
// without freeing it.
bool hasText(const char* text) { return text && *text; }

FieldText* fieldTextOf(FieldEntry& entry, int id) {
    if (!entry.fieldText[id]) entry.fieldText[id] = MEM_New<FieldText>();
    return entry.fieldText[id];
}

bool carries(const FieldEntry& entry, int id) {
    const int used = std::clamp(entry.slotCount, 1, kFieldSlots);
    for (int s = 0; s < used; ++s)
        if (entry.fieldIds[s] == id) return true;
    return false;
}

}  // namespace

FidContext* FID_CreateContext(int language, EngineContext* engine) {
    auto* context = MEM_New<FidContext>();
    if (!context) return nullptr;
    context->language = language;
    context->engine = engine;
    return context;
}

int FID_PrepareContext(FidContext* context) {
    if (!context) return 0;
    FID_FreeResultSet(context->results);
    context->results = FID_CreateResultSet();
    // The old count tells how many entries hold storage, so it may be reset only after the array
    // is freed.
    IDC_FreeFieldArray(&context->entries, context->entryCount);
    context->entryCount = 0;
    return context->results ? 1 : 0;
}

void FID_ReleaseResults(FidContext* context) {
    if (!context) return;
    FID_FreeResultSet(context->results);
    context->results = nullptr;
    IDC_FreeFieldArray(&context->entries, context->entryCount);
    context->entryCount = 0;
}

void FID_FreeContext(FidContext** context) {
    if (!context || !*context) return;
    FID_ReleaseResults(*context);
    IDC_FreeWorkText(&(*context)->scratch);
    MEM_FreeAndNull(*context);
}

int FID_GetVersion(char* buffer, int size) {
    if (!buffer || size < 1) return 0;
    return STR_CopyN(buffer, kFidVersion, size - 1);
}

int IDC_PostProcessFields(FidContext* context) {
    if (!context) return 0;
    context->imageWidth = context->image ? context->image->width : 0;
    context->imageHeight = context->image ? context->image->height : 0;
    if (!IDC_PrepareFieldEntries(context, context->root)) return 0;
    context->scratch = IDC_CreateWorkText(context->language);
    if (!context->scratch) return 0;
    if (context->kind == kKindIdentity) IDC_CheckSideKeywords(context);
    else if (context->kind == kKindZone) IDC_CorrectMrzFields(context);
    IDC_NormalizeLineTexts(context);
    int result = 0;
    if (isIdentityKind(context->kind)) {
        result = IDC_CorrectFrontFields(context);
        if (result) {
            // Order matters: lines still without a field after the correction become other text,
            // and collecting needs those labels as well as the scratch text, which is freed below.
            IDC_MarkOtherLines(context);
            IDC_CollectFieldResults(context);
        }
    }
    IDC_FreeWorkText(&context->scratch);
    return result;
}

int IDC_NormalizeLineTexts(FidContext* context) {
    if (!context || !context->entries) return 0;
    for (int i = 0; i < context->entryCount; ++i) {
        char* text = context->entries[i].text;
        if (!hasText(text)) continue;
        if (isIdentityKind(context->kind)) {
            int out = 0;
            for (int k = 0; text[k]; ++k)
                if (!std::strchr(kIdCardPunctuation, text[k])) text[out++] = text[k];
            text[out] = 0;
        }
        // Removing a mark can leave two blanks side by side, so blanks are compacted last: "A . B"
        // first becomes "A  B".
        BCK_CompactBlanks(text, 0, 1);
    }
    return 1;
}

int IDC_MarkOtherLines(FidContext* context) {
    if (!context || !context->entries) return 0;
    for (int i = 0; i < context->entryCount; ++i) {
        FieldEntry& entry = context->entries[i];
        // A line whose one field was removed has 0 in slot 0 again and is labelled too; a line
        // that has grown to two slots is left alone even if slot 0 is empty.
        if (hasText(entry.text) && entry.slotCountCopy == 1 && entry.fieldIds[0] == kFieldNone)
            IDC_AssignField(&entry, kFieldOther, entry.text, 0, 0);
    }
    return 1;
}

int IDC_CollectFieldResults(FidContext* context) {
    if (!context || !context->results || !context->scratch) return 0;
    TextString& scratch = *context->scratch;
    const int scratchBytes = 2 * kWorkTextCapacity;
    for (int k = kFieldName; k <= kFieldOther; ++k) {
        const int group = k == kFieldOther ? kOtherTextGroup : k;
        const int n = std::min<int>(IDC_CountFieldAssignments(context, k), context->results->groups[group].capacity);
        for (int t = 0; t < n; ++t) {
            std::memset(scratch.text, 0, scratchBytes);
            int index = -1;
            IDC_TakeFieldText(context, k, &index, scratch.text, scratchBytes);
            IDC_StoreFieldResult(context, context->results, index, scratch.text, k);
        }
    }
    return 1;
}

int IDC_AssignField(FieldEntry* entry, int id, const char* text, int a, int b) {
    if (!entry || id < 1 || id > kFieldOther || !text) return 0;
    // A field given to the line again replaces its text in the slot it holds; a line
    // never carries more fields than it has slots.
    if (!carries(*entry, id)) {
        // A first field takes slot 0 and leaves slotCount as it is; a second raises it from 1 to 2
        // and goes into fieldIds[1]; a fifth is refused. Slot 0 emptied by IDC_RemoveField is
        // filled again here, later emptied slots are not.
        if (entry->fieldIds[0] == kFieldNone) {
            entry->fieldIds[0] = id;
        } else {
            if (entry->slotCount >= kFieldSlots) return 0;
            entry->slotCount = std::max(entry->slotCount, 1) + 1;
            entry->fieldIds[entry->slotCount - 1] = id;
            entry->slotCountCopy = entry->slotCount;
        }
    }
    FieldText* record = fieldTextOf(*entry, id);
    if (!record) return 0;
    const int length = STR_Len(text);
    char* copy = static_cast<char*>(MEM_Alloc(length + 1));
    if (!copy) return 0;
    std::memcpy(copy, text, static_cast<size_t>(length));
    // The new copy exists before the old text is freed, so a failed allocation keeps the old text
    // and the caller may pass the record's own text.
    MEM_Free(record->text);
    record->text = copy;
    record->id = id;
    record->length = length;
    record->scoreA = a;
    record->scoreB = b;
    entry->fieldLevel[id - 1] = kAssignedLevel;
    return 1;
}

// Clears just the slot: slotCount, the text record and fieldLevel stay, so fieldIds keeps a hole
// that scans have to step over. Id 0 is refused because it would match such a hole.
int IDC_RemoveField(FieldEntry* entry, int id) {
    if (!entry || id < 1) return 0;
    const int used = std::clamp(entry->slotCount, 1, kFieldSlots);
    for (int s = 0; s < used; ++s) {
        if (entry->fieldIds[s] == id) {
            entry->fieldIds[s] = kFieldNone;
            return 1;
        }
    }
    return 0;
}

int IDC_SetFieldScore(FieldEntry* entry, int id, const FieldStats* statistics, int value) {
    if (!entry || !statistics || id < 0 || id >= kFieldIdCount) return 0;
    const FieldStats& record = statistics[id];
    // Whole-number percentage, rounded down: 17 strong of 18 counted gives 1700 / 18 = 94. The
    // test on count avoids a division by zero.
    entry->scoreA[id] = record.count > 0 ? 100 * record.strong / record.count : 0;
    entry->scoreB[id] = value;
    return 1;
}

}  // namespace qx
