// What is Windows' own, on real windows under Wine: text conversion, key
// data, the form's window class and window procedure, the system timer. The
// rules every backend shares are tested in tests/platform, here too.
#include <gtest/gtest.h>

#include <string>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "win32_internal.h"

namespace {

const std::string kPolish = "Zażółć gęślą jaźń ZAŻÓŁĆ";
// Written with escapes, so the expected text does not depend on how the compiler reads this source
// file. It must be changed together with kPolish.
const std::wstring kPolishWide =
    L"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144 ZA\u017b\u00d3\u0141\u0106";

TEST(Win32Text, PolishLettersSurviveBothWays) {
    EXPECT_EQ(win32::Widen(kPolish), kPolishWide);
    EXPECT_EQ(win32::Narrow(kPolishWide), kPolish);
    EXPECT_EQ(win32::Widen(""), L"");
    // Outside the basic plane: a surrogate pair each way.
    EXPECT_EQ(win32::Widen("\xF0\x9F\x98\x80"), std::wstring(L"\xD83D\xDE00"));
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    EXPECT_EQ(win32::Narrow(L"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
}

TEST(Win32KeyData, ModifiersGoIntoTheReservedBits) {
    const LPARAM system = 0x001C0001;  // repeat count 1, scan code of Enter
    struct Case {
        bool shift, ctrl, alt, altGr, super;
        // Bits already present in the message's key data before the modifiers are put in.
        LPARAM alsoSystem;
        TShiftState expected;
    } cases[] = {
        {false, false, false, false, false, 0, TShiftState{}},
        {true, false, false, false, false, 0, TShiftState(ssShift)},
        {false, true, false, false, false, 0, TShiftState(ssCtrl)},
        {false, false, true, false, false, 0, TShiftState(ssAlt)},
        {false, false, false, true, false, 0, TShiftState(ssAltGr)},
        {false, false, false, false, true, 0, TShiftState(ssSuper)},
        {true, true, true, false, false, 0, TShiftState(ssShift) | ssCtrl | ssAlt},
        // The system's own Alt bit of a WM_SYSKEYDOWN stays.
        {false, false, false, false, false, KEYDATA_ALT, TShiftState(ssAlt)},
        // Stale bits from a caller are replaced, not kept.
        {false, false, false, false, false, KEYDATA_SHIFT | KEYDATA_CTRL, TShiftState{}},
    };
    for (const Case& c : cases) {
        const LPARAM d = win32::KeyDataWithModifiers(system | c.alsoSystem, c.shift, c.ctrl, c.alt, c.altGr, c.super);
        // Reads the modifiers back through KeyDataToShiftState, so the test holds the two
        // functions to each other and not to particular bit positions.
        EXPECT_EQ(KeyDataToShiftState(d), c.expected) << std::hex << d;
        // The mask covers bits 0 to 24: repeat count, scan code and the extended-key flag. The
        // modifier bits lie above it and are free to change.
        EXPECT_EQ(d & 0x01FFFFFF, system) << "the system's fields changed";
    }
}

struct TTestForm : public TForm {
    explicit TTestForm(TComponent* Owner) : TForm(Owner) {}
    static TFormDescription FormDescription() {
        TFormDescription d;
        d.Caption = "Formularz ąę";
        d.Left = 40;
        d.Top = 30;
        d.Width = 420;
        d.Height = 310;
        return d;
    }
    void WndProc(TMessage& Message) override {
        Seen.push_back(Message.Msg);
        TForm::WndProc(Message);
    }
    std::vector<unsigned> Seen;
};

class Win32Form : public testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(f);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->Handle());
    }
    // The application object outlives each test. Without clearing the main form and the terminated
    // flag, a test that closes its form would leave the next one with a dangling pointer and a
    // loop already told to end.
    void TearDown() override {
        delete f;
        Application->SetMainForm(nullptr);
        Application->ResetTerminated();
    }
    // Asks the window itself and not the form, so a caption that never reached the system shows
    // up. Texts beyond 255 characters would be cut.
    std::wstring Text() {
        wchar_t buf[256] = {};
        GetWindowTextW(f->Handle(), buf, 256);
        return buf;
    }
    TTestForm* f = nullptr;
};

TEST_F(Win32Form, WindowFollowsTheDescription) {
    RECT r{};
    GetWindowRect(f->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 420);
    EXPECT_EQ(r.bottom - r.top, 310);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(Text(), L"Formularz \u0105\u0119");
    EXPECT_FALSE(IsWindowVisible(f->Handle())) << "created hidden";
    RECT c{};
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    GetClientRect(f->Handle(), &c);
    EXPECT_EQ(f->ClientWidth(), c.right);
    EXPECT_EQ(f->ClientHeight(), c.bottom);
    EXPECT_LT(f->ClientWidth(), 420) << "the outer size includes the frame";
    const LONG_PTR style = GetWindowLongPtrW(f->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME) << "sizeable";
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
}

TEST_F(Win32Form, CaptionInUtf8ReachesTheWindowInUtf16) {
    f->SetCaption(kPolish);
    EXPECT_EQ(Text(), kPolishWide);
    EXPECT_EQ(f->Caption(), kPolish);
}

TEST_F(Win32Form, KeysReachOnKeyDownWithTheSystemsCodes) {
    std::vector<std::pair<WORD, TShiftState>> keys;
    f->OnKeyDown = [&](TObject*, WORD& Key, TShiftState Shift) { keys.push_back({Key, Shift}); };
    // SendMessageW returns after the window procedure has run, so the handler's record is complete
    // without a message loop. The key data holds repeat count 1 and scan code 0x3C.
    SendMessageW(f->Handle(), WM_KEYDOWN, VK_F2, 0x003C0001);
    // Alt chords come as WM_SYSKEYDOWN, bit 29 set: the form still sees them.
    SendMessageW(f->Handle(), WM_SYSKEYDOWN, VK_RETURN, 0x201C0001);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].first, VK_F2);
    EXPECT_EQ(keys[0].second, TShiftState{});
    EXPECT_EQ(keys[1].first, VK_RETURN);
    EXPECT_TRUE(keys[1].second.Contains(ssAlt));
    // One message was sent and one was seen, so handling it does not send it round again.
    EXPECT_EQ(std::count(f->Seen.begin(), f->Seen.end(), WM_SYSKEYDOWN), 1);
}

TEST_F(Win32Form, CloseIsTheFormsDecisionNotTheSystems) {
    int closes = 0;
    f->OnClose = [&](TObject*, TCloseAction& Action) {
        ++closes;
        Action = caNone;
    };
    SendMessageW(f->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(IsWindow(f->Handle())) << "the system's default destroyed the window";
    EXPECT_FALSE(Application->Terminated());
    // This handler leaves Action as it received it, so the form's default for closing applies,
    // unlike the refusal above.
    f->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    SendMessageW(f->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(Application->Terminated()) << "closing the main form ends the loop";
}

TEST_F(Win32Form, SizeMessagesUpdateTheClientSize) {
    f->SetClientSize(300, 200);
    EXPECT_EQ(f->ClientWidth(), 300);
    EXPECT_EQ(f->ClientHeight(), 200);
    RECT c{};
    GetClientRect(f->Handle(), &c);
    // The requested size is that of the client area; the window has to be made larger by its frame
    // for this to hold.
    EXPECT_EQ(c.right, 300);
    EXPECT_EQ(c.bottom, 200);
}

// Moved to a monitor of another density: the system suggests the rectangle
// the window scales to, and the client size follows it in real pixels.
TEST_F(Win32Form, ANewDensityTakesTheSuggestedRectangle) {
    RECT suggested{90, 70, 90 + 630, 70 + 465};
    EXPECT_EQ(SendMessageW(f->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
    RECT r{};
    GetWindowRect(f->Handle(), &r);
    EXPECT_EQ(r.left, 90);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right - r.left, 630);
    EXPECT_EQ(r.bottom - r.top, 465);
    RECT c{};
    GetClientRect(f->Handle(), &c);
    EXPECT_EQ(f->ClientWidth(), c.right);
    EXPECT_EQ(f->ClientHeight(), c.bottom);
    EXPECT_GT(f->ClientWidth(), 420);
    EXPECT_EQ(std::count(f->Seen.begin(), f->Seen.end(), WM_DPICHANGED), 1) << "the form sees the change too";
}

TEST(Win32Timer, TicksAreMessagesAndAtMostOneIsPending) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetInterval(10);
    timer.SetEnabled(true);
    // Many intervals pass with no message loop running: nothing is called
    // behind the program's back, and the missed ticks are not queued.
    Sleep(300);
    EXPECT_EQ(ticks, 0);
    Application->ProcessMessages();
    // The sleep spans about 30 intervals of 10 ms, yet one tick arrives: the system makes a timer
    // message when the queue is read and does not store one for each interval.
    EXPECT_EQ(ticks, 1);
    // Running the loop for a while gives ticks at about the interval's rate.
    const DWORD start = GetTickCount();
    // The unsigned difference stays right even if the tick counter wraps round to zero during the
    // loop.
    while (GetTickCount() - start < 300) {
        // Wakes for a message or after 5 ms, whichever is first, so the loop neither spins nor
        // sleeps past its end.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    // About 30 ticks would be ideal. The bounds are wide because the system's timer is coarse and
    // a loaded machine delays messages.
    EXPECT_GT(ticks, 5);
    EXPECT_LT(ticks, 60);
}

}  // namespace
