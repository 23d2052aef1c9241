// The stand-in's message queue: order kept, a size or a paint dropped while
// a later one for the same window waits; and the SDL2 backend handing over
// a flood of sizes already waiting as the last one alone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "recording_form.h"
#include "sdl2_internal.h"
#include "standin_queue.h"

namespace {
using platform::MessageQueue;

// The queue tests need no real window, just distinct addresses to serve as handles.
struct FakeWindow : PlatformWindow {};

// In the size messages lp is a tag rather than a real size: it tells which of several WM_SIZE
// messages came out.
TMessage Msg(unsigned msg, LPARAM lp = 0) {
    TMessage m;
    m.Msg = msg;
    m.LParam = lp;
    return m;
}

TEST(MessageQueue, HandsOverInOrderWithoutSizesAndPaintsThatALaterOneSupersedes) {
    FakeWindow a, b;
    // In the flood, size 1 gives way to 2 and 2 to 3, and the first paint to the second. What is
    // left is the second paint and then size 3: a survivor keeps the place where it was pushed and
    // does not move up to that of the message it replaced. A null window counts as a window of its
    // own, so size 8 drops neither 1 nor 7.
    const struct {
        const char* label;
        std::vector<std::pair<HWND, TMessage>> in;
        std::vector<std::pair<HWND, unsigned>> out;  // window and message
        std::vector<LPARAM> sizes;                   // of the WM_SIZE handed over
    } cases[] = {
        {"nothing to drop",
         {{&a, Msg(WM_KEYDOWN)}, {&a, Msg(WM_SIZE, 1)}, {&a, Msg(WM_PAINT)}},
         {{&a, WM_KEYDOWN}, {&a, WM_SIZE}, {&a, WM_PAINT}},
         {1}},
        {"a flood: the last size and the last paint",
         {{&a, Msg(WM_SIZE, 1)},
          {&a, Msg(WM_PAINT)},
          {&a, Msg(WM_SIZE, 2)},
          {&a, Msg(WM_PAINT)},
          {&a, Msg(WM_SIZE, 3)}},
         {{&a, WM_PAINT}, {&a, WM_SIZE}},
         {3}},
        {"input between sizes is kept, in order",
         {{&a, Msg(WM_SIZE, 1)}, {&a, Msg(WM_LBUTTONDOWN)}, {&a, Msg(WM_SIZE, 2)}, {&a, Msg(WM_LBUTTONUP)}},
         {{&a, WM_LBUTTONDOWN}, {&a, WM_SIZE}, {&a, WM_LBUTTONUP}},
         {2}},
        {"another window's size supersedes nothing",
         {{&a, Msg(WM_SIZE, 1)}, {&b, Msg(WM_SIZE, 7)}, {nullptr, Msg(WM_SIZE, 8)}},
         {{&a, WM_SIZE}, {&b, WM_SIZE}, {nullptr, WM_SIZE}},
         {1, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MessageQueue q;
        // Everything is pushed before the first Take, because a message is superseded only by one
        // that is still waiting behind it.
        for (const auto& [w, m] : c.in) q.Push(w, m);
        std::vector<std::pair<HWND, unsigned>> out;
        std::vector<LPARAM> sizes;
        MessageQueue::Entry e;
        while (q.Take(e)) {
            out.push_back({e.window, e.message.Msg});
            if (e.message.Msg == WM_SIZE) sizes.push_back(e.message.LParam);
        }
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_TRUE(q.Empty());
    }
}

TEST(MessageQueue, AWindowThatIsGoneLeavesNothingBehind) {
    FakeWindow a, b;
    MessageQueue q;
    q.Push(&a, Msg(WM_SIZE, 1));
    q.Push(&b, Msg(WM_KEYDOWN));
    q.Push(&a, Msg(WM_SIZE, 2));
    // Sizes 1 and 2 of the first window go, while the key for the other window stays. Size 3 is
    // pushed after that key and so must come out second; a count left over from the forgotten
    // sizes could make the queue misjudge it.
    q.Forget(&a);
    // Sizes pushed after it count afresh.
    q.Push(&a, Msg(WM_SIZE, 3));
    MessageQueue::Entry e;
    ASSERT_TRUE(q.Take(e));
    EXPECT_EQ(e.window, &b);
    ASSERT_TRUE(q.Take(e));
    EXPECT_EQ(e.window, &a);
    EXPECT_EQ(e.message.LParam, 3);
    EXPECT_FALSE(q.Take(e));
}

TEST(Sdl2Flood, SizesAlreadyWaitingAreHandedOverAsTheLastOne) {
    TZapisujaca form(nullptr);
    // Paints and other messages are filtered out, so the final count is of sizes alone.
    form.Zapisuje = [](unsigned m) { return m == WM_SIZE; };
    auto* w = static_cast<Sdl2Window*>(form.Handle());
    ASSERT_NE(w, nullptr);
    // What the window's making queued goes first.
    Application->ProcessMessages();
    form.Odebrane.clear();
    // The sizes run from 300x200 to 799x699 and no two are equal, so a single WM_SIZE at the end
    // cannot be explained by repeated sizes being ignored.
    for (int i = 0; i < 500; ++i) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        ev.window.windowID = w->id;
        ev.window.data1 = 300 + i;
        ev.window.data2 = 200 + i;
        // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered and a negative
        // number on failure, so the flood is known to be complete.
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    Application->ProcessMessages();
    EXPECT_EQ(form.Odebrane.size(), 1u);
}

}  // namespace
