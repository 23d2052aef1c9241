// Due times of the message-driven timers for the backends without system
// timers (SDL2, null), kept apart from the event source so that the
// scheduling rule can be checked against a clock of our choosing.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class TTimer;

class TimerSchedule {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // (Re)starts a timer: first due one interval from now.
    void Start(const void* timer, std::uint32_t intervalMs, TimePoint now);
    void Stop(const void* timer);
    bool Running(const void* timer) const;

    std::optional<TimePoint> NextDue() const;

    // The timer due first at `now`, null when none is due. Its next due time
    // is one interval after the previous one; due times already past are
    // skipped, so a program that fell behind gets no burst of ticks.
    const void* TakeNext(TimePoint now);

private:
    struct Entry {
        const void* timer;
        std::chrono::nanoseconds interval;
        TimePoint due;
    };
    std::vector<Entry> FEntries;
};

namespace platform {

// A backend's timers on the schedule, each tick handed to DeliverTick.
class ScheduledTimers {
public:
    void Start(TTimer* timer, std::uint32_t intervalMs);
    void Stop(TTimer* timer);
    bool Any() const { return FSchedule.NextDue().has_value(); }
    // Hands over the tick due first; false when none is due.
    bool DeliverDue();
    // How long a wait of up to timeoutMs (-1: no limit) may last before the
    // next tick is due, rounded up so that a wake-up is never early.
    int WaitMs(int timeoutMs) const;

private:
    TimerSchedule FSchedule;
};

}  // namespace platform
