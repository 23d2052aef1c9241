// The message-driven timer: what its properties mean on every platform. The
// backend runs the running ones and hands their ticks to DeliverTick.
#include "ExtCtrls.h"
#include "platform_state.h"

namespace {
void Stop(TTimer* timer) {
    if (platform::P().running.erase(timer)) platform::B().StopTimer(timer);
}
}  // namespace

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) { Reschedule(); }

TTimer::~TTimer() { Stop(this); }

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

// Every change starts the interval over; an Interval of 0 never ticks.
void TTimer::Reschedule() {
    Stop(this);
    if (!FEnabled || FInterval == 0) return;
    platform::P().running.insert(this);
    platform::B().StartTimer(this, FInterval);
}
