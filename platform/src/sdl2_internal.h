// The SDL2 backend: its window and context records and its one state object.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "backend.h"
#include "sdl2_translate.h"
#include "sdl2_x11.h"

struct Sdl2Window : PlatformWindow {
    SDL_Window* sdl = nullptr;
};

struct Sdl2GLContext : PlatformGLContext {
    SDL_GLContext context = nullptr;
};

namespace sdl2 {

class Sdl2Backend final : public platform::Backend {
public:
    Sdl2Backend();
    bool DeliversEvents() const override { return true; }
    // False when the backend cannot run: no watcher for the quit signals.
    bool Usable() const { return FUsable; }

    HWND CreateWindow(TForm* form, const TFormDescription& d, const std::string& caption) override;
    void DestroyWindow(HWND window) override;
    void SetCaption(HWND window, const std::string& caption) override;
    void SetClientSize(HWND window, int width, int height) override;
    void SetClientPosition(HWND window, int x, int y) override;
    void SetMaximumClientSize(HWND window, int width, int height) override;
    void ClientSize(HWND window, int& width, int& height) override;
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

    void GetMessages(int timeoutMs, int maxEvents, std::vector<platform::WindowMessage>& out) override;
    void Wake() override;
    int TakeQuitRequest() override;

    int ScreenWidth() override;
    int ScreenHeight() override;

    platform::BoxOutcome ShowBox(HWND owner, const std::string& title, const std::string& text, unsigned type,
                                 platform::ModalLoop& loop) override;

private:
    void Translate(const SDL_Event& ev, std::vector<platform::WindowMessage>& out);
    Sdl2Window* WindowOfId(std::uint32_t id) const;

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
