// The demo's program entry (Projekt) with its two handlers, and exceptions
// raised while the application object's message loop dispatches.
#include <gtest/gtest.h>

#include <SDL.h>

#include <stdexcept>
#include <system_error>

#include "ExtCtrls.h"
#include "Unit1.h"  // the stand-in main form
#include "boxes.h"

// Throws exceptions into the demo's WinMain and into the application's message handling, and
// judges the outcome by the boxes that RecordedBoxes() collects. For WinMain the throw comes from
// TForm1's constructor, through the static Rzuc; the LoopUnit tests build a form that does not
// throw and throw from its key handler or from a timer. Form1, the application object and the
// record of boxes outlive a single test, so Cleanup resets them between cases.
TForm1* Form1 = nullptr;

namespace {
using prozel_test::RecordedBoxes;

class TBlad : public Exception {
public:
    TBlad() : Exception("pochodny wyjątek") {}
};

// Rzuc is emptied, or the next TForm1 built would throw again. The boxes are cleared last, so that
// one shown while the form is deleted does not count in the next case.
void Cleanup() {
    TForm1::Rzuc = nullptr;
    if (Form1) delete Form1;
    Form1 = nullptr;
    Application->SetMainForm(nullptr);
    Application->ResetTerminated();
    RecordedBoxes().clear();
}

// The boxes the entry showed, without the constructor's GL failure messages.
std::vector<prozel_test::Box> ExceptionBoxes() {
    std::vector<prozel_test::Box> out;
    // rfind from position 0 can match only at the start, so a text that merely contains these
    // words is kept.
    for (const auto& b : RecordedBoxes())
        if (b.text.rfind("Nie udało", 0) != 0 && b.text.rfind("Inicjacja", 0) != 0) out.push_back(b);
    return out;
}

// A start-up that failed is a failure: status 1, whatever was thrown.
TEST(WinMain, ShowsAnExceptionByItsMessageAndFails) {
    const struct {
        std::function<void()> rzuc;
        const char* text;
    } cases[] = {
        {[] { throw Exception("Błąd konstruktora"); }, "Błąd konstruktora"},
        {[] { throw TBlad(); }, "pochodny wyjątek"},
        // Outside the Exception family: a standard exception keeps its text.
        {[] { throw std::runtime_error("brak wątku"); }, "brak wątku"},
        {[] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
         "Resource temporarily unavailable"},
        // An object of no known class has none.
        {[] { throw 42; }, ""},
    };
    for (const auto& c : cases) {
        RecordedBoxes().clear();
        TForm1::Rzuc = c.rzuc;
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 1) << c.text;
        EXPECT_EQ(Form1, nullptr);
        const auto boxes = ExceptionBoxes();
        // Even the thrown int, which has no text, must give a box; the assertion also guards the
        // indexing below.
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].title, Application->Title);
        Cleanup();
    }
}

// When the box cannot be shown, the start-up's exception goes to standard
// error after why, and the start-up still fails.
TEST(WinMain, AnExceptionThatCannotBeShownGoesToStandardError) {
    SetModalBoxHook([](const std::string&, const std::string&) { throw std::runtime_error("brak okna"); });
    TForm1::Rzuc = [] { throw Exception("Błąd konstruktora"); };
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    prozel_test::RecordBoxes();
    Cleanup();
    const std::string last = "prozel: the box hook failed: brak okna\nprozel: Błąd konstruktora\n";
    EXPECT_TRUE(err.size() >= last.size() && err.compare(err.size() - last.size(), last.size(), last) == 0) << err;
}

SDL_Event KeyEvent(SDL_Keycode sym, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = 0;  // the main form's
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    return e;
}

class LoopUnit : public testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        ASSERT_EQ(Application->MainForm(), Form1);
        // Boxes the constructor may have shown are dropped, so that the tests can count from zero.
        RecordedBoxes().clear();
    }
    void TearDown() override { Cleanup(); }
};

TEST_F(LoopUnit, ExceptionFromAMessageHandlerIsShownAndTheLoopGoesOn) {
    std::vector<WORD> keys;
    Form1->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        // Recorded before the throw, so keys shows that each press arrived, the throwing ones
        // included. D throws nothing and proves that handling went on after the third exception.
        keys.push_back(Key);
        if (Key == 'A') throw Exception("klawisz A");
        if (Key == 'B') throw std::logic_error("klawisz B");
        if (Key == 'C') throw 3;
    };
    for (auto [sym, sc] : {std::pair{SDLK_a, SDL_SCANCODE_A}, std::pair{SDLK_b, SDL_SCANCODE_B},
                           std::pair{SDLK_c, SDL_SCANCODE_C}, std::pair{SDLK_d, SDL_SCANCODE_D}}) {
        SDL_Event e = KeyEvent(sym, sc);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The four presses are already queued, and this single call must get through them all.
    Application->ProcessMessages();
    EXPECT_EQ(keys, (std::vector<WORD>{'A', 'B', 'C', 'D'}));
    ASSERT_EQ(RecordedBoxes().size(), 3u);
    EXPECT_EQ(RecordedBoxes()[0].text, "klawisz A");
    EXPECT_EQ(RecordedBoxes()[1].text, "klawisz B");
    EXPECT_EQ(RecordedBoxes()[2].text, "");
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(LoopUnit, ExceptionFromATimerIsShownAndItKeepsTicking) {
    TTimer timer(nullptr);
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        // Counted before the throw, so the text of box i is "tik" and i + 1.
        ++ticks;
        throw Exception("tik " + std::to_string(ticks));
    };
    timer.SetEnabled(true);
    // The limit of 200 rounds keeps a timer that went silent after its first exception from
    // looping here without end; the assertion on ticks then fails.
    for (int i = 0; i < 200 && ticks < 3; ++i) Application->HandleMessage();
    timer.SetEnabled(false);
    ASSERT_GE(ticks, 3);
    ASSERT_GE(RecordedBoxes().size(), 3u);
    EXPECT_EQ(RecordedBoxes()[0].text, "tik 1");
    EXPECT_EQ(RecordedBoxes()[2].text, "tik 3");
}

}  // namespace
