// No window system: no window can be made, no event ever arrives and no box
// can be shown, so boxes go to standard error; timers still run, through the
// same shared loop as everywhere else.
#include <chrono>
#include <thread>

#include "backend.h"

namespace platform {
namespace {

class NullBackend final : public Backend {
public:
    bool DeliversEvents() const override { return false; }

    HWND CreateWindow(TForm*, const TFormDescription&, const std::string&) override { return nullptr; }
    void DestroyWindow(HWND) override {}
    void SetCaption(HWND, const std::string&) override {}
    void SetClientSize(HWND, int, int) override {}
    void SetClientPosition(HWND, int, int) override {}
    void SetMaximumClientSize(HWND, int, int) override {}
    void ClientSize(HWND, int&, int&) override {}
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

    // Only the wait for the next tick: nothing else can happen.
    void GetMessages(int timeoutMs, int, std::vector<WindowMessage>&) override {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
    void Wake() override {}
    int TakeQuitRequest() override { return 0; }

    int ScreenWidth() override { return 0; }
    int ScreenHeight() override { return 0; }

    BoxOutcome ShowBox(HWND, const std::string&, const std::string&, unsigned, ModalLoop&) override {
        return BoxOutcome::NotShown;
    }
};

}  // namespace

std::unique_ptr<Backend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace platform
