// The flood itself, apart from the form's sources because Xlib's names
// collide with the form library's.
#pragma once

#include <atomic>
#include <functional>

// From a connection of its own: waits for this process's window, then for
// each round sends 500 size requests at once and reports the CPU and the
// frames and sizes handed over of the next 2 s; then runs `quit` and asks the window to close.
// Prints "median S" last, the median CPU seconds of a round.
void Drive(int rounds, std::atomic<int>& frames, std::atomic<int>& sizes, const std::function<void()>& quit);
