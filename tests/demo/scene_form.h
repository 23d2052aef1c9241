// What the scene's GL tests share: a TForm1 built in a directory of pictures
// the test chose, with its rotation stopped, its frames counted and the image
// of its last frame read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "bmp24.h"
#include "boxes.h"
#include "probe_form.h"

namespace scene_test {

using prozel_tools::Picture;
using prozel_tools::Rgb8;

// The probe form over TForm1. When asked, the scene's pixels are read from
// the back buffer right after the cube is drawn, which is what the frame then
// presents.
class TTestForm : public TFormaProbna<TForm1> {
public:
    using TFormaProbna::TFormaProbna;

    void Rysuj() override {
        if (textureAtFirstFrame < 0) textureAtFirstFrame = glIsEnabled(GL_TEXTURE_2D);
        TFormaProbna::Rysuj();
    }
    void RysujScene() override {
        TFormaProbna::RysujScene();
        if (capture) Capture();
    }

    void Katy(float phi, float theta) {
        FKatPhi = phi;
        FKatTheta = theta;
    }

    // Draws one frame at these angles and returns what it shows.
    void Frame(float phi, float theta) {
        Katy(phi, theta);
        capture = true;
        Rysuj();
        capture = false;
    }

    Rgb8 Pixel(int x, int y) const {  // y from the top
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // GL_TEXTURE_2D as the first frame since this was last set to -1 found
    // it: between frames the switch is what the T key flips.
    int textureAtFirstFrame = -1;
    bool capture = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // RGB, bottom row first

private:
    void Capture() {
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        width = vp[2];
        height = vp[3];
        pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(vp[0], vp[1], width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }
};

// Four quadrants of their own colour in each fixture picture: which corner
// of a face shows which colour tells the picture, its turn and its mirroring.
enum Quadrant { TL, TR, BL, BR };
inline constexpr Rgb8 kQuadrants[3][4] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}},
    {{0, 255, 255}, {255, 0, 255}, {255, 128, 0}, {128, 0, 255}},
    {{0, 128, 0}, {128, 0, 0}, {0, 0, 128}, {0, 128, 255}},
};

inline Picture QuadrantPicture(int file, int w = 64, int h = 64) {
    Picture p(w, h);
    const int hw = w / 2, hh = h / 2;
    p.Fill(0, 0, hw, hh, kQuadrants[file][TL]);
    p.Fill(hw, 0, w - hw, hh, kQuadrants[file][TR]);
    p.Fill(0, hh, hw, h - hh, kQuadrants[file][BL]);
    p.Fill(hw, hh, w - hw, h - hh, kQuadrants[file][BR]);
    return p;
}

inline bool Near(Rgb8 a, Rgb8 b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::string Str(Rgb8 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The fixture colour a pixel shows: "f<file>.<quadrant>", "white", or "?".
inline std::string Classify(Rgb8 c) {
    static const char* names[4] = {"TL", "TR", "BL", "BR"};
    for (int f = 0; f < 3; ++f)
        for (int q = 0; q < 4; ++q)
            if (Near(c, kQuadrants[f][q], 40)) return "f" + std::to_string(f + 1) + "." + names[q];
    if (Near(c, {255, 255, 255}, 12)) return "white";
    return "?" + Str(c);
}

// The four screen corners of the face that looks at the viewer, as
// Classify names them, in the order top-left, top-right, bottom-left,
// bottom-right. A face at the default camera distance spans a third of the
// view's width, centred, and is square on the screen.
inline std::array<std::string, 4> FaceCorners(const TTestForm& f) {
    const int cx = f.width / 2, cy = f.height / 2, d = f.width / 12;
    return {Classify(f.Pixel(cx - d, cy - d)), Classify(f.Pixel(cx + d, cy - d)), Classify(f.Pixel(cx - d, cy + d)),
            Classify(f.Pixel(cx + d, cy + d))};
}

// A scratch directory that is the working directory while a form is built in
// it, so that the form reads the pictures the test put there.
class SceneDir {
public:
    SceneDir() {
        char tmpl[] = "/tmp/prozel-scene.XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    ~SceneDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Put(const std::string& name, const Picture& p) const {
        ASSERT_TRUE(prozel_tools::WriteBmp24(dir_ + "/" + name, p));
    }
    // All three fixture pictures, "tekstura<n>.bmp", except those in skip.
    void PutQuadrants(std::vector<int> skip = {}) const {
        for (int n = 1; n <= 3; ++n)
            if (std::find(skip.begin(), skip.end(), n) == skip.end())
                Put("tekstura" + std::to_string(n) + ".bmp", QuadrantPicture(n - 1));
    }
    const std::string& Path() const { return dir_; }

    // Builds the form with this directory as the working directory; the
    // rotation is stopped and no earlier box is left in the record.
    TTestForm* Build() const {
        prozel_test::RecordedBoxes().clear();
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        TTestForm* f = nullptr;
        Application->CreateForm(f);
        std::filesystem::current_path(old);
        f->Timer()->SetEnabled(false);
        f->Klatki = 0;
        return f;
    }

private:
    std::string dir_;
};

// Owns a built form: deleted at the end of the test, before the next one.
struct FormGuard {
    TTestForm* form;
    ~FormGuard() {
        delete form;
        Application->ResetTerminated();
    }
    TTestForm* operator->() const { return form; }
};

inline bool HaveGl() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

#define REQUIRE_GL()                                                                           \
    do {                                                                                       \
        if (!scene_test::HaveGl()) GTEST_SKIP() << "needs an X display (tests/run-with-x.sh)"; \
    } while (0)

}  // namespace scene_test
