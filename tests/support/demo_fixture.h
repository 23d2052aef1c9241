// The demo started as a user starts it: in a scratch folder of its own that
// holds the textures a test asks for, its window found on the private display
// and its first visible title read at once. Tests of the native, the
// installed and the Windows demo derive their fixtures from DemoFixture.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "xharness.h"

namespace xh {

// An 8 x 8 24-bit bitmap of one colour; false when it cannot be written.
bool WriteSolidBmp(const std::filesystem::path& path, Rgb colour);

// tekstura1.bmp, tekstura2.bmp, ... in `dir`, one per colour; a colour of
// nullopt leaves that file out.
bool WriteTextures(const std::filesystem::path& dir, const std::vector<std::optional<Rgb>>& colours);

// Red, green and blue: the faces each texture lands on tell them apart.
extern const std::vector<std::optional<Rgb>> kPrimaryTextures;

// Pixels far from grey, whatever their hue: the demo's own textures are
// colourful, a cube without them is grey.
std::size_t CountColoured(const Image& img);

class DemoFixture : public testing::Test {
protected:
    // Makes an empty scratch folder, temp/STEM-PID, and opens the display.
    void MakeScratch(const std::string& stem);
    // Starts `program` in the scratch folder and waits for its window: the
    // one of its process, or, with a title prefix, the first whose title
    // starts so (a program run through a loader owns its window in another
    // process). Fatal failure when no window comes up or it has no title.
    void Launch(const std::string& program, const std::vector<std::string>& args, std::chrono::milliseconds wait,
                const std::string& titlePrefix = {}, const std::map<std::string, std::string>& env = {});
    void TearDown() override;

    bool Maximized() { return d->IsMaximized(*w); }

    std::filesystem::path dir;
    std::optional<Display> d;
    Process p;
    std::optional<XWindow> w;
    std::optional<std::string> first;  // the title as soon as the window was found
};

}  // namespace xh
