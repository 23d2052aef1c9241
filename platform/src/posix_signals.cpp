// The handler takes each quit signal into the shared quit decision and, for
// a first request, writes a byte to a pipe; a watcher thread turns the byte
// into a wake-up of the loop. The end that must not depend on any thread is
// the handler's own: a second request ends the process from the handler,
// and the time limit is a timer that sends the first signal again, told
// apart from a new one by its origin.
#include "posix_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "error_line.h"
#include "quit_request.h"

namespace posix {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> pendingSignal{0};  // for the loop to take
int wakePipe[2] = {-1, -1};
std::thread* watcher = nullptr;
// One timer for each caught signal, made in advance: timer_settime may be
// called from a handler, timer_create may not.
timer_t graceTimer[NSIG];
bool hasGraceTimer[NSIG] = {};
bool caught[NSIG] = {};  // the signals whose handler is ours

constexpr char kWake = 1;
constexpr char kStop = 0;

// The watcher ends with the program's exit, so that nothing of it is left.
void StopWatcher() {
    if (!watcher) return;
    const char byte = kStop;
    while (write(wakePipe[1], &byte, 1) < 0 && errno == EAGAIN) usleep(1000);
    watcher->join();
    delete watcher;
    watcher = nullptr;
}

std::int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000L;
}

void StartGrace(int sig) {
    if (!hasGraceTimer[sig]) return;
    itimerspec grace{};
    grace.it_value.tv_sec = kQuitGraceMs / 1000;
    grace.it_value.tv_nsec = (kQuitGraceMs % 1000) * 1000000L;
    timer_settime(graceTimer[sig], 0, &grace, nullptr);
}

platform::QuitEvent EventOf(int sig, const siginfo_t* info) {
    // The limit's timer; and the terminal's hang-up, which reaches a job
    // twice: forwarded by its shell, then from the kernel once that shell
    // has gone.
    if (info && info->si_code == SI_TIMER) return platform::QuitEvent::GraceOver;
    if (info && sig == SIGHUP && info->si_code == SI_KERNEL) return platform::QuitEvent::HangupRepeat;
    return platform::QuitEvent::Request;
}

void OnQuitSignal(int sig, siginfo_t* info, void*) {
    const int saved = errno;
    switch (platform::TakeQuitEvent(EventOf(sig, info), sig, NowMs())) {
        // No more waiting for a loop that may be stuck in a load, the X
        // server or the driver.
        case platform::QuitVerdict::EndNow: _exit(128 + sig);
        case platform::QuitVerdict::Ignore: break;
        case platform::QuitVerdict::Extend: StartGrace(sig); break;
        case platform::QuitVerdict::Close: {
            pendingSignal.store(sig);
            StartGrace(sig);
            const char byte = kWake;
            if (write(wakePipe[1], &byte, 1) < 0) {
                // A full pipe already holds a wake-up.
            }
            break;
        }
    }
    errno = saved;
}

// A child forked without exec has neither the watcher nor the timers: the
// quit signals end it as they would without the library.
void RestoreDefaultsInChild() {
    for (int sig : kQuitSignals) {
        struct sigaction now {};
        // One the program has taken over since stays its own.
        if (caught[sig] && sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
            now.sa_sigaction == OnQuitSignal)
            signal(sig, SIG_DFL);
    }
    close(wakePipe[0]);
    close(wakePipe[1]);
}

// Wakes the loop for each wake-up byte. Where no timer could be made, it
// keeps the grace period itself.
void Watch(int fd, const std::function<void()>& wake) {
    bool timed = false;
    std::int64_t deadline = 0;
    for (;;) {
        int timeout = -1;
        if (timed) {
            const std::int64_t now = NowMs();
            if (now >= deadline) {
                const int sig = platform::FirstQuitRequest();
                switch (platform::TakeQuitEvent(platform::QuitEvent::GraceOver, sig, now)) {
                    case platform::QuitVerdict::EndNow: _exit(128 + sig);
                    case platform::QuitVerdict::Extend: deadline = now + kQuitGraceMs; break;
                    default: timed = false; break;
                }
                continue;
            }
            timeout = static_cast<int>(deadline - now) + 1;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        char buf[64];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] == kStop) return;
        const int sig = platform::FirstQuitRequest();
        if (!timed && sig > 0 && !hasGraceTimer[sig]) {
            deadline = NowMs() + kQuitGraceMs;
            timed = true;
        }
        if (n > 0) wake();
    }
}

}  // namespace

bool InstallQuitSignals(std::function<void()> wake) {
    static int installed = -1;
    if (installed >= 0) return installed;
    installed = 0;
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        platform::ErrorLine("cannot start: no pipe to watch for quit signals: %s", std::strerror(errno));
        return false;
    }
    try {
        watcher = new std::thread([fd = wakePipe[0], wake = std::move(wake)] { Watch(fd, wake); });
    } catch (const std::exception& e) {
        platform::ErrorLine("cannot start: no thread to watch for quit signals: %s", e.what());
        close(wakePipe[0]);
        close(wakePipe[1]);
        wakePipe[0] = wakePipe[1] = -1;
        return false;
    }
    std::atexit(StopWatcher);
    for (int sig : kQuitSignals) {
        struct sigaction old {};
        // A signal the program ignores or handles itself stays as it is.
        if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
        sigevent ev{};
        ev.sigev_notify = SIGEV_SIGNAL;
        ev.sigev_signo = sig;
        hasGraceTimer[sig] = timer_create(CLOCK_MONOTONIC, &ev, &graceTimer[sig]) == 0;
        struct sigaction sa {};
        sa.sa_sigaction = OnQuitSignal;
        sigemptyset(&sa.sa_mask);
        for (int other : kQuitSignals) sigaddset(&sa.sa_mask, other);
        sa.sa_flags = SA_RESTART | SA_SIGINFO;
        caught[sig] = sigaction(sig, &sa, nullptr) == 0;
    }
    pthread_atfork(nullptr, nullptr, RestoreDefaultsInChild);
    installed = 1;
    return true;
}

int TakeQuitSignal() {
    const int sig = pendingSignal.exchange(0);
    return sig ? 128 + sig : 0;
}

void ForgetQuitSignals() {
    for (int sig : kQuitSignals) {
        if (!hasGraceTimer[sig]) continue;
        const itimerspec off{};
        timer_settime(graceTimer[sig], 0, &off, nullptr);
    }
    pendingSignal.store(0);
    platform::ForgetQuitRequests();
}

void IgnoreBrokenPipes() {
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace posix
