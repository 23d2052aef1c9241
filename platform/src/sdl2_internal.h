// The SDL2 backend: its window and context records and its one state object.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "rules.h"
#include "sdl2_translate.h"
#include "sdl2_x11.h"
#include "standin_backend.h"
#include "standin_queue.h"
#include "timer_schedule.h"

struct Sdl2Window : PlatformWindow {
    SDL_Window* sdl = nullptr;
    unsigned long xid = 0;  // its X window, 0 when not on X11
};

struct Sdl2GLContext : PlatformGLContext {
    SDL_GLContext context = nullptr;
};

namespace sdl2 {

class Sdl2Backend final : public platform::StandInBackend {
public:
    Sdl2Backend();
    // False when the backend cannot run: no watcher for the quit signals.
    bool Usable() const { return FUsable; }

    HWND CreateWindow(TForm* form, const TFormDescription& d, const platform::Placement& at,
                      const std::string& caption) override;
    void DestroyWindow(HWND window) override;
    void SetCaption(HWND window, const std::string& caption) override;
    void SetClientSize(HWND window, int width, int height) override;
    void ClientSize(HWND window, int& width, int& height) override;
    int ScreenWidth() override;
    int ScreenHeight() override;

    bool Pump(int timeoutMs) override;
    void Wake() override;
    void Post(HWND window, const TMessage& m) override;
    int TakeQuitRequest() override;
    void StartTimer(TTimer* timer, std::uint32_t intervalMs) override { FTimers.Start(timer, intervalMs); }
    void StopTimer(TTimer* timer) override { FTimers.Stop(timer); }

    platform::BoxOutcome ShowBox(HWND owner, const std::string& title, const std::string& text, unsigned type) override;

    // A quit event that stands for a lost Wayland compositor ends the
    // program with status 1.
    void LeaveIfCompositorLost();

    void SetClientPosition(HWND window, int x, int y) override;
    void SetMaximumClientSize(HWND window, int width, int height) override;
    void Map(HWND window) override;
    void Unmap(HWND window) override;
    void Maximize(HWND window) override;
    void Minimize(HWND window) override;
    void Restore(HWND window) override;
    bool HasWindowManager(HWND window) override;
    bool RequestFrameExtents(HWND window, platform::FrameExtents& e) override;
    bool AwaitFrameExtents(HWND window, int timeoutMs, platform::FrameExtents& e) override;

    PlatformGLContext* CreateContext(HWND window) override;
    bool MakeCurrent(HWND window, PlatformGLContext* rc) override;
    void DeleteContext(PlatformGLContext* rc) override;
    void Present(HWND window) override;

private:
    // An event's messages, queued to be handed over one at a time; true
    // for a wake-up.
    bool Translate(const SDL_Event& ev);
    void Queue(const std::vector<RoutedMessage>& routed);
    bool DeliverQueued();
    bool PollReady();
    // Hands the windows found gone to the shared side; true when any was.
    bool LoseWindows();
    Sdl2Window* WindowOfId(std::uint32_t id) const;

    platform::MessageQueue FQueue;
    platform::Turns FTurns;
    bool FWoken = false;  // this turn has read a wake-up
    platform::ScheduledTimers FTimers;

    std::map<std::uint32_t, Sdl2Window*> FWindows;
    EventTranslator FTranslator;
    Uint32 FWakeEvent = static_cast<Uint32>(-1);
    // The desktop's size as the X server last reported it; 0 until known.
    int FScreenWidth = 0;
    int FScreenHeight = 0;
    bool FWatchingRoot = false;
    bool FUsable = false;
};

}  // namespace sdl2
