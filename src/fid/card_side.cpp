// Which face of an identity card or which travel document the recognised lines come
// from, and the work text of the identification stage.
#include "fid/card_side.h"

#include <initializer_list>
#include <new>

#include "base/memory.h"
#include "base/strings.h"
#include "base/text_string.h"
#include "fid/fid_context.h"
#include "fid/field_entries.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

constexpr int kWorkTextBuffer = 2 * kWorkTextCapacity;

// Lines shorter than this hold no label word.
constexpr int kMinLabelLine = 3;
// The identity number beside the front label has at least this many digits.
constexpr int kNumberDigits = 11;
// Zone lines are at least this long.
constexpr int kMinZoneLine = 25;

bool holdsAny(const char* text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (STR_Find(text, word)) return true;
    return false;
}

const char* entryText(const FidContext* context, int i) {
    if (i < 0 || i >= context->entryCount) return nullptr;
    return context->entries[i].text;
}

bool isLabelLine(const char* text) { return text && STR_Len(text) >= kMinLabelLine; }

// The authority or validity labels of the back, unless the line is the address label
// (an address may name a police office).
bool hasBackLabel(const char* text) {
    return holdsAny(text, {"市公", "公安", "安局", "签发机关", "有效期限"}) && !STR_Find(text, "住址");
}

// The label of the identity number, with the number on the line or the next one; 居
// belongs to residence permits.
bool hasFrontLabel(const FidContext* context, int i) {
    const char* text = entryText(context, i);
    if (!holdsAny(text, {"公民", "份号", "民身"}) || STR_Find(text, "居")) return false;
    if (BCK_CountDigits(text) >= kNumberDigits) return true;
    const char* next = entryText(context, i + 1);
    return next && BCK_CountDigits(next) >= kNumberDigits;
}

bool holdsChn(const char* text) { return STR_Find(text, "CHN") != nullptr; }

// The kind a zone line names by its document code, 0 when none.
int zoneLineKind(const char* text) {
    if (!holdsAny(text, {"<<<", "CCC"}) || STR_Len(text) < kMinZoneLine) return 0;
    if (holdsAny(text, {"T<CHN", "TCCHN"}) || ((text[0] == 'T' || text[1] == 'T') && holdsChn(text)))
        return kKindTravelPermit;
    if (holdsAny(text, {"W<CHN", "WCCHN", "U<CHN", "UCCHN", "V<CHN"}) ||
        ((text[0] == 'W' || text[0] == 'U') && holdsChn(text)))
        return kKindPassCard;
    return 0;
}

int documentKindOf(const char* text) {
    if (holdsAny(text, {"公安", "安部", "管理", "POCHN"})) return kKindPoliceLabels;
    return zoneLineKind(text);
}

bool isDecidedDocument(int kind) {
    return kind == kKindPoliceLabels || kind == kKindPassCard || kind == kKindTravelPermit;
}

}  // namespace

TextString* IDC_CreateWorkText(int language) {
    // One block: the record, then its buffer.
    auto* block = static_cast<unsigned char*>(MEM_Alloc(static_cast<long>(sizeof(TextString)) + kWorkTextBuffer));
    if (!block) return nullptr;
    auto* record = new (block) TextString{};
    record->capacity = kWorkTextCapacity;
    record->length = 0;
    record->language = static_cast<uint32_t>(language);
    record->text = reinterpret_cast<char*>(block + sizeof(TextString));
    return record;
}

void IDC_FreeWorkText(TextString** text) {
    if (!text || !*text) return;
    MEM_Free(*text);
    *text = nullptr;
}

int IDC_CheckSideKeywords(FidContext* context) {
    if (!context) return 0;
    if (context->kind == kKindBack) return kKindBack;
    if (!context->entries || context->entryCount < 1) {
        context->kind = kKindIdentity;
        return context->kind;
    }
    bool back = false;
    bool front = false;
    // The label words decide only a face that is not known yet.
    const bool undecided = context->kind == kKindIdentity || context->kind == 0;
    for (int i = 0; undecided && i < context->entryCount; ++i) {
        const char* text = entryText(context, i);
        if (!isLabelLine(text)) continue;
        if (hasBackLabel(text)) back = true;
        if (hasFrontLabel(context, i)) front = true;
    }
    if (back && front) context->kind = kKindTemporary;
    else if (back) context->kind = kKindBack;
    else if (front) context->kind = kKindFront;
    else context->kind = kKindIdentity;
    return context->kind;
}

int IDC_CorrectMrzFields(FidContext* context) {
    if (!context) return 0;
    for (int i = 0; context->entries && i < context->entryCount; ++i) {
        const char* text = entryText(context, i);
        if (!isLabelLine(text)) continue;
        if (const int kind = documentKindOf(text)) {
            context->kind = kind;
            return 1;
        }
    }
    if (isDecidedDocument(context->kind)) return 0;
    context->kind = kKindUnknownCode;
    return 1;
}

}  // namespace qx
