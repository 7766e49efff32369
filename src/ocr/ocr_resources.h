// The recognition-resource record: what the configuration reader loads for one engine
// (the recogniser base, the recognisers and dictionaries) and the per-block state the
// character readers keep with it. The line-recognition context owns it.
#pragma once

#include <array>
#include <cstdint>

struct EngineContext;

namespace qx {

struct DictionaryRecord;
struct OcrOptions;
struct Recognizer;
struct RecognizerBase;

// One link of the chain of Chinese recognisers. The chain's first item holds none.
struct RecognizerChainItem {
    Recognizer* recognizer = nullptr;
    RecognizerChainItem* previous = nullptr;
    RecognizerChainItem* next = nullptr;
};

// Bytes of the recognition-definition record that the configuration's "OcrDefine" selects.
constexpr int kOcrDefineLength = 10;

// The recognition-definition record; the engine context points at the resource record's.
// Byte 0 is the candidate capacity and merge depth, byte 1 the candidate code width.
struct OcrDefine {
    std::array<uint8_t, kOcrDefineLength> bytes{};
};

struct OcrResources {
    OcrOptions* options = nullptr;
    RecognizerBase* base = nullptr;
    // Byte 0: how many list positions the Chinese reader merges across recognisers.
    OcrDefine ocrDefine{};
    Recognizer* main = nullptr;                // the engine's own language
    DictionaryRecord* mainDictionary = nullptr;
    DictionaryRecord* labelDictionary = nullptr;
    DictionaryRecord* defaultDictionary = nullptr;
    RecognizerChainItem* chain = nullptr;      // first item; its recogniser is null
    RecognizerChainItem* current = nullptr;    // the item that gave the last reading
    RecognizerChainItem* preferred = nullptr;  // tried first for the rest of the block
    Recognizer* extra = nullptr;               // the punctuation recogniser
    Recognizer* third = nullptr;               // a slot no start-up step fills
    uint16_t chineseMode = 0;                  // threshold set of every Chinese reading
    uint16_t layoutDoubt = 0;                  // set by the block driver
    uint32_t* readingCounter = nullptr;        // the engine's count of characters read
    EngineContext* context = nullptr;

    int mergeDepth() const { return ocrDefine.bytes[0]; }
};

}  // namespace qx
