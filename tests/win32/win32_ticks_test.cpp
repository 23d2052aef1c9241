// Timer ticks on the high-resolution waitable timer and on SetTimer: both are
// messages, at most one pending per timer, handled by any loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "win32_ticks.h"

namespace {

// A message-only window whose procedure takes the ticks of one source.
struct Receiver {
    static inline win32::TickSource* source = nullptr;
    static inline std::vector<UINT_PTR> handled;
    static inline std::vector<double> handledAtMs;
    static inline int closeBoxAfter = 0;

    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
        if ((msg == win32::kTickMessage || msg == WM_TIMER) && source) {
            if (source->Take(wParam)) {
                handled.push_back(wParam);
                handledAtMs.push_back(NowMs());
            }
            if (closeBoxAfter && static_cast<int>(handled.size()) >= closeBoxAfter) CloseBoxOfThisThread();
            return 0;
        }
        return DefWindowProcW(w, msg, wParam, lParam);
    }
    static double NowMs() {
        LARGE_INTEGER now, frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
    }
    static void CloseBoxOfThisThread() {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM) -> BOOL {
                wchar_t cls[16];
                if (GetClassNameW(w, cls, 16) && std::wstring(cls) == L"#32770") PostMessageW(w, WM_COMMAND, IDOK, 0);
                return TRUE;
            },
            0);
    }
    HWND Make() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ProzelTickTest";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, L"ProzelTickTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
};

class Win32Ticks : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        window = receiver.Make();
        ASSERT_TRUE(window);
        source.emplace(window, GetParam());
        Receiver::source = &*source;
        Receiver::handled.clear();
        Receiver::handledAtMs.clear();
        Receiver::closeBoxAfter = 0;
    }
    void TearDown() override {
        Receiver::source = nullptr;
        source.reset();
        DestroyWindow(window);
    }
    void Pump(DWORD ms) {
        const DWORD start = GetTickCount();
        MSG m;
        while (GetTickCount() - start < ms) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        }
    }
    Receiver receiver;
    HWND window = nullptr;
    std::optional<win32::TickSource> source;
};

TEST_P(Win32Ticks, TheSourceIsTheOneAsked) {
    // Wine and Windows 10 1803 and later have high-resolution timers.
    EXPECT_EQ(source->HighResolution(), GetParam());
}

TEST_P(Win32Ticks, WithNoLoopRunningOneTickWaitsAndTheRestAreSkipped) {
    source->Start(7, 10);
    Sleep(300);
    // Counted before any is handled: taking one lets the next be posted.
    std::vector<MSG> queued;
    MSG m;
    while (PeekMessageW(&m, window, 0, 0, PM_REMOVE))
        if (m.message == win32::kTickMessage || m.message == WM_TIMER) queued.push_back(m);
    for (const MSG& q : queued) DispatchMessageW(&q);
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(Receiver::handled, std::vector<UINT_PTR>{7});
    source->Stop(7);
}

TEST_P(Win32Ticks, AStoppedTimersQueuedTickIsNotHandled) {
    source->Start(3, 10);
    Sleep(100);  // a tick is queued
    source->Stop(3);
    Pump(100);
    EXPECT_TRUE(Receiver::handled.empty());
}

TEST_P(Win32Ticks, TwoTimersTickEachAtItsOwnRate) {
    ASSERT_TRUE(source->Start(1, 10));
    ASSERT_TRUE(source->Start(2, 100));
    Pump(500);
    source->Stop(1);
    source->Stop(2);
    const auto n1 = std::count(Receiver::handled.begin(), Receiver::handled.end(), 1u);
    const auto n2 = std::count(Receiver::handled.begin(), Receiver::handled.end(), 2u);
    // Bounds a loaded machine keeps; the rate itself is the benchmark's.
    EXPECT_GT(n1, 4 * n2) << n1 << " and " << n2;
    EXPECT_GE(n2, 2);
    EXPECT_LE(n2, 6);
}

// A 10 ms timer ticks every 10 ms on either source: the interval asked for
// is the one the system is given, down to its own minimum of 10 ms. The
// median gap between ticks stands the late ones of a loaded machine.
TEST_P(Win32Ticks, ATenMillisecondTimerTicksEveryTenMilliseconds) {
    ASSERT_TRUE(source->Start(4, 10));
    Pump(600);
    source->Stop(4);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < Receiver::handledAtMs.size(); ++i)
        gaps.push_back(Receiver::handledAtMs[i] - Receiver::handledAtMs[i - 1]);
    ASSERT_GE(gaps.size(), 10u);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 8.0);
    EXPECT_LE(median, 13.0);
}

TEST_P(Win32Ticks, TicksGoOnInsideABoxsOwnLoop) {
    Receiver::closeBoxAfter = 5;
    source->Start(9, 10);
    // The system's box runs its own loop; the fifth tick closes it.
    MessageBoxW(nullptr, L"tyka", L"prozel", MB_OK);
    source->Stop(9);
    EXPECT_GE(Receiver::handled.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Sources, Win32Ticks, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Waitable" : "SetTimer"; });

}  // namespace
