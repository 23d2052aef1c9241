// The process entry on Windows, as the C runtime's own GUI entry does it:
// the program's WinMain gets the instance, the command line after the
// program's name (in UTF-8) and the show state it was started with; then the
// forms are destroyed while their windows still exist. Before anything is
// written, a windowed program started from a console writes there. A
// program that defines main itself never pulls this in.
#include <string>

#include "Forms.h"
#include "rules.h"
#include "win32_startup.h"

namespace {

int ShowState() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    return (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT;
}

}  // namespace

int main() {
    win32::AttachParentConsole();
    // The user's conventions, so that numbers show their decimal separator.
    win32::UseUserLocale();
    static std::string arguments = win32::ArgumentsOf(GetCommandLineW());
    return platform::FinishProcess(WinMain(GetModuleHandleW(nullptr), nullptr, arguments.data(), ShowState()));
}
