// A backend that records what the shared code tells it and hands over the
// messages a test queues: the rules are tested without any window system.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform_state.h"
#include "rules.h"
#include "standin_backend.h"
#include "timer_schedule.h"

// DestroyWindow casts back to this type before deleting, so a handle passed there must come from
// CreateWindow.
struct FakeWindow : PlatformWindow {};

class FakeBackend final : public platform::StandInBackend {
public:
    HWND CreateWindow(TForm* form, const TFormDescription& d, const platform::Placement& at,
                      const std::string&) override {
        auto* w = new FakeWindow;
        w->id = ++FLastId;
        w->form = form;
        w->dc.window = w;
        w->description = d;
        w->placement = at;
        w->glSurface = glSurfaces;
        // Kept in creation order, also after the window is destroyed.
        placements.push_back(at);
        return w;
    }
    void DestroyWindow(HWND w) override {
        // Messages still queued for this window go first; Pump would otherwise read the form
        // through a deleted pointer.
        std::erase_if(queued, [w](const auto& q) { return q.first == w; });
        delete static_cast<FakeWindow*>(w);
    }
    void SetCaption(HWND, const std::string&) override {}
    // Only recorded: the placement stays as created, so ClientSize goes on reporting the old size.
    void SetClientSize(HWND, int w, int h) override { clientSizes.push_back({w, h}); }
    void ClientSize(HWND w, int& width, int& height) override {
        width = w->placement.width;
        height = w->placement.height;
    }
    int ScreenWidth() override { return 1280; }
    int ScreenHeight() override { return 1024; }

    // Queued messages and due ticks in turns, as every backend hands them.
    bool Pump(int timeoutMs) override {
        ++pumps;
        const auto tick = [this] { return timers.DeliverDue(); };
        const auto message = [this] {
            if (queued.empty()) return false;
            auto [w, m] = queued.front();
            queued.pop_front();
            platform::Deliver(w, w ? w->form : nullptr, m);
            return true;
        };
        if (turns.HandOver(message, tick)) return true;
        if (timeoutMs != 0 && timers.Any()) {
            const int wait = timers.WaitMs(timeoutMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(wait > 0 ? wait : 0));
            return turns.HandOver(message, tick);
        }
        // Nothing queued and nothing to wait for: as the null backend.
        if (timeoutMs < 0) platform::NothingCanArrive();
        return false;
    }
    void Wake() override {}
    void Post(HWND w, const TMessage& m) override { queued.push_back({w, m}); }
    int TakeQuitRequest() override { return std::exchange(quit, 0); }
    void StartTimer(TTimer* t, std::uint32_t ms) override { timers.Start(t, ms); }
    void StopTimer(TTimer* t) override { timers.Stop(t); }

    platform::BoxOutcome ShowBox(HWND owner, const std::string& title, const std::string& text, unsigned) override {
        // Recorded before whileOpen runs, so the callback already finds its own box here, as
        // "title: text".
        shown.push_back(title + ": " + text);
        owners.push_back(owner);
        if (whileOpen) return whileOpen();
        // A box the user never closes: it ends with the loop or a quit request.
        platform::RunModal([] { return false; });
        return platform::BoxOutcome::Cancelled;
    }

    void SetClientPosition(HWND, int x, int y) override { positions.push_back({x, y}); }
    void SetMaximumClientSize(HWND, int, int) override {}
    void Map(HWND) override { calls.push_back("map"); }
    void Unmap(HWND) override { calls.push_back("unmap"); }
    void Maximize(HWND) override { calls.push_back("maximize"); }
    void Minimize(HWND) override { calls.push_back("minimize"); }
    void Restore(HWND) override { calls.push_back("restore"); }
    bool HasWindowManager(HWND) override { return windowManager; }
    // On refusal the caller's extents stay untouched. With answersExtents false and framesLater
    // true, a test gets extents from AwaitFrameExtents alone, which answers at once whatever the
    // timeout.
    bool RequestFrameExtents(HWND, platform::FrameExtents& e) override {
        if (!answersExtents) return false;
        e = extents;
        return true;
    }
    bool AwaitFrameExtents(HWND, int, platform::FrameExtents& e) override {
        if (!framesLater) return false;
        e = extents;
        return true;
    }

    PlatformGLContext* CreateContext(HWND) override { return nullptr; }
    // Succeeds only for releasing the current context, with both arguments null; making one
    // current fails, as CreateContext gives none.
    bool MakeCurrent(HWND window, PlatformGLContext* rc) override { return !window && !rc; }
    void DeleteContext(PlatformGLContext*) override {}
    void Present(HWND) override { ++presents; }

    void Queue(HWND w, unsigned msg, WPARAM wp = 0, LPARAM lp = 0) {
        TMessage m;
        m.Msg = msg;
        m.WParam = wp;
        m.LParam = lp;
        queued.push_back({w, m});
    }

    // What the test sets.
    bool glSurfaces = false;
    bool windowManager = false;
    bool answersExtents = false;
    bool framesLater = false;
    platform::FrameExtents extents;
    int quit = 0;
    std::function<platform::BoxOutcome()> whileOpen;
    std::deque<std::pair<HWND, TMessage>> queued;

    // What the shared code did.
    std::vector<std::string> shown;
    std::vector<HWND> owners;
    std::vector<std::string> calls;
    std::vector<platform::Placement> placements;
    std::vector<std::pair<int, int>> clientSizes;
    std::vector<std::pair<int, int>> positions;
    int presents = 0;
    // Counts every entry into Pump, including those that deliver nothing.
    int pumps = 0;
    platform::ScheduledTimers timers;

private:
    platform::Turns turns;
    std::uint32_t FLastId = 0;
};

// Installs a fresh fake as the platform's backend and returns it.
inline FakeBackend& InstallFake() {
    auto fake = std::make_unique<FakeBackend>();
    // The reference is taken before ownership moves to the platform state, and is valid only while
    // that state keeps this fake.
    FakeBackend& f = *fake;
    platform::P().backend = std::move(fake);
    return f;
}
