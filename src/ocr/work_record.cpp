// The feature work record that every recogniser of an engine shares: the work images,
// the feature area, the candidate lists and the small tables of the inner loops. It is
// created with the first recogniser and freed with the last.
#include <cstdlib>
#include <new>

#include "ocr/recognizer.h"

namespace qx {
namespace {

constexpr int kRawPositionsTaken = 102;  // features 5 to 106 of the packed vector
// Raw positions CC_PackFeatures clears, so the selection table skips them.
constexpr int kSkippedPositions[] = {62, 69, 70, 77, 78, 85, 86, 93};

bool isSkipped(int position) {
    for (int skipped : kSkippedPositions)
        if (skipped == position) return true;
    return false;
}

// Everything the record holds besides its size: built afresh for a new record and for
// one whose references had run out.
void initialise(FeatureWorkRecord& record) {
    record.references = 1;
    record.width = kWorkImageSide;
    record.height = kWorkImageSide;
    record.featureStride = kFeatureStride;
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b) record.distance[a][b] = static_cast<uint8_t>(std::abs(a - b));
    record.columnMap.fill(0);
    record.rowMap.fill(0);
    record.mapSizes.fill(0);
    CC_InitFeatureIndex(record.selection.data());
    record.featureArea.fill(0);
    record.packed = nullptr;
    record.rotation = 0;
    record.working = CandidateList(record.capacity, record.codeWidth);
    record.copy = CandidateList(record.capacity, record.codeWidth);
    record.scratch = CandidateList(record.capacity, record.codeWidth);
    record.scratchScores.assign(record.capacity, 0);
    record.workImage = std::make_unique<WorkImage>();
    record.secondImage = std::make_unique<WorkImage>();
}

}  // namespace

WorkImage::WorkImage() {
    for (int y = 0; y < kWorkImageSide; ++y) rows[y] = pixels.data() + y * kWorkImageSide;
}

FeatureWorkRecord::FeatureWorkRecord(int listCapacity, int listCodeWidth)
    : working(listCapacity, listCodeWidth),
      copy(listCapacity, listCodeWidth),
      scratch(listCapacity, listCodeWidth),
      capacity(static_cast<int16_t>(listCapacity)),
      codeWidth(static_cast<int16_t>(listCodeWidth)) {}

void CC_InitFeatureIndex(uint8_t* table) {
    constexpr uint8_t kHead[] = {0, 1, 2, 3, 16};  // the code bytes and the index feature
    int i = 0;
    for (uint8_t position : kHead) table[i++] = position;
    for (int position = 16; i < 5 + kRawPositionsTaken; ++position)
        if (!isSkipped(position)) table[i++] = static_cast<uint8_t>(position);
}

FeatureWorkRecord* CC_CreateWorkRecord(FeatureWorkRecord* record, int capacity, int codeWidth) {
    if (record && record->references > 0) {
        ++record->references;
        return record;
    }
    if (!record && (capacity < 1 || codeWidth < 1)) return nullptr;
    try {
        std::unique_ptr<FeatureWorkRecord> fresh;
        if (!record) {
            fresh = std::make_unique<FeatureWorkRecord>(capacity, codeWidth);
            record = fresh.get();
        }
        initialise(*record);
        fresh.release();
        return record;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CC_ReleaseWorkRecord(FeatureWorkRecord** variable) {
    if (!variable || !*variable) return;
    FeatureWorkRecord* record = *variable;
    if (--record->references > 0) return;
    delete record;
    *variable = nullptr;
}

}  // namespace qx
