#include "win32_ticks.h"

#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "timer_schedule.h"

// Not in every MinGW-w64's headers yet; the value is the system's.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace win32 {

// Shared by the GUI thread and the waiting thread, under `lock`.
struct TickSource::Impl {
    SRWLOCK lock = SRWLOCK_INIT;
    TimerSchedule schedule;
    std::set<UINT_PTR> pending;  // posted and not yet taken
    std::set<UINT_PTR> running;  // SetTimer's, without the waiting thread
    HANDLE wake = nullptr;       // the schedule changed or a tick was taken
    HANDLE thread = nullptr;
    bool quit = false;
};

namespace {
const void* Key(UINT_PTR id) { return reinterpret_cast<const void*>(id); }

class Locked {
public:
    explicit Locked(SRWLOCK& l) : l_(l) { AcquireSRWLockExclusive(&l_); }
    ~Locked() { ReleaseSRWLockExclusive(&l_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SRWLOCK& l_;
};
}  // namespace

TickSource::TickSource(HWND window, bool highResolution) : window_(window), impl_(new Impl) {
    // Refused (invalid parameter) before Windows 10 1803.
    if (highResolution)
        waitable_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!waitable_) return;
    impl_->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (impl_->wake) impl_->thread = CreateThread(nullptr, 0, &TickSource::Wait, this, 0, nullptr);
    if (!impl_->thread) {
        // No thread to wait: SetTimer it is.
        if (impl_->wake) CloseHandle(impl_->wake);
        impl_->wake = nullptr;
        CloseHandle(waitable_);
        waitable_ = nullptr;
    }
}

TickSource::~TickSource() {
    if (impl_->thread) {
        {
            Locked l(impl_->lock);
            impl_->quit = true;
        }
        SetEvent(impl_->wake);
        WaitForSingleObject(impl_->thread, INFINITE);
        CloseHandle(impl_->thread);
        CloseHandle(impl_->wake);
        CloseHandle(waitable_);
    }
    for (UINT_PTR id : impl_->running) KillTimer(window_, id);
    if (periodRaised_) timeEndPeriod(1);
    delete impl_;
}

DWORD WINAPI TickSource::Wait(void* self) {
    auto* s = static_cast<TickSource*>(self);
    Impl& m = *s->impl_;
    for (;;) {
        std::optional<TimerSchedule::TimePoint> next;
        const auto now = TimerSchedule::Clock::now();
        {
            Locked l(m.lock);
            if (m.quit) return 0;
            // A timer whose last tick is still in the queue skips this one.
            while (const void* key = m.schedule.TakeNext(now)) {
                const auto id = reinterpret_cast<UINT_PTR>(key);
                if (m.pending.insert(id).second && !PostMessageW(s->window_, kTickMessage, id, 0)) m.pending.erase(id);
            }
            next = m.schedule.NextDue();
        }
        HANDLE handles[2] = {m.wake, s->waitable_};
        DWORD count = 1;
        if (next) {
            // Relative, in units of 100 ns; at least one, so never a busy loop.
            const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(*next - now).count();
            LARGE_INTEGER due;
            due.QuadPart = -std::max<long long>(1, (wait + 99) / 100);
            if (SetWaitableTimer(s->waitable_, &due, 0, nullptr, nullptr, FALSE)) count = 2;
        }
        WaitForMultipleObjects(count, handles, FALSE, count == 2 ? INFINITE : (next ? 1 : INFINITE));
    }
}

bool TickSource::Start(UINT_PTR id, std::uint32_t intervalMs) {
    if (!waitable_) {
        if (!SetTimer(window_, id, std::max<std::uint32_t>(intervalMs, USER_TIMER_MINIMUM), nullptr)) return false;
        impl_->running.insert(id);
        if (!periodRaised_) periodRaised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
        return true;
    }
    {
        Locked l(impl_->lock);
        impl_->schedule.Start(Key(id), intervalMs, TimerSchedule::Clock::now());
    }
    SetEvent(impl_->wake);
    return true;
}

void TickSource::Stop(UINT_PTR id) {
    if (!waitable_) {
        if (impl_->running.erase(id)) KillTimer(window_, id);
        if (impl_->running.empty() && periodRaised_) {
            timeEndPeriod(1);
            periodRaised_ = false;
        }
        return;
    }
    {
        Locked l(impl_->lock);
        impl_->schedule.Stop(Key(id));
    }
    SetEvent(impl_->wake);
}

bool TickSource::Take(UINT_PTR id) {
    if (!waitable_) return impl_->running.count(id) != 0;
    bool running;
    {
        Locked l(impl_->lock);
        impl_->pending.erase(id);
        // Due times that went by while this one waited were skipped; the
        // next one is the first after now, so two do not come back to back.
        impl_->schedule.SkipPast(Key(id), TimerSchedule::Clock::now());
        running = impl_->schedule.Running(Key(id));
    }
    // The waiting thread is not woken: this only moves a due time later, and
    // it is already set to wake at the earlier one, where it finds the new
    // one. Waking it would cost each tick three more server calls and two
    // thread switches under Wine.
    return running;
}

}  // namespace win32
