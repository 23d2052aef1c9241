// The platform's state: one object, created on first use (or by
// TApplication::Initialize) and never destroyed, so that forms still alive
// when the program exits can be taken down in any order.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Dialogs.h"
#include "backend.h"

namespace platform {

struct State {
    // Chosen once, on first use.
    std::unique_ptr<Backend> backend;
    // Timers started and not stopped since: only they tick.
    std::set<const TTimer*> running;
    TModalBoxHook boxHook;
    bool boxOpen = false;  // one box at a time; input is withheld meanwhile
    int quitStatus = 0;    // exit status of a quit request taken, 0: none
    bool quitClosing = false;
    int mainClosing = 0;  // the main form's OnClose is running
    // The main form from the start of its constructor on: Application's
    // MainForm only once it is made.
    TForm* mainFormToBe = nullptr;
};

State& P();
// The backend, chosen on first call.
Backend& B();

// For the tests: the loop as before it first ran, with no main form, not
// ended, exit status 0 and no quit request taken. The backend stays.
void ForgetLoop();

}  // namespace platform
