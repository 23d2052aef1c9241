// Starts the program named on its command line as cmd starts a windowed one
// on Windows: on this console, with no standard handles of its own. Waits
// for it and exits with its status (100 when it cannot be started).
#include <string>

#include "win32_internal.h"
#include "win32_startup.h"

int main() {
    std::wstring line = win32::Widen(win32::ArgumentsOf(GetCommandLineW()));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;  // and every handle null
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 100;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 100;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(status);
}
