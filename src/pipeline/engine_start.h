// Starting and closing an engine: the handle block, the engine record, the
// configuration and data packages behind them, and the pipeline.
#pragma once

#include "qxbcr.h"

struct EngineContext;

namespace qx {

// Result of a start whose pipeline could not be created.
constexpr int kStartNoPipeline = 100;

// Starts an engine behind *handle (allocating the block when *handle is null) from a
// data directory (null: the configuration's "ResourceDir"), a configuration file, a
// recogniser kind and a document kind. Without the timing flag only the configuration
// and data packages are loaded. 1, 0, or kStartNoPipeline.
int SP_StartEngine(QX_HANDLE* handle, const char* dataDir, const char* configFile, int kind, int docKind,
                   int timing);
// Closes the engine behind *handle, frees the block when the engine owns it, and frees
// the process-wide clock set; always 1.
int SP_CloseEngine(QX_HANDLE* handle);
// Restarts a started engine with another recogniser kind on the same data directory,
// configuration and document kind; 1 at once when the kind is already set, 0 without a
// started engine.
int restartWithFontType(QX_HANDLE* handle, int kind);

// The font type read through the engine context rather than the pipeline; 0 without
// options. No export leads to it.
int fontTypeOfContext(QX_HANDLE handle);

// Resolves the configuration path and the data directory, opens the data packages and
// creates the options record; 1 or 0. With revise the configuration's redirect key is
// followed.
int ZKR_GlobalInit(EngineContext* context, const char* dataDir, const char* configFile, int revise);
// Releases what ZKR_GlobalInit loaded: the cached profile text, the path strings, the
// data packages and the options; always 1.
int ENG_GlobalRelease(EngineContext* context);

}  // namespace qx
