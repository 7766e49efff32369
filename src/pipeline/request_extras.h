// Routines beside the request that no request or export reaches: the result step run
// again on the last line table, a rectangle around a field for showing it, the
// forwarders to a field-list and a card routine, a code conversion on an engine it
// starts itself, and a form of the crop step that straightens the card with the
// quadrilateral finder.
#pragma once

#include <cstdint>

#include "qxbcr.h"

namespace qx {

struct PipelineContext;

// Fields from the pipeline's last line table, with their codes converted and their
// rectangles mapped back into the caller's image; null when no line qualifies.
BField* SP_FieldsFromLastLines(PipelineContext* pipeline);
// A rectangle around the field rectangle, grown by a share of the field's height that
// depends on the recognition mode (1 identity card, 2 scan pen, 3 business card) and
// widened across by the logged deskew; false for another mode.
bool SP_FieldFrame(const PipelineContext& pipeline, const int16_t rect[4], int mode, int16_t frame[4]);
// FLD_InsertRecord: links b into a's list after or before a; b.
BField* SP_InsertField(BField* a, BField* b, int after);
// IDC_CheckResultById on a list and the size of its image.
int SP_CheckResultById(const BField* list, const TMastImage* image, uint16_t box[4], int* kind);
// Converts the text, first starting an engine of recogniser kind 1 behind *handle when
// there is none; the conversion's result, 0 when no engine could be started.
int SP_ConvertWithEngine(QX_HANDLE* handle, const char* dataDir, const char* configFile, char* text, int kind);
// The crop step with the card quadrilateral finder: a picture whose longer side exceeds
// 300 and that is not packed is straightened to the card the finder outlines; failing
// that it is cropped to its content as the request's crop step does. Then the logged
// scale and turns are applied. The warp's result, 0 when none was made or for a
// handle without a pipeline or a null image.
int SP_CardQuadStep(QX_HANDLE handle, TMastImage* image);

}  // namespace qx
