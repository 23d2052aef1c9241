// What the shared side offers the backends: every rule of delivery, ticks,
// the nested loop and the quit path lives behind these calls, once.
#pragma once

#include <functional>

#include "Forms.h"
#include "error_line.h"

class TTimer;

namespace platform {

struct Placement;

// Hands one message to the form's window procedure under the rules: nothing
// after the loop has ended, no input while a box is open, no size beyond
// the backend's cap, and what the handler throws is shown. A null form
// stands for the main form. False when a rule withheld the message.
bool Deliver(HWND window, TForm* form, TMessage& m);

// One tick of a timer, under the rules: only while it is running and the
// loop has not ended, and what OnTimer throws is shown.
void DeliverTick(TTimer* timer);

// Ticks and messages take turns: a flood of input cannot hold the timers
// back, and ticks that take longer than their interval cannot hold input
// back. A backend that schedules its own ticks hands both over through one
// of these.
class Turns {
public:
    // Hands over one message (`message`) or one due tick (`tick`), each
    // true when it handed one over: the kind that did not go last is tried
    // first. True when one was handed over.
    bool HandOver(const std::function<bool()>& message, const std::function<bool()>& tick);

private:
    bool FTickedLast = false;
};

// Whether a message is input, which a box takes away from every form.
bool IsInput(unsigned msg);

// The nested loop of a box: handles messages and ticks until `done` is true,
// the program is asked to quit, or the loop has ended.
void RunModal(const std::function<bool()>& done);

// Takes a pending quit request into the platform's state (and ends an open
// box for it); true once the program has been asked to quit.
bool QuitRequested();

// The quit path, now: the main form's Close once, then the loop ends with
// `status` as the exit status, also when OnClose refuses.
void QuitNow(int status);

// Around the main form's OnClose: a quit request taken while it runs (also
// while a box of its own is open), or pending when it returns, is answered
// by this close. The loop ends with the request's status, also when OnClose
// refuses, and OnClose does not run a second time.
class MainFormClosing {
public:
    MainFormClosing();
    ~MainFormClosing();
    MainFormClosing(const MainFormClosing&) = delete;
    MainFormClosing& operator=(const MainFormClosing&) = delete;
};

// A window that another program destroyed: said once; its form takes the
// close path, and the main form's loss ends the program with status 1
// (OnClose once, then the destructors), as when the X server is lost. The
// backend draws nothing into it again.
void WindowLost(HWND window, TForm* form);

// A WM_QUIT the program posted (PostQuitMessage, a TProzel destroyed),
// as the backend finds it in its queue: the loop ends, with `exitCode` as
// the exit status unless that is 0. Nothing once the loop has ended.
void QuitPosted(int exitCode);

// For a backend that can never deliver anything more: the loop ends.
void NothingCanArrive();

// The end of the process, once the program is done (WinMain has returned,
// or the session ends): the forms are destroyed while their windows still
// exist, and the exit status is returned: the loop's, else `result`.
int FinishProcess(int result);

// Runs a handler; what it throws is shown as the form library shows it, and
// what showing it throws goes to standard error. Never throws.
void Guarded(const std::function<void()>& handler) noexcept;

// Where a window described by `d` goes on a screen of the given size: -1 for
// Left or Top centres the window on that axis, any other value is taken as
// it is.
Placement PlaceWindow(const TFormDescription& d, int screenWidth, int screenHeight);

}  // namespace platform
