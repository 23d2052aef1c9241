// The handler records the first quit signal and writes a byte to a pipe; a
// watcher thread turns the byte into a wake-up of the loop. The end that
// must not depend on any thread is the handler's own: a second signal ends
// the process from the handler, and the grace period is a timer that sends
// the first signal again.
#include "posix_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "error_line.h"

namespace posix {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> pendingSignal{0};  // for the loop to take
std::atomic<int> firstSignal{0};    // never cleared: a second signal ends the program
int wakePipe[2] = {-1, -1};
std::thread* watcher = nullptr;
// One timer for each caught signal, made in advance: timer_settime may be
// called from a handler, timer_create may not.
timer_t graceTimer[NSIG];
bool hasGraceTimer[NSIG] = {};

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

void OnQuitSignal(int sig) {
    int expected = 0;
    // Asked twice, or not ended in time (the timer below): no more waiting
    // for a loop that may be stuck in a load, the X server or the driver.
    if (!firstSignal.compare_exchange_strong(expected, sig)) _exit(128 + sig);
    const int saved = errno;
    pendingSignal.store(sig);
    if (hasGraceTimer[sig]) {
        itimerspec grace{};
        grace.it_value.tv_sec = kQuitGraceMs / 1000;
        grace.it_value.tv_nsec = (kQuitGraceMs % 1000) * 1000000L;
        timer_settime(graceTimer[sig], 0, &grace, nullptr);
    }
    const char byte = kWake;
    if (write(wakePipe[1], &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
    errno = saved;
}

// Wakes the loop for each wake-up byte. Where no timer could be made, it
// keeps the grace period itself.
void Watch(int fd, const std::function<void()>& wake) {
    bool timed = false;
    timespec deadline{};
    for (;;) {
        int timeout = -1;
        if (timed) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long long left = (deadline.tv_sec - now.tv_sec) * 1000LL +
                                   (deadline.tv_nsec - now.tv_nsec) / 1000000LL;
            if (left <= 0) _exit(128 + firstSignal.load());
            timeout = static_cast<int>(left) + 1;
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
        const int sig = firstSignal.load();
        if (!timed && sig > 0 && !hasGraceTimer[sig]) {
            clock_gettime(CLOCK_MONOTONIC, &deadline);
            deadline.tv_sec += kQuitGraceMs / 1000;
            deadline.tv_nsec += (kQuitGraceMs % 1000) * 1000000L;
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
        sa.sa_handler = OnQuitSignal;
        sigemptyset(&sa.sa_mask);
        for (int other : kQuitSignals) sigaddset(&sa.sa_mask, other);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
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
    firstSignal.store(0);
}

void IgnoreBrokenPipes() {
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace posix
