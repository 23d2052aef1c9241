/*
 * Prepares a scratch folder with solid-colour textures, runs the demo in it and clears everything
 * away after the test. MakeScratch has to come before Launch, which starts the program in that
 * folder and dereferences the display opened there. TearDown then ends the program, closes the
 * display and deletes the folder.
 */
#include "demo_fixture.h"

#include <unistd.h>

#include <algorithm>

#include "test_images.h"

namespace xh {

bool WriteSolidBmp(const std::filesystem::path& path, Rgb colour) {
    return test_images::WriteBmp24(path.string(), test_images::Picture(8, 8, {colour.r, colour.g, colour.b}));
}

bool WriteTextures(const std::filesystem::path& dir, const std::vector<std::optional<Rgb>>& colours) {
    bool ok = true;
    // A nullopt still uses up its number: {red, nullopt, blue} writes tekstura1.bmp and
    // tekstura3.bmp. The write stands left of &&, so one failure does not skip the later files.
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (colours[i]) ok = WriteSolidBmp(dir / ("tekstura" + std::to_string(i + 1) + ".bmp"), *colours[i]) && ok;
    return ok;
}

const std::vector<std::optional<Rgb>> kPrimaryTextures = {Rgb{200, 40, 40}, Rgb{40, 200, 40}, Rgb{40, 40, 200}};

std::size_t CountColoured(const Image& img) {
    std::size_t n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Rgb c = img.At(x, y);
            const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            // The spread between the strongest and weakest channel: (200, 40, 40) gives 160 and
            // counts, (90, 90, 90) gives 0.
            if (hi - lo > 60) ++n;
        }
    return n;
}

void DemoFixture::MakeScratch(const std::string& stem) {
    dir = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(getpid()));
    // A folder a crashed run left behind would lend this one its files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    d.emplace();
}

void DemoFixture::Launch(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds wait, const std::string& titlePrefix,
                         const std::map<std::string, std::string>& env) {
    p = Spawn(program, args, dir.string(), env);
    w = titlePrefix.empty() ? d->FindWindowByPid(p.Pid(), wait) : d->FindWindowByTitle(titlePrefix, wait);
    ASSERT_TRUE(w) << p.Stderr();
    first = d->Title(*w);
    ASSERT_TRUE(first);
}

void DemoFixture::TearDown() {
    // The program is stopped before its folder is deleted; dir stays empty when MakeScratch never
    // ran.
    if (p.Running()) p.Kill();
    d.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
}

}  // namespace xh
