// The mouse camera and the rotation inertia of TProzel, driven without a
// display: mouse messages go through Perform, timer ticks are direct calls of
// KrokAnimacji, and frames are counted instead of drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "Forms.h"
#include "Messages.h"
#include "Prozel.h"
#include "probe_form.h"

namespace {

// There is no GL context here: frames are counted, not drawn, and the hook
// runs inside a frame, i.e. between a tick's angle steps and its damping.
class FormaTestowa : public TFormaProbna<> {
public:
    using TFormaProbna::TFormaProbna;

protected:
    void RysujKlatke() override {}
};

// Every test gets a form of its own. The helpers put mouse input through the form's message
// handling, while ticks are called by hand, so no real time passes and a result depends only on
// the timer's Interval and the number of calls.
class Camera : public ::testing::Test {
protected:
    // CreateForm fills f through its reference, and the assertion ends the set-up if it did not.
    // Klatki is zeroed last, so a test counts from zero whatever creating the form has drawn.
    void SetUp() override {
        Application->CreateForm(f);
        ASSERT_NE(f, nullptr);
        f->FInformacjeWTytule = true;
        f->Klatki = 0;
    }
    // Application outlives the single test. Its main form pointer is cleared because it would
    // otherwise go on naming a deleted form, and the terminated state is reset so that it cannot
    // leak into the next test.
    void TearDown() override {
        delete f;
        Application->SetMainForm(nullptr);
        Application->ResetTerminated();
    }

    // Sends any mouse message that carries a position, moves and double clicks included.
    // MAKELPARAM keeps 16 bits of each coordinate, so -1 and 0xFFFF arrive as the same value; the
    // CameraPoza cases build on that.
    void Wcisnij(unsigned msg, int x, int y, WPARAM klawisze) { f->Perform(msg, klawisze, MAKELPARAM(x, y)); }
    void LewyWcisniety(int x, int y) { Wcisnij(WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
    void PrawyWcisniety(int x, int y) { Wcisnij(WM_RBUTTONDOWN, x, y, MK_RBUTTON); }
    void Ruch(int x, int y, WPARAM klawisze) { Wcisnij(WM_MOUSEMOVE, x, y, klawisze); }
    // Both releases carry position (0, 0) and no keys. What a release commits must therefore come
    // from the last move: if the handler read the position here, the tests that release without
    // moving would see the angles jump.
    void LewyPuszczony() { f->Perform(WM_LBUTTONUP, 0, 0); }
    void PrawyPuszczony() { f->Perform(WM_RBUTTONUP, 0, 0); }
    // The delta travels in the high word of wParam, so -120 is sent as 0xFF88 and has to be read
    // back as a signed 16-bit number.
    void Kolko(int delta) { f->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(300, 200)); }
    // Runs a tick whether or not the timer is enabled. A test that cares about the stop has to ask
    // Wlaczony itself.
    void Tik() { f->KrokAnimacji(f->Timer()); }
    bool Wlaczony() const { return f->Timer()->Enabled(); }

    // Ticks until the timer stops itself; returns how many it took.
    int TikajDoZatrzymania(int limit = 100000) {
        // The limit keeps a rotation that fails to stop from hanging the test; the returned count
        // is then the limit, which matches no expected value. A timer that is already off gives 0.
        int n = 0;
        while (Wlaczony() && n < limit) {
            Tik();
            ++n;
        }
        return n;
    }

    FormaTestowa* f = nullptr;
};

// Builds the caption expected from a camera reading. Only R is formatted here; the angles and
// shifts come as finished text, so that each case spells out its rounding instead of repeating the
// calculation under test.
std::string Odczyt(float r, const std::string& phi, const std::string& theta, const std::string& x,
                   const std::string& y) {
    return "Kamera: R=" + FloatToStr(r) + ", Phi=" + phi + ", Theta=" + theta + ", X=" + x + ", Y=" + y;
}

// --- Rotation inertia --------------------------------------------------------

TEST(CameraZnak, SignOfADoubleAndZeroForNaN) {
    // Negative zero compares equal to zero, and NaN is neither above nor below it, so all three
    // give 0. The values of 1e-300 further down catch a parameter narrowed to float, where they
    // would become 0 and lose their sign.
    EXPECT_EQ(Znak(0.0), 0);
    EXPECT_EQ(Znak(-0.0), 0);
    EXPECT_EQ(Znak(std::nan("")), 0);
    EXPECT_EQ(Znak(1e-300), 1);
    EXPECT_EQ(Znak(-1e-300), -1);
    EXPECT_EQ(Znak(120.0), 1);
    EXPECT_EQ(Znak(-HUGE_VAL), -1);
}

TEST_F(Camera, FirstDampedTickAdvancesRendersDampsAndShowsSpeeds) {
    // The arguments are the two speeds and the damping. With the timer at 10 ms a tick turns the
    // scene by speed * Interval * 0.01, here 10 * 10 * 0.01 = 1 degree, and this uses the speed
    // from before the damping.
    f->UstawSzybkoscObrotow(10, 0, 0.3f);
    Tik();
    EXPECT_EQ(f->FKatPhi, 1.0f);
    EXPECT_EQ(f->FKatTheta, 0.0f);
    // 10 less the decrement 0.3f * 10 * 0.01 rounded to float is the float
    // nearest 9.97, and the caption shows all fifteen of its digits.
    EXPECT_EQ(f->FSzybkoscPhi, 9.97f);
    EXPECT_EQ(f->FSzybkoscTheta, 0.0f);
    EXPECT_EQ(f->Klatki, 1);
    EXPECT_TRUE(Wlaczony());
    EXPECT_EQ(f->Caption(), "Szybkosc obrotow: Phi=9.97000026702881, Theta=0");
}

struct Wygaszanie {
    // Becomes the suffix of the test's name, so it must be unique within the suite and made of
    // letters and digits. The same goes for the other parameter structs below.
    const char* nazwa;
    float phi, theta;  // starting speeds
    int tiki;          // ticks until the timer stops itself
    float katPhi, katTheta;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Wygaszanie& p, std::ostream* os) { *os << p.nazwa; }

class CameraWygaszanie : public Camera, public ::testing::WithParamInterface<Wygaszanie> {};

TEST_P(CameraWygaszanie, SlowsLinearlyAndStopsBothSpeedsAtZero) {
    const Wygaszanie& p = GetParam();
    f->UstawSzybkoscObrotow(p.phi, p.theta, 0.3f);
    const int n = TikajDoZatrzymania();
    EXPECT_EQ(n, p.tiki);
    // The tick that stops the timer draws its frame too, so frames and ticks agree, even in the
    // case where both speeds start at zero.
    EXPECT_EQ(f->Klatki, p.tiki);
    EXPECT_NEAR(f->FKatPhi, p.katPhi, 5e-4);
    EXPECT_NEAR(f->FKatTheta, p.katTheta, 5e-4);
    EXPECT_EQ(f->FSzybkoscPhi, 0.0f);
    EXPECT_EQ(f->FSzybkoscTheta, 0.0f);
    EXPECT_EQ(f->Caption(), "Szybkosc obrotow: Phi=0, Theta=0");
}

// Each tick takes 0.3 * 10 * 0.01 = 0.03 off the speed. After 333 ticks 10 - 9.99 leaves about
// 0.01, right at the stop threshold, so float rounding decides between 333 and 334 ticks;
// reordering the arithmetic or changing its type can move the count. In the clamped case the angle
// has already advanced by 0.02 * 0.1 = 0.002 when 0.03 is taken from 0.02.
INSTANTIATE_TEST_SUITE_P(Inercja, CameraWygaszanie,
                         ::testing::Values(
                             // Sum over k < 333 of 0.1 * (10 - 0.03 k); the angles are not wrapped.
                             Wygaszanie{"Forward", 10, 0, 333, 167.166f, 0},
                             Wygaszanie{"Mirrored", -10, 0, 333, -167.166f, 0},
                             // The decrement exceeds the speed: clamped to exactly 0 at once.
                             Wygaszanie{"SmallSpeedClamped", 0.02f, 0, 1, 0.002f, 0},
                             Wygaszanie{"ZeroSpeedWaitsForTheOther", 0, 10, 333, 0, 167.166f},
                             Wygaszanie{"BothZero", 0, 0, 1, 0, 0}),
                         [](const auto& i) { return std::string(i.param.nazwa); });

// The decrement has to follow the sign of the speed, and a zero speed has none. Taken off
// regardless, it would push the resting speed to -0.03 and start a turn. After 200 ticks the other
// speed is still about 4, so the timer has no reason to stop yet.
TEST_F(Camera, ZeroSpeedStaysZeroWhileTheOtherSlows) {
    f->UstawSzybkoscObrotow(0, 10, 0.3f);
    for (int i = 0; i < 200; ++i) {
        Tik();
        ASSERT_EQ(f->FSzybkoscPhi, 0.0f) << "tick " << i;
        ASSERT_EQ(f->FKatPhi, 0.0f) << "tick " << i;
    }
    EXPECT_LT(f->FSzybkoscTheta, 10.0f);
    EXPECT_TRUE(Wlaczony());
}

TEST_F(Camera, StopThresholdIsStrictlyBelowTheDouble001) {
    // A damping so small that the decrement leaves the speed as it is, so
    // the stop rule sees exactly the speed set here.
    const float ponizej = 0.01f;  // the float nearest 0.01 lies below it
    // The next float up, so the two values are neighbours on either side of the double 0.01.
    // Against a float threshold of 0.01f the lower one would be equal, not below, and the first
    // half of the test would fail.
    const float powyzej = std::nextafter(0.01f, 1.0f);
    ASSERT_LT(static_cast<double>(ponizej), 0.01);
    ASSERT_GT(static_cast<double>(powyzej), 0.01);

    // The damping has to be nonzero, because with zero damping the stop rule is not applied at
    // all.
    f->UstawSzybkoscObrotow(ponizej, 0, 1e-30f);
    Tik();
    EXPECT_FALSE(Wlaczony());
    EXPECT_EQ(f->FSzybkoscPhi, 0.0f);

    // The negative sign checks that the rule looks at the size of the speed: compared with its
    // sign, -0.01 would be below the threshold and stop the timer.
    f->UstawSzybkoscObrotow(0, -powyzej, 1e-30f);
    Tik();
    EXPECT_TRUE(Wlaczony());
    EXPECT_EQ(f->FSzybkoscTheta, -powyzej);
}

TEST_F(Camera, UndampedRotationNeverSlowsStopsOrWritesTheCaption) {
    f->UstawSzybkoscObrotow(10, 1, 0);
    const std::string przed = f->Caption();
    for (int i = 1; i <= 1000; ++i) {
        Tik();
        // Phi grows by exactly 1 a tick, which a float holds without error, so equality is right
        // here. Theta's step of 0.1 has no exact float, hence the tolerance on the next check.
        ASSERT_EQ(f->FKatPhi, static_cast<float>(i)) << "tick " << i;
        ASSERT_NEAR(f->FKatTheta, 0.1 * i, 1e-3) << "tick " << i;
    }
    EXPECT_EQ(f->FSzybkoscPhi, 10.0f);
    EXPECT_EQ(f->FSzybkoscTheta, 1.0f);
    EXPECT_TRUE(Wlaczony());
    EXPECT_EQ(f->Klatki, 1000);
    EXPECT_EQ(f->Caption(), przed);
}

TEST_F(Camera, UndampedTimerKeepsRenderingAnUnchangedFrame) {
    // Two zero speeds stop a damped rotation on its first tick, as in the BothZero case. Without
    // damping they leave the timer running and a frame is drawn on each tick.
    f->UstawSzybkoscObrotow(0, 0, 0);
    for (int i = 0; i < 5; ++i) Tik();
    EXPECT_EQ(f->Klatki, 5);
    EXPECT_TRUE(Wlaczony());
    EXPECT_EQ(f->FKatPhi, 0.0f);
}

TEST_F(Camera, IntervalIsReadAtEachUse) {
    f->UstawSzybkoscObrotow(10, 0, 0.3f);
    f->Timer()->SetInterval(20);
    Tik();
    EXPECT_EQ(f->FKatPhi, 2.0f);
    EXPECT_EQ(f->FSzybkoscPhi, 9.94f);  // 10 - 0.3 * 20 * 0.01

    // Changed inside the frame: the angles used 20, the damping uses 50.
    f->WKlatce = [this] { f->Timer()->SetInterval(50); };
    // The angle moves by 9.94 * 20 * 0.01 = 1.988 before the hook runs, and the damping after it
    // takes off 0.3 * 50 * 0.01 = 0.15. An interval read once at the start of the tick would take
    // off only 0.06.
    Tik();
    f->WKlatce = nullptr;
    EXPECT_NEAR(f->FKatPhi, 2.0 + 9.94 * 0.2, 1e-5);
    EXPECT_NEAR(f->FSzybkoscPhi, 9.94 - 0.15, 1e-5);

    // With the interval now 50 from the start of the tick, the angle moves by 9.79 * 0.5 as well.
    Tik();
    EXPECT_NEAR(f->FKatPhi, 2.0 + 9.94 * 0.2 + 9.79 * 0.5, 1e-4);
}

// The demonstration's start-up rotation left running for a week of 10 ms
// ticks. Each tick must turn the scene by its speed, speed * Interval * 0.01
// degrees, to within 2^-12 degree: the rounding of a float angle below 8192
// degrees, which is what angles of a few thousand degrees have anyway. Whole
// turns taken off an angle do not change the picture, so the turn is compared
// modulo 360.
TEST_F(Camera, AWeekOfTheStartUpRotationKeepsTurningAtItsSpeed) {
    f->UstawSzybkoscObrotow(10, 1, 0);
    // 60,480,000 ticks. Phi turns 1 degree in each, so an angle that was only ever added to would
    // reach 2^24 = 16,777,216, where a float can no longer take up a step of 1 and the scene would
    // stand still.
    constexpr long tiki = 7L * 24 * 60 * 60 * 100;
    constexpr long double tolerancja = 1.0L / 4096;
    const long double krokPhi = 10.0L * 10 * 0.01L;
    const long double krokTheta = 10.0L * 1 * 0.01L;
    // Only the worst error and its tick are kept and checked once after the loop, so a failure
    // points at one tick instead of millions. An index of -1 means that no tick had any error.
    long double najgorszyPhi = 0, najgorszyTheta = 0;
    long gdziePhi = -1, gdzieTheta = -1;
    float najwiekszyKat = 0;
    for (long i = 0; i < tiki; ++i) {
        const float phi = f->FKatPhi, theta = f->FKatTheta;
        Tik();
        // The remainder brings the difference into -180 to 180. A tick that also took off a turn
        // changes the angle by -359, which reads as 1 and matches the expected step.
        const long double bladPhi = std::fabs(std::remainder(static_cast<long double>(f->FKatPhi) - phi, 360.0L) -
                                              krokPhi);
        const long double bladTheta = std::fabs(std::remainder(static_cast<long double>(f->FKatTheta) - theta, 360.0L) -
                                                krokTheta);
        if (bladPhi > najgorszyPhi) najgorszyPhi = bladPhi, gdziePhi = i;
        if (bladTheta > najgorszyTheta) najgorszyTheta = bladTheta, gdzieTheta = i;
        // Reported for information; no check depends on it.
        najwiekszyKat = std::max({najwiekszyKat, std::fabs(f->FKatPhi), std::fabs(f->FKatTheta)});
    }
    EXPECT_LE(najgorszyPhi, tolerancja) << "at tick " << gdziePhi;
    EXPECT_LE(najgorszyTheta, tolerancja) << "at tick " << gdzieTheta;
    RecordProperty("worst_phi_error", std::to_string(static_cast<double>(najgorszyPhi)));
    RecordProperty("worst_theta_error", std::to_string(static_cast<double>(najgorszyTheta)));
    RecordProperty("largest_angle", std::to_string(najwiekszyKat));
    std::printf("worst per-tick error: phi %.9Lg, theta %.9Lg degrees; largest angle %g\n", najgorszyPhi,
                najgorszyTheta, najwiekszyKat);
    EXPECT_EQ(f->FSzybkoscPhi, 10.0f);
    EXPECT_EQ(f->FSzybkoscTheta, 1.0f);
    EXPECT_TRUE(Wlaczony());
    EXPECT_EQ(f->Klatki, tiki);
}

// Angles of a few thousand degrees are still added to exactly as written:
// no whole turns are taken off them.
TEST_F(Camera, AnglesOfAFewThousandDegreesAreNotReduced) {
    // 4000 degrees is more than eleven turns. Taking whole turns off here would lose low digits of
    // the sum's history for no gain in precision at this size.
    f->FKatPhi = 4000;
    f->FKatTheta = -4000;
    f->UstawSzybkoscObrotow(10, -10, 0);
    Tik();
    EXPECT_EQ(f->FKatPhi, 4001.0f);
    EXPECT_EQ(f->FKatTheta, -4001.0f);
}

// --- Wheel -------------------------------------------------------------------

TEST_F(Camera, WheelStepsMultiplyTheDistanceAndShowIt) {
    // The distance starts at 10. A positive delta multiplies it by 1.1 and a negative one by 0.9.
    Kolko(120);
    EXPECT_EQ(f->FOdlegloscKamery, 11.0f);
    EXPECT_EQ(f->Caption(), "Kamera: R=11, Phi=0, Theta=0, X=0, Y=0");
    EXPECT_EQ(f->Klatki, 1);
    Kolko(120);
    EXPECT_EQ(f->FOdlegloscKamery, 12.1f);
    EXPECT_EQ(f->Caption(), "Kamera: R=12.1000003814697, Phi=0, Theta=0, X=0, Y=0");
    EXPECT_EQ(f->Klatki, 2);
}

struct Kroki {
    const char* nazwa;
    int pierwszy, drugi;
};
void PrintTo(const Kroki& p, std::ostream* os) { *os << p.nazwa; }
class CameraKolko : public Camera, public ::testing::WithParamInterface<Kroki> {};

// Only the sign of the delta counts, so 1 acts like 120 and 32767 does too. Both orders come to 10
// * 1.1 * 0.9 = 9.9, and the comparison is exact, so rounding in between must not show.
TEST_P(CameraKolko, AwayAndNearerGiveTheFloatNearest99) {
    Kolko(GetParam().pierwszy);
    Kolko(GetParam().drugi);
    EXPECT_EQ(f->FOdlegloscKamery, 9.9f);
    EXPECT_EQ(f->Caption(), "Kamera: R=9.89999961853027, Phi=0, Theta=0, X=0, Y=0");
}

INSTANTIATE_TEST_SUITE_P(Kolko, CameraKolko,
                         ::testing::Values(Kroki{"AwayFirst", 120, -120}, Kroki{"NearerFirst", -120, 120},
                                           Kroki{"FineAndCoarse", 1, -120}, Kroki{"CoarseAndFine", 120, -1},
                                           Kroki{"Extremes", 32767, -32768}),
                         [](const auto& i) { return std::string(i.param.nazwa); });

TEST_F(Camera, WheelWithoutDeltaChangesAndRendersNothing) {
    const std::string przed = f->Caption();
    Kolko(0);
    EXPECT_EQ(f->FOdlegloscKamery, 10.0f);
    EXPECT_EQ(f->Klatki, 0);
    EXPECT_EQ(f->Caption(), przed);
}

TEST_F(Camera, DistanceNeverOverflowsAndComesBackFromTheTop) {
    // FLT_MAX * 1.1 does not fit a float. If infinity were stored, multiplying by 0.9 would leave
    // it infinite and the wheel could not bring the view back.
    f->FOdlegloscKamery = FLT_MAX;
    Kolko(120);
    EXPECT_EQ(f->FOdlegloscKamery, FLT_MAX);
    Kolko(-120);
    EXPECT_EQ(f->FOdlegloscKamery, static_cast<float>(0.9L * FLT_MAX));
    for (int i = 0; i < 2000; ++i) Kolko(120);
    EXPECT_TRUE(std::isfinite(f->FOdlegloscKamery));
    const float szczyt = f->FOdlegloscKamery;
    Kolko(-120);
    EXPECT_LT(f->FOdlegloscKamery, szczyt);
}

TEST_F(Camera, DistanceNeverCollapsesAndComesBackFromTheBottom) {
    // Stepping nearer until nothing changes, then one step away must grow the
    // distance again: the view can always be wheeled back.
    for (int i = 0; i < 2000; ++i) Kolko(-120);
    // 2000 steps of 0.9 are far more than it takes to run from 10 through the whole float range,
    // so this is the lowest distance the wheel reaches.
    const float dno = f->FOdlegloscKamery;
    EXPECT_GT(dno, 0.0f);
    Kolko(-120);
    EXPECT_EQ(f->FOdlegloscKamery, dno);
    Kolko(120);
    EXPECT_GT(f->FOdlegloscKamery, dno);

    // Also from a tiny distance a program set.
    f->FOdlegloscKamery = 5 * FLT_TRUE_MIN;
    Kolko(-120);
    EXPECT_GT(f->FOdlegloscKamery, 0.0f);
    for (int i = 0; i < 100; ++i) Kolko(120);
    EXPECT_GT(f->FOdlegloscKamery, 5 * FLT_TRUE_MIN);
}

// --- Dragging ----------------------------------------------------------------

TEST_F(Camera, LeftDragTurnsAndItsReleaseCommitsWrapsAndStartsInertia) {
    LewyWcisniety(100, 100);
    EXPECT_EQ(f->Klatki, 0);
    // Five pixels make a degree: 50 to the right gives 10 and 20 upwards gives -4. The speeds are
    // the pixel distances themselves, and they wait for the release before they turn anything.
    Ruch(150, 80, MK_LBUTTON);
    EXPECT_EQ(f->FDeltaKatPhi, 10.0f);
    EXPECT_EQ(f->FDeltaKatTheta, -4.0f);
    EXPECT_EQ(f->FSzybkoscPhi, 50.0f);
    EXPECT_EQ(f->FSzybkoscTheta, -20.0f);
    EXPECT_EQ(f->Caption(), "Kamera: R=10, Phi=10, Theta=-4, X=0, Y=0");
    EXPECT_EQ(f->Klatki, 1);
    EXPECT_FALSE(Wlaczony());

    LewyPuszczony();
    EXPECT_EQ(f->FKatPhi, 10.0f);
    // 0 - 4 is wrapped to 356. This is the same picture, so the release needs no frame of its own.
    EXPECT_EQ(f->FKatTheta, 356.0f);
    EXPECT_EQ(f->FDeltaKatPhi, 0.0f);
    EXPECT_EQ(f->FDeltaKatTheta, 0.0f);
    EXPECT_TRUE(Wlaczony());
    EXPECT_EQ(f->FSzybkoscPhi, 50.0f);
    EXPECT_EQ(f->FSzybkoscTheta, -20.0f);
    EXPECT_EQ(f->Klatki, 1);  // the release draws nothing
}

TEST_F(Camera, DraggedValuesAreOffsetsFromThePressAndSpeedsFromTheLastMove) {
    LewyWcisniety(100, 100);
    Ruch(110, 105, MK_LBUTTON);
    Ruch(130, 102, MK_LBUTTON);
    // The angles use the whole way from the press, 30 / 5 and 2 / 5. The speeds use the last step
    // alone, 130 - 110 = 20 and 102 - 105 = -3, so the inertia follows the end of the drag.
    EXPECT_EQ(f->FDeltaKatPhi, 6.0f);
    EXPECT_EQ(f->FDeltaKatTheta, 0.4f);
    EXPECT_EQ(f->FSzybkoscPhi, 20.0f);
    EXPECT_EQ(f->FSzybkoscTheta, -3.0f);
    EXPECT_EQ(f->FOstatniaMyszX, 130);
    EXPECT_EQ(f->FOstatniaMyszY, 102);
    EXPECT_EQ(f->FStartMyszyX, 100);
    EXPECT_EQ(f->FStartMyszyY, 100);
}

TEST_F(Camera, NoInertiaWhenItIsSwitchedOff) {
    f->FBezwladnosc = false;
    LewyWcisniety(100, 100);
    Ruch(150, 80, MK_LBUTTON);
    LewyPuszczony();
    EXPECT_FALSE(Wlaczony());
    EXPECT_EQ(f->FKatPhi, 10.0f);
}

TEST_F(Camera, RightDragPansAndItsReleaseCommits) {
    PrawyWcisniety(100, 100);
    Ruch(175, 25, MK_RBUTTON);
    // 75 pixels make one unit here, and Y is flipped: moving up the screen gives a positive shift.
    // The last mouse position and the speeds stay as the press left them, which is why the release
    // starts no rotation.
    EXPECT_EQ(f->FDeltaPrzesuniecieX, 1.0f);
    EXPECT_EQ(f->FDeltaPrzesuniecieY, 1.0f);
    EXPECT_EQ(f->FSzybkoscPhi, 0.0f);
    EXPECT_EQ(f->FOstatniaMyszX, 100);
    EXPECT_EQ(f->Caption(), "Kamera: R=10, Phi=0, Theta=0, X=1, Y=1");
    EXPECT_EQ(f->Klatki, 1);

    PrawyPuszczony();
    EXPECT_EQ(f->FPrzesuniecieX, 1.0f);
    EXPECT_EQ(f->FPrzesuniecieY, 1.0f);
    EXPECT_EQ(f->FDeltaPrzesuniecieX, 0.0f);
    EXPECT_EQ(f->FDeltaPrzesuniecieY, 0.0f);
    EXPECT_FALSE(Wlaczony());
    EXPECT_EQ(f->Klatki, 1);
}

TEST_F(Camera, PressStopsTheRotationAndAReleaseWithoutMoveDoesNotRestartIt) {
    f->FKatPhi = 30;
    f->FKatTheta = 20;
    f->UstawSzybkoscObrotow(10, 1, 0);
    LewyWcisniety(100, 100);
    EXPECT_FALSE(Wlaczony());
    // The press clears the speeds as well as the timer. The release starts inertia from whatever
    // speeds it finds, so old ones left here would set the scene turning again after a plain
    // click.
    EXPECT_EQ(f->FSzybkoscPhi, 0.0f);
    EXPECT_EQ(f->FSzybkoscTheta, 0.0f);
    LewyPuszczony();
    EXPECT_FALSE(Wlaczony());
    EXPECT_EQ(f->FKatPhi, 30.0f);
    EXPECT_EQ(f->FKatTheta, 20.0f);
    EXPECT_EQ(f->Klatki, 0);

    f->UstawSzybkoscObrotow(10, 1, 0);
    PrawyWcisniety(100, 100);
    EXPECT_FALSE(Wlaczony());
    EXPECT_EQ(f->FSzybkoscPhi, 0.0f);
}

class CameraKlawisze : public Camera, public ::testing::WithParamInterface<WPARAM> {};

// The key state must equal the one button exactly; testing just its bit would let most of these
// cases through and give 10 and -4 degrees. The first move leaves 4 and -2 to compare with, and
// the right press then zeroes the speeds and puts both remembered positions back to (100, 100).
TEST_P(CameraKlawisze, MoveWithOtherKeyStatesDoesNothing) {
    LewyWcisniety(100, 100);
    Ruch(120, 90, MK_LBUTTON);
    PrawyWcisniety(100, 100);
    const std::string przed = f->Caption();
    const int klatki = f->Klatki;
    Ruch(150, 80, GetParam());
    EXPECT_EQ(f->FDeltaKatPhi, 4.0f);
    EXPECT_EQ(f->FDeltaKatTheta, -2.0f);
    EXPECT_EQ(f->FDeltaPrzesuniecieX, 0.0f);
    EXPECT_EQ(f->FDeltaPrzesuniecieY, 0.0f);
    EXPECT_EQ(f->FSzybkoscPhi, 0.0f);
    EXPECT_EQ(f->FOstatniaMyszX, 100);
    EXPECT_EQ(f->Klatki, klatki);
    EXPECT_EQ(f->Caption(), przed);
}

INSTANTIATE_TEST_SUITE_P(Klawisze, CameraKlawisze,
                         ::testing::Values(WPARAM{0}, MK_LBUTTON | MK_SHIFT, MK_LBUTTON | MK_CONTROL,
                                           MK_LBUTTON | MK_RBUTTON, MK_RBUTTON | MK_SHIFT, MK_LBUTTON | MK_MBUTTON,
                                           MK_LBUTTON | MK_XBUTTON1));

TEST_F(Camera, RightPressDuringALeftDragMovesThePressPosition) {
    LewyWcisniety(100, 100);
    Ruch(150, 100, MK_LBUTTON);
    EXPECT_EQ(f->FDeltaKatPhi, 10.0f);
    PrawyWcisniety(200, 100);
    // Ignored because both buttons are down, so the last position stays at 200. The right release
    // that follows commits the shift and leaves the pending angle alone.
    Ruch(205, 100, MK_LBUTTON | MK_RBUTTON);
    PrawyPuszczony();
    EXPECT_EQ(f->FDeltaKatPhi, 10.0f);
    Ruch(210, 100, MK_LBUTTON);
    // (210 - 200) / 5 = 2: the angle is replaced, not added to, so the earlier 10 degrees are
    // lost.
    EXPECT_EQ(f->FDeltaKatPhi, 2.0f);  // measured from the right press
    EXPECT_EQ(f->FSzybkoscPhi, 10.0f);
    LewyPuszczony();
    EXPECT_EQ(f->FKatPhi, 2.0f);
}

struct Poza {
    const char* nazwa;
    int x, y;          // as packed into lParam
    float phi, theta;  // dragged from a press at (100, 100)
};
void PrintTo(const Poza& p, std::ostream* os) { *os << p.nazwa; }
class CameraPoza : public Camera, public ::testing::WithParamInterface<Poza> {};

// A coordinate beyond the screen size has 65535 taken off, one less than a true 16-bit wrap. So
// 0xFFF6 becomes -9 and gives (-9 - 100) / 5 = -21.8 degrees. A value equal to the screen size
// still counts as positive: (1024 - 100) / 5 = 184.8.
TEST_P(CameraPoza, FarCoordinatesAreTakenAsNegative) {
    const Poza& p = GetParam();
    LewyWcisniety(100, 100);
    Ruch(p.x, p.y, MK_LBUTTON);
    EXPECT_EQ(f->FDeltaKatPhi, p.phi);
    EXPECT_EQ(f->FDeltaKatTheta, p.theta);
}

// The dummy driver's desktop is 1024 x 768.
INSTANTIATE_TEST_SUITE_P(Poza, CameraPoza,
                         ::testing::Values(Poza{"MinusOne", 0xFFFF, 0xFFFF, -20, -20},  // -1 is taken as 0
                                           Poza{"MinusTen", 0xFFF6, 0xFFF6, -109 / 5.0f, -109 / 5.0f},  // -10 as -9
                                           Poza{"AtTheScreenEdge", 1024, 768, 924 / 5.0f, 668 / 5.0f},
                                           Poza{"JustBeyond", 1025, 769, (1025 - 65535 - 100) / 5.0f,
                                                (769 - 65535 - 100) / 5.0f}),
                         [](const auto& i) { return std::string(i.param.nazwa); });

TEST_F(Camera, ScreenIsTheDummyDesktop) {
    // The cases above rely on it.
    EXPECT_EQ(Screen->Width(), 1024);
    EXPECT_EQ(Screen->Height(), 768);
}

TEST_F(Camera, DoubleClicksNeitherPressNorStop) {
    LewyWcisniety(100, 100);
    // Started after the press, since a press would stop it. The timer still running and the start
    // position still at 100 then show that neither double click was handled as a press.
    f->UstawSzybkoscObrotow(10, 1, 0);
    Wcisnij(WM_LBUTTONDBLCLK, 300, 300, MK_LBUTTON);
    Wcisnij(WM_RBUTTONDBLCLK, 300, 300, MK_RBUTTON);
    EXPECT_TRUE(Wlaczony());
    EXPECT_EQ(f->FSzybkoscPhi, 10.0f);
    EXPECT_EQ(f->FStartMyszyX, 100);
    EXPECT_EQ(f->FStartMyszyY, 100);
    EXPECT_EQ(f->Klatki, 0);
}

// --- Camera readings ---------------------------------------------------------

struct Odczyty {
    const char* nazwa;
    // The committed angles and the pending parts of a drag; the reading shows their sums.
    float phi, dPhi, theta, dTheta;
    const char* phiTekst;
    const char* thetaTekst;
};
void PrintTo(const Odczyty& p, std::ostream* os) { *os << p.nazwa; }
class CameraOdczyt : public Camera, public ::testing::WithParamInterface<Odczyty> {};

// Phi is moved towards the range of one turn at most twice and rounded afterwards. So 1090 becomes
// 730, then 370, and stays there, while -0.4 becomes 359.6 and rounds to 360, which is not wrapped
// again. Theta is only rounded: floor(x + 0.5) gives 3 for 2.5, 0 for -0.4 and -1 for -0.6.
TEST_P(CameraOdczyt, PhiIsWrappedTwiceBothRoundedHalfUp) {
    const Odczyty& p = GetParam();
    f->FKatPhi = p.phi;
    f->FDeltaKatPhi = p.dPhi;
    f->FKatTheta = p.theta;
    f->FDeltaKatTheta = p.dTheta;
    f->PokazPozycjeKamery();
    EXPECT_EQ(f->Caption(), Odczyt(10, p.phiTekst, p.thetaTekst, "0", "0"));
}

INSTANTIATE_TEST_SUITE_P(Odczyt, CameraOdczyt,
                         ::testing::Values(Odczyty{"PhiOverATurn", 350, 20, 0, 0, "10", "0"},
                                           Odczyty{"ThetaNotWrapped", 0, 0, 350, 20, "0", "370"},
                                           Odczyty{"PhiJustBelowZero", 0, -0.4f, 0, 0, "360", "0"},
                                           Odczyty{"ThetaMinus04", 0, 0, 0, -0.4f, "0", "0"},
                                           Odczyty{"ThetaMinus06", 0, 0, 0, -0.6f, "0", "-1"},
                                           Odczyty{"ThetaHalfUp", 0, 0, 2.5f, 0, "0", "3"},
                                           Odczyty{"PhiHalfUpAfterWrap", 359.5f, 0, 0, 0, "360", "0"},
                                           Odczyty{"PhiTwoTurns", 800, 0, 0, 0, "80", "0"},
                                           Odczyty{"PhiThreeTurns", 1090, 0, 0, 0, "370", "0"},
                                           Odczyty{"PhiMinusTwoTurns", -700, 0, 0, 0, "20", "0"}),
                         [](const auto& i) { return std::string(i.param.nazwa); });

// The same edge reached by a real drag: -2 / 5 = -0.4, plus a turn is 359.6, shown as 360. The
// stored angle itself is not wrapped until the release.
TEST_F(Camera, TwoPixelsLeftFromZeroReads360) {
    LewyWcisniety(100, 100);
    Ruch(98, 100, MK_LBUTTON);
    EXPECT_EQ(f->FDeltaKatPhi, -0.4f);
    EXPECT_EQ(f->Caption(), "Kamera: R=10, Phi=360, Theta=0, X=0, Y=0");
}

// A release takes off or adds a single turn, even without a move: 800 - 360 = 440 and -400 + 360 =
// -40. Angles several turns away therefore stay outside 0 to 360, unlike phi in the caption, which
// gets a second wrap.
TEST_F(Camera, LeftReleaseWrapsOnce) {
    f->FKatPhi = 800;
    f->FKatTheta = -400;
    LewyWcisniety(100, 100);
    LewyPuszczony();
    EXPECT_EQ(f->FKatPhi, 440.0f);
    EXPECT_EQ(f->FKatTheta, -40.0f);
}

}  // namespace
