// The field list of the last request as the host reads it: looked up through the
// engine behind a handle and printed as text, as JSON, or as the last recognised line.
#pragma once

#include "qxbcr.h"

namespace qx {

// The text rendering of the list (the identification's own list when it built one) by
// the engine's document kind; 1, 0 without a started engine or a list.
int printFieldText(QX_HANDLE handle, const BField* given, char* out, int size);
// The JSON rendering: identity cards print their selected fields under their keys,
// other document kinds every text under an empty key; 1, or 0 as above.
int printFieldJson(QX_HANDLE handle, const BField* given, char* out, int size);
// The last recognised line, framed; the printer's result, 0 without a started engine.
int printOcrInfo(QX_HANDLE handle, char* out, int size);
// Logs the fields with their rectangles and candidates under the engine's field keys;
// nothing without a started engine.
void printFieldDetail(QX_HANDLE handle, const BField* list);

}  // namespace qx
