// What the rule tests need of the backend they run against; one source per
// backend (rules_on_*.cpp) provides it.
#pragma once

namespace rules {
// Chooses the backend, before anything else uses the platform.
void Install();
// Whether windows can be made, and boxes shown, on it.
bool HasWindows();
bool HasBoxes();
// Asks the program to quit as the platform's own source of such requests
// does; the exit status it must end with, 0 when the backend has none.
int RequestQuit();
// After a test: the platform's source of quit requests as if none had come.
void ForgetQuit();
}  // namespace rules
