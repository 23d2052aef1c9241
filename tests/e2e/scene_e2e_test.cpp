// The real demo under X with its committed textures: a user stops the
// rotation with a click and tries the keys that change the picture.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "xharness.h"

using namespace std::chrono_literals;

namespace {

double Sum(const xh::MeanRgb& m) { return m.r + m.g + m.b; }

class SceneE2e : public testing::Test {
protected:
    void SetUp() override {
        if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
        d_ = std::make_unique<xh::Display>();
        p_ = xh::Spawn(PROZEL_DEMO, {}, std::string(PROZEL_SOURCE_DIR) + "/demo");
        auto w = d_->FindWindowByPid(p_.Pid(), 20s);
        ASSERT_TRUE(w) << p_.Stderr();
        w_ = *w;
        ASSERT_TRUE(d_->Focus(w_, 10s));
        // The textures are there: no message box besides the main window.
        xh::Sleep(300ms);
        ASSERT_TRUE(d_->OtherWindowsOfPid(w_).empty());
        auto r = d_->ClientRect(w_);
        ASSERT_TRUE(r);
        // A click without moving stops the endless rotation.
        d_->Click(w_, {20, 20});
        auto still = d_->WaitForStableCapture(w_, 10s, 200ms);
        ASSERT_TRUE(still);
        base_ = *still;
        auto box = xh::BoundingBoxNot(base_, {0, 0, 0}, 8);
        ASSERT_TRUE(box) << "no cube on the screen";
        cube_ = *box;
    }
    void TearDown() override {
        if (p_.Running()) {
            d_->RequestClose(w_);
            if (!p_.WaitExit(10s)) p_.Kill();
        }
    }

    // Taps a key and returns the picture once it differs from `from` and has
    // settled.
    xh::Image AfterKey(unsigned long keysym, const xh::Image& from) {
        d_->Tap(keysym);
        xh::Image img;
        const bool changed = xh::WaitUntil(
            [&] {
                auto c = d_->Capture(w_);
                if (!c || xh::CountDifferent(*c, from, 2) == 0) return false;
                img = *c;
                return true;
            },
            10s, 20ms);
        EXPECT_TRUE(changed) << "key " << keysym << " changed nothing on the screen";
        if (auto s = d_->WaitForStableCapture(w_, 5s, 100ms)) img = *s;
        return img;
    }
    // Taps a key that should bring back `want`.
    void Restores(unsigned long keysym, const xh::Image& from, const xh::Image& want, const char* what) {
        const xh::Image img = AfterKey(keysym, from);
        EXPECT_EQ(xh::CountDifferent(img, want, 2), 0u) << what;
    }

    std::unique_ptr<xh::Display> d_;
    xh::Process p_;
    xh::XWindow w_ = 0;
    xh::Image base_;
    xh::Rect cube_;
};

}  // namespace

TEST_F(SceneE2e, FogWhitensTheCubeAndASecondMTakesItAway) {
    const xh::Image fog = AfterKey('m', base_);
    EXPECT_GT(Sum(xh::MeanColor(fog, cube_)), Sum(xh::MeanColor(base_, cube_)) + 10);
    // Only the cube: the cleared background stays black.
    EXPECT_EQ(fog.At(2, 2), (xh::Rgb{0, 0, 0}));
    Restores('m', fog, base_, "fog off again");
}

TEST_F(SceneE2e, NShowsTheBlueRoomAroundTheCube) {
    const xh::Image room = AfterKey('n', base_);
    // The view's edges, well away from the cube, are the room's blue walls.
    const xh::Rect edge{0, 0, 10, room.height};
    const xh::MeanRgb m = xh::MeanColor(room, edge);
    EXPECT_GT(m.b, 40) << m.r << " " << m.g << " " << m.b;
    EXPECT_LT(m.r, 5);
    EXPECT_LT(m.g, 5);
    EXPECT_EQ(xh::MeanColor(base_, edge).b, 0.0);
    Restores('n', room, base_, "room hidden again");
}

TEST_F(SceneE2e, LightsOneAndFourDarkenTheCubeAndComeBack) {
    const double lit = Sum(xh::MeanColor(base_, cube_));
    const xh::Image no1 = AfterKey('1', base_);
    const double without1 = Sum(xh::MeanColor(no1, cube_));
    EXPECT_LT(without1, lit - 10);
    // The spotlight without the diffuse light's help: nothing saturates.
    const xh::Image no14 = AfterKey('4', no1);
    EXPECT_LT(Sum(xh::MeanColor(no14, cube_)), without1 - 5);
    Restores('4', no14, no1, "light 4 on again");
    Restores('1', no1, base_, "light 1 on again");
}

TEST_F(SceneE2e, TChangesNothingOnTheScreen) {
    // T first, then 1: once light 1's change shows, T has been handled, and
    // the picture must be the one 1 alone gives.
    const xh::Image no1 = AfterKey('1', base_);
    Restores('1', no1, base_, "light 1 on again");
    d_->Tap('t');
    const xh::Image t1 = AfterKey('1', base_);
    EXPECT_EQ(xh::CountDifferent(t1, no1, 2), 0u) << "T changed the picture";
    Restores('1', t1, base_, "light 1 on again after T");
}
