// Named clocks that add up the milliseconds of the engine's steps, and their table.
#include "base/clocks.h"

#include <sys/time.h>

#include <algorithm>

#include "base/log.h"
#include "base/memory.h"
#include "base/strings.h"

namespace qx {

namespace {

// The default set is process-wide, as are the call sites' clock variables.
ClockSet* defaultSet = nullptr;

// One printed line is built in a buffer of this size.
constexpr int kLineBytes = 256;
constexpr int kMsPerSecond = 1000;
// Printed names are padded to the longest name plus this many spaces.
constexpr int kNamePadding = 3;

ClockSet* orDefault(ClockSet* set) { return set ? set : defaultSet; }

// One piece of output goes to the log, to the stream record and into out.
struct ClockPrinter {
    StreamRecord* stream;
    char* out;
    int outSize;
    int used = 0;

    void write(const char* text) {
        LOG_Printf("%s", text);
        FIO_Write(text, 1, STR_Len(text), stream);
        if (out && used < outSize - 1) used += STR_CopyN(out + used, text, outSize - 1 - used);
    }
};

void freeClock(Clock* clock) {
    if (clock->owner) *clock->owner = nullptr;
    MEM_Free(clock->name);
    MEM_Free(clock);
}

// The line of one clock: the name padded with spaces to width (a longer name stays
// whole; either is cut so that the whole line fits its buffer), seconds in eight
// columns, milliseconds and the run count.
int formatEntry(const Clock& clock, int width, char* line) {
    char numbers[kLineBytes];
    int n = STR_Printf(numbers, "%8d", static_cast<int>(clock.totalMs / kMsPerSecond));
    n += STR_Printf(numbers + n, ".%03d", static_cast<int>(clock.totalMs % kMsPerSecond));
    n += STR_Printf(numbers + n, " : %8d\r\n", static_cast<int>(clock.count));

    const int nameRoom = kLineBytes - 1 - n;
    const int field = std::clamp(width, 0, nameRoom);
    int length = STR_CopyN(line, clock.name, nameRoom);
    while (length < field) line[length++] = ' ';
    line[length] = '\0';
    return length + STR_Copy(line + length, numbers);
}

void printEntry(const Clock& clock, int width, ClockPrinter& printer) {
    char line[kLineBytes];
    formatEntry(clock, width, line);
    printer.write(line);
}

}  // namespace

uint32_t CLK_NowMs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<uint32_t>(now.tv_sec) * 1000u + static_cast<uint32_t>(now.tv_usec / 1000);
}

ClockSet* CLK_Create(const char* name) {
    auto* set = MEM_New<ClockSet>();
    if (!set) return nullptr;
    set->name = STR_Dup(name);
    if (!defaultSet) defaultSet = set;
    return set;
}

ClockSet* CLK_DefaultSet() { return defaultSet; }

Clock* CLK_Add(ClockSet* set, const char* name, Clock** variable) {
    set = orDefault(set);
    if (!set || !variable || *variable) return nullptr;
    auto* clock = MEM_New<Clock>();
    if (!clock) return nullptr;
    clock->name = STR_Dup(name);
    clock->owner = variable;
    Clock** link = &set->first;
    while (*link) link = &(*link)->next;
    *link = clock;
    *variable = clock;
    set->nameWidth = std::max(set->nameWidth, static_cast<uint32_t>(STR_Len(name)));
    return clock;
}

void CLK_Start(ClockSet* set, const char* name, Clock** variable) {
    CLK_Add(set, name, variable);
    if (variable && *variable) (*variable)->startMs = CLK_NowMs();
}

void CLK_Stop(Clock* clock) {
    if (!clock) return;
    clock->stopMs = CLK_NowMs();
    clock->lastMs = clock->stopMs - clock->startMs;
    clock->totalMs += clock->lastMs;
    ++clock->count;
}

int CLK_PrintEntry(const Clock* clock, StreamRecord* stream, char* out, int outSize, int width) {
    if (!clock) return 0;
    char line[kLineBytes];
    const int length = formatEntry(*clock, width, line);
    ClockPrinter printer{stream, out, outSize};
    printer.write(line);
    return length;
}

void CLK_PrintSet(const ClockSet* set, StreamRecord* stream, char* out, int outSize) {
    if (!set) set = defaultSet;
    if (!set) return;
    ClockPrinter printer{stream, out, outSize};
    printer.write("ClockSet : ");
    printer.write(set->name ? set->name : "");
    printer.write("\r\n\r\n");
    const int width = static_cast<int>(set->nameWidth) + kNamePadding;
    for (const Clock* clock = set->first; clock; clock = clock->next) printEntry(*clock, width, printer);
}

void CLK_FreeSet(ClockSet* set) {
    set = orDefault(set);
    if (!set) return;
    for (Clock* clock = set->first; clock;) {
        Clock* next = clock->next;
        freeClock(clock);
        clock = next;
    }
    MEM_Free(set->name);
    if (set == defaultSet) defaultSet = nullptr;
    MEM_Free(set);
}

void CLK_Remove(ClockSet* set, Clock* clock) {
    set = orDefault(set);
    if (!set || !clock) return;
    for (Clock** link = &set->first; *link; link = &(*link)->next) {
        if (*link != clock) continue;
        *link = clock->next;
        freeClock(clock);
        return;
    }
}

void CLK_ResetSet(ClockSet* set) {
    set = orDefault(set);
    if (!set) return;
    for (Clock* clock = set->first; clock; clock = clock->next) {
        clock->startMs = clock->stopMs = clock->lastMs = clock->totalMs = 0;
        clock->count = 0;
    }
}

void CLK_Accumulate(ClockSet* set, const Clock* clock) {
    set = orDefault(set);
    if (!set || !clock) return;
    set->lastAdded = clock->lastMs;
    set->total += clock->lastMs;
}

}  // namespace qx
