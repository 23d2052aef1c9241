// The OpenGL form in a real X server with Mesa: GL state and pixels read back.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "boxes.h"
#include "test_forms.h"

namespace {
using prozel_test::RecordedBoxes;

struct Piksel {
    int r, g, b;
    bool operator==(const Piksel&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Piksel& p) {
    return o << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

class FormGl : public testing::Test {
protected:
    void SetUp() override {
        if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/run-with-x.sh)";
        RecordedBoxes().clear();
        f = new TFormaTestowa(Application);
        ASSERT_TRUE(RecordedBoxes().empty()) << RecordedBoxes()[0].text;
        ASSERT_NE(f->FUchwytRC, nullptr);
        f->Show();
        // A known client area, whatever the window manager made of the window.
        Rozmiar(160, 120);
    }
    void TearDown() override {
        delete f;
        Application->ResetTerminated();
    }
    void Rozmiar(int w, int h) { f->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h)); }

    // A frame as Rysuj presents it. The swap may exchange the buffers, so the
    // same frame is rendered twice and the back buffer then holds it whole,
    // with the axes drawn after the scene.
    std::vector<Piksel> Klatka() {
        f->Rysuj();
        f->Rysuj();
        std::vector<unsigned char> buf(static_cast<size_t>(f->ClientWidth()) * f->ClientHeight() * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, f->ClientWidth(), f->ClientHeight(), GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
        std::vector<Piksel> out;
        for (size_t i = 0; i + 3 < buf.size(); i += 4) out.push_back({buf[i], buf[i + 1], buf[i + 2]});
        return out;
    }
    Piksel At(const std::vector<Piksel>& img, int x, int y) {  // y from the top
        return img[static_cast<size_t>(f->ClientHeight() - 1 - y) * f->ClientWidth() + x];
    }
    TFormaTestowa* f = nullptr;
};

TEST_F(FormGl, PixelFormatAndCompatibilityContext) {
    GLint r, g, b, a, depth, stencil, accum, aux;
    GLboolean dbl;
    glGetIntegerv(GL_RED_BITS, &r);
    glGetIntegerv(GL_GREEN_BITS, &g);
    glGetIntegerv(GL_BLUE_BITS, &b);
    glGetIntegerv(GL_ALPHA_BITS, &a);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_ACCUM_RED_BITS, &accum);
    glGetIntegerv(GL_AUX_BUFFERS, &aux);
    glGetBooleanv(GL_DOUBLEBUFFER, &dbl);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));  // legal queries: not a core context
    EXPECT_EQ(r, 8);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(a, 0);
    EXPECT_GE(depth, 16);
    EXPECT_EQ(stencil, 0);
    EXPECT_EQ(accum, 0);
    EXPECT_EQ(aux, 0);
    EXPECT_TRUE(dbl);
    GLint profile = 0;
    glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &profile);
    EXPECT_EQ(profile & 0x1 /* core */, 0);
    const std::string caption = f->Caption();
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(caption, "Prozel, OpenGL " + version);
    EXPECT_NE(version.find("Compatibility"), std::string::npos) << version;
}

TEST_F(FormGl, ClearColourFromKolorTla) {
    const struct {
        TColor kolor;
        std::array<float, 4> clear;
        Piksel piksel;
    } cases[] = {
        {0, {0, 0, 0, 0}, {0, 0, 0}},
        {0x000000FF, {1, 0, 0, 0}, {255, 0, 0}},
        {0x0000FF00, {0, 1, 0, 0}, {0, 255, 0}},
        {0x00FF0000, {0, 0, 1, 0}, {0, 0, 255}},
        // A system colour is not resolved: its low byte is the red.
        {clBtnFace, {15.0f / 255, 0, 0, 0}, {15, 0, 0}},
    };
    for (const auto& c : cases) {
        const int k = f->Klatki;
        f->SetKolorTla(c.kolor);
        EXPECT_EQ(f->Klatki, k + 1);
        std::array<float, 4> got{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, got.data());
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.clear[i]) << std::hex << c.kolor << " " << i;
        const auto img = Klatka();
        EXPECT_EQ(At(img, 0, 0), c.piksel) << std::hex << c.kolor;
        EXPECT_EQ(At(img, 80, 60), c.piksel) << std::hex << c.kolor;
        EXPECT_EQ(At(img, 159, 119), c.piksel) << std::hex << c.kolor;
    }
}

std::array<double, 16> Macierz(GLenum which) {
    std::array<double, 16> m{};
    glGetDoublev(which, m.data());
    return m;
}

std::array<double, 16> Frustum(double l, double r, double b, double t, double n, double fa) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(l, r, b, t, n, fa);
    auto m = Macierz(GL_PROJECTION_MATRIX);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return m;
}

void ExpectMatrix(const std::array<double, 16>& got, const std::array<double, 16>& want) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-6 * std::max(1.0, std::fabs(want[i]))) << i;
}

TEST_F(FormGl, FrustumFor640x480) {
    Rozmiar(640, 480);
    ExpectMatrix(Macierz(GL_PROJECTION_MATRIX), Frustum(-0.1, 0.1, -0.075, 0.075, 0.3, 100));
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 640);
    EXPECT_EQ(vp[3], 480);
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // The horizontal extent is fixed; a tall window gets a taller frustum.
    Rozmiar(300, 600);
    ExpectMatrix(Macierz(GL_PROJECTION_MATRIX), Frustum(-0.1, 0.1, -0.2, 0.2, 0.3, 100));
}

TEST_F(FormGl, ZeroSizeKeepsAUsableProjection) {
    Rozmiar(640, 480);
    for (auto [w, h] : {std::pair{0, 0}, std::pair{640, 0}, std::pair{0, 480}}) {
        Rozmiar(w, h);
        for (double v : Macierz(GL_PROJECTION_MATRIX)) EXPECT_TRUE(std::isfinite(v)) << w << "x" << h;
    }
    Rozmiar(640, 480);
    ExpectMatrix(Macierz(GL_PROJECTION_MATRIX), Frustum(-0.1, 0.1, -0.075, 0.075, 0.3, 100));
    // And frames fill the area again.
    Rozmiar(160, 120);
    f->SetKolorTla(0x000000FF);
    const auto img = Klatka();
    EXPECT_EQ(At(img, 0, 0), (Piksel{255, 0, 0}));
    EXPECT_EQ(At(img, 159, 119), (Piksel{255, 0, 0}));
}

TEST_F(FormGl, RoomIsPureBlueAndStaysWhileTheCameraMoves) {
    f->SetNatezenieSwiatlaOtoczenia(1.0f);  // unlit walls show their own colour
    f->SetKolorTla(0x0000FF00);
    f->FNieruchomyPokoj = true;
    const auto pokoj = Klatka();
    // The room fills the view: walls, floor, ceiling and the back wall.
    for (auto [x, y] : {std::pair{80, 60}, std::pair{2, 60}, std::pair{157, 60}, std::pair{80, 2}, std::pair{80, 117},
                        std::pair{2, 2}})
        EXPECT_EQ(At(pokoj, x, y), (Piksel{0, 0, 255})) << x << "," << y;
    f->FKatPhi = 45;
    f->FKatTheta = 30;
    f->FPrzesuniecieX = 1.5f;
    f->FPrzesuniecieY = -1;
    f->FOdlegloscKamery = 3;
    const auto poRuchu = Klatka();
    EXPECT_TRUE(poRuchu == pokoj);
    // A scene object moves inside it.
    f->FKatPhi = f->FKatTheta = 0;
    f->FPrzesuniecieX = f->FPrzesuniecieY = 0;
    f->FOdlegloscKamery = 10;
    auto kwadrat = [] {
        glColor3ub(255, 0, 0);
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex3f(-0.5f, -0.5f, 0);
        glVertex3f(0.5f, -0.5f, 0);
        glVertex3f(0.5f, 0.5f, 0);
        glVertex3f(-0.5f, 0.5f, 0);
        glEnd();
    };
    f->PoScenie = kwadrat;
    EXPECT_EQ(At(Klatka(), 80, 60), (Piksel{255, 0, 0}));
    f->FPrzesuniecieX = 2.5f;
    const auto przesuniete = Klatka();
    EXPECT_EQ(At(przesuniete, 80, 60), (Piksel{0, 0, 255}));
    EXPECT_EQ(At(przesuniete, 140, 60), (Piksel{255, 0, 0}));  // 2.5 units at distance 10: 60 pixels
    f->PoScenie = nullptr;
    // Without the room the background shows again.
    f->FNieruchomyPokoj = false;
    EXPECT_EQ(At(Klatka(), 80, 60), (Piksel{0, 255, 0}));
}

TEST_F(FormGl, TwoSetsOfAxes) {
    Rozmiar(200, 200);
    f->SetNatezenieSwiatlaOtoczenia(1.0f);
    f->FPokazOsie = true;
    // Pan the scene's own axes away from the world's.
    f->FPrzesuniecieX = -2;
    f->FPrzesuniecieY = -2;
    const auto img = Klatka();
    auto count = [&](Piksel c, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(img, x, y) == c;
        return n;
    };
    const Piksel bialy{255, 255, 255}, niebieski{100, 100, 255};
    // Unit axes at distance 10 span 200 * 1 / (10 * 2 / 3) = 30 pixels: the
    // world's x axis runs right from the centre, its y axis up.
    EXPECT_GE(count(bialy, 101, 128, 98, 102), 20);
    EXPECT_GE(count(bialy, 98, 102, 73, 99), 20);
    EXPECT_EQ(count(bialy, 0, 200, 0, 200) > 40 && count(bialy, 0, 200, 0, 200) < 120, true);
    // The scene's axes start 2 units left and down: 60 pixels off.
    EXPECT_GE(count(niebieski, 41, 68, 158, 162), 20);
    EXPECT_GE(count(niebieski, 38, 42, 133, 159), 20);
    EXPECT_EQ(count(niebieski, 90, 200, 0, 200), 0);
    // Turned with the scene: a quarter turn about y points its x axis at the eye.
    f->FPrzesuniecieX = f->FPrzesuniecieY = 0;
    f->FKatPhi = 90;
    const auto obrocone = Klatka();
    int niebieskieNaPrawo = 0;
    for (int x = 103; x < 130; ++x) niebieskieNaPrawo += At(obrocone, x, 100) == niebieski;
    EXPECT_EQ(niebieskieNaPrawo, 0);
    int bialeNaPrawo = 0;
    for (int x = 103; x < 128; ++x) bialeNaPrawo += At(obrocone, x, 100) == bialy;
    EXPECT_GE(bialeNaPrawo, 20);
    // Off by default.
    f->FPokazOsie = false;
    const auto bez = Klatka();
    for (const Piksel& p : bez) ASSERT_EQ(p, (Piksel{0, 0, 0}));
}

TEST_F(FormGl, FogParametersAndMgla) {
    EXPECT_FALSE(f->GetMgla());
    GLfloat kolor[4], start, end, mode;
    glGetFloatv(GL_FOG_COLOR, kolor);
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_MODE, &mode);
    for (float c : kolor) EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 100.0f);
    EXPECT_EQ(mode, static_cast<GLfloat>(GL_LINEAR));

    // A black square half way to the fog's end shows half white.
    f->SetKolorTla(0x000000FF);
    f->FOdlegloscKamery = 50;
    f->PoScenie = [] {
        glColor3ub(0, 0, 0);
        glBegin(GL_QUADS);
        glVertex3f(-5, -5, 0);
        glVertex3f(5, -5, 0);
        glVertex3f(5, 5, 0);
        glVertex3f(-5, 5, 0);
        glEnd();
    };
    auto srodek = [&] { return At(Klatka(), 80, 60); };
    EXPECT_EQ(srodek(), (Piksel{0, 0, 0}));
    const int k = f->Klatki;
    f->SetMgla(true);
    EXPECT_EQ(f->Klatki, k + 1);
    EXPECT_TRUE(f->GetMgla());
    const Piksel p = srodek();
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_NEAR(p.g, 128, 3);
    EXPECT_NEAR(p.b, 128, 3);
    // Fog does not tint the cleared background.
    f->PoScenie = nullptr;
    EXPECT_EQ(srodek(), (Piksel{255, 0, 0}));
    f->SetMgla(false);
    EXPECT_FALSE(f->GetMgla());
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    // The lighting set-up never switches fog on.
    Rozmiar(160, 120);
    EXPECT_FALSE(f->GetMgla());
}

// With its context unbound the form makes no GL call of its own. Without a
// context GL calls change nothing, so the calls are counted on their way:
// the framework's calls land in these definitions, which forward to the GL
// library's.
int GlWywolania = 0;
template <typename F>
F Prawdziwa(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
void glEnable(GLenum cap) {
    ++GlWywolania;
    static auto f = Prawdziwa<void (*)(GLenum)>("glEnable");
    f(cap);
}
void glDisable(GLenum cap) {
    ++GlWywolania;
    static auto f = Prawdziwa<void (*)(GLenum)>("glDisable");
    f(cap);
}
GLboolean glIsEnabled(GLenum cap) {
    ++GlWywolania;
    static auto f = Prawdziwa<GLboolean (*)(GLenum)>("glIsEnabled");
    return f(cap);
}
void glClear(GLbitfield mask) {
    ++GlWywolania;
    static auto f = Prawdziwa<void (*)(GLbitfield)>("glClear");
    f(mask);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    ++GlWywolania;
    static auto f = Prawdziwa<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport");
    f(x, y, w, h);
}
void glLightModelfv(GLenum pname, const GLfloat* params) {
    ++GlWywolania;
    static auto f = Prawdziwa<void (*)(GLenum, const GLfloat*)>("glLightModelfv");
    f(pname, params);
}
void glBegin(GLenum mode) {
    ++GlWywolania;
    static auto f = Prawdziwa<void (*)(GLenum)>("glBegin");
    f(mode);
}
const GLubyte* glGetString(GLenum name) {
    ++GlWywolania;
    static auto f = Prawdziwa<const GLubyte* (*)(GLenum)>("glGetString");
    return f(name);
}
}

namespace {

TEST_F(FormGl, NoGlCallsWithoutTheContext) {
    EXPECT_TRUE(f->MaKontekstGrafiki());
    // The counting reaches the framework's calls at all.
    int przed = GlWywolania;
    f->SetMgla(false);
    ASSERT_GT(GlWywolania, przed);

    f->FNieruchomyPokoj = true;
    f->FPokazOsie = true;
    struct Przypadek {
        const char* name;
        std::function<void()> dzialanie;
        bool hooks;  // the lighting hook runs as the routing says
    };
    const std::vector<Przypadek> przypadki = {
        {"SetMgla", [&] { f->SetMgla(true); }, false},
        {"GetMgla", [&] { EXPECT_FALSE(f->GetMgla()); }, false},
        {"SetKolorTla", [&] { f->SetKolorTla(0x000000FF); }, false},
        {"UstawWidok", [&] { UstawWidok(f); }, true},
        {"ambient", [&] { f->SetNatezenieSwiatlaOtoczenia(0.9f); }, true},
        {"resize", [&] { f->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(90, 70)); }, true},
        {"Enter", [&] { f->Perform(WM_KEYDOWN, VK_RETURN, 0); }, true},
        {"timer tick", [&] { f->KrokAnimacji(nullptr); }, false},
        {"axes and room",
         [&] {
             f->RysujOsie(1);
             f->RysujPokoj(1, 1);
         },
         false},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
        EXPECT_FALSE(f->MaKontekstGrafiki());
        const int swiatla = f->Swiatla, sceny = f->Sceny;
        przed = GlWywolania;
        c.dzialanie();
        EXPECT_EQ(GlWywolania, przed);
        if (c.hooks) {
            EXPECT_EQ(f->Swiatla, swiatla + 1);
        }
        if (std::string(c.name) == "SetKolorTla") {
            EXPECT_EQ(f->Sceny, sceny + 1);
        }
        ASSERT_TRUE(wglMakeCurrent(f->FUchwytDC, f->FUchwytRC));
        EXPECT_TRUE(f->MaKontekstGrafiki());
    }
    EXPECT_FALSE(f->GetMgla());  // SetMgla(true) never reached GL
}

TEST_F(FormGl, ResizeSwitchesBlendingAndLightingBackOn) {
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    Rozmiar(200, 100);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint src, dst;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    f->Perform(WM_SIZING, 0, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(FormGl, LightingSetUpRepeatsOnResizeAndAmbientChange) {
    int s = f->Swiatla;
    Rozmiar(320, 240);
    EXPECT_EQ(f->Swiatla, ++s);
    f->Perform(WM_SIZING, 0, 0);
    EXPECT_EQ(f->Swiatla, ++s);
    f->SetNatezenieSwiatlaOtoczenia(0.8f);
    EXPECT_EQ(f->Swiatla, ++s);
    GLfloat otoczenie[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, otoczenie);
    EXPECT_FLOAT_EQ(otoczenie[0], 0.8f);
    EXPECT_FLOAT_EQ(otoczenie[1], 0.8f);
    EXPECT_FLOAT_EQ(otoczenie[2], 0.8f);
    GLint face, mode;
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &mode);
    EXPECT_EQ(face, GL_FRONT_AND_BACK);
    EXPECT_EQ(mode, GL_AMBIENT_AND_DIFFUSE);
    // Paints, colours and fog leave it alone.
    f->Perform(WM_PAINT, 0, 0);
    f->SetKolorTla(0x00FFFFFF);
    f->SetMgla(true);
    EXPECT_EQ(f->Swiatla, s);
}

// The derived lights run with the context current before the form is shown.
class TFormaZeSwiatlem : public TFormaTestowa {
public:
    using TFormaTestowa::TFormaTestowa;
    void UstawSwiatla() override {
        TFormaTestowa::UstawSwiatla();
        if (SDL_GL_GetCurrentContext() && glGetString(GL_VERSION)) {
            const GLfloat rozproszone[4] = {0.25f, 0.5f, 0.75f, 1.0f};
            glLightfv(GL_LIGHT2, GL_DIFFUSE, rozproszone);
            glEnable(GL_LIGHT2);
            ZKontekstem = true;
        }
    }
    bool ZKontekstem = false;
};
TFormaZeSwiatlem* FormaZeSwiatlem = nullptr;

TEST(FormGlHooks, DerivedLightsSetWithTheContextCurrentBeforeShowing) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Application->CreateForm(FormaZeSwiatlem);
    ASSERT_NE(FormaZeSwiatlem, nullptr);
    EXPECT_FALSE(FormaZeSwiatlem->Visible());
    EXPECT_TRUE(FormaZeSwiatlem->ZKontekstem);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    GLfloat d[4];
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, d);
    EXPECT_FLOAT_EQ(d[1], 0.5f);
    delete FormaZeSwiatlem;
    FormaZeSwiatlem = nullptr;
    Application->SetMainForm(nullptr);
    Application->ResetTerminated();
}

}  // namespace
