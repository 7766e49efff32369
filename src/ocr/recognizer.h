// The character recogniser in three layers: one base per engine with the resource set
// (byte tables, confusion matrix, loaded data files) and the feature work record that
// all its recognisers share, and one recogniser record per pattern file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ocr/candidate_list.h"
#include "ocr/features/feature_record.h"

struct EngineContext;

namespace qx {

struct OcrOptions;
struct PatternRecord;
struct ThresholdRecord;
struct LoadedNode;
struct Recognizer;

// The three 256-byte tables every pattern record refers to.
struct ByteTables {
    std::array<uint8_t, 256> weights{};
    std::array<uint8_t, 256> bitCounts{};  // entry b: the number of set bits of b
    std::array<uint8_t, 256> third{};      // all 0
};

// Weights of character pairs: entry (a, b) weighs the chance that a was read where b
// was written. The word auto-correction receives it.
struct ConfusionMatrix {
    ConfusionMatrix(int rows, int columns);
    uint8_t& at(int row, int column) { return cells[row * columns + column]; }
    uint8_t at(int row, int column) const { return cells[row * columns + column]; }
    int rows;
    int columns;
    std::vector<uint8_t> cells;
};

// One per base: the constant tables, the confusion matrix and the list of loaded data.
struct ResourceSet {
    ByteTables tables;
    ThresholdRecord* thresholds = nullptr;  // stored by the configuration reader; may be null
    std::unique_ptr<ConfusionMatrix> confusion;
    LoadedNode* loaded = nullptr;           // head of the loaded-data list
};

// A 48 x 48 image of 0/1 bytes addressed through its row table, as the normaliser
// writes it and the extractors read it.
struct WorkImage {
    WorkImage();
    WorkImage(const WorkImage&) = delete;
    WorkImage& operator=(const WorkImage&) = delete;
    std::array<uint8_t, kWorkImageSide * kWorkImageSide> pixels{};
    std::array<uint8_t*, kWorkImageSide> rows{};
};

// Entries of the feature selection table: the raw positions CC_PackFeatures takes.
constexpr int kSelectionLength = 107;
// Bytes of a scaling map of the normaliser.
constexpr int kScaleMapLength = 200;

// Shared by every recogniser of a base and reference-counted: the work images, the raw
// feature record with the packed vector behind it, the candidate lists and the tables
// the classifiers' inner loops read.
struct FeatureWorkRecord {
    FeatureWorkRecord(int capacity, int codeWidth);

    ThresholdRecord* thresholds = nullptr;  // copied from the resource set by CC_CreateRecognizer
    std::unique_ptr<WorkImage> workImage;
    std::unique_ptr<WorkImage> secondImage;  // receives the quarter-turned copy
    // The raw feature record at 0, the packed vector kFeatureStride bytes after it.
    std::array<uint8_t, kFeatureStride + kRawFeatureLength> featureArea{};
    // Null until the classifiers pack the current character; then featureArea + stride.
    uint8_t* packed = nullptr;
    uint32_t rotation = 0;                  // 1: the line runs vertically, turn the character
    uint8_t featureFlag = 0;                // raw position 20, kept when the record is packed
    CandidateList working;
    CandidateList copy;                     // what the line drivers read
    CandidateList scratch;
    std::vector<uint16_t> scratchScores;    // capacity entries, for the re-ranking
    int16_t width = kWorkImageSide;
    int16_t height = kWorkImageSide;
    uint16_t featureStride = kFeatureStride;
    int16_t capacity;
    int16_t codeWidth;
    int16_t references = 0;
    std::array<std::array<uint8_t, 16>, 16> distance{};  // [a][b] = |a - b|
    std::array<uint8_t, kScaleMapLength> columnMap{};
    std::array<uint8_t, kScaleMapLength> rowMap{};
    std::array<uint32_t, 4> mapSizes{};     // the sizes the maps were last built for
    std::array<uint8_t, kSelectionLength> selection{};

    RawFeatures raw() { return RawFeatures(featureArea.data(), kRawFeatureLength); }
    uint8_t* packedBuffer() { return featureArea.data() + kFeatureStride; }
};

// One per engine.
struct RecognizerBase {
    FeatureWorkRecord* work = nullptr;  // null until the first recogniser is created
    ResourceSet* resources = nullptr;
    int16_t capacity = kDefaultCandidateCapacity;  // candidates per list
    int16_t codeWidth = kDefaultCodeWidth;         // bytes per candidate code
    EngineContext* context = nullptr;
};

// A classifier entry point: the best template's index, -1 when none passed, 0 without
// a pattern.
using Classifier = int (*)(Recognizer& recognizer, CandidateList& list);

// Slots of the classifier table, in table order.
enum ClassifierSlot : int {
    kSlotNone,
    kSlotNibble,       // CH_CC_Com
    kSlotKind5,        // CH_CC_Com5
    kSlotGraded,       // CH_CC_Com5B
    kSlotSplitSum,     // CH_CC_Com5D
    kSlotFieldBytes,   // CH_CC_Com5C
    kSlotFieldBytesSolid,  // CH_CC_Com5E
    kClassifierSlots,
};

// Threshold sets a recogniser's mode selects.
enum ThresholdMode : uint16_t {
    kModeUnset = 0,
    kModeEnglish = 1,   // "thre_1_EN"
    kModeChinese = 2,   // "thre_2_CN"
    kModeFallback = 3,  // "thre_3_FS"
    kModeSolid = 4,     // "thre_4_SL"
    kModeKind5 = 5,     // "thre_2_CN5"
};

// One per pattern file; owns nothing.
struct Recognizer {
    FeatureWorkRecord* work = nullptr;
    uint16_t retryFlag = 0;     // lets CH_CC_Com retry with set 3 in GBK languages
    PatternRecord* pattern = nullptr;
    int32_t result = 0;         // the last classifier's return value
    uint32_t limit = 0;         // candidates the re-ranking looks at; 0 switches it off
    uint16_t mode = kModeUnset;
    uint16_t hitCount = 0;      // accepted Chinese readings in the current block
    uint16_t binaryFlag = 0;
    uint16_t stageScore = 0;
    uint16_t shapeFlag = 0;
    std::array<char, 3> stageCode{};
    EngineContext* context = nullptr;
    OcrOptions* options = nullptr;
    std::array<Classifier, kClassifierSlots> classifiers{};
};

// Returns the base the variable holds, or creates it with its resource set; null for
// a null variable or when memory runs out.
RecognizerBase* CC_CreateBase(RecognizerBase** variable, EngineContext* context);
// Frees the resource set (and every loaded data file) and the base; 1.
int CC_FreeBase(RecognizerBase** variable);
// A new resource set with its tables and the confusion matrix of the engine's language.
ResourceSet* BIN_CreateResourceSet(EngineContext* context);
// Frees the loaded data, the matrix and the set, and nulls the variable.
void BIN_FreeResourceSet(ResourceSet** variable);
// Fills the weight and bit-count tables; 1.
int CC_FillByteTables(uint8_t* weights, uint8_t* bitCounts);
// Creates the rows x columns matrix when the variable is empty and writes the diagonal
// and the look-alike pairs of the language; 0 for a null variable.
int BIN_BuildConfusionMatrix(std::unique_ptr<ConfusionMatrix>* variable, int rows, int columns,
                             int language);
// Frees the matrix held in the variable and nulls it.
void BIN_FreeConfusionMatrix(std::unique_ptr<ConfusionMatrix>* variable);
// Adds a reference to the work record, or creates (or re-initialises) it; null on failure.
FeatureWorkRecord* CC_CreateWorkRecord(FeatureWorkRecord* record, int capacity, int codeWidth);
// Drops one reference; at 0 frees the record and nulls the variable.
void CC_ReleaseWorkRecord(FeatureWorkRecord** variable);
// Fills the 107 raw feature positions CC_PackFeatures takes, in order.
void CC_InitFeatureIndex(uint8_t* table);
// A recogniser for the pattern file on the base's shared work record; null when the
// file cannot be loaded.
Recognizer* CC_CreateRecognizer(int language, const char* patternPath, RecognizerBase* base);
// Frees the recogniser (not its pattern) and, with a base, releases one work reference; 1.
int CC_FreeRecognizer(Recognizer** variable, RecognizerBase* base);

}  // namespace qx
