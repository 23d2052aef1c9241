// Quit signals (SIGINT, SIGTERM, SIGHUP) as requests the message loop
// honours at any time, also while a box is open, and an end that never
// depends on the loop: a second request, or the first left two seconds
// outside OnClose without the program having ended, ends the process at
// once with status 128 + the signal's number (quit_request.h).
#pragma once

#include <functional>

#include "quit_request.h"

namespace posix {

using platform::kQuitGraceMs;

// Catches the quit signals that have their default disposition (one the
// program ignores or handles stays as it is); `wake` runs on a watcher
// thread after the first, to end the loop's wait. A child forked without
// exec gets the signals' default dispositions back. False, with the reason on
// standard error and nothing installed, when no thread can be had: a
// program that cannot make one thread cannot run its GL driver either.
bool InstallQuitSignals(std::function<void()> wake);

// 128 plus the number of the first quit signal not yet taken, 0 when none.
int TakeQuitSignal();

// For a test process that goes on after it has answered a quit signal: the
// grace period stops, and the next quit signal counts as a first one.
void ForgetQuitSignals();

// SIGPIPE, unless the program handles it, is ignored: a write to a closed
// pipe (standard error read by `head`) is then a failed write, not the end
// of the program.
void IgnoreBrokenPipes();

}  // namespace posix
