// Recording the geometric operations of a request and undoing them on points.
#include "pipeline/transform_log.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

namespace qx {

namespace {

constexpr int kFullTurn = 360;

// The field last is the index of the newest entry, not a count, so the log is full once it names
// the final slot.
bool isFull(const TransformLog& log) { return log.last >= kTransformLogEntries - 1; }

bool isKnownKind(int kind) {
    return kind == kTransformCrop || kind == kTransformScaleFactor || kind == kTransformDeskew ||
           kind == kTransformScalePercent;
}

// Kinds whose value says "nothing happened" are not worth an entry.
bool isNoOperation(const TransformValue& value, int kind) {
    switch (kind) {
        case kTransformScaleFactor: return value.factor == 0;
        case kTransformDeskew: return value.skew == 0;
        case kTransformScalePercent: return value.percent == 0;
        default: return false;
    }
}

// A value of 0 means "not logged" for the factor, the skew and the percentage, while a crop may
// well start at 0, 0; cropSet therefore marks that one is present.
void storeValue(TransformLog& log, const TransformValue& value, int kind) {
    switch (kind) {
        case kTransformCrop:
            std::copy_n(value.crop, 4, log.crop);
            log.cropSet = 1;
            break;
        case kTransformScaleFactor: log.factor = value.factor; break;
        case kTransformDeskew: log.skew = value.skew; break;
        case kTransformScalePercent: log.percent = value.percent; break;
        default: break;
    }
}

// Entries mix angles (0 to 359) with negative operation kinds, and only the sign tells them apart.
// Successive turns are merged into the newest entry, so 270 followed by 180 leaves 90, but a turn
// after a crop or scale opens a new slot, because undoing depends on the order.
int logRotation(TransformLog& log, uint32_t angle) {
    if (log.entries[log.last] < 0) {
        if (isFull(log)) return 0;
        log.entries[++log.last] = 0;
    }
    int64_t sum = static_cast<int64_t>(log.entries[log.last]) + angle;
    if (sum >= kFullTurn) sum %= kFullTurn;
    log.entries[log.last] = static_cast<int32_t>(sum);
    return log.entries[log.last];
}

// Each kind of operation stands once in the log: logging it again replaces its value.
int logOperation(TransformLog& log, const TransformValue& value, int kind) {
    if (isNoOperation(value, kind)) return 1;
    // The search covers the entries in use, 0 to last; a kind found there keeps its place in the
    // order and only its value changes.
    const bool present = std::find(log.entries, log.entries + log.last + 1, kind) != log.entries + log.last + 1;
    if (!present) {
        // An entry of 0, from a fresh log or from turns that add up to a full circle, is taken
        // over instead of using another slot.
        if (log.entries[log.last] != 0) {
            if (isFull(log)) return 0;
            ++log.last;
        }
        log.entries[log.last] = kind;
    }
    storeValue(log, value, kind);
    return 1;
}

struct Point {
    int x, y;
};

struct Extent {
    int w, h;
};

// Undoes one entry on the point; the extent is that of the image the entry produced and
// becomes that of the image before it. A quarter turn swaps width and height both, so
// that a turn logged earlier is undone on the shape the image had then (taking only the
// height for the width would leave a square extent behind).
Point undoEntry(const TransformLog& log, int entry, Point p, Extent& extent) {
    switch (entry) {
        // If the turned image is 100 wide and 200 high, the swap restores 200 by 100, and the
        // point 10, 20 goes back to 180, 10. The swap has to come first, since the formula uses
        // the width before the turn.
        case 90:
            std::swap(extent.w, extent.h);
            return {extent.w - p.y, p.x};
        case 180: return {extent.w - p.x, extent.h - p.y};
        case 270:
            std::swap(extent.w, extent.h);
            return {p.y, extent.h - p.x};
        case kTransformCrop: return {p.x + log.crop[0], p.y + log.crop[1]};
        // At 50 percent an x of 30 goes back to 60. The product is formed in 64 bits so that the
        // factor of 100 cannot overflow it, and the division drops any fraction.
        case kTransformScalePercent:
            if (log.percent == 0) return p;
            return {static_cast<int>(static_cast<int64_t>(p.x) * 100 / log.percent),
                    static_cast<int>(static_cast<int64_t>(p.y) * 100 / log.percent)};
        case kTransformScaleFactor:
            if (log.factor == 0) return p;
            return {static_cast<int>(p.x / log.factor), static_cast<int>(p.y / log.factor)};
        default:
            // A deskew turns the page by a few degrees about its centre; its logged value
            // is a sum of sine entries of two passes and names no turn that could be
            // undone, so the point stays.
            return p;
    }
}

// Undoing a reduction can push a coordinate past 32767, which a plain cast would wrap to a
// negative number.
int16_t toCoordinate(int value) { return static_cast<int16_t>(std::clamp(value, 0, static_cast<int>(INT16_MAX))); }

}  // namespace

TransformValue rotationValue(uint32_t angle) {
    TransformValue value;
    value.angle = angle;
    return value;
}

TransformValue cropValue(const int16_t rect[4]) {
    TransformValue value;
    for (int i = 0; i < 4; ++i) value.crop[i] = static_cast<uint16_t>(rect[i]);
    return value;
}

TransformValue factorValue(double factor) {
    TransformValue value;
    value.factor = factor;
    return value;
}

TransformValue skewValue(int32_t skew) {
    TransformValue value;
    value.skew = skew;
    return value;
}

TransformValue percentValue(uint32_t percent) {
    TransformValue value;
    value.percent = percent;
    return value;
}

int SP_ResetLog(TransformLog* log) {
    if (!log) return 0;
    // A keep of 1 lets the log survive exactly one reset: the flag is used up here, and the next
    // call empties the entries and values.
    if (log->keep == 1) {
        log->keep = 0;
        return 1;
    }
    log->last = 0;
    std::fill(std::begin(log->entries), std::end(log->entries), 0);
    log->cropSet = 0;
    std::fill(std::begin(log->crop), std::end(log->crop), 0);
    log->factor = 0;
    log->skew = 0;
    log->percent = 0;
    return 1;
}

int SP_LogTransform(TransformLog* log, const TransformValue& value, int kind) {
    // The helpers index entries with last unchecked, so its range is tested here before either of
    // them runs.
    if (!log || log->last < 0 || log->last >= kTransformLogEntries) return 0;
    if (kind >= 0) return logRotation(*log, value.angle);
    if (!isKnownKind(kind)) return 0;
    return logOperation(*log, value, kind);
}

int SP_LogRotation(TransformLog* log, int angle) {
    // The angle becomes unsigned below, so a negative one is refused; a turn by -90 has to be
    // passed as 270.
    if (angle < 1) return 0;
    return SP_LogTransform(log, rotationValue(static_cast<uint32_t>(angle)), 0);
}

int SP_LogCrop(TransformLog* log, const int16_t newRect[4], const int16_t oldRect[4]) {
    if (!log || !newRect || !oldRect) return 0;
    // Nothing is cut when the new rectangle reaches the old one or beyond it on all four sides.
    const bool keepsAll = newRect[0] <= oldRect[0] && newRect[1] <= oldRect[1] &&
                          newRect[2] >= oldRect[2] && newRect[3] >= oldRect[3];
    if (keepsAll) return 0;
    SP_LogTransform(log, cropValue(newRect), kTransformCrop);
    return 1;
}

int SP_MapPointBack(const TMastImage* image, const TransformLog* log, int* x, int* y) {
    if (!image || !log || !x || !y) return 0;
    Extent extent{image->width, image->height};
    Point p{*x, *y};
    const int last = std::clamp(log->last, 0, kTransformLogEntries - 1);
    // Entries are undone newest first, starting from the size of the image as it is now. With a
    // crop at 40, 20 logged before a scale to 50 percent, the point 30, 10 becomes 60, 20 and then
    // 100, 40. Points may go negative on the way; only the final result is raised to 0.
    for (int i = last; i >= 0; --i) p = undoEntry(*log, log->entries[i], p, extent);
    *x = std::max(p.x, 0);
    *y = std::max(p.y, 0);
    return 1;
}

int SP_MapRectBack(const PipelineContext* context, int16_t rect[4]) {
    if (!context || !rect) return 0;
    // A logged turn changes which corner is top left, so all four are mapped and the rectangle is
    // rebuilt from their extremes. The caller's values are overwritten only after every corner has
    // been mapped.
    const int corners[4][2] = {{rect[0], rect[1]}, {rect[2], rect[1]}, {rect[0], rect[3]}, {rect[2], rect[3]}};
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int result = 0;
    for (const auto& corner : corners) {
        int x = corner[0], y = corner[1];
        result = SP_MapPointBack(context->image, &context->log, &x, &y);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    if (!result) return 0;
    rect[0] = toCoordinate(left);
    rect[1] = toCoordinate(top);
    rect[2] = toCoordinate(right);
    rect[3] = toCoordinate(bottom);
    return result;
}

int rotationOfLog(const TransformLog& log) {
    int64_t sum = 0;
    const int last = std::clamp(log.last, 0, kTransformLogEntries - 1);
    // Negative entries are operation kinds and are skipped: a crop, 90, a scale and 180 give 270.
    for (int i = 0; i <= last; ++i)
        if (log.entries[i] > 0) sum += log.entries[i];
    return static_cast<int>(sum % kFullTurn);
}

int turnedRotationOfLog(const TransformLog& log) {
    const int angle = rotationOfLog(log);
    if (!log.turned) return angle;
    switch (angle) {
        case 0: return 90;
        case 90: return 180;
        case 270: return 0;
        // This covers 180 and also any angle that is not a quarter turn.
        default: return 270;
    }
}

uint32_t addAngleTo(uint32_t* counter, int angle) {
    if (!counter) return 0;
    // The signed 64-bit sum allows negative angles: a counter of 0 with -90 added leaves -90,
    // which is then lifted to 270.
    const int64_t sum = (static_cast<int64_t>(*counter) + angle) % kFullTurn;
    *counter = static_cast<uint32_t>(sum < 0 ? sum + kFullTurn : sum);
    return *counter;
}

}  // namespace qx
