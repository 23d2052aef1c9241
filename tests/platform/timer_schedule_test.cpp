// The due-time rule of the message-driven timers, against a clock we move.
#include <gtest/gtest.h>

#include "timer_schedule.h"

namespace {
using namespace std::chrono_literals;
using T = TimerSchedule::TimePoint;

class TimerScheduleTest : public testing::Test {
protected:
    const T t0 = T{} + 1000s;
    TimerSchedule s;
    int a = 0, b = 0;  // stand-ins for two timers
    // Every timer due at the time, first due first.
    std::vector<const void*> Take(std::chrono::milliseconds at) {
        std::vector<const void*> due;
        while (const void* t = s.TakeNext(t0 + at)) due.push_back(t);
        return due;
    }
};

TEST_F(TimerScheduleTest, FirstDueOneIntervalAfterStart) {
    s.Start(&a, 10, t0);
    EXPECT_TRUE(s.Running(&a));
    ASSERT_TRUE(s.NextDue());
    EXPECT_EQ(*s.NextDue(), t0 + 10ms);
    EXPECT_TRUE(Take(9ms).empty());
    EXPECT_EQ(Take(10ms), std::vector<const void*>{&a});
    EXPECT_EQ(*s.NextDue(), t0 + 20ms);
}

TEST_F(TimerScheduleTest, NextDueCountsFromThePreviousDueTime) {
    s.Start(&a, 10, t0);
    // 3 ms late: the next one is still due at 20, not at 23.
    EXPECT_EQ(Take(13ms).size(), 1u);
    EXPECT_EQ(*s.NextDue(), t0 + 20ms);
    EXPECT_EQ(Take(20ms).size(), 1u);
    EXPECT_EQ(*s.NextDue(), t0 + 30ms);
}

TEST_F(TimerScheduleTest, OneTickHoweverLateAndMissedOnesSkipped) {
    s.Start(&a, 10, t0);
    // Due at 10; at 55 the program had no time for 20, 30, 40 and 50.
    EXPECT_EQ(Take(55ms), std::vector<const void*>{&a});
    EXPECT_EQ(*s.NextDue(), t0 + 60ms);
    EXPECT_TRUE(Take(55ms).empty());
    EXPECT_TRUE(Take(59ms).empty());
    EXPECT_EQ(Take(60ms).size(), 1u);
    // Exactly on a later due time: that one is taken, the next is one on.
    EXPECT_EQ(Take(90ms).size(), 1u);
    EXPECT_EQ(*s.NextDue(), t0 + 100ms);
}

TEST_F(TimerScheduleTest, StopAndRestart) {
    s.Start(&a, 10, t0);
    s.Stop(&a);
    EXPECT_FALSE(s.Running(&a));
    EXPECT_FALSE(s.NextDue());
    EXPECT_TRUE(Take(100ms).empty());
    // A restart schedules from the restart, not from the old due times.
    s.Start(&a, 10, t0 + 105ms);
    EXPECT_EQ(*s.NextDue(), t0 + 115ms);
    EXPECT_TRUE(Take(110ms).empty());
    // Starting a running timer again replaces its schedule.
    s.Start(&a, 50, t0 + 112ms);
    EXPECT_EQ(*s.NextDue(), t0 + 162ms);
    EXPECT_EQ(Take(200ms).size(), 1u);
}

TEST_F(TimerScheduleTest, TimersAreIndependent) {
    s.Start(&a, 10, t0);
    s.Start(&b, 25, t0);
    EXPECT_EQ(*s.NextDue(), t0 + 10ms);
    EXPECT_EQ(Take(10ms), std::vector<const void*>{&a});
    EXPECT_EQ(Take(20ms), std::vector<const void*>{&a});
    const auto both = Take(25ms);
    EXPECT_EQ(both, std::vector<const void*>{&b});
    EXPECT_EQ(Take(30ms).size(), 1u);
    s.Stop(&a);
    EXPECT_TRUE(s.Running(&b));
    EXPECT_EQ(*s.NextDue(), t0 + 50ms);
    EXPECT_EQ(Take(1000ms), std::vector<const void*>{&b});
}

TEST_F(TimerScheduleTest, TimersDueTogetherComeOneAtATimeFirstDueFirst) {
    s.Start(&a, 10, t0);
    s.Start(&b, 4, t0);
    EXPECT_EQ(s.TakeNext(t0 + 12ms), &b);
    EXPECT_EQ(s.TakeNext(t0 + 12ms), &a);
    EXPECT_EQ(s.TakeNext(t0 + 12ms), nullptr);
    EXPECT_EQ(*s.NextDue(), t0 + 16ms);
}

}  // namespace
