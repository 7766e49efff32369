// BField lists: block allocation, release, text buffers, links, and the identity-card
// field list built from the identification result set.
#include "fid/field_records.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "image/line_table.h"
#include "fid/fid_context.h"
#include "fid/fid_results.h"
#include "base/memory.h"
#include "base/strings.h"
#include "config/data_package.h"
#include "engine/options.h"

namespace qx {

namespace {

// Text buffers grow to at least this many bytes, in steps of kTextGranule.
constexpr int kMinTextCapacity = 64;
constexpr int kTextGranule = 32;
// The largest buffer whose size the record's i16 capacity can hold.
constexpr int kMaxTextCapacity = std::numeric_limits<int16_t>::max() / kTextGranule * kTextGranule;

int textCapacityFor(int needed) {
    const int capacity = std::max(kMinTextCapacity, needed);
    return (capacity + kTextGranule - 1) / kTextGranule * kTextGranule;
}

// BField is byte-packed, so its pointers are read and written by value, never bound to
// a reference: some of them stand at offsets their type does not align to.
template <class T>
T* released(T* block) {
    MEM_Free(block);
    return nullptr;
}

// Replaces both text buffers by zeroed ones of the capacity; false leaves none.
bool regrowTextBuffers(BField& record, int capacity) {
    record.text = released(record.text);
    record.firstText = released(record.firstText);
    record.textCapacity = 0;
    record.text = static_cast<char*>(MEM_Alloc(capacity));
    record.firstText = static_cast<char*>(MEM_Alloc(capacity));
    if (!record.text || !record.firstText) {
        record.text = released(record.text);
        record.firstText = released(record.firstText);
        return false;
    }
    record.textCapacity = static_cast<int16_t>(capacity);
    return true;
}

void unlink(BField& record) {
    if (record.prev) record.prev->next = record.next;
    if (record.next) record.next->prev = record.prev;
    record.prev = nullptr;
    record.next = nullptr;
}

void linkAfter(BField& anchor, BField& record) {
    record.prev = &anchor;
    record.next = anchor.next;
    if (anchor.next) anchor.next->prev = &record;
    anchor.next = &record;
}

void linkBefore(BField& anchor, BField& record) {
    record.next = &anchor;
    record.prev = anchor.prev;
    if (anchor.prev) anchor.prev->next = &record;
    anchor.prev = &record;
}

// Unlinks the record, frees what it owns, and hands its memory back unless it lives
// inside a block (a block's first record frees the whole block).
void releaseRecord(BField* record) {
    unlink(*record);
    record->text = released(record->text);
    record->textCapacity = 0;
    record->chars = released(record->chars);
    record->charCount = 0;
    record->sourceLine = released(record->sourceLine);
    record->firstText = released(record->firstText);
    FLD_FreeList(record->subList, 0);
    record->subList = nullptr;
    record->lineDetail = released(record->lineDetail);
    if (record->inBlock == 0) MEM_Free(record);
}

// ---- the list built from the result set --------------------------------------------

using Rect = int16_t[4];

bool isDegenerate(const Rect& box) { return box[0] == box[2] || box[1] == box[3]; }

void setEmpty(Rect& box) {
    box[0] = box[1] = kEmptyRectLow;
    box[2] = box[3] = kEmptyRectHigh;
}

void copyBox(Rect& target, const Rect& source) { std::copy_n(source, 4, target); }

// A degenerate box is replaced; any other grows to the union.
void mergeBox(Rect& target, const Rect& source) {
    if (isDegenerate(target)) return copyBox(target, source);
    target[0] = std::min(target[0], source[0]);
    target[1] = std::min(target[1], source[1]);
    target[2] = std::max(target[2], source[2]);
    target[3] = std::max(target[3], source[3]);
}

bool counts(const FidResultEntry& entry) { return !STR_IsBlank(entry.text); }

int countingEntries(const FidCandidate& candidate) {
    const int n = std::clamp<int>(candidate.entryCount, 0, kEmbeddedEntries);
    return static_cast<int>(std::count_if(candidate.entryArray, candidate.entryArray + n, counts));
}

template <class Visit>
void forEachCandidate(const FidResults& results, Visit visit) {
    for (int g = 1; g < kResultGroups; ++g) {
        const FidGroup& group = results.groups[g];
        const int used = std::clamp<int>(group.used, 0, std::min<int>(group.capacity, kCandidatesPerGroup));
        for (int c = 0; c < used; ++c) visit(g, group.candidates[c]);
    }
}

// Records the list needs: one per candidate with text in groups 1 to 13, one per text in
// the group of other text.
int countRecords(const FidResults& results) {
    int total = 0;
    forEachCandidate(results, [&](int group, const FidCandidate& candidate) {
        const int texts = countingEntries(candidate);
        total += group == kOtherTextGroup ? texts : (texts > 0 ? 1 : 0);
    });
    return total;
}

void takeEntryDetails(BField& record, const FidResultEntry& entry) {
    if (entry.line) FLD_SetSourceLine(&record, entry.line);
    record.matchPercent = entry.scoreA;
    record.matchValue = entry.scoreB;
}

// Joins the entry's text to the record's behind a CR LF in the scratch buffer; a join
// that would not fit the buffer leaves the text as it was.
void appendEntryText(BField& record, const FidResultEntry& entry, char* scratch) {
    const std::string_view old(record.text ? record.text : "");
    const std::string_view more(entry.text);
    if (old.size() + 2 + more.size() >= static_cast<size_t>(kFieldScratchSize)) return;
    std::memcpy(scratch, old.data(), old.size());
    std::memcpy(scratch + old.size(), "\r\n", 2);
    std::memcpy(scratch + old.size() + 2, more.data(), more.size());
    scratch[old.size() + 2 + more.size()] = '\0';
    FLD_SetText(scratch, &record);
}

// Fills the record with every text of one candidate; true when it received text.
bool fillFromCandidate(BField& record, int group, const FidCandidate& candidate,
                       const FidContext& context, char* scratch) {
    setEmpty(record.rect);
    setEmpty(record.workRect);
    bool first = true;
    const int n = std::clamp<int>(candidate.entryCount, 0, kEmbeddedEntries);
    for (int i = 0; i < n; ++i) {
        const FidResultEntry& entry = candidate.entryArray[i];
        if (!counts(entry)) continue;
        if (first) {
            record.type = static_cast<int16_t>(group);
            FLD_SetText(entry.text, &record);
            first = false;
        } else {
            appendEntryText(record, entry, scratch);
        }
        mergeBox(record.rect, entry.box);
        mergeBox(record.workRect, entry.workBox);
        takeEntryDetails(record, entry);
        record.cardKind = static_cast<uint32_t>(context.kind);
    }
    return record.text != nullptr;
}

void fillFromOtherText(BField& record, const FidResultEntry& entry) {
    record.type = kFieldOtherText;
    FLD_SetText(entry.text, &record);
    copyBox(record.rect, entry.box);
    copyBox(record.workRect, entry.workBox);
    takeEntryDetails(record, entry);
}

void fillRecords(BField* head, const FidContext& context, char* scratch) {
    BField* cursor = head;
    forEachCandidate(*context.results, [&](int group, const FidCandidate& candidate) {
        if (!cursor) return;
        if (group != kOtherTextGroup) {
            if (fillFromCandidate(*cursor, group, candidate, context, scratch)) cursor = cursor->next;
            return;
        }
        const int n = std::clamp<int>(candidate.entryCount, 0, kEmbeddedEntries);
        for (int i = 0; i < n && cursor; ++i) {
            if (!counts(candidate.entryArray[i])) continue;
            fillFromOtherText(*cursor, candidate.entryArray[i]);
            cursor = cursor->next;
        }
    });
}

bool slotEnabled(const OcrOptions* options, int type) {
    if (!options || type < 0 || type >= kFieldKeySlots) return false;
    return options->fieldKeys[type].enabled == 1;
}

bool isReported(const BField& record, const OcrOptions* options) {
    return record.text && slotEnabled(options, record.type);
}

void markUnselectedAsOther(BField* head, const OcrOptions* options) {
    for (BField* record = head; record; record = record->next)
        if (record->text && !slotEnabled(options, record->type)) record->type = kFieldOtherText;
}

// Moves the reported records, in their order, right behind the head; the head stays.
// The insertion point is always the last record gathered (or the head), never a record
// passed over, so an unreported record behind a reported head cannot stay in front of
// the reported ones.
void gatherReportedBehindHead(BField* head, const OcrOptions* options) {
    BField* insertion = head;
    BField* record = head->next;
    while (record) {
        BField* following = record->next;
        if (isReported(*record, options)) {
            if (record != insertion->next) {
                unlink(*record);
                linkAfter(*insertion, *record);
            }
            insertion = record;
        }
        record = following;
    }
}

// ---- splitting a text into words ------------------------------------------------------

constexpr char kBlanks[] = " \t\r\n";

bool isBlank(char c) { return std::strchr(kBlanks, c) != nullptr && c != '\0'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A new single record for one word, carrying the record's type, card kind and box.
BField* wordRecord(const BField& record, std::string_view word, int lineIndex) {
    BField* fresh = FLD_AllocList(1);
    if (!fresh) return nullptr;
    const std::string copy(word);
    if (!FLD_SetText(copy.c_str(), fresh)) {
        FLD_FreeList(fresh, 1);
        return nullptr;
    }
    fresh->type = record.type;
    fresh->cardKind = record.cardKind;
    copyBox(fresh->rect, record.rect);
    fresh->lineIndex = static_cast<uint16_t>(lineIndex);
    return fresh;
}

}  // namespace

BField* FLD_AllocList(int n) {
    if (n < 1) return nullptr;
    auto* list = MEM_New<BField>(n);
    if (!list) return nullptr;
    for (int i = 0; i + 1 < n; ++i) {
        list[i].next = &list[i + 1];
        list[i + 1].prev = &list[i];
        list[i + 1].inBlock = 1;
    }
    return list;
}

void FLD_FreeList(BField* record, int one) {
    if (!record) return;
    if (one) return releaseRecord(record);
    BField* last = record;
    while (last->next) last = last->next;
    // From the end backwards, so that a block's first record goes last.
    while (last) {
        BField* before = last->prev;
        releaseRecord(last);
        last = before;
    }
}

int FLD_SetText(const char* text, BField* record) {
    if (!text || !record) return 0;
    const std::string copy(text);  // the text may live in the buffer being replaced
    if (copy.size() >= static_cast<size_t>(kMaxTextCapacity)) return 0;
    const int needed = static_cast<int>(copy.size()) + 1;
    if (record->textCapacity < needed && !regrowTextBuffers(*record, textCapacityFor(needed))) return 0;
    if (!record->text) return 0;
    std::memcpy(record->text, copy.c_str(), copy.size() + 1);
    if (record->firstText && record->firstText[0] == '\0')
        std::memcpy(record->firstText, copy.c_str(), copy.size() + 1);
    return 1;
}

int FLD_SetSourceLine(BField* record, const QX_LineEntry* line) {
    if (!record || !line) return 0;
    if (!record->sourceLine) record->sourceLine = MEM_New<QX_LineEntry>();
    if (!record->sourceLine) return 0;
    *record->sourceLine = *line;
    return 1;
}

BField* FLD_InsertRecord(BField* a, BField* b, int after) {
    if (!a || !b) return nullptr;
    if (a == b) return b;
    unlink(*b);
    if (after)
        linkAfter(*a, *b);
    else
        linkBefore(*a, *b);
    return b;
}

BField* FLD_BuildFromResults(FidContext* context, char* scratch) {
    if (!context || !scratch || !context->results) return nullptr;
    const int total = countRecords(*context->results);
    if (total < 1) {
        FID_FreeResultSet(context->results);
        context->results = nullptr;
        return nullptr;
    }
    BField* head = FLD_AllocList(total);
    if (!head) return nullptr;
    fillRecords(head, *context, scratch);
    markUnselectedAsOther(head, context->options);
    gatherReportedBehindHead(head, context->options);
    return head;
}

BField* FLD_CopyRecord(const BField* source) {
    if (!source) return nullptr;
    BField* copy = FLD_AllocList(1);
    if (!copy) return nullptr;
    copy->type = source->type;
    if (source->text) {
        const int capacity = STR_Len(source->text) + 1;
        if (capacity > kMaxTextCapacity) {
            FLD_FreeList(copy, 1);
            return nullptr;
        }
        copy->text = static_cast<char*>(MEM_Alloc(capacity));
        if (!copy->text) {
            FLD_FreeList(copy, 1);
            return nullptr;
        }
        std::memcpy(copy->text, source->text, static_cast<size_t>(capacity));
        copy->textCapacity = static_cast<int16_t>(capacity);
    }
    copyBox(copy->rect, source->rect);
    copyBox(copy->workRect, source->workRect);
    copy->matchPercent = source->matchPercent;
    copy->matchValue = source->matchValue;
    return copy;
}

BField* FLD_SplitWords(const char* text, BField* record, int lineIndex, int keepFirst) {
    if (!text || !record) return record;
    const std::string_view words = trimmed(text);
    const size_t firstEnd = std::min(words.find_first_of(kBlanks), words.size());
    // Walking from the end, every later word goes in right behind the record, so the
    // words end up in their own order.
    BField* firstNew = nullptr;
    std::string_view rest = trimmed(words.substr(firstEnd));
    while (!rest.empty()) {
        const size_t start = static_cast<size_t>(std::find_if(rest.rbegin(), rest.rend(), isBlank).base() - rest.begin());
        BField* fresh = wordRecord(*record, rest.substr(start), lineIndex);
        if (fresh) firstNew = FLD_InsertRecord(record, fresh, 1);
        rest = trimmed(rest.substr(0, start));
    }
    const bool oneWord = firstEnd == words.size();
    const std::string own = !keepFirst && oneWord ? std::string(text) : std::string(words.substr(0, firstEnd));
    FLD_SetText(own.c_str(), record);
    return firstNew ? firstNew : record;
}

BField* FLD_AppendRecord(BField** head, BField* record) {
    if (!head || !record) return nullptr;
    unlink(*record);
    if (!*head) return *head = record;
    BField* last = *head;
    while (last->next) last = last->next;
    linkAfter(*last, *record);
    return record;
}

int setFieldText(BField* record, const char* text) { return FLD_SetText(text, record); }

uint8_t* allocFieldBuffer(int n) { return static_cast<uint8_t*>(MEM_Alloc(std::max(60, n) + 4)); }

void freeFieldBuffer(uint8_t* buffer) { MEM_Free(buffer); }

void releaseFieldDataSlot(EngineContext* engine, FieldDataSlot* slot) {
    if (!slot) return;
    if (slot->packageData) PKG_ReleaseData(slot->packageData, engine);
    if (!slot->borrowed) MEM_Free(slot->buffer);
    MEM_Free(slot->second);
    *slot = FieldDataSlot{};
}

void freeFieldDataTable(EngineContext* engine, FieldDataTable** table) {
    if (!table || !*table) return;
    FieldDataTable* doomed = *table;
    for (FieldDataSlot*& slot : doomed->slots) {
        releaseFieldDataSlot(engine, slot);
        MEM_FreeAndNull(slot);
    }
    if (doomed->packageData) PKG_ReleaseData(doomed->packageData, engine);
    MEM_Free(doomed->buffer);
    MEM_Free(doomed);
    *table = nullptr;
}

}  // namespace qx
