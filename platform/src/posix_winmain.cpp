// The process entry: the program's WinMain with the command line, then the
// forms are destroyed while the display is still up.
#include <clocale>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Forms.h"
#include "rules.h"

int main(int argc, char** argv) {
    // The desktop's conventions, so that numbers show its decimal separator.
    std::setlocale(LC_ALL, "");
    // As the platform hands it over: one string without the program's name.
    std::string commandLine = ArgsToCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    return platform::FinishProcess(WinMain(nullptr, nullptr, commandLine.data(), 1));
}
