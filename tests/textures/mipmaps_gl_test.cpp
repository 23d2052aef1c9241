// BudujMipmapy against gluBuild2DMipmaps itself, in a real GL context: every
// level read back byte for byte, the glTexImage2D calls each makes, the
// pixel-store state each leaves and the result each returns.
#include <GL/glu.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Mipmapy.h"
#include "Teksturowanie.h"
#include "preload.h"
#include "test_images.h"

namespace {

// The glTexImage2D calls of the builder under test; GLU's own go through
// here too, since this program defines the function it looks up.
struct Upload {
    GLenum target;
    GLint level, internal;
    GLsizei width, height;
    // Read back from GL at the moment of the call, so two builders that upload the same sizes but
    // step through their source rows differently compare as unequal.
    GLint row_length;
    bool operator==(const Upload&) const = default;
};
// Null except while a build runs. BuildAndRead points it at the list in its own result and clears
// it straight after, so calls made at other times pass through unrecorded.
std::vector<Upload>* g_uploads = nullptr;

}  // namespace

// Records the call, then forwards it unchanged. It has to stand outside the unnamed namespace,
// which would give it internal linkage, and then the dynamic linker could not bind GLU's calls to
// it.
extern "C" void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                             GLenum format, GLenum type, const void* pixels) {
    using Fn = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    // RTLD_NEXT searches the objects loaded after this one and so finds the GL library's function.
    // A default lookup would find this very definition and recurse without end. The pointer is
    // looked up on the first call and kept.
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glTexImage2D"));
    // Calls on the proxy target are forwarded but not recorded, so the comparison covers real
    // uploads and leaves out how a builder probes for a size that fits.
    if (g_uploads && target == GL_TEXTURE_2D) {
        GLint row_length = 0;
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
        g_uploads->push_back({target, level, internal, width, height, row_length});
    }
    real(target, level, internal, width, height, border, format, type, pixels);
}

namespace {

// Each step of the constructor runs only if the one before it succeeded, and what was not made
// stays null. A test must therefore check ok() before its first GL call.
class GlContext {
public:
    GlContext() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window_ = SDL_CreateWindow("mipmaps", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
    }
    ~GlContext() {
        // The context goes before the window it was created for.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        // Video stays up, as in the other GL tests: quitting it unloads the
        // GL driver, whose kept buffers then count as leaks of no module.
    }
    bool ok() const { return context_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// The unpack state a case sets before building, and which both must leave.
struct Unpack {
    // These defaults are GL's own initial values, so SetUnpack({}) puts a context back to its
    // starting state.
    GLint alignment = 4, row_length = 0, skip_rows = 0, skip_pixels = 0;
    bool operator==(const Unpack&) const = default;
};

Unpack CurrentUnpack() {
    Unpack u;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &u.alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &u.row_length);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &u.skip_rows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &u.skip_pixels);
    return u;
}

void SetUnpack(const Unpack& u) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, u.alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, u.row_length);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, u.skip_rows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, u.skip_pixels);
}

struct Built {
    GLint result = -1;
    std::vector<Upload> uploads;
    Unpack after;
    // Grows in step with sizes: entry n of both belongs to mipmap level n.
    std::vector<std::vector<std::uint8_t>> levels;  // RGBA as read back
    std::vector<std::string> sizes;
};

// Runs one builder on a fresh texture, so no level of an earlier build can be read back as its
// own, and starts it from the given unpack state. GLU and BudujMipmapy both go through here, which
// leaves the builder as the one difference between the two results.
template <class Build>
Built BuildAndRead(const Build& build, const Unpack& unpack) {
    Built b;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    SetUnpack(unpack);
    g_uploads = &b.uploads;
    b.result = build();
    g_uploads = nullptr;
    // Taken before the reset below, which would otherwise hide what the builder left behind.
    b.after = CurrentUnpack();
    SetUnpack({});
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLint level = 0;; ++level) {
        // The zeros matter: a level past the last one GL supports raises an error and writes
        // nothing, and the loop must end there too.
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        // An undefined level has width 0. A 64 x 64 texture ends here at level 7, after 64, 32,
        // 16, 8, 4, 2 and 1; a refused build ends at level 0 with both lists empty.
        if (w == 0 || h == 0) break;
        b.sizes.push_back(std::to_string(w) + "x" + std::to_string(h));
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        // Asks for RGBA whatever the internal format is. GL fills in the components a texture
        // lacks, in the same way for both builders, so one buffer size and one comparison serve
        // all cases.
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        b.levels.push_back(std::move(px));
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glDeleteTextures(1, &name);
    return b;
}

struct Case {
    const char* what;
    int width, height;  // 0 stands for GL_MAX_TEXTURE_SIZE plus `more`
    GLint components;
    Unpack unpack = {};
    // Matters only where a side is 0, and then only as zero or not. With a largest texture of
    // 16384, zero gives a side of 20480 and any other value gives 32767.
    int more = 0;
};

// Where a case sets a row length, the skipped pixels and the width fit inside it: 3 + 37 within
// 45, and 5 + 32 within 40. A new case must keep to this, or rows would run into each other.
const Case kCases[] = {
    {"1 x 1", 1, 1, 3},
    {"1 x 1, four components", 1, 1, 4},
    {"odd", 3, 5, 3},
    {"primes", 97, 61, 3},
    {"primes, four components", 257, 509, 4},
    {"a prime below one and a half powers of two", 383, 11, 3},
    {"one and a half powers of two, up", 384, 12, 3},
    {"powers of two", 64, 64, 3},
    {"powers of two, not square", 256, 32, 4},
    {"one column", 1, 256, 3},
    {"one row, resampled", 300, 1, 3},
    {"wider than tall", 1000, 3, 3},
    {"taller than wide", 3, 1000, 4},
    {"only the width resampled", 300, 256, 3},
    {"only the height resampled", 256, 300, 3},
    {"sides just over and under powers of two", 1025, 1023, 3},
    {"sides whose steps are not short binary fractions", 4001, 2999, 3},
    {"three rows and two columns under most pixels", 3001, 2999, 4},
    {"positions past 4096, where a float's fraction runs short", 6001, 4001, 3},
    {"12 megapixels", 4000, 3000, 3},
    {"12 megapixels, four components", 4000, 3000, 4},
    {"wider than the largest texture, nearest power of two fits", 0, 10, 3, {}, 0},
    {"wider than the largest texture, nearest power of two does not", 0, 10, 3, {}, 1},
    {"taller than the largest texture", 7, 0, 4, {}, 0},
    {"rows longer than the image, skipped rows and pixels", 37, 23, 3, {4, 45, 2, 3}},
    {"power of two, rows longer than the image, skips", 32, 16, 4, {2, 40, 1, 5}},
    {"unpack alignment 1", 5, 3, 3, {1, 0, 0, 0}},
    {"unpack alignment 8, one-pixel columns in the levels", 6, 40, 4, {8, 0, 0, 0}},
    {"GL_RGBA8", 50, 70, GL_RGBA8},
    {"one component", 50, 70, 1},
};

TEST(Mipmapy, EveryLevelEqualsGluBytesCallsAndState) {
    GlContext gl;
    ASSERT_TRUE(gl.ok()) << "needs an X display with GL (tests/run-with-x.sh): " << SDL_GetError();
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // A fixed seed makes a failure repeatable. The generator runs on from case to case, so a case
    // added in the middle changes the bytes of those after it.
    std::mt19937 random(20);
    for (const Case& c : kCases) {
        // The largest texture: sides either just over it, so that the power
        // of two nearest them is the largest, or so that it is twice that.
        const auto side = [&](int n) { return n != 0 ? n : c.more ? 2 * max_size - 1 : max_size + max_size / 4; };
        const int w = side(c.width), h = side(c.height);
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(w) + " x " + std::to_string(h));
        const int row = std::max(c.unpack.row_length, w);
        // Four bytes a pixel, with room for the skipped rows. For 37 x 23 with rows of 45 and two
        // rows skipped this is 45 * 4 * 25 + 64 = 4564 bytes.
        std::vector<std::uint8_t> image(static_cast<std::size_t>(row) * 4 * (h + c.unpack.skip_rows) + 64);
        for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
        const Built glu = BuildAndRead(
            [&] {
                return gluBuild2DMipmaps(GL_TEXTURE_2D, c.components, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
            },
            c.unpack);
        const Built ours = BuildAndRead(
            [&] { return BudujMipmapy(GL_TEXTURE_2D, c.components, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.data()); },
            c.unpack);
        EXPECT_EQ(ours.result, glu.result);
        EXPECT_TRUE(ours.uploads == glu.uploads) << ours.uploads.size() << " uploads against " << glu.uploads.size();
        EXPECT_TRUE(ours.after == glu.after) << "pixel-store state left";
        // The line above would also pass if both builders left the same altered state; this one
        // holds ours to the state it was given.
        EXPECT_TRUE(ours.after == c.unpack) << "pixel-store state restored";
        EXPECT_EQ(ours.sizes, glu.sizes);
        // Without this, two builds that both made nothing would agree and the case would pass with
        // no byte compared.
        ASSERT_GT(glu.levels.size(), 0u);
        for (std::size_t l = 0; l < std::min(ours.levels.size(), glu.levels.size()); ++l) {
            const auto& a = ours.levels[l];
            const auto& b = glu.levels[l];
            std::size_t differ = 0, first = 0;
            // Counts all differing bytes but keeps the position of the first. Byte 13, for
            // example, is the green of pixel 3, since 13 = 3 * 4 + 1.
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i] && differ++ == 0) first = i;
            EXPECT_EQ(differ, 0u) << "level " << l << ", first at byte " << first;
        }
    }
}

// Arguments GLU refuses come back with GLU's error, and nothing is uploaded.
TEST(Mipmapy, RefusalsAreGlus) {
    GlContext gl;
    ASSERT_TRUE(gl.ok()) << "needs an X display with GL (tests/run-with-x.sh): " << SDL_GetError();
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    // Each row has a single thing wrong: the bad sizes come with a valid format, and the bad
    // format with a valid size of 1 x 1.
    const struct {
        const char* what;
        GLsizei w, h;
        GLenum format;
    } kRefused[] = {{"no pixels", 0, 0, GL_RGBA}, {"negative width", -1, 4, GL_RGBA}, {"no such format", 1, 1, 0x1234}};
    for (const auto& r : kRefused) {
        SCOPED_TRACE(r.what);
        const Built glu = BuildAndRead(
            [&] { return gluBuild2DMipmaps(GL_TEXTURE_2D, 3, r.w, r.h, r.format, GL_UNSIGNED_BYTE, pixel); }, {});
        const Built ours = BuildAndRead(
            [&] { return BudujMipmapy(GL_TEXTURE_2D, 3, r.w, r.h, r.format, GL_UNSIGNED_BYTE, pixel); }, {});
        // Shows that GLU really refuses these arguments; otherwise two successful builds would
        // satisfy the next line.
        EXPECT_NE(glu.result, 0);
        EXPECT_EQ(ours.result, glu.result);
        EXPECT_TRUE(ours.uploads.empty());
    }
}

// Pictures resampled ahead by the preload come out as GLU builds them from
// the file's pixels: every level, the uploads and the state. Under an unpack
// state the level 0 was not made for, the file is read again and GLU's
// levels still come out.
TEST(Mipmapy, PreloadedPicturesEqualGlusFromTheFile) {
    GlContext gl;
    ASSERT_TRUE(gl.ok()) << "needs an X display with GL (tests/run-with-x.sh): " << SDL_GetError();
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("prozel-mipmaps-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const struct {
        const char* what;
        int width, height;
        Unpack unpack;
    } kFiles[] = {
        {"both sides resampled", 1000, 750, {}},
        {"only the width", 300, 256, {}},
        {"only the height", 256, 300, {}},
        {"powers of two, not resampled", 128, 64, {}},
        {"unpack alignment 8, left to GLU", 6, 40, {8, 0, 0, 0}},
        {"rows read shorter than the picture's: the level 0 is not GLU's", 40, 30, {4, 39, 0, 0}},
        {"rows as long as the picture", 37, 23, {4, 37, 0, 0}},
    };
    std::vector<std::string> paths;
    std::mt19937 random(7);
    for (const auto& f : kFiles) {
        test_images::Picture p(f.width, f.height);
        for (auto& px : p.px)
            px = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                  static_cast<std::uint8_t>(random())};
        paths.push_back((dir / ("p" + std::to_string(paths.size()) + ".bmp")).string());
        ASSERT_TRUE(test_images::WriteBmp24(paths.back(), p));
    }
    textures::Preload preload(paths);
    preload.ResampleAhead(textures::CurrentGlLimits());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& f = kFiles[i];
        SCOPED_TRACE(f.what);
        int w = 0, h = 0;
        std::uint32_t* const pixels = WczytajTeksture(paths[i], w, h);
        ASSERT_NE(pixels, nullptr);
        const Built glu = BuildAndRead(
            [&] { return gluBuild2DMipmaps(GL_TEXTURE_2D, 3, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels); }, f.unpack);
        delete[] pixels;
        textures::PreloadedPicture picture = preload.TakeForMipmaps(i);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture.Width(), w);
        EXPECT_EQ(picture.Height(), h);
        const Built ours = BuildAndRead([&] { return picture.BudujMipmapy(3); }, f.unpack);
        EXPECT_EQ(ours.result, glu.result);
        EXPECT_TRUE(ours.uploads == glu.uploads) << ours.uploads.size() << " uploads against " << glu.uploads.size();
        EXPECT_TRUE(ours.after == f.unpack) << "pixel-store state restored";
        EXPECT_EQ(ours.sizes, glu.sizes);
        EXPECT_TRUE(ours.levels == glu.levels) << "levels differ";
    }
    fs::remove_all(dir);
}

}  // namespace
