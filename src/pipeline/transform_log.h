// The transform log of a request: every geometric change made to the working image, in
// the order applied, so that points and rectangles of the recognised image can be mapped
// back into the caller's image.
#pragma once

#include <cstdint>

#include "pipeline/pipeline_context.h"

namespace qx {

// The value of one logged operation; the kind decides which member counts.
struct TransformValue {
    uint32_t angle = 0;         // a rotation in degrees
    uint16_t crop[4] = {};      // left, top, right, bottom before the crop
    double factor = 0;          // scale factor
    int32_t skew = 0;           // deskew result of pre-processing
    uint32_t percent = 0;       // scale percentage
};

TransformValue rotationValue(uint32_t angle);
TransformValue cropValue(const int16_t rect[4]);
TransformValue factorValue(double factor);
TransformValue skewValue(int32_t skew);
TransformValue percentValue(uint32_t percent);

// Empties the log, or only clears keep when keep is 1; 1, 0 for a null log.
int SP_ResetLog(TransformLog* log);
// Records one operation of the kind (a rotation for kind 0 or more, else a
// TransformKind); 0 when the log is full. A rotation returns the sum its entry holds.
int SP_LogTransform(TransformLog* log, const TransformValue& value, int kind);
// Logs a rotation of 1 degree or more; else 0.
int SP_LogRotation(TransformLog* log, int angle);
// Logs the new rectangle as a crop unless it contains the old one; 1 when logged.
int SP_LogCrop(TransformLog* log, const int16_t newRect[4], const int16_t oldRect[4]);
// Maps a point of the working image back into the caller's image; 1, 0 for null
// arguments.
int SP_MapPointBack(const TMastImage* image, const TransformLog* log, int* x, int* y);
// Maps the rectangle (left, top, right, bottom) back in place through the pipeline's
// log and working image; the last point mapping's result, 0 for null arguments.
int SP_MapRectBack(const PipelineContext* context, int16_t rect[4]);

// The sum of the logged rotations mod 360.
int rotationOfLog(const TransformLog& log);
// That sum turned a further quarter when the log's turned field is set.
int turnedRotationOfLog(const TransformLog& log);
// Adds an angle to a counter of degrees, mod 360; the new value.
uint32_t addAngleTo(uint32_t* counter, int angle);

}  // namespace qx
