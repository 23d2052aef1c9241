// The quit signals' handler itself, without any window: each case runs in a
// process of its own (a death test), where the handler is installed afresh.
#include "posix_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cstdlib>

namespace {

void Install() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    if (!posix::InstallQuitSignals([] {})) std::_Exit(90);
}

// 0 when the process is still running after `ms`: the requests so far did
// not end it.
[[noreturn]] void SurviveFor(int ms) {
    // A handled signal (the limit's timer) cuts a sleep short.
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
    std::_Exit(0);
}

class PosixSignals : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PosixSignals, OneActionIsOneRequestAndASecondEndsAtOnce) {
    // Delivered twice at once, as to a process and to its group: one request.
    EXPECT_EXIT(
        {
            Install();
            raise(SIGTERM);
            raise(SIGTERM);
            if (posix::TakeQuitSignal() != 128 + SIGTERM) std::_Exit(91);
            platform::NoteOnCloseRunning(true);
            SurviveFor(300);
        },
        testing::ExitedWithCode(0), "");
    // Another request 0.1 s later: the end, with its own status.
    EXPECT_EXIT(
        {
            Install();
            raise(SIGTERM);
            usleep(100000);
            raise(SIGINT);
            std::_Exit(92);
        },
        testing::ExitedWithCode(128 + SIGINT), "");
}

TEST_F(PosixSignals, TheFirstRequestEndsAProgramThatNeverBeginsOnCloseAfterTheLimitOnly) {
    EXPECT_EXIT(
        {
            Install();
            raise(SIGHUP);
            SurviveFor(platform::kQuitGraceMs + 1000);
        },
        testing::ExitedWithCode(128 + SIGHUP), "");
    EXPECT_EXIT(
        {
            Install();
            raise(SIGHUP);
            platform::NoteOnCloseRunning(true);
            SurviveFor(platform::kQuitGraceMs * 2 + 500);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(PosixSignals, AChildForkedWithoutExecHasTheDefaultDispositionsBack) {
    EXPECT_EXIT(
        {
            Install();
            // One the program takes over itself stays its own in the child.
            struct sigaction own {};
            own.sa_handler = [](int) { std::_Exit(93); };
            sigaction(SIGINT, &own, nullptr);
            const pid_t child = fork();
            if (child == 0) {
                struct sigaction now {};
                sigaction(SIGINT, nullptr, &now);
                if (now.sa_handler != own.sa_handler) std::_Exit(94);
                for (int sig : {SIGTERM, SIGHUP}) {
                    sigaction(sig, nullptr, &now);
                    if (now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO)) std::_Exit(95);
                }
                raise(SIGTERM);
                std::_Exit(96);
            }
            int status = 0;
            if (waitpid(child, &status, 0) != child) std::_Exit(97);
            if (WIFEXITED(status)) std::_Exit(WEXITSTATUS(status));
            std::_Exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : 98);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
