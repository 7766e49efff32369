// Field lists of successive camera frames merged into one kept result. Each field keeps
// the reading with the better scores; the result is final once it is complete, or once
// it has stopped changing for a number of frames and looks plausible.
#include "fid/result_merge.h"

#include <string>
#include <string_view>

#include "base/memory.h"
#include "base/strings.h"
#include "fid/field_entries.h"
#include "fid/text_classes.h"

namespace qx {

namespace {

using std::string_view;
constexpr int kGbk = 2;

// Card faces of a list (its head's card kind).
constexpr uint32_t kKindUndetermined = 16;
constexpr uint32_t kKindFront = 17;
constexpr uint32_t kKindBack = 20;
constexpr uint32_t kKindBoth = 24;

// Frames in a row that merged without a change. One count for the whole process: the
// host streams the frames of one card at a time.
int gUnchangedFrames = 0;

constexpr int kFrontTypes[] = {kFieldName, kFieldFolk, kFieldBirthDate, kFieldAddress, kFieldIdNumber, kFieldSex};
constexpr int kBackTypes[] = {kFieldValidity, kFieldAuthority};

int32_t percentOf(const BField* r) { return r ? static_cast<int32_t>(r->matchPercent) : 0; }
int32_t valueOf(const BField* r) { return r ? static_cast<int32_t>(r->matchValue) : 0; }
bool hasText(const BField* r) { return r && r->text && r->text[0]; }
int textLength(const BField* r) { return r ? STR_Len(r->text) : 0; }
bool textHas(const BField* r, const char* word) { return r && STR_Find(r->text, word); }

const BField* firstOfType(const BField* list, int type) {
    for (const BField* r = list; r; r = r->next)
        if (r->type == type) return r;
    return nullptr;
}
BField* firstOfType(BField* list, int type) {
    return const_cast<BField*>(firstOfType(static_cast<const BField*>(list), type));
}
const BField* lastOfType(const BField* list, int type) {
    const BField* last = nullptr;
    for (const BField* r = list; r; r = r->next)
        if (r->type == type) last = r;
    return last;
}

bool sameText(const char* a, const char* b) { return STR_Cmp(a ? a : "", b ? b : "") == 0; }

void clearRecord(BField& r) {
    MEM_Free(r.text);
    r.text = nullptr;
    r.textCapacity = 0;
    r.matchPercent = 0;
    r.matchValue = 0;
}

// The kept record takes a copy of the new text and both scores. Its capacity follows the
// copy, so that a later text setting grows the buffer instead of writing past it.
void replaceRecord(BField& kept, const BField& fresh) {
    MEM_Free(kept.text);
    kept.text = STR_Dup(fresh.text);
    kept.textCapacity = kept.text ? static_cast<int16_t>(STR_Len(kept.text) + 1) : 0;
    kept.matchPercent = fresh.matchPercent;
    kept.matchValue = fresh.matchValue;
}

// The scores of the new frame and of the kept result that the merge rules compare.
struct FrameScores {
    int32_t nameV = 0, numberV = 0, sexP = 0, sexV = 0, birthP = 0, birthV = 0, addressV = 0, authorityV = 0,
            validityP = 0, validityV = 0;
    const char* number = nullptr;
    const char* validity = nullptr;
};

FrameScores newScores(const BField* list) {
    FrameScores s;
    s.nameV = valueOf(lastOfType(list, kFieldName));
    const BField* number = lastOfType(list, kFieldIdNumber);
    s.numberV = valueOf(number);
    s.number = number ? number->text : nullptr;
    const BField* sex = lastOfType(list, kFieldSex);
    s.sexP = percentOf(sex);
    s.sexV = valueOf(sex);
    const BField* birth = lastOfType(list, kFieldBirthDate);
    s.birthP = percentOf(birth);
    s.birthV = valueOf(birth);
    s.addressV = valueOf(lastOfType(list, kFieldAddress));
    s.authorityV = valueOf(lastOfType(list, kFieldAuthority));
    const BField* validity = lastOfType(list, kFieldValidity);
    s.validity = validity ? validity->text : nullptr;
    s.validityP = percentOf(validity);
    s.validityV = valueOf(validity);
    return s;
}

struct KeptScores {
    int32_t sexP = 0, sexV = 0, birthP = 0;
    std::string number, validity;   // copies: the kept texts may be cleared meanwhile
};

KeptScores keptScores(const BField* list) {
    KeptScores s;
    const BField* sex = firstOfType(list, kFieldSex);
    s.sexP = percentOf(sex);
    s.sexV = valueOf(sex);
    s.birthP = percentOf(firstOfType(list, kFieldBirthDate));
    if (const BField* number = firstOfType(list, kFieldIdNumber); number && number->text) s.number = number->text;
    if (const BField* validity = firstOfType(list, kFieldValidity); validity && validity->text)
        s.validity = validity->text;
    return s;
}

// What a walk over the new records changed.
struct MergeMarks {
    bool changed = false;
    bool backChanged = false;
    bool numberReplaced = false;
    bool nameChanged = false;
    bool birthScores = false;
};

bool greaterValue(const BField& fresh, const BField& kept) { return valueOf(&fresh) > valueOf(&kept); }
bool equalValue(const BField& fresh, const BField& kept) { return valueOf(&fresh) == valueOf(&kept); }
bool greaterPercent(const BField& fresh, const BField& kept) { return percentOf(&fresh) > percentOf(&kept); }

void mergeNumber(BField& kept, const BField& fresh, MergeMarks& m) {
    if (greaterValue(fresh, kept)) {
        replaceRecord(kept, fresh);
        m.changed = m.numberReplaced = true;
    } else if (greaterPercent(fresh, kept)) {
        replaceRecord(kept, fresh);
        m.numberReplaced = true;
    }
}

void mergeBackRecord(BField& kept, const BField& fresh, MergeMarks& m) {
    if (greaterValue(fresh, kept)) {
        replaceRecord(kept, fresh);
        m.backChanged = true;
    } else if (equalValue(fresh, kept) && greaterPercent(fresh, kept)) {
        replaceRecord(kept, fresh);
        if (fresh.type == kFieldValidity) m.backChanged = true;
    }
}

void mergeFront(BField& kept, const BField& fresh, const FrameScores& n, const KeptScores& k, MergeMarks& m) {
    switch (fresh.type) {
    case kFieldName:
        if (greaterValue(fresh, kept) ||
            (equalValue(fresh, kept) && n.sexV > k.sexV && n.sexP <= k.sexP) ||
            (equalValue(fresh, kept) && n.sexP == 0 && k.sexP >= 1)) {
            replaceRecord(kept, fresh);
            m.changed = m.nameChanged = true;
        } else if (equalValue(fresh, kept) && greaterPercent(fresh, kept) && n.sexV == k.sexV && n.sexP == k.sexP) {
            replaceRecord(kept, fresh);
        }
        break;
    case kFieldIdNumber: mergeNumber(kept, fresh, m); break;
    case kFieldSex:
    case kFieldBirthDate:
        if (m.numberReplaced) replaceRecord(kept, fresh);
        break;
    case kFieldFolk:
        if (greaterValue(fresh, kept)) replaceRecord(kept, fresh);
        break;
    case kFieldAddress:
        if (greaterValue(fresh, kept)) {
            replaceRecord(kept, fresh);
            m.changed = m.birthScores = true;
        } else if (equalValue(fresh, kept) && n.birthP < k.birthP) {
            replaceRecord(kept, fresh);
            m.birthScores = true;
        } else if (equalValue(fresh, kept) && n.birthP == k.birthP && greaterPercent(fresh, kept)) {
            replaceRecord(kept, fresh);
        }
        break;
    default: break;
    }
}

void mergeBoth(BField& kept, const BField& fresh, const FrameScores& n, const KeptScores& k, MergeMarks& m) {
    switch (fresh.type) {
    case kFieldName:
        if (greaterValue(fresh, kept) || (equalValue(fresh, kept) && n.sexV > k.sexV)) {
            replaceRecord(kept, fresh);
            m.changed = true;
        } else if (n.sexV == k.sexV && greaterPercent(fresh, kept)) {
            replaceRecord(kept, fresh);
        }
        break;
    case kFieldIdNumber: mergeNumber(kept, fresh, m); break;
    case kFieldSex:
        if (m.numberReplaced) replaceRecord(kept, fresh);
        if (n.sexV > k.sexV) kept.matchValue = static_cast<uint32_t>(n.sexV);
        break;
    case kFieldFolk:
        if (greaterValue(fresh, kept)) replaceRecord(kept, fresh);
        break;
    case kFieldBirthDate:
        if (m.numberReplaced) replaceRecord(kept, fresh);
        break;
    case kFieldAddress:
        if (greaterValue(fresh, kept)) {
            replaceRecord(kept, fresh);
            m.changed = true;
        } else if (equalValue(fresh, kept) && greaterPercent(fresh, kept)) {
            replaceRecord(kept, fresh);
        }
        break;
    case kFieldAuthority:
    case kFieldValidity: mergeBackRecord(kept, fresh, m); break;
    default: break;
    }
}

// The new records with text, each against the kept record of its type.
template <class Merge>
void walkNewRecords(BField* kept, const BField* fresh, Merge merge) {
    for (const BField* r = fresh; r; r = r->next) {
        if (!hasText(r)) continue;
        if (BField* target = firstOfType(kept, r->type)) merge(*target, *r);
    }
}

// ---- completeness ------------------------------------------------------------------

struct CompleteFlags {
    bool name = false, number = false, address = false, birth = false, folk = false, sex = false, dates = false,
         validity = false, authority = false;
};

CompleteFlags completeFlags(const BField* list) {
    CompleteFlags f;
    for (const BField* r = list; r; r = r->next) {
        const int32_t p = percentOf(r), v = valueOf(r);
        switch (r->type) {
        case kFieldName: f.name |= v != 0; break;
        case kFieldIdNumber: f.number |= v >= 1; break;
        case kFieldAddress:
            f.address |= (v >= 2 && p > 60) || (BCK_CountDoubleByte(r->text, kGbk) > 9 && p >= 90 && v >= 1);
            break;
        case kFieldBirthDate: f.birth |= p < 10; break;
        case kFieldFolk: f.folk |= hasText(r); break;
        case kFieldSex: f.sex |= v >= 2 && p == 0; break;
        case kFieldValidity:
            f.dates |= p == 2;
            f.validity |= p == 2 && v == 1;
            break;
        case kFieldAuthority: f.authority |= (v > 2 && p > 50) || (v == 2 && p >= 90); break;
        default: break;
        }
    }
    return f;
}

// ---- stability ---------------------------------------------------------------------

constexpr const char* kNameResidue[] = {"姓", "公民身份", "性别"};

bool nameIsClean(const BField* r) {
    for (const char* word : kNameResidue)
        if (textHas(r, word)) return false;
    return textLength(r) >= 3;
}

// A validity of the long-term form, or of two dates whose day units agree.
bool validityShape(const BField* r) {
    const int length = textLength(r);
    const bool longTerm = length == 15 && textHas(r, "长期");
    const bool twoDates = length == 21 && r->text[9] == r->text[20];
    return (longTerm || twoDates) && !textHas(r, ":") && !textHas(r, "..");
}

enum class Verdict { Pass, Fail, NotListed };

Verdict stableFront(const BField* r) {
    const int32_t p = percentOf(r), v = valueOf(r);
    const int length = textLength(r);
    switch (r->type) {
    case kFieldName: return nameIsClean(r) && p >= 50 && v >= 1 ? Verdict::Pass : Verdict::Fail;
    case kFieldIdNumber: return v >= 1 ? Verdict::Pass : Verdict::Fail;
    case kFieldSex: return v >= 2 && p <= 1 && length >= 2 ? Verdict::Pass : Verdict::Fail;
    case kFieldBirthDate: return length >= 10 && p <= 17 ? Verdict::Pass : Verdict::Fail;
    case kFieldAddress: return length >= 12 && p >= 60 && v >= 2 ? Verdict::Pass : Verdict::Fail;
    case kFieldFolk: return length >= 2 ? Verdict::Pass : Verdict::Fail;
    default: return Verdict::NotListed;
    }
}

Verdict stableBack(const BField* r) {
    const int32_t p = percentOf(r), v = valueOf(r);
    switch (r->type) {
    case kFieldAuthority:
        return textLength(r) >= 8 && p >= 70 && !textHas(r, "签发") && v >= 1 ? Verdict::Pass : Verdict::Fail;
    case kFieldValidity: return validityShape(r) && p == 2 ? Verdict::Pass : Verdict::Fail;
    default: return Verdict::NotListed;
    }
}

Verdict stableBoth(const BField* r) {
    const int32_t p = percentOf(r), v = valueOf(r);
    const int length = textLength(r);
    switch (r->type) {
    case kFieldName: return nameIsClean(r) && p >= 60 ? Verdict::Pass : Verdict::Fail;
    case kFieldIdNumber: return v >= 1 ? Verdict::Pass : Verdict::Fail;
    case kFieldSex:
    case kFieldFolk: return length >= 2 ? Verdict::Pass : Verdict::Fail;
    case kFieldBirthDate: return length >= 10 ? Verdict::Pass : Verdict::Fail;
    case kFieldAddress: return length >= 20 ? Verdict::Pass : Verdict::Fail;
    case kFieldAuthority:
        return length >= 8 && p >= 60 && !textHas(r, "签发") && v >= 1 ? Verdict::Pass : Verdict::Fail;
    case kFieldValidity: return validityShape(r) && v == 2 ? Verdict::Pass : Verdict::Fail;
    default: return Verdict::NotListed;
    }
}

// The list passes when no listed record fails and at least `needed` pass.
bool countPasses(const BField* list, Verdict (*judge)(const BField*), int needed) {
    int passed = 0;
    for (const BField* r = list; r; r = r->next) {
        const Verdict verdict = judge(r);
        if (verdict == Verdict::Fail) return false;
        if (verdict == Verdict::Pass) ++passed;
    }
    return passed >= needed;
}

}  // namespace

int IDC_DetectResultSide(const BField* list) {
    if (!list) return 0;
    switch (list->cardKind) {
    case kKindBack: {
        bool read = false;
        for (const BField* r = list; r; r = r->next)
            read |= (r->type == kFieldAuthority || r->type == kFieldValidity) && hasText(r) && valueOf(r) >= 1;
        return read ? static_cast<int>(kKindBack) : 0;
    }
    case kKindUndetermined:
    case kKindFront: {
        bool read = false;
        for (const BField* r = list; r; r = r->next)
            read |= r->type == kFieldIdNumber && hasText(r) && valueOf(r) >= 1;
        return read ? static_cast<int>(kKindFront) : 0;
    }
    case kKindBoth: return static_cast<int>(kKindBoth);
    default: return 0;
    }
}

int IDC_ClearFieldsBySide(BField** list, int front) {
    if (!list) return 1;
    for (BField* r = *list; r; r = r->next) {
        bool listed = false;
        if (front) {
            for (int type : kFrontTypes) listed |= r->type == type;
        } else {
            for (int type : kBackTypes) listed |= r->type == type;
        }
        if (listed) clearRecord(*r);
    }
    return 1;
}

void IDC_ClearAllFields(BField* list) {
    if (!list) return;
    list->cardKind = 0;
    for (BField* r = list; r; r = r->next) clearRecord(*r);
}

int IDC_MergeResults(BField** kept, BField* newList, int* changed) {
    if (!kept || !*kept || !newList) return 0;
    BField* keptList = *kept;
    const FrameScores n = newScores(newList);
    const KeptScores k = keptScores(keptList);
    MergeMarks m;
    const bool otherNumber = !n.number || !*n.number || !sameText(n.number, k.number.c_str());
    switch (IDC_DetectResultSide(newList)) {
    case kKindFront: {
        const bool accepted = n.numberV == 1 && n.nameV >= 1 && n.addressV >= 1 && n.sexV >= 2 && n.sexP < 2 &&
                              n.birthV == 0 && n.birthP < 20;
        if (!accepted) return 0;
        keptList->cardKind = kKindFront;
        IDC_ClearFieldsBySide(kept, 0);
        if (otherNumber) IDC_ClearFieldsBySide(kept, 1);
        walkNewRecords(keptList, newList, [&](BField& target, const BField& fresh) { mergeFront(target, fresh, n, k, m); });
        if (m.nameChanged)
            if (BField* sex = firstOfType(keptList, kFieldSex)) {
                sex->matchPercent = static_cast<uint32_t>(n.sexP);
                sex->matchValue = static_cast<uint32_t>(n.sexV);
            }
        if (m.birthScores)
            if (BField* birth = firstOfType(keptList, kFieldBirthDate)) birth->matchPercent = static_cast<uint32_t>(n.birthP);
        break;
    }
    case kKindBoth: {
        if (!(n.numberV == 1 && n.authorityV >= 1 && n.validityV >= 1)) return 0;
        keptList->cardKind = kKindBoth;
        if (otherNumber) {
            IDC_ClearFieldsBySide(kept, 1);
            IDC_ClearFieldsBySide(kept, 0);
        }
        walkNewRecords(keptList, newList,
                       [&](BField& target, const BField& fresh) { mergeBoth(target, fresh, n, k, m); });
        break;
    }
    case kKindBack: {
        if (!(n.authorityV >= 1 && n.validityV >= 1 && n.validityP == 2)) return 0;
        keptList->cardKind = kKindBack;
        IDC_ClearFieldsBySide(kept, 1);
        if (!n.validity || !*n.validity || !sameText(n.validity, k.validity.c_str())) IDC_ClearFieldsBySide(kept, 0);
        walkNewRecords(keptList, newList, [&](BField& target, const BField& fresh) {
            if (fresh.type == kFieldAuthority || fresh.type == kFieldValidity) mergeBackRecord(target, fresh, m);
        });
        break;
    }
    default: return 0;
    }
    if (changed) *changed = m.changed || m.backChanged ? 1 : 0;
    return 1;
}

int IDC_IsResultComplete(const BField* list) {
    if (!list) return 0;
    const CompleteFlags f = completeFlags(list);
    switch (list->cardKind) {
    case kKindUndetermined:
    case kKindFront: return f.name && f.number && f.folk && f.address && f.sex && f.birth ? 1 : 0;
    case kKindBoth: return f.name && f.number && f.folk && f.address && f.sex && f.authority && f.dates ? 1 : 0;
    case kKindBack: return f.authority && f.validity ? 1 : 0;
    default: return 0;
    }
}

int IDC_IsResultStable(const BField* list) {
    if (!list) return 0;
    switch (list->cardKind) {
    case 0: return 0;
    case kKindUndetermined:
    case kKindFront: return countPasses(list, stableFront, 6) ? 1 : 0;
    case kKindBack: return countPasses(list, stableBack, 2) ? 1 : 0;
    case kKindBoth: return countPasses(list, stableBoth, 8) ? 1 : 0;
    default: return 1;
    }
}

int IDC_IsBackComplete(const BField* list) {
    bool authority = false, validity = false, address = false, number = false;
    for (const BField* r = list; r; r = r->next) {
        switch (r->type) {
        case kFieldAuthority: authority |= percentOf(r) >= 31; break;
        case kFieldValidity: validity |= hasText(r); break;
        case kFieldAddress: address |= percentOf(r) > 30 && valueOf(r) >= 31; break;
        case kFieldIdNumber: number |= BCK_CountDigits(r->text) > 10; break;
        default: break;
        }
    }
    return (authority && validity) || (address && number) ? 1 : 0;
}

int IDC_CheckResult(BField** kept, BField* newList) {
    if (!kept || !*kept || !newList) return 0;
    int changed = 0;
    if (IDC_MergeResults(kept, newList, &changed) == 1) gUnchangedFrames = changed ? 0 : gUnchangedFrames + 1;
    if (IDC_IsResultComplete(*kept)) return 1;
    if (gUnchangedFrames < kStableFrames) return 0;
    if (IDC_IsResultStable(*kept)) return 1;
    gUnchangedFrames = 0;
    return 0;
}

}  // namespace qx
