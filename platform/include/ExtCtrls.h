/// @file
/// The message-driven timer.
#pragma once

#include <cstdint>

#include "Classes.h"

/// A timer whose ticks run OnTimer on the thread of the message loop. Ticks
/// arrive through the message loop, never on another thread: at most one
/// is pending, each due time is one Interval after the previous one, and ticks
/// the program had no time for are skipped, not queued.
class TTimer : public TComponent {
public:
    /// Starts at once: enabled, every 1000 ms.
    explicit TTimer(TComponent* Owner);
    /// Stops the timer; a pending tick never runs.
    ~TTimer() override;

    /// Whether the timer ticks.
    bool Enabled() const { return FEnabled; }
    /// Starts or stops the timer; starting waits a whole Interval again.
    void SetEnabled(bool value);
    /// Milliseconds between ticks; 0 never ticks.
    std::uint32_t Interval() const { return FInterval; }
    /// A changed interval starts over from now.
    void SetInterval(std::uint32_t value);

    /// Runs on each tick; empty, the timer still ticks and does nothing.
    TNotifyEvent OnTimer;

    /// Runs OnTimer while the timer is enabled; called by the message loop
    /// when the tick is due.
    void Tick();

private:
    void Reschedule();
    bool FEnabled = true;
    std::uint32_t FInterval = 1000;
};
