// No window system: no window can be made, no event ever arrives and no box
// can be shown, so boxes go to standard error; timers still run, through the
// same shared rules as everywhere else.
#include <chrono>
#include <thread>

#include "rules.h"
#include "standin_backend.h"
#include "timer_schedule.h"

namespace platform {
namespace {

class NullBackend final : public StandInBackend {
public:
    HWND CreateWindow(TForm*, const TFormDescription&, const Placement&, const std::string&) override {
        return nullptr;
    }
    void DestroyWindow(HWND) override {}
    void SetCaption(HWND, const std::string&) override {}
    void SetClientSize(HWND, int, int) override {}
    void ClientSize(HWND, int&, int&) override {}
    int ScreenWidth() override { return 0; }
    int ScreenHeight() override { return 0; }

    // Only ticks: nothing else can happen, and with no timer running nothing
    // ever will.
    bool Pump(int timeoutMs) override {
        if (FTimers.DeliverDue()) return true;
        if (!FTimers.Any()) {
            if (timeoutMs < 0) NothingCanArrive();
            return false;
        }
        const int wait = FTimers.WaitMs(timeoutMs);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        return FTimers.DeliverDue();
    }
    void Wake() override {}
    void Post(HWND, const TMessage&) override {}
    int TakeQuitRequest() override { return 0; }

    void StartTimer(TTimer* timer, std::uint32_t intervalMs) override { FTimers.Start(timer, intervalMs); }
    void StopTimer(TTimer* timer) override { FTimers.Stop(timer); }

    BoxOutcome ShowBox(HWND, const std::string&, const std::string&, unsigned) override { return BoxOutcome::NotShown; }

    void SetClientPosition(HWND, int, int) override {}
    void SetMaximumClientSize(HWND, int, int) override {}
    void Map(HWND) override {}
    void Unmap(HWND) override {}
    void Maximize(HWND) override {}
    void Minimize(HWND) override {}
    void Restore(HWND) override {}
    bool HasWindowManager(HWND) override { return false; }
    bool RequestFrameExtents(HWND, FrameExtents&) override { return false; }
    bool AwaitFrameExtents(HWND, int, FrameExtents&) override { return false; }

    PlatformGLContext* CreateContext(HWND) override { return nullptr; }
    bool MakeCurrent(HWND window, PlatformGLContext* rc) override { return !window && !rc; }
    void DeleteContext(PlatformGLContext*) override {}
    void Present(HWND) override {}

private:
    ScheduledTimers FTimers;
};

}  // namespace

std::unique_ptr<Backend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace platform
