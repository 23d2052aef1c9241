// The handler only records the signal and writes a byte to a pipe; a
// watcher thread turns the byte into a wake-up of the loop.
#include "posix_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace posix {
namespace {

std::atomic<int> pendingSignal{0};
int wakePipe[2] = {-1, -1};
std::thread* watcher = nullptr;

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
    const int saved = errno;
    int expected = 0;
    pendingSignal.compare_exchange_strong(expected, sig);
    const char byte = kWake;
    if (write(wakePipe[1], &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
    errno = saved;
}

}  // namespace

void InstallQuitSignals(std::function<void()> wake) {
    static bool installed = false;
    if (installed) return;
    installed = true;
    if (pipe2(wakePipe, O_CLOEXEC) != 0) return;
    fcntl(wakePipe[1], F_SETFL, O_NONBLOCK);
    watcher = new std::thread([fd = wakePipe[0], wake = std::move(wake)] {
        char buf[64];
        for (;;) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                for (ssize_t i = 0; i < n; ++i)
                    if (buf[i] == kStop) return;
                wake();
            } else if (n == 0 || errno != EINTR) {
                return;
            }
        }
    });
    std::atexit(StopWatcher);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal the program ignores or handles itself stays as it is.
        if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa {};
        sa.sa_handler = OnQuitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
}

int TakeQuitSignal() {
    const int sig = pendingSignal.exchange(0);
    return sig ? 128 + sig : 0;
}

}  // namespace posix
