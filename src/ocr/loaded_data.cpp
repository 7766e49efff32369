// The loaded-data list and the registration of data files at engine start. Records are
// found again by file name, so recognisers that name the same pattern file share it.
#include "ocr/loaded_data.h"

#include <cstring>
#include <new>

#include "base/files.h"
#include "base/log.h"
#include "ocr/conf_data.h"
#include "ocr/dictionary.h"
#include "ocr/pattern_data.h"
#include "ocr/threshold_data.h"

namespace qx {
namespace {

// Keeps loaded data files in a doubly linked list, one record per node, and frees them through it.
// The registration functions load a record first and link it second; if linking fails they release
// it and return null, so a returned record is always in the list. Only patterns are looked up
// before loading. Removal unlinks a node, then drops its record whatever the number of references.
constexpr size_t kComparedNameLength = kFileNameLength - 1;

// Drops every reference the node holds, so the record is freed.
void releaseRecord(LoadedNode& node) {
    while (node.dictionary) BIN_ReleaseDic(&node.dictionary);
    while (node.pattern) BIN_ReleasePattern(&node.pattern);
    // The loops above end only once the release call has nulled the node's pointer, which takes
    // one call per reference; conf and threshold records get a single call.
    if (node.conf) BIN_FreeConf(&node.conf);
    if (node.threshold) BIN_ReleaseThreshold(&node.threshold);
}

template <class Match>
void removeFirst(LoadedNode** head, Match matches) {
    if (!head) return;
    for (LoadedNode* node = *head; node; node = node->next)
        if (matches(*node)) {
            // The node is deleted here, so the walk must stop: the loop's step would read next
            // from freed memory.
            BIN_RemoveLoaded(head, node);
            return;
        }
}

// Appends a node for the record; false (nothing linked) when memory runs out.
template <class Record>
bool appendRecord(LoadedNode** head, Record* LoadedNode::*field, Record* record, LoadedKind kind) {
    // A null head counts as failure here, since BIN_AppendLoaded would return an unlinked node
    // that no list could free.
    LoadedNode* node = head ? BIN_AppendLoaded(head) : nullptr;
    if (!node) return false;
    node->*field = record;
    node->kind = kind;
    return true;
}

}  // namespace

const char* LoadedNode::fileName() const {
    if (dictionary) return dictionary->fileName;
    if (pattern) return pattern->fileName;
    if (conf) return conf->fileName;
    if (threshold) return threshold->fileName;
    return nullptr;
}

LoadedNode* BIN_AppendLoaded(LoadedNode** head) {
    auto* node = new (std::nothrow) LoadedNode;
    if (!node || !head) return node;
    if (!*head) {
        *head = node;
        return node;
    }
    // Walking to the tail keeps registration order, on which both the first match in a search and
    // the order of freeing depend.
    LoadedNode* last = *head;
    while (last->next) last = last->next;
    last->next = node;
    node->previous = last;
    return node;
}

LoadedNode* BIN_FindLoaded(LoadedNode** head, uint32_t kind, const char* path) {
    if (!head || !path) return nullptr;
    // The directory is ignored, so a/x.bin and b/x.bin count as the same file when their kinds
    // agree.
    const char* name = PATH_FileNamePart(path);
    for (LoadedNode* node = *head; node; node = node->next) {
        const char* nodeName = node->fileName();
        if (node->kind == kind && nodeName && std::strncmp(nodeName, name, kComparedNameLength) == 0) return node;
    }
    return nullptr;
}

void BIN_RemoveLoaded(LoadedNode** head, LoadedNode* node) {
    if (!head || !node) return;
    if (node->previous) node->previous->next = node->next;
    // When the first node goes, its successor gets a null previous here and becomes the head on
    // the next line.
    if (node->next) node->next->previous = node->previous;
    if (*head == node) *head = node->next;
    releaseRecord(*node);
    delete node;
}

void BIN_RemoveLoadedData(LoadedNode** head, const DictionaryRecord* record) {
    // Without the test for null, a null record would match the first node of another kind, whose
    // dictionary pointer is null, and remove it.
    removeFirst(head, [&](const LoadedNode& n) { return record && n.dictionary == record; });
}
void BIN_RemoveLoadedData(LoadedNode** head, const PatternRecord* record) {
    removeFirst(head, [&](const LoadedNode& n) { return record && n.pattern == record; });
}
void BIN_RemoveLoadedData(LoadedNode** head, const ConfRecord* record) {
    removeFirst(head, [&](const LoadedNode& n) { return record && n.conf == record; });
}
void BIN_RemoveLoadedData(LoadedNode** head, const ThresholdRecord* record) {
    removeFirst(head, [&](const LoadedNode& n) { return record && n.threshold == record; });
}

void BIN_RemoveLoadedData(LoadedNode** head) {
    if (!head) return;
    while (*head) BIN_RemoveLoaded(head, *head);
}

PatternRecord* BIN_GetPattern(const char* path, LoadedNode** head, int language, EngineContext* context) {
    if (!path) return nullptr;
    // On a hit, language and context are not used: the caller gets the record as it was first
    // loaded. The added reference stands for this caller.
    if (LoadedNode* loaded = BIN_FindLoaded(head, kLoadedPattern, path)) {
        ++loaded->pattern->references;
        return loaded->pattern;
    }
    PatternRecord* pattern = BIN_LoadPattern(path, language, context);
    if (!pattern) return nullptr;
    if (!appendRecord(head, &LoadedNode::pattern, pattern, kLoadedPattern)) {
        BIN_ReleasePattern(&pattern);
        return nullptr;
    }
    return pattern;
}

DictionaryRecord* BIN_RegisterDictionary(const char* path, LoadedNode** head, int language,
                                         EngineContext* context) {
    if (!path) return nullptr;
    // There is no lookup first, so registering the same path twice loads two records and links two
    // nodes.
    DictionaryRecord* dictionary = BIN_LoadDic(path, language, context);
    if (!dictionary) {
        LOG_Printf("Fail to load %s\n", path);
        return nullptr;
    }
    if (!appendRecord(head, &LoadedNode::dictionary, dictionary, kLoadedDictionary)) {
        BIN_ReleaseDic(&dictionary);
        return nullptr;
    }
    return dictionary;
}

ThresholdRecord* BIN_RegisterThreshold(const char* path, LoadedNode** head, EngineContext* context) {
    if (!path) return nullptr;
    ThresholdRecord* thresholds = BIN_LoadThreshold(path, context);
    if (!thresholds) {
        LOG_Printf("Fail to load %s\n", path);
        return nullptr;
    }
    // Converting before linking means that a threshold record registered here is in the list only
    // with its sets converted.
    BIN_ConvertThresholds(*thresholds);
    if (!appendRecord(head, &LoadedNode::threshold, thresholds, kLoadedThreshold)) {
        BIN_ReleaseThreshold(&thresholds);
        return nullptr;
    }
    return thresholds;
}

ConfRecord* BIN_RegisterConf(const char* path, LoadedNode** head, EngineContext* context) {
    ConfRecord* conf = BIN_LoadConf(path, context);
    // Failure is silent here, without the log line that the dictionary and threshold versions
    // write.
    if (!conf) return nullptr;
    if (!appendRecord(head, &LoadedNode::conf, conf, kLoadedConf)) {
        BIN_FreeConf(&conf);
        return nullptr;
    }
    return conf;
}

int BIN_LoadPatternStub(const char* path, LoadedNode** head, int language, EngineContext* context) { return 0; }

}  // namespace qx
