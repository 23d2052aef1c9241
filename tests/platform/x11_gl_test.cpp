// The SDL2 backend under a real X server: what an X protocol error does,
// and the window's size cap from the GL implementation.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Forms.h"
#include "Wgl.h"
#include "sdl2_internal.h"
#include "test_forms.h"
#include "xharness.h"

// x11_probe.cpp: a request on the window's X connection that the server
// refuses (a map of a window no client owns), then a round trip.
bool MapAWindowNobodyOwns(SDL_Window* window);
bool SyncWith(SDL_Window* window);

namespace {
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Xlib's default handler would exit(1) from inside the failing call, with
// the program's state half taken down by the destructors.
TEST(X11Backend, AProtocolErrorIsReportedAndTheProgramGoesOn) {
    if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
    TFormaTestowa form(nullptr);
    form.Show();
    SDL_Window* sdl = static_cast<Sdl2Window*>(form.Handle())->sdl;
    CaptureStderr();
    const bool sent = MapAWindowNobodyOwns(sdl);
    const std::string err = GetCapturedStderr();
    ASSERT_TRUE(sent);
    EXPECT_NE(err.find("prozel: X error: BadWindow"), std::string::npos) << err;
    // The connection still works.
    form.SetCaption("po błędzie");
    EXPECT_TRUE(SyncWith(sdl));
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<Sdl2Window*>(form.Handle())->sdl), "po błędzie");
}

TEST(X11Backend, TheWindowIsCappedAtWhatGlCanRender) {
    if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
    TFormaTestowa form(nullptr);
    ASSERT_NE(wglGetCurrentContext(), nullptr);
    HWND w = form.Handle();
    EXPECT_GT(w->maxClientWidth, 0);
    EXPECT_GT(w->maxClientHeight, 0);
    EXPECT_LT(w->maxClientWidth, 32767);
    int maxW = 0, maxH = 0;
    SDL_GetWindowMaximumSize(static_cast<Sdl2Window*>(w)->sdl, &maxW, &maxH);
    EXPECT_EQ(maxW, w->maxClientWidth);
    EXPECT_EQ(maxH, w->maxClientHeight);
}

SDL_Event KeyEvent(Uint32 window, SDL_Scancode sc, Uint16 mod, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}

// A stroke read all at once (Shift down, A down, Shift up, A up): while A's
// key-down is handled, GetKeyState says Shift is down, as it was when A went
// down, though the input read so far already has Shift up again.
TEST(X11Backend, GetKeyStateIsAsOfTheMessageBeingHandled) {
    if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
    struct TKlawisze : TFormaTestowa {
        using TFormaTestowa::TFormaTestowa;
        std::function<void(const TMessage&)> Przy;
        void WndProc(TMessage& Message) override {
            if (Przy) Przy(Message);
            TFormaTestowa::WndProc(Message);
        }
    } form(nullptr);
    form.Show();
    Application->ProcessMessages();
    struct Seen {
        SHORT shift, lshift, rshift, a, asyncShift;
    };
    std::vector<Seen> atA;
    form.Przy = [&atA](const TMessage& m) {
        if (m.Msg == WM_KEYDOWN && m.WParam == 'A')
            atA.push_back({GetKeyState(VK_SHIFT), GetKeyState(VK_LSHIFT), GetKeyState(VK_RSHIFT), GetKeyState('A'),
                           GetAsyncKeyState(VK_SHIFT)});
    };
    const Uint32 id = SDL_GetWindowID(static_cast<Sdl2Window*>(form.Handle())->sdl);
    SDL_Event events[] = {KeyEvent(id, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, true),
                          KeyEvent(id, SDL_SCANCODE_A, KMOD_LSHIFT, true),
                          KeyEvent(id, SDL_SCANCODE_LSHIFT, KMOD_NONE, false),
                          KeyEvent(id, SDL_SCANCODE_A, KMOD_NONE, false)};
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Application->ProcessMessages();
    ASSERT_EQ(atA.size(), 1u);
    EXPECT_LT(atA[0].shift, 0);
    EXPECT_LT(atA[0].lshift, 0);
    EXPECT_GE(atA[0].rshift, 0);
    EXPECT_LT(atA[0].a, 0);
    EXPECT_GE(atA[0].asyncShift, 0) << "the input read has Shift up again";
    // Once all is handled, nothing is down.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState('A'), 0);
    EXPECT_GE(GetAsyncKeyState('A'), 0);
}

}  // namespace
