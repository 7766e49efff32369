// Creating, running and releasing post-processor entries. The language code at the start
// of every entry tells the two kinds apart: a high byte of 0 is a Latin entry, the value
// 256 a Chinese one.
#include "postproc/post_processor.h"

#include "base/log.h"
#include "base/strings.h"
#include "postproc/dictionary_files.h"
#include "postproc/latin_line.h"
#include "postproc/scn_decoding.h"

namespace qx {
namespace {

bool isLatinEntry(const OppEntryHead& entry) { return (entry.language >> 8) == 0; }
bool isChineseEntry(const OppEntryHead& entry) { return entry.language == kOppSimplifiedChinese; }

OppEntryHead* loadEntry(uint16_t language, const char* directory, EngineContext* resources) {
    if (language < kOppSimplifiedChinese) return OPP_LoadDictionary(language, directory, resources);
    if (language == kOppSimplifiedChinese) return OPP_LoadScnDictionary(language, directory, resources);
    LOG_Printf("the language can't be supported\r\n");
    return nullptr;
}

}  // namespace

bool OPP_CreateEntry(uint16_t language, const char* directory, PostResources* resources) {
    if (!resources) {
        LOG_Printf("fail to init for aPostResources == NULL\r\n");
        return false;
    }
    resources->entry = loadEntry(language, directory, resources->context);
    if (!resources->entry) {
        LOG_Printf("fail to create opp entry\r\n");
        return false;
    }
    return true;
}

bool OPP_ProcessLine(BlockObject* line, OppEntryHead* entry) {
    if (!line || !entry) return false;
    if (isLatinEntry(*entry)) return OPP_CorrectLine(line, static_cast<OppEntry*>(entry));
    if (isChineseEntry(*entry)) return OPP_CorrectScnLine(line, static_cast<OppScnEntry*>(entry)) != 0;
    return false;
}

int OPP_ReleaseEntry(OppEntryHead** entry) {
    if (!entry || !*entry) return 1;
    if (isLatinEntry(**entry)) {
        OPP_FreeEntry(static_cast<OppEntry*>(*entry));
    } else if (isChineseEntry(**entry)) {
        OPP_FreeScnEntry(static_cast<OppScnEntry*>(*entry));
    } else {
        return 1;  // not an entry this module made: left alone
    }
    *entry = nullptr;
    return 1;
}

int OPP_GetVersion(char* buffer, int32_t size) { return STR_CopyN(buffer, kOppVersion, size - 1); }

}  // namespace qx
