// What the fake backend lets us see of the shared rules beyond the rule
// tests every backend runs (rules_test.cpp): a tick that fails inside a
// box, a box that cannot be shown or fails, its owner and its text's
// length, placement; and the stand-in's own rules: the size cap, frame
// extents, ShowWindow, pixel formats; and the system keys.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

#include "ExtCtrls.h"
#include "boxes.h"
#include "fake_backend.h"
#include "recording_form.h"
#include "test_forms.h"

namespace {
using platform::BoxOutcome;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class Shared : public testing::Test {
protected:
    void SetUp() override {
        fake = &InstallFake();
        SetModalBoxHook({});
    }
    void TearDown() override {
        prozel_test::RecordBoxes();
        prozel_test::RecordedBoxes().clear();
        delete form;
        form = nullptr;
        platform::ForgetLoop();
    }
    // A main form with a window.
    TZapisujaca* MainForm() {
        form = new TZapisujaca(Application);
        Application->SetMainForm(form);
        form->Handle();
        return form;
    }
    FakeBackend* fake = nullptr;
    TZapisujaca* form = nullptr;
};

// Tick 1 throws outside a box, so its text is shown in one. The loop inside that box then runs
// ticks 2, 3 and 4, which throw as well; with a box already open their text is written out
// instead, which makes three repeats.
TEST_F(Shared, ATickThatThrowsWhileTheBoxIsOpenIsWrittenOutWithItsText) {
    TTimer timer(nullptr);
    timer.SetInterval(1);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        // at() on an empty vector throws std::out_of_range, whose text comes from the standard
        // library; the check for _M_range_check below relies on the wording of libstdc++.
        std::vector<int>{}.at(3);
    };
    std::string during;
    fake->whileOpen = [&]() {
        CaptureStderr();
        platform::RunModal([&] { return ticks >= 4; });
        during = GetCapturedStderr();
        return BoxOutcome::Closed;
    };
    timer.SetEnabled(true);
    while (fake->shown.empty()) Application->HandleMessage();
    timer.SetEnabled(false);
    ASSERT_EQ(fake->shown.size(), 1u);
    // The fake notes a box as title, colon, space and text, so skipping the title and two more
    // characters leaves the text.
    const std::string text = fake->shown[0].substr(Application->Title.size() + 2);
    EXPECT_NE(text.find("_M_range_check"), std::string::npos) << text;
    std::size_t repeats = 0;
    for (auto at = during.find(text); at != std::string::npos; at = during.find(text, at + 1)) ++repeats;
    EXPECT_EQ(repeats, 3u) << during;
}

// Modal to the program: a box without an owner is owned by the main form
// while that is on the screen.
TEST_F(Shared, ABoxWithoutAnOwnerIsOwnedByTheMainFormOnTheScreen) {
    fake->whileOpen = [] { return BoxOutcome::Closed; };
    ShowMessage("bez formy");
    TZapisujaca* f = MainForm();
    ShowMessage("ukryta");
    f->Show();
    ShowMessage("widoczna");
    MessageBox(nullptr, "bez właściciela", "T", MB_OK);
    TZapisujaca other(nullptr);
    MessageBox(other.Handle(), "z właścicielem", "T", MB_OK);
    // In order: no main form yet, a main form still hidden, the same form shown, a null owner
    // given to MessageBox, and an owner named by the caller, which is kept.
    EXPECT_EQ(fake->owners, (std::vector<HWND>{nullptr, nullptr, f->Handle(), f->Handle(), other.Handle()}));
}

TEST_F(Shared, ABoxThatCannotBeShownPutsItsTextOnStandardError) {
    // The caller still gets IDOK, as if the box had been answered, so code that asks for a box
    // needs no separate path for this failure.
    fake->whileOpen = []() { return BoxOutcome::NotShown; };
    CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "Zażółć gęślą jaźń", "TProzel", MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(GetCapturedStderr(), "TProzel: Zażółć gęślą jaźń\n");
}

TEST_F(Shared, ABoxThatFailsInAnyWayIsWrittenOutAndNothingThrows) {
    const struct {
        const char* label;
        bool inHook;  // else the backend's box fails
        std::function<void()> fail;
        const char* why;  // the line before each text
    } cases[] = {
        {"hook: a standard exception", true, [] { throw std::runtime_error("hak"); },
         "prozel: the box hook failed: hak\n"},
        {"hook: not an exception", true, [] { throw 7; }, "prozel: the box hook failed\n"},
        {"box: no thread", false,
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }, ""},
        {"box: no memory", false, [] { throw std::bad_alloc(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.inHook) SetModalBoxHook([&](const std::string&, const std::string&) { c.fail(); });
        // Every fail in the table throws, so the return is not reached; the return type is spelled
        // out to match what whileOpen must give.
        fake->whileOpen = [&]() -> BoxOutcome {
            c.fail();
            return BoxOutcome::Closed;
        };
        CaptureStderr();
        // Zero differs from IDOK, so the comparison below shows that the call itself delivered the
        // result.
        int result = 0;
        EXPECT_NO_THROW(result = MessageBox(nullptr, "tekst", "T", MB_OK));
        EXPECT_NO_THROW(ShowMessage("drugi"));
        EXPECT_EQ(result, IDOK);
        // A failing hook puts its own line before each text, so that line is expected twice; for a
        // failing box why is empty and the texts stand alone.
        EXPECT_EQ(GetCapturedStderr(), std::string(c.why) + "T: tekst\n" + c.why + Application->Title + ": drugi\n");
        // The failed box is not left open: the next one is shown.
        SetModalBoxHook({});
        fake->whileOpen = [] { return BoxOutcome::Closed; };
        fake->shown.clear();
        MessageBox(nullptr, "potem", "T", MB_OK);
        EXPECT_EQ(fake->shown, (std::vector<std::string>{"T: potem"}));
    }
}

// A box is no place for a long text: it is cut at 64 KiB, on a character
// boundary; what cannot be shown goes out whole.
TEST_F(Shared, ABoxTextIsCutAt64KiBOnACharacterBoundary) {
    constexpr std::size_t k64KiB = 64 * 1024;
    std::string polish = "a";
    while (polish.size() < k64KiB + 100) polish += "ż";  // byte 65536 is inside a letter
    const struct {
        const char* label;
        std::string text;
        std::size_t shown;
    } cases[] = {
        {"short", "Brak pliku tekstury ż.bmp", std::string::npos},
        {"exactly 64 KiB", std::string(k64KiB, 'x'), k64KiB},
        {"longer, ASCII", std::string(100000, 'x'), k64KiB},
        {"longer, cut inside a letter", polish, k64KiB - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fake->shown.clear();
        fake->whileOpen = [] { return BoxOutcome::Closed; };
        MessageBox(nullptr, c.text, "T", MB_OK);
        ASSERT_EQ(fake->shown.size(), 1u);
        EXPECT_EQ(fake->shown[0], "T: " + c.text.substr(0, c.shown));
        fake->whileOpen = [] { return BoxOutcome::NotShown; };
        CaptureStderr();
        MessageBox(nullptr, c.text, "T", MB_OK);
        EXPECT_EQ(GetCapturedStderr(), "T: " + c.text + "\n");
    }
}

// Only -1 centres a window on its axis; any other Left or Top, negative
// ones too, is where it goes.
TEST(Placement, OnlyMinusOneCentresTheWindow) {
    const struct {
        int left, top;
        int x, y;
    } cases[] = {
        {-1, -1, (1280 - 400) / 2, (1024 - 300) / 2},
        {-1, 20, (1280 - 400) / 2, 20},
        {20, -1, 20, (1024 - 300) / 2},
        {-2, -3, -2, -3},
        {-100, -1000, -100, -1000},
        {0, 0, 0, 0},
        {193, 169, 193, 169},
    };
    for (const auto& c : cases) {
        TFormDescription d;
        d.Left = c.left;
        d.Top = c.top;
        d.Width = 400;
        d.Height = 300;
        const platform::Placement at = platform::PlaceWindow(d, 1280, 1024);
        EXPECT_EQ(at.x, c.x) << "Left " << c.left;
        EXPECT_EQ(at.y, c.y) << "Top " << c.top;
        EXPECT_EQ(at.width, 400);
        EXPECT_EQ(at.height, 300);
    }
}

TEST_F(Shared, TheHookStillTakesEveryBox) {
    std::vector<std::string> hooked;
    // With a hook set the backend is not asked at all, which is why shown stays empty.
    SetModalBoxHook([&](const std::string& title, const std::string& text) { hooked.push_back(title + "|" + text); });
    MessageBox(nullptr, "a", "T", MB_OK);
    ShowMessage("b");
    EXPECT_EQ(hooked, (std::vector<std::string>{"T|a", Application->Title + "|b"}));
    EXPECT_TRUE(fake->shown.empty());
}

TEST_F(Shared, ASizeBeyondWhatGlCanRenderIsShrunkBeforeItIsSeen) {
    TZapisujaca* f = MainForm();
    HWND w = f->Handle();
    w->maxClientWidth = 16384;
    w->maxClientHeight = 8192;
    fake->Queue(w, WM_SIZE, 0, MAKELPARAM(32767, 32767));
    // The first size exceeds both limits, so the window is asked to become 16384x8192 and the form
    // does not hear of it. The second, 16384x100, is within them and is the one WM_SIZE the form
    // records. A width equal to the limit is allowed.
    fake->Queue(w, WM_SIZE, 0, MAKELPARAM(16384, 100));
    Application->ProcessMessages();
    EXPECT_EQ(fake->clientSizes, (std::vector<std::pair<int, int>>{{16384, 8192}}));
    EXPECT_EQ(f->Odebrane, (std::vector<unsigned>{WM_SIZE}));
    EXPECT_EQ(f->ClientWidth(), 16384);
    EXPECT_EQ(f->ClientHeight(), 100);
}

TEST_F(Shared, FrameExtentsAreUsedOnlyWhenTheyAreAFrame) {
    // The values are left, right, top and bottom. The window is 870x500 at 193,169, so 4, 4, 24, 4
    // gives a client area of 862x472 and, after mapping, a position of 197,193. All zeros are no
    // frame, negative values are refused, and so are 435 + 435 and 300 + 200, which would leave a
    // width or height of zero.
    const struct {
        platform::FrameExtents e;
        bool used;
    } cases[] = {
        {{4, 4, 24, 4}, true},      {{0, 0, 0, 0}, false},     {{-5, 4, 24, 4}, false}, {{4, 4, -3000, 4}, false},
        {{435, 435, 24, 4}, false}, {{4, 4, 300, 200}, false}, {{1, 2, 3, 4}, true},
    };
    // The extents are known either before the window is mapped or just afterwards. In the second
    // case the window is already on the screen, so its position is corrected as well as its size.
    for (bool later : {false, true}) {
        for (const auto& c : cases) {
            // One fake serves all the passes, so its records are emptied to keep an earlier window
            // out of the comparison.
            fake->clientSizes.clear();
            fake->positions.clear();
            fake->windowManager = true;
            fake->answersExtents = !later;
            fake->framesLater = later;
            fake->extents = c.e;
            TFormDescription d;
            d.Left = 193;
            d.Top = 169;
            d.Width = 870;
            d.Height = 500;
            HWND w = platform::B().CreateWindow(nullptr, d, platform::PlaceWindow(d, 1280, 1024), "");
            ShowWindow(w, SW_SHOW);
            const std::string what = std::to_string(c.e.left) + "," + std::to_string(c.e.right) + "," +
                                     std::to_string(c.e.top) + "," + std::to_string(c.e.bottom) +
                                     (later ? " after mapping" : " before mapping");
            if (c.used) {
                EXPECT_EQ(fake->clientSizes,
                          (std::vector<std::pair<int, int>>{{870 - c.e.left - c.e.right, 500 - c.e.top - c.e.bottom}}))
                    << what;
                if (later) {
                    EXPECT_EQ(fake->positions, (std::vector<std::pair<int, int>>{{193 + c.e.left, 169 + c.e.top}}))
                        << what;
                }
            } else {
                EXPECT_TRUE(fake->clientSizes.empty()) << what;
                EXPECT_TRUE(fake->positions.empty()) << what;
            }
            // Placed once: the next show only maps.
            fake->calls.clear();
            ShowWindow(w, SW_SHOW);
            EXPECT_EQ(fake->calls, (std::vector<std::string>{"map"}));
            platform::B().DestroyWindow(w);
        }
    }
}

TEST_F(Shared, ShowWindowIsTheOneWayToShowMaximiseAndRestore) {
    TZapisujaca* f = MainForm();
    HWND w = f->Handle();
    f->Show();
    // This accounts for the second "map": the window is mapped again before it is maximised, even
    // though Show has already done so. Restoring and minimising add no map.
    ShowWindow(w, SW_SHOWMAXIMIZED);
    ShowWindow(w, SW_RESTORE);
    ShowWindow(w, SW_SHOWMINIMIZED);
    f->Hide();
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"map", "map", "maximize", "restore", "minimize", "unmap"}));
    EXPECT_EQ(ShowWindow(nullptr, SW_SHOW), FALSE);
}

TEST_F(Shared, ASurfaceWithoutOpenGlHasNoPixelFormatAndNothingToPresent) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 16;
    // The surface has a device context in both passes. Without OpenGL no format can be chosen or
    // set; with it, format 1 is chosen and can be set.
    for (bool gl : {false, true}) {
        fake->glSurfaces = gl;
        HWND w = platform::B().CreateWindow(nullptr, TFormDescription{}, {0, 0, 640, 480}, "");
        HDC dc = GetDC(w);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(ChoosePixelFormat(dc, &pfd), gl ? 1 : 0);
        EXPECT_EQ(SetPixelFormat(dc, 1, &pfd), gl ? TRUE : FALSE);
        // No context here either way: nothing is bound, nothing presented.
        EXPECT_EQ(wglCreateContext(dc), nullptr);
        // Making a null context current means releasing the current one, which succeeds even
        // though no context exists.
        EXPECT_EQ(wglMakeCurrent(dc, nullptr), TRUE);
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        EXPECT_EQ(SwapBuffers(dc), FALSE);
        platform::B().DestroyWindow(w);
    }
    EXPECT_EQ(fake->presents, 0);
}

// Keys with Alt reach OnKeyDown and nothing else: no full screen, no close,
// no about box.
TEST_F(Shared, SystemKeysReachOnKeyDownOnly) {
    prozel_test::RecordBoxes();
    prozel_test::RecordedBoxes().clear();
    // This form is not of the type the fixture holds, so the test deletes it itself and the
    // fixture's own pointer stays null.
    auto* f = new TFormaTestowa(Application);
    Application->SetMainForm(f);
    std::vector<WORD> seen;
    int closes = 0;
    f->OnKeyDown = [&](TObject*, WORD& Key, TShiftState Shift) {
        EXPECT_TRUE(Shift.Contains(ssAlt));
        seen.push_back(Key);
    };
    f->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    // Boxes recorded while the form was being made are dropped, so the later check for none speaks
    // of the three keys alone.
    prozel_test::RecordedBoxes().clear();
    for (WORD key : {VK_RETURN, VK_ESCAPE, VK_F1}) f->Perform(WM_SYSKEYDOWN, key, KEYDATA_ALT);
    EXPECT_EQ(seen, (std::vector<WORD>{VK_RETURN, VK_ESCAPE, VK_F1}));
    EXPECT_FALSE(f->FPelnyEkran);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(prozel_test::RecordedBoxes().empty());
    EXPECT_FALSE(Application->Terminated());
    // The same keys without Alt act.
    f->OnKeyDown = nullptr;
    // OnKeyDown is removed first because its check for Alt would fail on these keys. Return, F1
    // and Escape now switch to full screen, bring up one box and close once, which shows that the
    // earlier silence was due to Alt.
    f->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(f->FPelnyEkran);
    f->Perform(WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(prozel_test::RecordedBoxes().size(), 1u);
    f->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(closes, 1);
    delete f;
}

}  // namespace
