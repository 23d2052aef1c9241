#include <thread>

#include "platform_state.h"
#include "rules_backend.h"
#include "win32_internal.h"

namespace rules {
void Install() { platform::B(); }
bool HasBoxes() { return true; }
bool HasWindows() { return true; }
// Ctrl+Break, on a thread of its own as the system delivers it.
int RequestQuit() {
    std::thread([] { win32::OnConsoleControl(CTRL_BREAK_EVENT); }).join();
    return 128 + 21;
}
void ForgetQuit() {
    win32::ForgetConsoleQuit();
    // A WM_QUIT posted after its loop had ended would end the next one.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}
}  // namespace rules
