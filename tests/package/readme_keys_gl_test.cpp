// What the README's key table says each key of the demo shows, read back from
// the frame buffer: which keys change the picture and which leave it as it is.
#include <GL/gl.h>

#include <ostream>
#include <string>
#include <vector>

#include "scene_form.h"

using namespace scene_test;

namespace {

struct KeyCase {
    const char* name;
    WORD key;
    LPARAM keyData;  // the modifier set
    bool changes;    // whether the next frame differs from one without the key
};

const KeyCase kKeys[] = {
    {"A (smoothing)", 'A', 0, false},
    {"B (blending)", 'B', 0, false},
    {"T (texturing)", 'T', 0, false},
    {"light 2", '2', 0, false},
    {"light 3", '3', 0, false},
    {"light 5", '5', 0, false},
    {"light 6", '6', 0, false},
    {"light 7", '7', 0, false},
    {"digit 8", '8', 0, false},
    {"Q", 'Q', 0, false},
    {"left arrow", VK_LEFT, 0, false},
    {"up arrow", VK_UP, 0, false},
    {"keypad +", VK_ADD, 0, false},
    {"Shift and =", VK_OEM_PLUS, KEYDATA_SHIFT, false},
    {"Ctrl and M", 'M', KEYDATA_CTRL, false},
    {"0 (light 0)", '0', 0, true},
    {"1 (diffuse light)", '1', 0, true},
    {"4 (spotlight)", '4', 0, true},
    {"= (ambient up)", VK_OEM_PLUS, 0, true},
    {"- (ambient down)", VK_OEM_MINUS, 0, true},
    {"M (fog)", 'M', 0, true},
    {"N (room)", 'N', 0, true},
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

std::size_t Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

class ReadmeKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ReadmeKeys, ChangeThePictureAsTheReadmeSays) {
    REQUIRE_GL();
    const KeyCase& k = GetParam();
    SceneDir dir;
    dir.PutQuadrants();
    FormGuard f{dir.Build()};
    // Turned so that three faces and the edges between them show.
    f->Frame(30, 20);
    const std::vector<std::uint8_t> before = f->pixels;
    ASSERT_FALSE(before.empty());
    f->Frame(30, 20);
    ASSERT_EQ(Differing(before, f->pixels), 0u) << "two frames of one scene differ";
    f->Perform(WM_KEYDOWN, k.key, k.keyData);
    f->Frame(30, 20);
    const std::size_t n = Differing(before, f->pixels);
    if (k.changes)
        EXPECT_GT(n, 100u) << k.name << " changed only " << n << " pixels";
    else
        EXPECT_EQ(n, 0u) << k.name << " changed the picture";
}

INSTANTIATE_TEST_SUITE_P(Demo, ReadmeKeys, testing::ValuesIn(kKeys), [](const testing::TestParamInfo<KeyCase>& info) {
    std::string s;
    for (const char* c = info.param.name; *c; ++c) s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return s;
});

}  // namespace
