// Named timing clocks: each adds up the milliseconds of its runs and counts them.
// A call site keeps its own clock variable (usually a static): the first start creates
// the clock in the set and stores it there, later starts reuse it, and freeing the set
// clears the variable again. The first set created is the process-wide default set.
#pragma once

#include <cstdint>

#include "base/files.h"

namespace qx {

struct Clock {
    char* name;         // owned
    uint32_t startMs;
    uint32_t stopMs;
    uint32_t lastMs;    // duration of the latest run
    uint32_t totalMs;
    uint32_t count;     // runs
    Clock** owner;      // the caller's clock variable, cleared when the clock is freed
    Clock* next;
};

struct ClockSet {
    Clock* first;
    char* name;         // owned
    uint32_t nameWidth; // longest clock name so far
    uint32_t lastAdded; // the run time CLK_Accumulate added last
    uint32_t total;     // sum of the run times added with CLK_Accumulate
};

// Milliseconds of the wall clock (seconds x 1000 + milliseconds), kept in 32 bits.
uint32_t CLK_NowMs();

// A new set; the first one becomes the default set. Null when it cannot be allocated.
ClockSet* CLK_Create(const char* name);
// The process-wide default set, or null.
ClockSet* CLK_DefaultSet();
// Appends a new clock to the set (null: the default) and stores it in *variable; null
// and nothing changed when the variable already holds a clock or there is no set.
Clock* CLK_Add(ClockSet* set, const char* name, Clock** variable);
// CLK_Add, then records the start time in the clock the variable holds.
void CLK_Start(ClockSet* set, const char* name, Clock** variable);
// Ends a run: adds the time since the latest start and counts one; null is ignored.
void CLK_Stop(Clock* clock);
// Writes one line ("name   seconds.mmm :    count\r\n", the name padded to width) to
// the log, to the stream record and into out (bounded by outSize) when given; returns
// the line's length.
int CLK_PrintEntry(const Clock* clock, StreamRecord* stream, char* out, int outSize, int width);
// Writes "ClockSet : " + name and one line per clock the same three ways; lines follow
// each other in out. Nothing without a set.
void CLK_PrintSet(const ClockSet* set, StreamRecord* stream, char* out, int outSize);
// Frees every clock (clearing its variable), the name and the set (null: the default);
// the default set is forgotten when it was the one freed.
void CLK_FreeSet(ClockSet* set);
// Unlinks one clock from its set and frees it, clearing its variable.
void CLK_Remove(ClockSet* set, Clock* clock);
// Clears every clock's times and count.
void CLK_ResetSet(ClockSet* set);
// Adds the clock's latest run time to the set's total.
void CLK_Accumulate(ClockSet* set, const Clock* clock);

// Times the scope it lives in under the named clock of the default set; the caller's
// variable keeps the clock between runs.
class ScopedClock {
public:
    ScopedClock(const char* name, Clock** variable) : variable_(variable) { CLK_Start(nullptr, name, variable); }
    ~ScopedClock() { CLK_Stop(*variable_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock** variable_;
};

}  // namespace qx
