// The dictionary post-processor's entry points: a host creates one entry per language
// code, hands it recognised lines (block records whose boxes and text block recognition
// has filled) one at a time, and releases it. Nothing inside the engine calls these.
#pragma once

#include <cstdint>

#include "postproc/opp_entry.h"

namespace qx {

struct BlockObject;

// Module version tag.
constexpr const char* kOppVersion = "PP00";

// Caller-owned: where the dictionary files are read from, and the entry made.
struct PostResources {
    EngineContext* context;  // handed unchanged to the data-package service
    OppEntryHead* entry;     // receives the created entry (null on failure)
};

// Creates the entry for language (0..14, 254, 255: Latin; 256: Simplified Chinese) over
// the dictionary files under directory (a folder prefix, ending in a separator or empty)
// and stores it in resources; true when it was made. The entry is released with
// OPP_ReleaseEntry.
bool OPP_CreateEntry(uint16_t language, const char* directory, PostResources* resources);
// Corrects one recognised line in place: its text and boxes for a Latin entry, the
// boxes' output codes for a Chinese one. False for null arguments, an entry of unknown
// kind or a line the Latin correction gives up on.
bool OPP_ProcessLine(BlockObject* line, OppEntryHead* entry);
// Frees the entry the variable holds (of either kind) and nulls the variable; 1 always.
int OPP_ReleaseEntry(OppEntryHead** entry);
// Copies the version tag into buffer, at most size - 1 characters; the number copied.
int OPP_GetVersion(char* buffer, int32_t size);

}  // namespace qx
