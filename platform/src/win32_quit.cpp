// Quit requests from the console: Ctrl+C, Ctrl+Break and closing the console
// take the close path a quit signal takes on Linux, and end as it does
// (quit_request.h): a second request, or the first left two seconds outside
// OnClose without the program having ended, ends the process at once. The
// handler runs on a thread of the system's; it records the request and
// wakes the loop.
#include <cstdint>

#include "quit_request.h"
#include "win32_internal.h"

namespace win32 {
namespace {

std::atomic<int> pending{0};      // for the loop to take
HANDLE graceCancelled = nullptr;  // manual reset, made with the handler

std::int64_t NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

// No more waiting for a loop that may be stuck in a load or the driver.
DWORD WINAPI Grace(void* status) {
    const int code = static_cast<int>(reinterpret_cast<std::uintptr_t>(status));
    while (WaitForSingleObject(graceCancelled, platform::kQuitGraceMs) == WAIT_TIMEOUT) {
        switch (platform::TakeQuitEvent(platform::QuitEvent::GraceOver, code, NowMs())) {
            case platform::QuitVerdict::EndNow: ExitProcess(static_cast<UINT>(code));
            case platform::QuitVerdict::Extend: continue;
            default: return 0;
        }
    }
    return 0;
}

}  // namespace

BOOL WINAPI OnConsoleControl(DWORD type) {
    // As the signals' numbers: SIGINT, SIGBREAK, SIGTERM.
    int status = 0;
    switch (type) {
        case CTRL_C_EVENT: status = 128 + 2; break;
        case CTRL_BREAK_EVENT: status = 128 + 21; break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: status = 128 + 15; break;
        default: return FALSE;
    }
    const platform::QuitVerdict verdict = platform::TakeQuitEvent(platform::QuitEvent::Request, status, NowMs());
    if (verdict == platform::QuitVerdict::EndNow) ExitProcess(static_cast<UINT>(status));
    if (verdict == platform::QuitVerdict::Close) {
        pending.store(status);
        if (graceCancelled) {
            ResetEvent(graceCancelled);
            if (HANDLE t = CreateThread(nullptr, 0, Grace, reinterpret_cast<void*>(static_cast<std::uintptr_t>(status)),
                                        0, nullptr))
                CloseHandle(t);
        }
        // The loop, or a box's own, takes it from there.
        WakeForQuitRequest();
    }
    // After these the system ends the process once the handler returns:
    // wait instead, while the close path and the destructors run; the
    // program's own exit, or the grace, ends this thread.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}

void InstallConsoleQuit() {
    if (!graceCancelled) graceCancelled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

int TakeConsoleQuit() { return pending.exchange(0); }

void ForgetConsoleQuit() {
    if (graceCancelled) SetEvent(graceCancelled);
    pending.store(0);
    platform::ForgetQuitRequests();
}

}  // namespace win32
