// The memory the quit decision reads: the first request's code and time in
// one word, so that two handlers racing on a request delivered twice (to the
// process and to its group) see both or neither.
#include "quit_request.h"

#include <atomic>

namespace platform {
namespace {

using Word = std::uint64_t;
static_assert(std::atomic<Word>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler needs lock-free atomics");

constexpr int kCodeBits = 16;
constexpr Word kCodeMask = (Word{1} << kCodeBits) - 1;

// 0: no request. A code is never 0, so a packed request never is either.
std::atomic<Word> firstRequest{0};

// Bit 0: OnClose runs now. Bit 1: it ran during the current limit.
constexpr int kRunning = 1, kRan = 2;
std::atomic<int> onClose{0};

Word Pack(int code, std::int64_t atMs) {
    return (static_cast<Word>(atMs) << kCodeBits) | (static_cast<Word>(code) & kCodeMask);
}

// A new limit starts: OnClose "ran during it" only if it runs now.
void StartLimit() {
    int s = onClose.load();
    while (!onClose.compare_exchange_weak(s, (s & kRunning) ? kRunning | kRan : 0)) {
    }
}

}  // namespace

QuitVerdict TakeQuitEvent(QuitEvent event, int code, std::int64_t nowMs) {
    Word seen = firstRequest.load();
    for (;;) {
        QuitMemory m;
        m.first = static_cast<int>(seen & kCodeMask);
        m.firstAtMs = static_cast<std::int64_t>(seen >> kCodeBits);
        m.onCloseRan = (onClose.load() & kRan) != 0;
        const QuitVerdict v = DecideQuit(m, event, code, nowMs);
        // Another handler took a first request meanwhile: decide again on it.
        if (v == QuitVerdict::Close && !firstRequest.compare_exchange_strong(seen, Pack(code, nowMs))) continue;
        if (v == QuitVerdict::Close || v == QuitVerdict::Extend) StartLimit();
        return v;
    }
}

int FirstQuitRequest() { return static_cast<int>(firstRequest.load() & kCodeMask); }

void NoteOnCloseRunning(bool running) {
    if (running)
        onClose.fetch_or(kRunning | kRan);
    else
        onClose.fetch_and(~kRunning);
}

void ForgetQuitRequests() {
    firstRequest.store(0);
    StartLimit();
}

}  // namespace platform
