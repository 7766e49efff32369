// The recogniser's part of the configuration file: which data files the recogniser
// loads (thresholds, dictionaries, Latin and Chinese patterns), the recognition-definition
// record, and the switches of the options record. Resource names that depend on the
// language are rewritten by a two-letter language prefix.
#pragma once

struct EngineContext;

namespace qx {

struct OcrResources;
struct OcrDefine;
struct RecognizerBase;

// Loads the recognition resources the configuration names for the recogniser kind and
// sets the options' switches; null (and a log line naming the failure) when the
// configuration or a required data file is missing.
OcrResources* CFG_ReadConfig(EngineContext* context, int kind);
// Frees the recognisers, the recogniser base with every loaded data file, and the
// record; clears the pointer.
void CFG_FreeResources(OcrResources** resources);
// Fills the recognition-definition record for the "OcrDefine" value and gives the base
// its candidate capacity and code width (bytes 0 and 1); 1.
int CFG_ApplyOcrDefine(OcrDefine& record, int value, RecognizerBase* base);
// Applies the single-byte language filter to every dictionary and pattern file the
// resources loaded; nothing calls it at start.
void CFG_FilterLoadedData(OcrResources& resources, int language);

}  // namespace qx
