// Due times of the message-driven timers, kept apart from the event source so
// that the scheduling rule can be checked against a clock of our choosing.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class TimerSchedule {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // (Re)starts a timer: first due one interval from now.
    void Start(const void* timer, std::uint32_t intervalMs, TimePoint now);
    void Stop(const void* timer);
    bool Running(const void* timer) const;

    std::optional<TimePoint> NextDue() const;

    // The timers due at `now`, each once however late it is. Each one's next
    // due time is one interval after the previous due time; due times already
    // past are skipped, so a program that fell behind gets no burst of ticks.
    std::vector<const void*> TakeDue(TimePoint now);

private:
    struct Entry {
        const void* timer;
        std::chrono::nanoseconds interval;
        TimePoint due;
    };
    std::vector<Entry> FEntries;
};
