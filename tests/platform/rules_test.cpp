// The rules every backend shares, run against each of them: the fake and
// null ones without a display, SDL2 under X, Win32 under Wine. A rule that
// differs between platforms fails here on one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "platform_state.h"
#include "recording_form.h"
#include "rules.h"
#include "rules_backend.h"

namespace {
using namespace std::chrono_literals;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A message no rule knows: its arrival says that what was posted before it
// has been handed over.
constexpr unsigned kZnacznik = 0x0401;

// Forms record the input messages and markers they receive.
using TProba = TZapisujaca;

struct Box {
    std::string title, text;
};

class Rules : public testing::Test {
protected:
    void SetUp() override {
        rules::Install();
        Record();
    }
    void TearDown() override {
        for (TProba* f : forms) delete f;
        forms.clear();
        platform::ForgetLoop();
        rules::ForgetQuit();
        SetModalBoxHook({});
    }
    // For a table of cases that each need a fresh fixture.
    void Again() {
        TearDown();
        SetUp();
    }
    // Boxes are recorded, not shown.
    void Record() {
        SetModalBoxHook([this](const std::string& title, const std::string& text) { boxes.push_back({title, text}); });
    }
    // A shown form; the first is the main form.
    TProba* Form() {
        auto* f = new TProba(Application);
        f->Zapisuje = [](unsigned m) { return platform::IsInput(m) || m == kZnacznik; };
        forms.push_back(f);
        if (!Application->MainForm()) Application->SetMainForm(f);
        f->Show();
        return f;
    }
    void Post(TProba* f, unsigned msg, WPARAM wp = 0, LPARAM lp = 0) {
        TMessage m;
        m.Msg = msg;
        m.WParam = wp;
        m.LParam = lp;
        platform::B().Post(f->Handle(), m);
    }
    // Runs the loop until `done` or a generous limit; a pulse keeps it from
    // waiting for ever.
    void RunUntil(const std::function<bool()>& done) {
        TTimer pulse(nullptr);
        pulse.SetInterval(5);
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < until && Application->HandleMessage()) {
        }
    }
    std::vector<TProba*> forms;
    std::vector<Box> boxes;
};

#define NEEDS_WINDOWS() \
    if (!rules::HasWindows()) GTEST_SKIP() << "no window can be made on this backend"
#define NEEDS_BOXES() \
    if (!rules::HasWindows() || !rules::HasBoxes()) GTEST_SKIP() << "no box can be shown on this backend"

// Every input message, with parameters a real one could carry.
const struct {
    unsigned msg;
    WPARAM wp;
    LPARAM lp;
} kInput[] = {
    {WM_KEYDOWN, 'A', 0x001E0001},
    {WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u)},
    {WM_CHAR, 'a', 0x001E0001},
    {WM_DEADCHAR, '^', 0x001E0001},
    {WM_SYSKEYDOWN, 'A', 0x201E0001},
    {WM_SYSKEYUP, 'A', static_cast<LPARAM>(0xE01E0001u)},
    {WM_SYSCHAR, 'a', 0x201E0001},
    {WM_SYSDEADCHAR, '^', 0x201E0001},
    {WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)},
    {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)},
    {WM_LBUTTONUP, 0, MAKELPARAM(10, 10)},
    {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10)},
    {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10)},
    {WM_RBUTTONUP, 0, MAKELPARAM(10, 10)},
    {WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(10, 10)},
    {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(10, 10)},
    {WM_MBUTTONUP, 0, MAKELPARAM(10, 10)},
    {WM_MBUTTONDBLCLK, MK_MBUTTON, MAKELPARAM(10, 10)},
    {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(10, 10)},
    {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, 1), MAKELPARAM(10, 10)},
    {WM_XBUTTONUP, MAKEWPARAM(0, 1), MAKELPARAM(10, 10)},
    {WM_XBUTTONDBLCLK, MAKEWPARAM(MK_XBUTTON2, 2), MAKELPARAM(10, 10)},
    {WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(10, 10)},
    {WM_CLOSE, 0, 0},
};

TEST_F(Rules, TheHookGetsTitleAndTextOfEveryBox) {
    EXPECT_EQ(MessageBox(nullptr, "Brak pliku tekstury ż.bmp", "Tytuł", MB_OK | MB_ICONERROR), IDOK);
    ShowMessage("tekst");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Tytuł");
    EXPECT_EQ(boxes[0].text, "Brak pliku tekstury ż.bmp");
    EXPECT_EQ(boxes[1].title, Application->Title);
    EXPECT_EQ(boxes[1].text, "tekst");
}

// Whatever a tick's handler throws is shown by its text, and the loop goes on.
TEST_F(Rules, WhatAHandlerThrowsIsShownAndTheLoopGoesOn) {
    const struct {
        const char* what;
        std::function<void()> raise;
        std::string shown;
    } cases[] = {
        {"Exception", [] { throw Exception("zły takt"); }, "zły takt"},
        {"std::exception", [] { throw std::out_of_range("poza zakresem"); }, "poza zakresem"},
        {"anything else", [] { throw 7; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        int ticks = 0;
        TTimer timer(nullptr);
        timer.SetInterval(5);
        timer.OnTimer = [&](TObject*) {
            if (++ticks == 1) c.raise();
        };
        RunUntil([&] { return ticks >= 3; });
        EXPECT_GE(ticks, 3);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, Application->Title);
        EXPECT_EQ(boxes[0].text, c.shown);
    }
}

// A hook that throws while a handler's failure is shown: both go to
// standard error, and the loop goes on.
TEST_F(Rules, AThrowingBoxHookGoesToStandardErrorAndTheLoopGoesOn) {
    SetModalBoxHook([](const std::string&, const std::string&) { throw std::runtime_error("hak zawiódł"); });
    int ticks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) throw Exception("zły takt");
    };
    CaptureStderr();
    RunUntil([&] { return ticks >= 3; });
    const std::string err = GetCapturedStderr();
    EXPECT_GE(ticks, 3);
    EXPECT_NE(err.find("zły takt"), std::string::npos) << err;
    EXPECT_NE(err.find("hak zawiódł"), std::string::npos) << err;
}

TEST_F(Rules, AnIntervalOfZeroNeverTicks) {
    int zero = 0, other = 0;
    TTimer timer(nullptr);
    timer.SetInterval(0);
    timer.OnTimer = [&](TObject*) { ++zero; };
    TTimer clock(nullptr);
    clock.SetInterval(10);
    clock.OnTimer = [&](TObject*) { ++other; };
    RunUntil([&] { return other >= 10; });
    EXPECT_EQ(zero, 0);
    // Given an interval, the same timer ticks.
    timer.SetInterval(10);
    RunUntil([&] { return zero >= 2; });
    EXPECT_GE(zero, 2);
}

TEST_F(Rules, AStoppedOrDestroyedTimerGetsNoTickThatWasDue) {
    int ticks = 0;
    {
        TTimer timer(nullptr);
        timer.OnTimer = [&](TObject*) { ++ticks; };
        timer.SetInterval(10);
        std::this_thread::sleep_for(100ms);  // a tick is due
        timer.SetEnabled(false);
        Application->ProcessMessages();
        EXPECT_EQ(ticks, 0);
        timer.SetEnabled(true);
        std::this_thread::sleep_for(100ms);
    }
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 0);
}

TEST_F(Rules, ANewIntervalRestartsTheTimerAndLateTicksAreNotQueued) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetInterval(5000);
    std::this_thread::sleep_for(100ms);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 0);
    timer.SetInterval(10);
    // Ten intervals pass unattended: one tick, not ten.
    std::this_thread::sleep_for(100ms);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 1);
}

// Two timers due together; whichever ticks first ends the loop, and the
// other one does not tick.
TEST_F(Rules, NothingIsHandledAfterTerminate) {
    int ticks = 0;
    TTimer a(nullptr), b(nullptr);
    for (TTimer* t : {&a, &b}) {
        t->SetInterval(20);
        t->OnTimer = [&](TObject*) {
            ++ticks;
            Application->Terminate();
        };
    }
    std::this_thread::sleep_for(60ms);
    while (Application->HandleMessage()) {
    }
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 1);
}

// A message queued behind the one that ends the loop is never handed over.
TEST_F(Rules, AMessageBehindTheMainFormsCloseIsNotHandled) {
    NEEDS_WINDOWS();
    TProba* f = Form();
    Post(f, WM_CLOSE);
    Post(f, kZnacznik);
    RunUntil([&] { return f->Zamkniecia > 0; });
    EXPECT_EQ(f->Zamkniecia, 1);
    EXPECT_TRUE(Application->Terminated());
    Application->ProcessMessages();
    EXPECT_FALSE(Application->HandleMessage());
    EXPECT_EQ(std::count(f->Odebrane.begin(), f->Odebrane.end(), kZnacznik), 0);
}

TEST_F(Rules, ABoxAskedForWhileOneIsOpenGoesToStandardError) {
    NEEDS_BOXES();
    Form();
    SetModalBoxHook({});
    int ticks = 0;
    std::string during;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        if (++ticks != 3) return;
        CaptureStderr();
        MessageBox(nullptr, "drugi", "prozel", MB_OK);
        ShowMessage("trzeci");
        during = GetCapturedStderr();
        Application->Terminate();  // ends the first box
    };
    MessageBox(nullptr, "pierwszy", "prozel", MB_OK);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(during, "prozel: drugi\n" + Application->Title + ": trzeci\n");
    // Once it has ended, the next box is shown again: its loop runs the
    // ticks until one ends it.
    Application->ResetTerminated();
    int later = 0;
    timer.OnTimer = [&](TObject*) {
        if (++later == 2) Application->Terminate();
    };
    CaptureStderr();
    MessageBox(nullptr, "czwarty", "prozel", MB_OK);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(later, 2);
}

// While a box is open no form gets input, the main form (its owner) or any
// other; paints and ticks go on. Without a box the same messages arrive.
TEST_F(Rules, InputIsWithheldFromEveryFormWhileABoxIsOpen) {
    NEEDS_BOXES();
    TProba* main = Form();
    TProba* other = Form();
    for (TProba* f : {main, other}) f->Odmawia = true;
    auto postAll = [&] {
        for (TProba* f : {main, other}) {
            for (const auto& in : kInput) Post(f, in.msg, in.wp, in.lp);
            Post(f, kZnacznik);
        }
    };
    SetModalBoxHook({});
    int ticks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) postAll();
        if (other->Odebrane.size() > 0 && main->Odebrane.size() > 0) Application->Terminate();
    };
    for (TProba* f : {main, other}) f->Odebrane.clear();
    ShowMessage("pomoc");
    timer.SetEnabled(false);
    EXPECT_EQ(main->Odebrane, std::vector<unsigned>{kZnacznik});
    EXPECT_EQ(other->Odebrane, std::vector<unsigned>{kZnacznik});
    EXPECT_EQ(main->Zamkniecia + other->Zamkniecia, 0);

    Application->ResetTerminated();
    for (TProba* f : {main, other}) f->Odebrane.clear();
    postAll();
    RunUntil([&] { return other->Odebrane.size() > 0 && other->Odebrane.back() == kZnacznik; });
    std::vector<unsigned> expected;
    for (const auto& in : kInput) expected.push_back(in.msg);
    expected.push_back(kZnacznik);
    for (TProba* f : {main, other}) {
        // Translation may add characters to keys: only the posted ones count.
        std::vector<unsigned> posted;
        for (unsigned m : f->Odebrane)
            if (posted.size() < expected.size() && m == expected[posted.size()]) posted.push_back(m);
        EXPECT_EQ(posted, expected);
        EXPECT_EQ(f->Zamkniecia, 1);
    }
}

// A quit request while a box is open ends the box; the close path runs
// once after it, and the exit status says what asked, also when OnClose
// refuses.
TEST_F(Rules, AQuitRequestWhileABoxIsOpenEndsItThenClosesOnce) {
    NEEDS_BOXES();
    for (bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "OnClose refuses" : "OnClose agrees");
        TProba* f = Form();
        f->Odmawia = refuses;
        SetModalBoxHook({});
        int ticks = 0;
        int status = 0;
        TTimer timer(nullptr);
        timer.SetInterval(20);
        timer.OnTimer = [&](TObject*) {
            if (++ticks == 3) status = rules::RequestQuit();
        };
        ShowMessage("pomoc");
        EXPECT_EQ(f->Zamkniecia, 0) << "closed inside the box";
        CaptureStderr();
        ShowMessage("po sygnale");
        EXPECT_EQ(GetCapturedStderr(), Application->Title + ": po sygnale\n");
        RunUntil([&] { return Application->Terminated(); });
        EXPECT_EQ(f->Zamkniecia, 1);
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(Application->ExitCode, status);
        EXPECT_GE(ticks, 3);
        Again();
    }
}

// A quit request while the main form's OnClose runs, or while a box of its
// own is open: that close finishes, OnClose runs no second time, and the
// loop ends with the request's status, also when OnClose refuses.
TEST_F(Rules, AQuitRequestDuringOnCloseLetsThatCloseFinishAndClosesOnce) {
    NEEDS_WINDOWS();
    const struct {
        const char* label;
        bool inBox;
        bool refuses;
    } cases[] = {
        {"inside OnClose", false, false},
        {"inside OnClose, which refuses", false, true},
        {"while OnClose's box is open", true, false},
        {"while OnClose's box is open, and it refuses", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.inBox && !rules::HasBoxes()) continue;
        TProba* f = Form();
        int status = 0, closes = 0;
        TTimer during(nullptr);
        during.SetEnabled(false);
        during.SetInterval(30);
        during.OnTimer = [&](TObject*) {
            if (!status) status = rules::RequestQuit();
        };
        f->OnClose = [&](TObject*, TCloseAction& Action) {
            ++closes;
            if (c.inBox) {
                SetModalBoxHook({});
                during.SetEnabled(true);
                ShowMessage("zamykanie");
            } else {
                status = rules::RequestQuit();
            }
            if (c.refuses) Action = caNone;
        };
        Post(f, WM_CLOSE);
        RunUntil([&] { return Application->Terminated(); });
        EXPECT_EQ(closes, 1);
        ASSERT_TRUE(Application->Terminated());
        EXPECT_NE(status, 0);
        EXPECT_EQ(Application->ExitCode, status);
        // Nothing more closes it once the loop has ended.
        Application->ProcessMessages();
        EXPECT_EQ(closes, 1);
        Again();
    }
}

// A WM_QUIT the program posts (PostQuitMessage, a TProzel destroyed) ends
// the loop with its exit code, also from inside a box, which it ends; once
// the loop has ended it changes nothing.
TEST_F(Rules, PostQuitMessageEndsTheLoop) {
    const struct {
        const char* label;
        int code;
        bool inBox;
        bool afterTheEnd;
        int status;
    } cases[] = {
        {"from a tick, with an exit code", 3, false, false, 3},
        {"from a tick, with 0", 0, false, false, 0},
        {"from a tick while a box is open", 4, true, false, 4},
        {"after the loop has ended with a status", 6, false, true, 143},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.inBox && !rules::HasBoxes()) continue;
        int ticks = 0;
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            if (++ticks != 2) return;
            // No tick queued behind the WM_QUIT where it is queued.
            timer.SetEnabled(false);
            if (c.afterTheEnd) {
                Application->ExitCode = 143;
                Application->Terminate();
            }
            PostQuitMessage(c.code);
        };
        if (c.inBox) {
            SetModalBoxHook({});
            CaptureStderr();
            ShowMessage("pomoc");
            // The box the quit took down was seen: nothing is written out.
            EXPECT_EQ(GetCapturedStderr(), "");
        }
        RunUntil([&] { return Application->Terminated(); });
        ASSERT_TRUE(Application->Terminated());
        EXPECT_EQ(ticks, 2);
        Application->ProcessMessages();
        EXPECT_EQ(Application->ExitCode, c.status);
        Again();
    }
}

// A backend may still pump once the loop has ended (the system's box loop,
// a window lost mid-pump): whatever it finds then is handed to nobody.
TEST_F(Rules, NothingIsHandedOverOnceTheLoopHasEndedEvenWhenPumped) {
    TProba* f = rules::HasWindows() ? Form() : nullptr;
    int ticks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    Application->Terminate();
    if (f) Post(f, kZnacznik);
    std::this_thread::sleep_for(50ms);  // ticks are due
    for (int i = 0; i < 20; ++i) platform::B().Pump(10);
    EXPECT_EQ(ticks, 0);
    if (f) {
        EXPECT_EQ(std::count(f->Odebrane.begin(), f->Odebrane.end(), kZnacznik), 0);
    }
}

// Ticks and messages take turns: with a tick always due and messages always
// waiting (each handler outlasts the interval), neither kind goes twice in a
// row until the messages run out.
TEST_F(Rules, TicksAndMessagesTakeTurns) {
    NEEDS_WINDOWS();
#ifdef _WIN32
    GTEST_SKIP() << "the system's queue orders ticks among the messages posted";
#endif
    constexpr int kMessages = 10;
    std::string order;
    int messages = 0;
    TProba* f = Form();
    // Every message takes a turn, the window system's own ones too.
    f->Zapisuje = [&](unsigned m) {
        order += 'M';
        if (m != kZnacznik) return false;
        ++messages;
        std::this_thread::sleep_for(3ms);
        return true;
    };
    for (int i = 0; i < kMessages; ++i) Post(f, kZnacznik);
    const auto until = std::chrono::steady_clock::now() + 10s;
    TTimer timer(nullptr);
    timer.SetInterval(2);
    timer.OnTimer = [&](TObject*) {
        order += 'T';
        std::this_thread::sleep_for(3ms);
        if (messages == kMessages || std::chrono::steady_clock::now() > until) Application->Terminate();
    };
    std::this_thread::sleep_for(10ms);  // a tick is due before the first message
    while (Application->HandleMessage()) {
    }
    ASSERT_EQ(messages, kMessages) << order;
    const std::string turns = order.substr(0, order.rfind('M') + 1);
    EXPECT_EQ(turns.find("MM"), std::string::npos) << order;
    EXPECT_EQ(turns.find("TT"), std::string::npos) << order;
}

}  // namespace
