// Quit requests from the console: Ctrl+C, Ctrl+Break and closing the console
// take the close path a quit signal takes on Linux. The handler runs on a
// thread of the system's; it only records the request and wakes the loop.
#include "win32_internal.h"

namespace win32 {
namespace {

std::atomic<int> pending{0};
std::atomic<DWORD> guiThread{0};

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
    pending.compare_exchange_strong(none, status);
    // WM_QUIT ends a box's own loop as well as the wait of ours.
    PostThreadMessageW(guiThread.load(), WM_QUIT, 0, 0);
    // After these the system ends the process once the handler returns:
    // wait instead, while the close path and the destructors run; the
    // program's own exit ends this thread.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}

void InstallConsoleQuit(DWORD gui) {
    guiThread.store(gui);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

int TakeConsoleQuit() { return pending.exchange(0); }

}  // namespace win32
