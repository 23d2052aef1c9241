// The cube, its textures and lights in a real GL context: the faces read back
// from the frame buffer, the GL state a frame leaves, the lights after the
// set-ups that redo them, and the texture names at close.
#include <GL/gl.h>
#include <dlfcn.h>

#include <cmath>

#include "scene_form.h"

using namespace scene_test;
using Corners = std::array<std::string, 4>;

namespace {
// Level-0 images given to GL_TEXTURE_2D so far, by the form or its builder.
int g_pictures_up = 0;
}  // namespace

extern "C" void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                             GLenum format, GLenum type, const void* pixels) {
    using Fn = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glTexImage2D"));
    if (target == GL_TEXTURE_2D && level == 0) ++g_pictures_up;
    real(target, level, internal, width, height, border, format, type, pixels);
}

namespace {

struct FaceCase {
    const char* face;
    float phi, theta;  // the angles that turn this face to the viewer
    Corners seen;      // top-left, top-right, bottom-left, bottom-right
};

// Side faces upright and unmirrored; the top one turned so that the picture's
// top edge lies along x = +a (right on the screen) and its left edge along
// z = -a (up on the screen); the bottom one a mirror image.
const FaceCase kFaces[] = {
    {"z = +a", 0, 0, {"f1.TL", "f1.TR", "f1.BL", "f1.BR"}},   {"z = -a", 180, 0, {"f1.TL", "f1.TR", "f1.BL", "f1.BR"}},
    {"x = +a", 270, 0, {"f2.TL", "f2.TR", "f2.BL", "f2.BR"}}, {"x = -a", 90, 0, {"f2.TL", "f2.TR", "f2.BL", "f2.BR"}},
    {"y = +a", 0, 90, {"f3.BL", "f3.TL", "f3.BR", "f3.TR"}},  {"y = -a", 0, -90, {"f3.BR", "f3.TR", "f3.BL", "f3.TL"}},
};

const Corners kWhite = {"white", "white", "white", "white"};

std::string Show(const Corners& c) { return c[0] + " " + c[1] + " / " + c[2] + " " + c[3]; }

std::vector<std::string> BoxTexts() {
    std::vector<std::string> t;
    for (const auto& b : prozel_test::RecordedBoxes()) t.push_back(b.text);
    return t;
}

}  // namespace

TEST(SceneFaces, EachFaceShowsItsFileTheWayItLies) {
    REQUIRE_GL();
    SceneDir dir;
    dir.PutQuadrants();
    FormGuard f{dir.Build()};
    EXPECT_TRUE(prozel_test::RecordedBoxes().empty());
    for (const FaceCase& c : kFaces) {
        f->Frame(c.phi, c.theta);
        EXPECT_EQ(Show(FaceCorners(*f.form)), Show(c.seen)) << "face " << c.face;
    }
}

TEST(SceneFaces, MissingSecondFileLeavesTheFacesAcrossXWhite) {
    REQUIRE_GL();
    SceneDir dir;
    dir.PutQuadrants({2});
    FormGuard f{dir.Build()};
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Brak pliku tekstury tekstura2.bmp"});
    for (const FaceCase& c : kFaces) {
        const bool acrossX = c.face[0] == 'x';
        f->Frame(c.phi, c.theta);
        EXPECT_EQ(Show(FaceCorners(*f.form)), Show(acrossX ? kWhite : c.seen)) << "face " << c.face;
    }
}

// The files are decoded at once, but each failure's box still comes in its
// file's turn: after the textures before it went up, before the next.
TEST(SceneFaces, AFailingFilesBoxComesBetweenTheTexturesAroundIt) {
    REQUIRE_GL();
    const struct {
        int missing;
        int up_before_box;
    } kCases[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE("missing tekstura" + std::to_string(c.missing) + ".bmp");
        SceneDir dir;
        dir.PutQuadrants({c.missing});
        std::vector<int> up_at_box;
        SetModalBoxHook([&](const std::string&, const std::string&) { up_at_box.push_back(g_pictures_up); });
        const int before = g_pictures_up;
        FormGuard f{dir.Build()};
        prozel_test::RecordBoxes();
        for (int& n : up_at_box) n -= before;
        EXPECT_EQ(up_at_box, std::vector<int>{c.up_before_box});
        EXPECT_EQ(g_pictures_up - before, 2);
    }
}

TEST(SceneFaces, NoFilesGiveThreeMessagesAndAWhiteCube) {
    REQUIRE_GL();
    SceneDir dir;
    FormGuard f{dir.Build()};
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Brak pliku tekstury tekstura1.bmp", "Brak pliku tekstury tekstura2.bmp",
                                        "Brak pliku tekstury tekstura3.bmp"}));
    for (const FaceCase& c : kFaces) {
        f->Frame(c.phi, c.theta);
        EXPECT_EQ(Show(FaceCorners(*f.form)), Show(kWhite)) << "face " << c.face;
    }
}

TEST(SceneFaces, PicturesWhoseSidesAreNotPowersOfTwoStillShow) {
    REQUIRE_GL();
    SceneDir dir;
    dir.PutQuadrants({1, 3});
    dir.Put("tekstura1.bmp", QuadrantPicture(0, 100, 60));
    dir.Put("tekstura2.bmp", QuadrantPicture(1, 37, 300));
    dir.Put("tekstura3.bmp", QuadrantPicture(2, 6, 10));
    FormGuard f{dir.Build()};
    EXPECT_TRUE(prozel_test::RecordedBoxes().empty());
    for (const FaceCase& c : kFaces) {
        f->Frame(c.phi, c.theta);
        EXPECT_EQ(Show(FaceCorners(*f.form)), Show(c.seen)) << "face " << c.face;
    }
}

TEST(SceneTextures, EachLoadedTextureKeepsLinearFiltersAndThreeComponents) {
    REQUIRE_GL();
    SceneDir dir;
    dir.PutQuadrants();
    FormGuard f{dir.Build()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        glBindTexture(GL_TEXTURE_2D, f->Tekstury()[i]);
        GLint mag = 0, min = 0, alpha = -1, w0 = 0, w6 = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w0);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &w6);
        EXPECT_EQ(mag, GL_LINEAR);
        EXPECT_EQ(min, GL_LINEAR);
        EXPECT_EQ(alpha, 0) << "the buffer's alpha is dropped";
        EXPECT_EQ(w0, 64);
        EXPECT_EQ(w6, 1) << "the mipmap levels are built down to 1 x 1";
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Three distinct names.
    EXPECT_NE(f->Tekstury()[0], f->Tekstury()[1]);
    EXPECT_NE(f->Tekstury()[1], f->Tekstury()[2]);
    EXPECT_NE(f->Tekstury()[0], f->Tekstury()[2]);
}

// What any frame leaves: the initial specular, shininess and colour control,
// and the default texture bound, whatever the set-up or an earlier frame had.
TEST(SceneState, EveryFrameLeavesNoStateOfItsOwn) {
    REQUIRE_GL();
    SceneDir dir;
    dir.PutQuadrants();
    FormGuard f{dir.Build()};
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), f->Tekstury()[2]) << "the set-up leaves the last texture bound";

    for (const FaceCase& c : kFaces) {
        SCOPED_TRACE(c.face);
        // Disturb what the frame has to restore.
        const GLfloat red[4] = {1, 0, 0, 1};
        glMaterialfv(GL_FRONT, GL_SPECULAR, red);
        glMateriali(GL_FRONT, GL_SHININESS, 7);
        glBindTexture(GL_TEXTURE_2D, f->Tekstury()[1]);
        f->Frame(c.phi, c.theta);

        GLfloat specular[4] = {-1, -1, -1, -1}, shin = -1;
        GLint control = 0;
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shin);
        glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &control);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(specular[0], 0.0f);
        EXPECT_EQ(specular[1], 0.0f);
        EXPECT_EQ(specular[2], 0.0f);
        EXPECT_EQ(specular[3], 1.0f);
        EXPECT_EQ(shin, 0.0f);
        EXPECT_EQ(control, GL_SINGLE_COLOR);
        EXPECT_EQ(bound, 0);
    }
}

namespace {
struct Vec4 {
    float v[4];
};
Vec4 Light(GLenum light, GLenum what) {
    Vec4 r{{-99, -99, -99, -99}};
    glGetLightfv(light, what, r.v);
    return r;
}
void ExpectNear(const Vec4& got, std::array<float, 4> want, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got.v[i], want[i], 1e-4) << what << "[" << i << "]";
}
}  // namespace

TEST(SceneLights, TheTwoLightsAfterConstruction) {
    REQUIRE_GL();
    SceneDir dir;
    dir.PutQuadrants();
    FormGuard f{dir.Build()};
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT4));
    for (GLenum l : {GL_LIGHT0, GL_LIGHT2, GL_LIGHT3, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7})
        EXPECT_FALSE(glIsEnabled(l)) << "light " << (l - GL_LIGHT0);

    ExpectNear(Light(GL_LIGHT1, GL_DIFFUSE), {0.5f, 0.5f, 0.5f, 1}, "light 1 diffuse");
    ExpectNear(Light(GL_LIGHT1, GL_SPECULAR), {0, 0, 0, 1}, "light 1 specular");
    ExpectNear(Light(GL_LIGHT1, GL_POSITION), {0, 0, 1, 0}, "light 1 position");

    // Set up under the matrix of the frames the constructor drew (camera at
    // distance 10, no pan, no rotation): 10 below the eye, level with it.
    ExpectNear(Light(GL_LIGHT4, GL_POSITION), {0, -10, 0, 1}, "light 4 position");
    ExpectNear(Light(GL_LIGHT4, GL_DIFFUSE), {0.3f, 0.3f, 0.3f, 1}, "light 4 diffuse");
    ExpectNear(Light(GL_LIGHT4, GL_SPECULAR), {1, 1, 1, 1}, "light 4 specular");
    ExpectNear(Light(GL_LIGHT4, GL_SPOT_DIRECTION), {0, 0, -1, -99}, "light 4 direction");
    GLfloat cutoff = 0, exponent = -1;
    glGetLightfv(GL_LIGHT4, GL_SPOT_CUTOFF, &cutoff);
    glGetLightfv(GL_LIGHT4, GL_SPOT_EXPONENT, &exponent);
    EXPECT_EQ(cutoff, 60.0f);
    EXPECT_EQ(exponent, 0.0f);
}

TEST(SceneLights, ResizeFullScreenAndAmbientStepSwitchBothLightsOnAgain) {
    REQUIRE_GL();
    struct Redo {
        const char* name;
        std::function<void(TTestForm&)> run;
    };
    const Redo redos[] = {
        {"resize", [](TTestForm& f) { f.Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 420)); }},
        {"full screen", [](TTestForm& f) { f.Perform(WM_KEYDOWN, VK_RETURN, 0); }},
        {"ambient up", [](TTestForm& f) { f.Perform(WM_KEYDOWN, VK_OEM_PLUS, 0); }},
        {"ambient down", [](TTestForm& f) { f.Perform(WM_KEYDOWN, VK_OEM_MINUS, 0); }},
    };
    SceneDir dir;
    dir.PutQuadrants();
    for (const Redo& r : redos) {
        SCOPED_TRACE(r.name);
        FormGuard f{dir.Build()};
        f->Perform(WM_KEYDOWN, '1', 0);
        f->Perform(WM_KEYDOWN, '4', 0);
        f->Perform(WM_KEYDOWN, 'B', 0);
        ASSERT_FALSE(glIsEnabled(GL_LIGHT1));
        ASSERT_FALSE(glIsEnabled(GL_LIGHT4));
        ASSERT_FALSE(glIsEnabled(GL_BLEND));
        r.run(*f.form);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT4));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        ExpectNear(Light(GL_LIGHT1, GL_DIFFUSE), {0.5f, 0.5f, 0.5f, 1}, "light 1 diffuse");
        ExpectNear(Light(GL_LIGHT4, GL_DIFFUSE), {0.3f, 0.3f, 0.3f, 1}, "light 4 diffuse");
    }
}

// A later set-up places the spotlight at (0, -10, 10) of the coordinates the
// last frame drew the cube in.
TEST(SceneLights, ALaterSetUpPutsTheSpotlightWhereTheLastFrameTurnedIt) {
    REQUIRE_GL();
    SceneDir dir;
    dir.PutQuadrants();
    FormGuard f{dir.Build()};
    f->Frame(90, 0);  // (0, -10, 10) turned about y by 90 degrees: (10, -10, 0)
    f->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(700, 450));
    ExpectNear(Light(GL_LIGHT4, GL_POSITION), {10, -10, -10, 1}, "after a frame at phi 90");
    f->Frame(0, 90);  // about x by 90 degrees: (0, -10, -10)
    f->Perform(WM_KEYDOWN, VK_OEM_MINUS, 0);
    // The ambient step's own frame is drawn after its set-up.
    ExpectNear(Light(GL_LIGHT4, GL_POSITION), {0, -10, -20, 1}, "after a frame at theta 90");
}

TEST(SceneClose, FormCloseDeletesItsThreeNamesAndNoOther) {
    REQUIRE_GL();
    SceneDir dir;
    dir.PutQuadrants({3});  // one name that never gets an image
    FormGuard f{dir.Build()};
    f->Frame(0, 0);  // binds all three, so all three are texture objects
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    glBindTexture(GL_TEXTURE_2D, 0);
    const GLuint* names = f->Tekstury();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(glIsTexture(names[i])) << i;
    ASSERT_TRUE(glIsTexture(other));

    f->Close();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(glIsTexture(names[i])) << i;
    EXPECT_TRUE(glIsTexture(other));
    EXPECT_TRUE(Application->Terminated()) << "the form still closes as usual";
    glDeleteTextures(1, &other);
}
