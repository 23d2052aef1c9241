// The platform's state: one object, created on first use (or by
// TApplication::Initialize) and never destroyed, so that forms still alive
// when the program exits can be taken down in any order.
#pragma once

#include <memory>
#include <vector>

#include "Dialogs.h"
#include "backend.h"
#include "timer_schedule.h"

namespace platform {

struct State {
    // Chosen once, on first use: SDL2 when there is a display, else null.
    std::unique_ptr<Backend> backend;
    TimerSchedule timers;
    TModalBoxHook boxHook;
    int modalDepth = 0;    // nested modal loops running
    bool boxOpen = false;  // one box at a time
    int quitStatus = 0;    // exit status of a quit request taken, 0: none
    bool quitClosing = false;
    HGLRC current = nullptr;  // the context bound by wglMakeCurrent
};

State& P();
// The backend, chosen on first call.
Backend& B();

// The message loop (loop.cpp).
// One turn: dispatches what is ready, or waits for the next event or due
// tick first when `wait` is set and nothing is ready.
void PumpMessages(bool wait);
// The nested loop of a modal box; input to the program's windows is dropped.
class NestedLoop : public ModalLoop {
public:
    void RunUntil(const std::function<bool()>& done) override;
    bool QuitRequested() const override;
};

// Writes a box that is not shown to standard error as "title: text".
void BoxToStandardError(const std::string& title, const std::string& text);

}  // namespace platform
