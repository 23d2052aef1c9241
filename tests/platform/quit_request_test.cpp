// The quit decision without any window or signal: one user action delivered
// twice is one request, a second one ends the process, and the time limit
// ends it only while OnClose has not run.
#include "quit_request.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::kQuitRepeatMs;
using platform::QuitEvent;
using platform::QuitMemory;
using platform::QuitVerdict;

const char* Name(QuitVerdict v) {
    switch (v) {
        case QuitVerdict::Close: return "Close";
        case QuitVerdict::Ignore: return "Ignore";
        case QuitVerdict::Extend: return "Extend";
        case QuitVerdict::EndNow: return "EndNow";
    }
    return "?";
}

TEST(QuitDecision, OneActionIsOneRequestAndASecondEndsAtOnce) {
    constexpr QuitMemory none{};
    constexpr QuitMemory term{SIGTERM, 1000, false};
    constexpr QuitMemory hup{SIGHUP, 1000, false};
    constexpr QuitMemory termClosing{SIGTERM, 1000, true};
    const struct {
        const char* what;
        QuitMemory memory;
        QuitEvent event;
        int code;
        std::int64_t nowMs;
        QuitVerdict expected;
    } cases[] = {
        {"a first request", none, QuitEvent::Request, SIGTERM, 5, QuitVerdict::Close},
        {"a first hang-up from the kernel", none, QuitEvent::HangupRepeat, SIGHUP, 5, QuitVerdict::Close},
        {"the same signal at once (timeout, to the process and the group)", term, QuitEvent::Request, SIGTERM, 1000,
         QuitVerdict::Ignore},
        {"the same signal just within the repeat time", term, QuitEvent::Request, SIGTERM, 1000 + kQuitRepeatMs,
         QuitVerdict::Ignore},
        {"the same signal just after it", term, QuitEvent::Request, SIGTERM, 1001 + kQuitRepeatMs, QuitVerdict::EndNow},
        {"the same signal 0.1 s later", term, QuitEvent::Request, SIGTERM, 1100, QuitVerdict::EndNow},
        {"the same signal while OnClose runs, later", termClosing, QuitEvent::Request, SIGTERM, 1100,
         QuitVerdict::EndNow},
        {"another signal at once", term, QuitEvent::Request, SIGINT, 1000, QuitVerdict::EndNow},
        {"a racing handler whose clock read earlier", term, QuitEvent::Request, SIGTERM, 990, QuitVerdict::Ignore},
        {"the kernel's hang-up long after the shell's", hup, QuitEvent::HangupRepeat, SIGHUP, 9000,
         QuitVerdict::Ignore},
        {"a hang-up after a SIGTERM", term, QuitEvent::HangupRepeat, SIGHUP, 9000, QuitVerdict::EndNow},
        {"a user's second SIGHUP, later", hup, QuitEvent::Request, SIGHUP, 1100, QuitVerdict::EndNow},
        {"the limit with OnClose never run", term, QuitEvent::GraceOver, SIGTERM, 3000, QuitVerdict::EndNow},
        {"the limit while OnClose runs or ran", termClosing, QuitEvent::GraceOver, SIGTERM, 3000, QuitVerdict::Extend},
        {"a limit already forgotten", none, QuitEvent::GraceOver, SIGTERM, 3000, QuitVerdict::Ignore},
        {"Ctrl+C twice on Windows", QuitMemory{130, 1000, true}, QuitEvent::Request, 130, 1300, QuitVerdict::EndNow},
        {"Ctrl+Break after Ctrl+C at once", QuitMemory{130, 1000, true}, QuitEvent::Request, 149, 1000,
         QuitVerdict::EndNow},
        {"the console closed and the log-off at once", QuitMemory{143, 1000, false}, QuitEvent::Request, 143, 1010,
         QuitVerdict::Ignore},
    };
    for (const auto& c : cases) {
        const QuitVerdict got = platform::DecideQuit(c.memory, c.event, c.code, c.nowMs);
        EXPECT_EQ(got, c.expected) << c.what << ": " << Name(got);
    }
}

class QuitRecord : public testing::Test {
protected:
    void SetUp() override { platform::ForgetQuitRequests(); }
    void TearDown() override {
        platform::NoteOnCloseRunning(false);
        platform::ForgetQuitRequests();
    }
};

// What the process's own record decides over a whole course of events.
TEST_F(QuitRecord, FollowsACourseOfEvents) {
    enum Step { Request, Hangup, Grace, OnCloseStarts, OnCloseEnds };
    struct Event {
        Step step;
        int code = 0;
        std::int64_t atMs = 0;
        QuitVerdict expected = QuitVerdict::Ignore;  // for the request and limit steps
    };
    const struct {
        const char* what;
        std::vector<Event> events;
    } courses[] = {
        {"a stuck program ends when the limit runs out",
         {{Request, SIGTERM, 100, QuitVerdict::Close}, {Grace, SIGTERM, 2100, QuitVerdict::EndNow}}},
        {"a save in OnClose outlasts the limit, and the end after it has a full one",
         {{Request, SIGTERM, 100, QuitVerdict::Close},
          {OnCloseStarts},
          {Grace, SIGTERM, 2100, QuitVerdict::Extend},
          {Grace, SIGTERM, 4100, QuitVerdict::Extend},
          {OnCloseEnds},
          {Grace, SIGTERM, 6100, QuitVerdict::Extend},
          {Grace, SIGTERM, 8100, QuitVerdict::EndNow}}},
        {"an OnClose that began and ended within the limit gives one more",
         {{Request, SIGINT, 100, QuitVerdict::Close},
          {OnCloseStarts},
          {OnCloseEnds},
          {Grace, SIGINT, 2100, QuitVerdict::Extend},
          {Grace, SIGINT, 4100, QuitVerdict::EndNow}}},
        {"an OnClose refused before the request does not count for its limit",
         {{OnCloseStarts},
          {OnCloseEnds},
          {Request, SIGTERM, 5000, QuitVerdict::Close},
          {Grace, SIGTERM, 7000, QuitVerdict::EndNow}}},
        {"a request that comes while OnClose runs",
         {{OnCloseStarts}, {Request, SIGTERM, 5000, QuitVerdict::Close}, {Grace, SIGTERM, 7000, QuitVerdict::Extend}}},
        {"closing the terminal: the shell's hang-up, then the kernel's",
         {{Request, SIGHUP, 100, QuitVerdict::Close},
          {OnCloseStarts},
          {Hangup, SIGHUP, 400, QuitVerdict::Ignore},
          {Grace, SIGHUP, 2100, QuitVerdict::Extend},
          {Request, SIGHUP, 2500, QuitVerdict::EndNow}}},
        {"two SIGTERMs 0.1 s apart",
         {{Request, SIGTERM, 100, QuitVerdict::Close}, {Request, SIGTERM, 200, QuitVerdict::EndNow}}},
        {"timeout's two deliveries, then a distinct request",
         {{Request, SIGTERM, 100, QuitVerdict::Close},
          {Request, SIGTERM, 101, QuitVerdict::Ignore},
          {OnCloseStarts},
          {Request, SIGINT, 900, QuitVerdict::EndNow}}},
    };
    for (const auto& course : courses) {
        SCOPED_TRACE(course.what);
        platform::NoteOnCloseRunning(false);
        platform::ForgetQuitRequests();
        int n = 0;
        for (const Event& e : course.events) {
            ++n;
            QuitVerdict got;
            switch (e.step) {
                case OnCloseStarts: platform::NoteOnCloseRunning(true); continue;
                case OnCloseEnds: platform::NoteOnCloseRunning(false); continue;
                case Request: got = platform::TakeQuitEvent(QuitEvent::Request, e.code, e.atMs); break;
                case Hangup: got = platform::TakeQuitEvent(QuitEvent::HangupRepeat, e.code, e.atMs); break;
                case Grace: got = platform::TakeQuitEvent(QuitEvent::GraceOver, e.code, e.atMs); break;
            }
            EXPECT_EQ(got, e.expected) << "event " << n << ": " << Name(got);
        }
    }
}

TEST_F(QuitRecord, KeepsTheFirstRequestsCodeAndForgetsIt) {
    EXPECT_EQ(platform::FirstQuitRequest(), 0);
    EXPECT_EQ(platform::TakeQuitEvent(QuitEvent::Request, 149, 7), QuitVerdict::Close);
    EXPECT_EQ(platform::FirstQuitRequest(), 149);
    // A time beyond 32 bits of milliseconds (50 days of uptime) keeps both.
    platform::ForgetQuitRequests();
    const std::int64_t late = (std::int64_t{1} << 40) + 5;
    EXPECT_EQ(platform::TakeQuitEvent(QuitEvent::Request, SIGHUP, late), QuitVerdict::Close);
    EXPECT_EQ(platform::FirstQuitRequest(), SIGHUP);
    EXPECT_EQ(platform::TakeQuitEvent(QuitEvent::Request, SIGHUP, late + kQuitRepeatMs), QuitVerdict::Ignore);
    EXPECT_EQ(platform::TakeQuitEvent(QuitEvent::Request, SIGHUP, late + kQuitRepeatMs + 1), QuitVerdict::EndNow);
    platform::ForgetQuitRequests();
    EXPECT_EQ(platform::FirstQuitRequest(), 0);
    EXPECT_EQ(platform::TakeQuitEvent(QuitEvent::GraceOver, SIGHUP, late + 5000), QuitVerdict::Ignore);
}

// One signal delivered to the process and to its group reaches two threads
// at once: exactly one of them takes the first request, and neither ends it.
TEST_F(QuitRecord, TwoHandlersRacingOnOneActionTakeOneRequest) {
    for (int round = 0; round < 200; ++round) {
        platform::ForgetQuitRequests();
        std::atomic<bool> go{false};
        QuitVerdict got[2];
        std::thread threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = std::thread([&, i] {
                while (!go.load()) {
                }
                got[i] = platform::TakeQuitEvent(QuitEvent::Request, SIGTERM, 1000 + round * 100 + i);
            });
        go.store(true);
        for (auto& t : threads) t.join();
        const int closes = (got[0] == QuitVerdict::Close) + (got[1] == QuitVerdict::Close);
        const int ignores = (got[0] == QuitVerdict::Ignore) + (got[1] == QuitVerdict::Ignore);
        ASSERT_EQ(closes, 1) << "round " << round << ": " << Name(got[0]) << ", " << Name(got[1]);
        ASSERT_EQ(ignores, 1) << "round " << round << ": " << Name(got[0]) << ", " << Name(got[1]);
    }
}

}  // namespace
