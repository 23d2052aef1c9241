// The process entry: the program's WinMain, then the forms are destroyed while
// the display is still up.
#include <clocale>

#include "Forms.h"

int main() {
    // The desktop's conventions, so that numbers show its decimal separator.
    std::setlocale(LC_ALL, "");
    const int result = WinMain(nullptr, nullptr, nullptr, 1);
    Application->DestroyComponents();
    return Application->ExitCode != 0 ? Application->ExitCode : result;
}
