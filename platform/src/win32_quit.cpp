// Quit requests from the console: Ctrl+C, Ctrl+Break and closing the console
// take the close path a quit signal takes on Linux, and end as it does: a
// second request, or the first left two seconds without the program having
// ended, ends the process at once. The handler runs on a thread of the
// system's; it records the request and wakes the loop.
#include <cstdint>

#include "rules.h"
#include "win32_internal.h"

namespace win32 {
namespace {

std::atomic<int> pending{0};      // for the loop to take
std::atomic<int> first{0};        // cleared only by ForgetConsoleQuit: a second request ends the program
HANDLE graceCancelled = nullptr;  // manual reset, made with the handler

// No more waiting for a loop that may be stuck in a load or the driver.
DWORD WINAPI Grace(void* status) {
    if (WaitForSingleObject(graceCancelled, platform::kQuitGraceMs) == WAIT_TIMEOUT)
        ExitProcess(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(status)));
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
    int none = 0;
    if (!first.compare_exchange_strong(none, status)) ExitProcess(static_cast<UINT>(status));
    pending.store(status);
    if (graceCancelled) {
        ResetEvent(graceCancelled);
        if (HANDLE t = CreateThread(nullptr, 0, Grace, reinterpret_cast<void*>(static_cast<std::uintptr_t>(status)), 0,
                                    nullptr))
            CloseHandle(t);
    }
    // The loop, or a box's own, takes it from there.
    WakeForQuitRequest();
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
    first.store(0);
}

}  // namespace win32
