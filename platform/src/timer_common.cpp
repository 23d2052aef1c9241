// What TTimer's properties do on every platform; each backend's timer
// source says how a change reaches its timers (Reschedule) and ends one.
#include "ExtCtrls.h"

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) { Reschedule(); }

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

void TTimer::Tick() {
    if (FEnabled && OnTimer) OnTimer(this);
}
