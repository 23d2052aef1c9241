// The message-driven timer.
#pragma once

#include <cstdint>

#include "Classes.h"

// Ticks arrive through the message loop, never on another thread: at most one
// is pending, each due time is one Interval after the previous one, and ticks
// the program had no time for are skipped, not queued.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    std::uint32_t Interval() const { return FInterval; }
    void SetInterval(std::uint32_t value);

    TNotifyEvent OnTimer;

    // Runs OnTimer; called by the message loop when the tick is due.
    void Tick();

private:
    void Reschedule();
    bool FEnabled = true;
    std::uint32_t FInterval = 1000;
};
