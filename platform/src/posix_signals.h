// Quit signals (SIGINT, SIGTERM, SIGHUP) as requests the message loop can
// honour at any time, also while a box is open.
#pragma once

#include <functional>

namespace posix {

// Catches the quit signals that have their default disposition (one the
// program ignores or handles stays as it is); `wake` runs on a watcher thread after each, to end the
// loop's wait.
void InstallQuitSignals(std::function<void()> wake);

// 128 plus the number of the first quit signal not yet taken, 0 when none.
int TakeQuitSignal();

}  // namespace posix
