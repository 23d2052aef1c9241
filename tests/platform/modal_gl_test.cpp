// A real modal box under X: while it is open the program's timers tick and its
// windows repaint, but input meant for them is dropped; Return closes it.
#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "boxes.h"
#include "sdl2_internal.h"
#include "test_forms.h"
#include "xharness.h"

namespace {

// SDL_PushEvent takes a pointer to a non-const event, hence the local copy; SDL copies the event
// into its own queue, so the copy may die on return.
void Push(const SDL_Event& ev) {
    SDL_Event copy = ev;
    SDL_PushEvent(&copy);
}

TEST(SpineModalBox, TimersAndPaintsGoOnInputIsIgnoredReturnCloses) {
    if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
    TFormaTestowa form(nullptr);
    form.Show();
    int keys = 0;
    form.OnKeyDown = [&keys](TObject*, WORD&, TShiftState) { ++keys; };
    const std::uint32_t id = form.Handle()->id;

    xh::Display d;
    int ticks = 0;
    int framesBefore = 0;
    bool closed = false;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        // The test runs no loop of its own, so these ticks come from the loop inside MessageBox.
        // The events are pushed from a tick to be certain that the box call is already in
        // progress.
        if (ticks == 3) {
            // Input for the main window, and an expose that must still paint it.
            framesBefore = form.Klatki;
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.windowID = id;
            key.key.keysym.scancode = SDL_SCANCODE_B;
            key.key.keysym.sym = SDLK_b;
            Push(key);
            SDL_Event press{};
            press.type = SDL_MOUSEBUTTONDOWN;
            press.button.windowID = id;
            press.button.button = SDL_BUTTON_LEFT;
            press.button.clicks = 1;
            Push(press);
            SDL_Event expose{};
            expose.type = SDL_WINDOWEVENT;
            expose.window.windowID = id;
            expose.window.event = SDL_WINDOWEVENT_EXPOSED;
            Push(expose);
        }
        // Seven more ticks have passed since the events were pushed at tick 3, which gives a
        // leaked key time to be counted before the box goes away. Return is sent through the X
        // display and not through SDL, since the box is a window found by its title.
        if (ticks == 10 && !closed) {
            auto box = d.FindWindowByTitle("Okienko testowe", xh::Ms(5000));
            ASSERT_TRUE(box.has_value()) << "the box never appeared";
            d.Focus(*box, xh::Ms(2000));
            d.Tap(XK_Return);
            closed = true;
        }
    };

    // An empty hook lets MessageBox reach the real box. The form's own timer is stopped so that
    // its ticks cannot account for a frame counted after the expose.
    SetModalBoxHook({});
    form.FTimer->SetEnabled(false);
    MessageBox(form.Handle(), "Zażółć gęślą jaźń", "Okienko testowe", MB_ICONINFORMATION);
    prozel_test::RecordBoxes();

    EXPECT_TRUE(closed);
    EXPECT_GE(ticks, 10);
    EXPECT_GT(form.Klatki, framesBefore) << "the expose during the box drew no frame";
    EXPECT_EQ(keys, 0) << "a key reached the main window while the box was open";
    EXPECT_EQ(form.FSzybkoscPhi, 0.0f);
    timer.SetEnabled(false);
}

}  // namespace
