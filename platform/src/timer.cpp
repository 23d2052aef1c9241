// The message-driven timer: its due times live in the platform's schedule,
// and the message loop fires it.
#include "ExtCtrls.h"
#include "platform_state.h"

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) { Reschedule(); }

TTimer::~TTimer() { platform::P().timers.Stop(this); }

void TTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    Reschedule();
}

void TTimer::SetInterval(std::uint32_t value) {
    if (value == FInterval) return;
    FInterval = value;
    Reschedule();
}

void TTimer::Reschedule() {
    TimerSchedule& timers = platform::P().timers;
    if (FEnabled)
        timers.Start(this, FInterval, TimerSchedule::Clock::now());
    else
        timers.Stop(this);
}

void TTimer::Tick() {
    if (FEnabled && OnTimer) OnTimer(this);
}
