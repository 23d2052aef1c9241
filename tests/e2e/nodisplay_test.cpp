// The demo started from its own directory, textures present, with no display
// at all.
#include <gtest/gtest.h>

#include <chrono>

#include "xharness.h"

namespace {
using namespace std::chrono_literals;

TEST(NoDisplay, TheDemoInItsDirectoryEndsNonZeroWithoutACrash) {
    xh::Process p =
        xh::Spawn(PROZEL_DEMO, {}, PROZEL_SOURCE_DIR "/demo",
                  {{"DISPLAY", xh::UnsetEnv}, {"WAYLAND_DISPLAY", xh::UnsetEnv}, {"SDL_VIDEODRIVER", xh::UnsetEnv}});
    const auto code = p.WaitExit(30s);
    ASSERT_TRUE(code.has_value()) << "the demo did not end without a display";
    EXPECT_NE(*code, 0);
    EXPECT_LT(*code, 128) << "ended by a signal: " << p.Stderr();
    const std::string err = p.Stderr();
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("Nie udało się ustalić formatu pikseli"), std::string::npos) << err;
    // The textures were read and nothing complained about them.
    EXPECT_EQ(err.find("Brak pliku tekstury"), std::string::npos) << err;
}

}  // namespace
