// The process entry on Windows, as the C runtime's own GUI entry does it:
// the program's WinMain gets the instance, the command line after the
// program's name and the show state it was started with; then the forms are
// destroyed while their windows still exist. A program that defines main
// itself never pulls this in.
#include <clocale>

#include "Forms.h"

namespace {

// The command line without the program's name, as WinMain receives it.
char* ArgumentsOf(char* line) {
    if (!line) return const_cast<char*>("");
    char* p = line;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p == '"') ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

int ShowState() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    return (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT;
}

}  // namespace

int main() {
    // The user's conventions, so that numbers show their decimal separator.
    std::setlocale(LC_ALL, "");
    const int result = WinMain(GetModuleHandleW(nullptr), nullptr, ArgumentsOf(GetCommandLineA()), ShowState());
    Application->DestroyComponents();
    return Application->ExitCode != 0 ? Application->ExitCode : result;
}
