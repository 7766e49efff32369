// The configuration file's recognition part: which data files the recogniser loads
// (thresholds, dictionaries, Latin and Chinese patterns), the recognition-definition
// record, and the switches of the options record. Resource names that depend on the
// language are rewritten by a two-letter language prefix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct EngineContext;

namespace qx {

struct OcrResources;
struct OcrDefine;
struct RecognizerBase;

// Follows the configuration's redirect key "OCRCFG" to another configuration file.
void CFG_ReviseConfigPath(EngineContext* context);
// Loads the recognition resources the configuration names for the recogniser kind and
// sets the options' switches; null (and a log line naming the failure) when the
// configuration or a required data file is missing.
OcrResources* CFG_ReadConfig(EngineContext* context, int kind);
// Frees the recognisers, the recogniser base with every loaded data file, and the
// record; clears the pointer.
void CFG_FreeResources(OcrResources** resources);
// Overwrites the first two characters of name with the language's prefix ("EN", "CH",
// ...), or empties it for languages without one; 1.
int CFG_SetLanguagePrefix(char* name, int language);
// The path a configured file value stands for: a bare file name is taken inside the data
// directory, a value with a directory part as it stands; empty when the result would
// not fit a 256-character path.
std::string CFG_ResolveDataPath(std::string_view value, const char* dataDir);
// Fills the recognition-definition record for the "OcrDefine" value and gives the base
// its candidate capacity and code width (bytes 0 and 1); 1.
int CFG_ApplyOcrDefine(OcrDefine& record, int value, RecognizerBase* base);
// Applies the single-byte language filter to every dictionary and pattern file the
// resources loaded; nothing calls it at start.
void CFG_FilterLoadedData(OcrResources& resources, int language);

}  // namespace qx
