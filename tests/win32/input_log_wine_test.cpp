// The same keys and clicks, sent through XTest, into the input logger built
// for Linux and into the one built for Windows under Wine, whose X11 driver
// gives a program the messages Windows gives it: the two logs must be the
// same line for line. A held key's repeats are compared by their shape (one
// repeat line stands for a run of equal ones), since how many come depends
// on how long the key was held. Known differences are listed below, each
// with its reason; they are shown, not hidden, when the test runs.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "wine_build.h"
#include "xharness.h"

namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kWinExe = EnvOr("PROZEL_WIN_BUILD", PROZEL_WIN_BUILD) + "/tests/win32/dziennik.exe";

// Lines where Wine gives other than Windows gives, Linux's line (as
// Windows has it) first; null where one side has no line. Each is taken out
// of the diff, and reported.
struct KnownDifference {
    const char* linux;
    const char* wine;
    const char* why;
};
const KnownDifference kKnown[] = {
    {"WM_CHAR 127 n=1 sc=0e ext=0 alt=0 prev=0 up=0", "WM_CHAR 8 n=1 sc=0e ext=0 alt=0 prev=0 up=0",
     "Ctrl+Backspace: Windows' layouts give DEL (127), Wine's keyboard driver gives Backspace (8)"},
    {"WM_KEYDOWN 3 n=1 sc=46 ext=1 alt=0 prev=0 up=0", "WM_KEYDOWN 3 n=1 sc=45 ext=0 alt=0 prev=0 up=0",
     "Ctrl+Break: Windows gives Break's own scan code, E0 46; Wine gives Pause's, 45"},
    {"WM_KEYUP 3 n=1 sc=46 ext=1 alt=0 prev=1 up=1", "WM_KEYUP 3 n=1 sc=45 ext=0 alt=0 prev=1 up=1",
     "Ctrl+Break's release, as its press"},
    {"WM_CHAR 3 n=1 sc=46 ext=1 alt=0 prev=0 up=0", nullptr,
     "Ctrl+Break: Windows' layouts give it ETX (3), Wine's keyboard driver no character"},
};

// Letters, digits and symbols with and without Shift; Ctrl and Alt
// combinations; navigation keys, the keypad with NumLock on and off; F keys;
// Tab, Backspace and Enter; a held key; the mouse buttons with modifiers, a
// double click, the wheel and the extra buttons. Each click is at a point of
// its own, so that only the double click is one. Escape, last, closes the
// logger.
//
// XTest events sent at once share the server's timestamp, and SDL takes a
// release followed by a press of the same key within the same millisecond
// for auto-repeat and drops the release; Pace leaves a few milliseconds
// between the strokes, as any typist does.
class Pace {
public:
    explicit Pace(xh::Display& d) : FD(d) {}
    void Tap(unsigned long keysym, xh::Mod mods = xh::kNoMod) {
        FD.Tap(keysym, mods);
        xh::Sleep(kGap);
    }
    void Click(xh::XWindow w, xh::Point p, xh::Button b = xh::kLeft, xh::Mod mods = xh::kNoMod) {
        FD.Click(w, p, b, mods);
        xh::Sleep(kGap);
    }
    void Press(unsigned long keysym) { FD.Press(keysym); }
    void Release(unsigned long keysym) {
        FD.Release(keysym);
        xh::Sleep(kGap);
    }

private:
    static constexpr std::chrono::milliseconds kGap{5};
    xh::Display& FD;
};

void Drive(xh::Display& display, xh::XWindow w) {
    Pace d(display);
    using xh::kAlt;
    using xh::kControl;
    using xh::kShift;
    for (unsigned long k : {'a',  'z', 'A', '1', '0', '!', '@', '-', '_', '=', '+',  '[', '{', ';', ':',
                            '\'', '"', ',', '<', '.', '>', '/', '?', '`', '~', '\\', '|', ']', ' '})
        d.Tap(k);
    for (unsigned long k : {'c', 'z', 'a', '1', '[', ']', '\\'}) d.Tap(k, kControl);
    d.Tap('a', kControl | kShift);
    d.Tap('2', kControl | kShift);
    d.Tap('6', kControl | kShift);
    d.Tap('-', kControl | kShift);
    d.Tap(XK_Return, kControl);
    d.Tap(XK_BackSpace, kControl);
    d.Tap(' ', kControl);
    d.Tap(XK_Home, kControl);
    d.Tap(XK_Pause);
    d.Tap(XK_Pause, kControl);
    for (unsigned long k : {'d', 'D', '1', '/'}) d.Tap(k, kAlt);
    d.Tap(XK_Return, kAlt);
    d.Tap(XK_BackSpace, kAlt);
    d.Tap('x', kAlt | kControl);
    for (unsigned long k :
         {XK_Home, XK_End, XK_Prior, XK_Next, XK_Insert, XK_Delete, XK_Left, XK_Right, XK_Up, XK_Down})
        d.Tap(k);
    d.Tap(XK_Left, kShift);
    // The keypad by its first level, so no Shift is added: navigation
    // without NumLock, numbers with it.
    const unsigned long pad[] = {XK_KP_Home,     XK_KP_Up,       XK_KP_Prior,  XK_KP_Left,   XK_KP_Begin,  XK_KP_Right,
                                 XK_KP_End,      XK_KP_Down,     XK_KP_Next,   XK_KP_Insert, XK_KP_Delete, XK_KP_Add,
                                 XK_KP_Subtract, XK_KP_Multiply, XK_KP_Divide, XK_KP_Enter};
    for (unsigned long k : pad) d.Tap(k);
    d.Tap(XK_Num_Lock);
    for (unsigned long k : pad) d.Tap(k);
    d.Tap(XK_Num_Lock);
    for (unsigned long k : {XK_F1, XK_F2, XK_F3, XK_F4, XK_F5, XK_F6, XK_F7, XK_F8, XK_F9, XK_F10, XK_F11, XK_F12})
        d.Tap(k);
    for (unsigned long k : {XK_Tab, XK_BackSpace, XK_Return}) d.Tap(k);
    d.Tap(XK_Tab, kShift);
    d.Tap(XK_Shift_R);
    d.Tap(XK_Control_R);
    d.Tap(XK_Alt_L);  // alone: a system key both ways
    d.Tap(XK_Scroll_Lock);
    d.Tap(XK_Scroll_Lock);
    d.Tap(XK_Menu);

    d.Press('r');
    xh::Sleep(1200ms);  // past the server's repeat delay
    d.Release('r');

    int x = 20;
    auto next = [&x] { return xh::Point{x += 12, 40}; };
    for (xh::Button b : {xh::kLeft, xh::kRight, xh::kMiddle, xh::kBack, xh::kForward}) {
        d.Click(w, next(), b);
        d.Click(w, next(), b, kShift);
        d.Click(w, next(), b, kControl);
    }
    const xh::Point twice = next();
    d.Click(w, twice);
    d.Click(w, twice);
    d.Click(w, next(), xh::kWheelUp);
    d.Click(w, next(), xh::kWheelDown);
    d.Click(w, next(), xh::kWheelUp, kControl);
    d.Tap(XK_Escape);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "gotowy") {
            started = true;
            continue;
        }
        if (line == "koniec") break;
        if (started && line.rfind("WM_", 0) == 0) out.push_back(line);
    }
    return out;
}

bool IsRepeat(const std::string& l) {
    return l.find("prev=1 up=0") != std::string::npos &&
           (l.rfind("WM_KEYDOWN ", 0) == 0 || l.rfind("WM_SYSKEYDOWN ", 0) == 0);
}
bool IsChar(const std::string& l) { return l.rfind("WM_CHAR ", 0) == 0 || l.rfind("WM_SYSCHAR ", 0) == 0; }

// A run of equal repeats (each a key-down and its characters) as one.
std::vector<std::string> RepeatsAsShape(const std::vector<std::string>& in) {
    std::vector<std::string> out;
    std::vector<std::string> last;
    for (std::size_t i = 0; i < in.size();) {
        if (!IsRepeat(in[i])) {
            last.clear();
            out.push_back(in[i++]);
            continue;
        }
        std::vector<std::string> one{in[i++]};
        while (i < in.size() && IsChar(in[i])) one.push_back(in[i++]);
        if (one != last) out.insert(out.end(), one.begin(), one.end());
        last = one;
    }
    return out;
}

// The lines of a line-by-line diff ("- " Linux only, "+ " Wine only).
std::vector<std::string> Diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::vector<std::string> out;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i, ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            out.push_back("+ " + b[j++]);
        } else {
            out.push_back("- " + a[i++]);
        }
    }
    return out;
}

class InputLog : public xh::DemoFixture {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        ASSERT_TRUE(fs::exists(kWinExe)) << kWinExe << " is not built (cross build first)";
        MakeScratch("prozel-input-log");
    }
    void TearDown() override {
        // NumLock is the server's: it is left off for the tests after this
        // one, even when the script stopped half-way.
        unsigned leds = 0;
        if (d && XkbGetIndicatorState(d->Raw(), XkbUseCoreKbd, &leds) == 0 && (leds & kNumLockLed)) d->Tap(XK_Num_Lock);
        DemoFixture::TearDown();
    }
    static constexpr unsigned kNumLockLed = 0x2;
    // Runs one logger through the script and returns its log.
    std::vector<std::string> Run(const std::string& program, const std::vector<std::string>& args,
                                 std::chrono::milliseconds wait, const std::string& title) {
        Launch(program, args, wait, title);
        if (HasFatalFailure()) return {};
        EXPECT_TRUE(p.WaitForStdout("gotowy", wait)) << p.Stderr();
        EXPECT_TRUE(d->Focus(*w, 10s));
        Drive(*d, *w);
        EXPECT_TRUE(p.WaitExit(60s)) << "the logger did not end at Escape: " << p.Stderr();
        return RepeatsAsShape(Lines(p.Stdout()));
    }
};

TEST_F(InputLog, LinuxGivesTheLinesWindowsGives) {
    const auto linux = Run(EnvOr("PROZEL_DZIENNIK", PROZEL_DZIENNIK), {}, 20s, "");
    ASSERT_FALSE(HasFatalFailure());
    const auto wine = Run(PROZEL_WINE_RUN, {kWinExe}, 60s, "Prozel, OpenGL ");
    ASSERT_FALSE(HasFatalFailure());

    // Both logs saw the script, a held key's repeats included.
    for (const auto* log : {&linux, &wine}) {
        EXPECT_GT(log->size(), 300u);
        EXPECT_TRUE(std::any_of(log->begin(), log->end(), IsRepeat)) << "no key repeated";
    }
    // Kept beside the test for a look when it fails.
    for (const auto& [name, log] : {std::pair{"input-log-linux.txt", &linux}, std::pair{"input-log-wine.txt", &wine}}) {
        std::ofstream f(name);
        for (const std::string& l : *log) f << l << "\n";
    }
    std::vector<std::string> d = Diff(linux, wine);
    const std::size_t before = d.size();
    for (const KnownDifference& k : kKnown) {
        const auto minus = k.linux ? std::find(d.begin(), d.end(), std::string("- ") + k.linux) : d.end();
        const auto plus = k.wine ? std::find(d.begin(), d.end(), std::string("+ ") + k.wine) : d.end();
        if ((k.linux && minus == d.end()) || (k.wine && plus == d.end())) continue;
        std::cout << "known difference, left out: " << k.why << "\n";
        if (minus != d.end() && plus != d.end()) {
            d.erase(std::max(minus, plus));
            d.erase(std::min(minus, plus));
        } else {
            d.erase(minus != d.end() ? minus : plus);
        }
    }
    std::cout << linux.size() << " Linux lines, " << wine.size() << " Wine lines, " << before << " diff lines, "
              << d.size() << " after the known differences\n";
    std::ostringstream shown;
    for (const std::string& l : d) shown << l << "\n";
    EXPECT_TRUE(d.empty()) << shown.str();
}

}  // namespace
