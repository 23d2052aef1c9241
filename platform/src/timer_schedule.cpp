#include "timer_schedule.h"

#include <algorithm>

void TimerSchedule::Start(const void* timer, std::uint32_t intervalMs, TimePoint now) {
    Stop(timer);
    // An interval of 0 would be due forever; like a 1 ms timer it ticks once a turn.
    const auto interval = std::chrono::milliseconds(std::max<std::uint32_t>(intervalMs, 1));
    FEntries.push_back({timer, interval, now + interval});
}

void TimerSchedule::Stop(const void* timer) {
    std::erase_if(FEntries, [timer](const Entry& e) { return e.timer == timer; });
}

bool TimerSchedule::Running(const void* timer) const {
    return std::any_of(FEntries.begin(), FEntries.end(), [timer](const Entry& e) { return e.timer == timer; });
}

std::optional<TimerSchedule::TimePoint> TimerSchedule::NextDue() const {
    std::optional<TimePoint> next;
    for (const Entry& e : FEntries)
        if (!next || e.due < *next) next = e.due;
    return next;
}

std::vector<const void*> TimerSchedule::TakeDue(TimePoint now) {
    std::vector<const void*> due;
    for (Entry& e : FEntries) {
        if (e.due > now) continue;
        due.push_back(e.timer);
        e.due += e.interval;
        if (e.due <= now) {
            const auto missed = (now - e.due) / e.interval + 1;
            e.due += missed * e.interval;
        }
    }
    return due;
}
