// The real demo started with no display at all, in a folder without textures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "xharness.h"

namespace {
using namespace std::chrono_literals;

TEST(NoDisplay, DemoReportsOnStandardErrorAndExitsNonZero) {
    const auto dir = std::filesystem::temp_directory_path() / ("prozel-nodisplay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    xh::Process p =
        xh::Spawn(PROZEL_DEMO, {}, dir.string(),
                  {{"DISPLAY", xh::UnsetEnv}, {"WAYLAND_DISPLAY", xh::UnsetEnv}, {"SDL_VIDEODRIVER", xh::UnsetEnv}});
    // Generous: this is about not hanging, not about speed.
    const auto code = p.WaitExit(30s);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(code.has_value()) << "the demo did not end without a display";
    EXPECT_NE(*code, 0);
    EXPECT_LT(*code, 128) << "ended by a signal: " << p.Stderr();
    const std::string err = p.Stderr();
    EXPECT_NE(err.find("Nie udało się ustalić formatu pikseli"), std::string::npos) << err;
    EXPECT_NE(err.find("Nie udało się pobrać uchwytu kontekstu grafiki"), std::string::npos) << err;
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
}

}  // namespace
