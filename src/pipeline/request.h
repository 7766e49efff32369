// One recognition request: the caller's picture is limited in size, cut to the card (or
// cropped to its content) and scaled; identity cards then go through the analysis step
// (card type, gray to binary, blur test, noise removal), the stage runner and the
// building of the field list; at the end the caller's image is handed back in the
// geometry of the recognised page, so that the field rectangles fit it.
#pragma once

#include "qxbcr.h"

struct EngineContext;

namespace qx {

struct CodeTableSet;
struct LytBlock;
struct PipelineContext;
struct TransformLog;

// Pictures whose longer side is over this are first scaled down to it.
constexpr int kLongestAcceptedSide = 2592;

// The body of QX_DoImageBCR: 1 success, 0 failure, 3 cancelled, 4 stopped after
// recognition; for document kinds other than identity cards, 1 when a card border was
// found and cut. *out must hold null and receives the caller's field list.
int SP_ProcessImage(QX_HANDLE handle, TMastImage* image, BField** out);
// QX_DoImageBCR: SP_ProcessImage under the request clock; 0 for a request that arrives
// while another one of the process is inside the engine.
int SP_DoImage(QX_HANDLE handle, TMastImage* image, BField** out);
// Identity-card analysis and recognition of the prepared image; 1, 0, 3 or 4.
int SP_AnalyzeCardImage(PipelineContext* pipeline, TMastImage* image, BField** out);
// Crops the image to its content once per request (noLog: leave the crop out of the
// transform log); 1, 0 for a null pipeline.
int SP_CropToContent(PipelineContext* pipeline, TMastImage* image, int noLog);
// Scales a card picture so that its longer side becomes 1440 unless it lies in
// 1000..1800 or the skip mask is set; the percentage (100: none), 0 for packed binary.
int SP_ScaleCard(TMastImage* image, TransformLog* log, uint32_t skipMask);
// Scales a business card to 300 dots per inch unless its resolution is below 101 or in
// 200..400; the percentage (100: none).
int SP_ScaleBusinessCard(TMastImage* image, TransformLog* log);
// One field per recognised leaf line of the table (type 35); null when none qualifies
// or the host cancelled.
BField* SP_FieldsFromLines(EngineContext* engine, LytBlock** lines, int lineCount);
// The identity-card field list from the identification results; null when cancelled.
BField* SP_BuildIdFields(PipelineContext* pipeline, char* scratch);
// Converts every field's text (only the first with firstOnly) to the options' Chinese
// output code; 1, 0 for null arguments.
int SP_ConvertFieldCodes(CodeTableSet* tables, BField* list, char* scratch, int scratchSize, int firstOnly);
// Copies the card region that identification found into the first field; 0 for null
// arguments.
int SP_StoreCardRegion(BField** list, const TMastImage* image, PipelineContext* pipeline);
// Maps every field rectangle back into the caller's image; 1.
int SP_MapFieldRects(PipelineContext* pipeline, BField* list);
// Maps the rectangles of every identification result entry back into the caller's
// image, as SP_MapFieldRects does for fields; 1, 0 without results.
int SP_MapResultRects(PipelineContext* pipeline);

}  // namespace qx
