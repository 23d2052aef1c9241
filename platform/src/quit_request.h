// When a quit request from outside (a signal, a console event) ends the
// process at once: the one decision the signal handler and the console
// handler both take. One user action is one request, however often it is
// delivered; a second, distinct request ends the process; the first ends it
// after a time limit only while the main form's OnClose is not running, so
// that a stuck program ends and a saving one is never cut short.
//
// Nothing here allocates, locks or calls the system: a signal handler may
// call every function, and the caller reads its own clock.
#pragma once

#include <cstdint>

namespace platform {

// How long the program has to end after the first request, while its
// OnClose does not run, before it is ended at once.
constexpr int kQuitGraceMs = 2000;
// The same request delivered again within this time is one user action: a
// shell and `timeout` send a signal to the process and to its group.
constexpr int kQuitRepeatMs = 50;

enum class QuitEvent {
    Request,       // a quit signal or console event
    HangupRepeat,  // the system's own hang-up, after a shell forwarded the terminal's
    GraceOver,     // the first request's time limit has run out
};

enum class QuitVerdict {
    Close,   // a first request: the loop takes the close path; the time limit starts
    Ignore,  // the first request again, or a time limit already forgotten
    Extend,  // OnClose ran during the limit: the limit starts again
    EndNow,  // a second request, or the limit run out while OnClose never ran
};

// What a decision looks at.
struct QuitMemory {
    int first = 0;               // the first request's code (a signal, a status), 0: none
    std::int64_t firstAtMs = 0;  // when it came
    bool onCloseRan = false;     // the main form's OnClose ran during the current limit
};

// The decision itself, on a request with `code` (or on the limit's end) at
// `nowMs`, as the caller's monotonic clock gives it.
constexpr QuitVerdict DecideQuit(const QuitMemory& m, QuitEvent event, int code, std::int64_t nowMs) {
    if (event == QuitEvent::GraceOver) {
        if (!m.first) return QuitVerdict::Ignore;
        return m.onCloseRan ? QuitVerdict::Extend : QuitVerdict::EndNow;
    }
    if (!m.first) return QuitVerdict::Close;
    // Two handlers may race: either of them may hold the earlier time.
    const bool soon = nowMs - m.firstAtMs <= kQuitRepeatMs;
    if (code == m.first && (soon || event == QuitEvent::HangupRepeat)) return QuitVerdict::Ignore;
    return QuitVerdict::EndNow;
}

// The process's own memory of its requests, kept in lock-free atomics: takes
// the event into it and returns what the handler does.
QuitVerdict TakeQuitEvent(QuitEvent event, int code, std::int64_t nowMs);

// The first request's code, 0 when none was taken.
int FirstQuitRequest();

// From the GUI thread, around the main form's OnClose.
void NoteOnCloseRunning(bool running);

// For a test process that goes on after a request: the next one is a first.
void ForgetQuitRequests();

}  // namespace platform
