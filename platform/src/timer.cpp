// The message-driven timer: its due times live in the platform's schedule,
// and the message loop fires it.
#include "ExtCtrls.h"
#include "platform_state.h"

TTimer::~TTimer() { platform::P().timers.Stop(this); }

void TTimer::Reschedule() {
    TimerSchedule& timers = platform::P().timers;
    if (FEnabled)
        timers.Start(this, FInterval, TimerSchedule::Clock::now());
    else
        timers.Stop(this);
}
