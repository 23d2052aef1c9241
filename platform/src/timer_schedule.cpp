/*
 * Keeps the due time of each running timer and delivers due ticks one at a time, earliest first.
 * The event loop can sleep for WaitMs and then call DeliverDue until it returns false.
 */
#include "timer_schedule.h"

#include <algorithm>
#include <cmath>

#include "rules.h"

void TimerSchedule::Start(const void* timer, std::uint32_t intervalMs, TimePoint now) {
    // Restarting replaces the old entry, so a timer is listed once at most.
    Stop(timer);
    // 1 ms at least, so that a due time always moves on.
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

const void* TimerSchedule::TakeNext(TimePoint now) {
    Entry* first = nullptr;
    for (Entry& e : FEntries)
        if (e.due <= now && (!first || e.due < first->due)) first = &e;
    if (!first) return nullptr;
    first->due += first->interval;
    if (first->due <= now) {
        // Missed ticks merge into one and the rhythm is kept: with interval 10, due 100 and now
        // 135, due moves to 110, missed is 3, and the next due is 140.
        const auto missed = (now - first->due) / first->interval + 1;
        first->due += missed * first->interval;
    }
    return first->timer;
}

namespace platform {

void ScheduledTimers::Start(TTimer* timer, std::uint32_t intervalMs) {
    FSchedule.Start(timer, intervalMs, TimerSchedule::Clock::now());
}

void ScheduledTimers::Stop(TTimer* timer) { FSchedule.Stop(timer); }

bool ScheduledTimers::DeliverDue() {
    const void* due = FSchedule.TakeNext(TimerSchedule::Clock::now());
    if (!due) return false;
    // The next due time is already set, so the handler may stop or restart its timer.
    DeliverTick(const_cast<TTimer*>(static_cast<const TTimer*>(due)));
    return true;
}

// A negative timeoutMs means no limit of its own.
int ScheduledTimers::WaitMs(int timeoutMs) const {
    const auto due = FSchedule.NextDue();
    if (!due) return timeoutMs;
    const auto left = *due - TimerSchedule::Clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return 0;
    // Rounded up, since waking early would find nothing due; the one-hour cap keeps the value
    // within int.
    const double ms = std::ceil(std::chrono::duration<double, std::milli>(left).count());
    const int untilDue = static_cast<int>(std::min(ms, 3600.0 * 1000));
    return timeoutMs < 0 ? untilDue : std::min(timeoutMs, untilDue);
}

}  // namespace platform
