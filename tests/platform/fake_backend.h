// A backend that records what the shared code tells it and delivers the
// messages a test queues: the rules are tested without any window system.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform_state.h"

struct FakeWindow : PlatformWindow {};

class FakeBackend final : public platform::Backend {
public:
    bool DeliversEvents() const override { return true; }

    HWND CreateWindow(TForm* form, const TFormDescription& d, const std::string&) override {
        auto* w = new FakeWindow;
        w->id = ++FLastId;
        w->form = form;
        w->dc.window = w;
        w->description = d;
        w->glSurface = glSurfaces;
        return w;
    }
    void DestroyWindow(HWND w) override { delete static_cast<FakeWindow*>(w); }
    void SetCaption(HWND, const std::string&) override {}
    void SetClientSize(HWND, int w, int h) override { clientSizes.push_back({w, h}); }
    void SetClientPosition(HWND, int x, int y) override { positions.push_back({x, y}); }
    void SetMaximumClientSize(HWND, int, int) override {}
    void ClientSize(HWND w, int& width, int& height) override {
        width = w->description.Width;
        height = w->description.Height;
    }
    void Map(HWND) override { calls.push_back("map"); }
    void Unmap(HWND) override { calls.push_back("unmap"); }
    void Maximize(HWND) override { calls.push_back("maximize"); }
    void Minimize(HWND) override { calls.push_back("minimize"); }
    void Restore(HWND) override { calls.push_back("restore"); }
    bool HasWindowManager(HWND) override { return windowManager; }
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
    bool MakeCurrent(HWND window, PlatformGLContext* rc) override { return !window && !rc; }
    void DeleteContext(PlatformGLContext*) override {}
    void Present(HWND) override { ++presents; }

    void GetMessages(int, int, std::vector<platform::WindowMessage>& out) override {
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
    }
    void Wake() override {}
    int TakeQuitRequest() override { return std::exchange(quit, 0); }

    int ScreenWidth() override { return 1280; }
    int ScreenHeight() override { return 1024; }

    platform::BoxOutcome ShowBox(HWND, const std::string& title, const std::string& text, unsigned,
                                 platform::ModalLoop& loop) override {
        shown.push_back(title + ": " + text);
        return whileOpen ? whileOpen(loop) : platform::BoxOutcome::Closed;
    }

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
    std::function<platform::BoxOutcome(platform::ModalLoop&)> whileOpen;
    std::vector<platform::WindowMessage> queued;

    // What the shared code did.
    std::vector<std::string> shown;
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> clientSizes;
    std::vector<std::pair<int, int>> positions;
    int presents = 0;

private:
    std::uint32_t FLastId = 0;
};

// Installs a fresh fake as the platform's backend (before anything chose
// one) and returns it.
inline FakeBackend& InstallFake() {
    auto fake = std::make_unique<FakeBackend>();
    FakeBackend& f = *fake;
    platform::P().backend = std::move(fake);
    return f;
}
