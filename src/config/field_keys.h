// The field-key tables: the field type ids and the names under which fields are
// printed, for identity cards and for business cards, and the configuration section
// "Field Key" that chooses which field types are reported.
#pragma once

#include "qxbcr.h"

namespace qx {

struct OcrOptions;

// Number of entries of the identity-card and the business-card table.
constexpr int kIdCardKeyEntries = 12;
constexpr int kCardKeyEntries = 39;

// Fills the options' field-key slots from the identity-card table and enables the
// fields the configuration selects (all of them when it selects none); 1, 0 without
// options.
int FID_IdCardKeyTable(OcrOptions* options, EngineContext* engine);
// The same with the business-card table.
int FID_CardKeyTable(OcrOptions* options, EngineContext* engine);

}  // namespace qx
