// The SDL2 backend under a real X server: what an X protocol error does,
// and the window's size cap from the GL implementation.
#include <SDL.h>
#include <gtest/gtest.h>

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

}  // namespace
