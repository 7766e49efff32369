// Times one run of a recognition step under its clock tag. The call site keeps the
// clock variable (a static), so that every run of the step adds to one clock.
#pragma once

#include "base/clocks.h"

namespace qx {

class TimedStep {
public:
    TimedStep(const char* tag, Clock*& clock) : clock_(clock) { CLK_Start(nullptr, tag, &clock); }
    ~TimedStep() { CLK_Stop(clock_); }
    TimedStep(const TimedStep&) = delete;
    TimedStep& operator=(const TimedStep&) = delete;

private:
    Clock*& clock_;
};

}  // namespace qx
