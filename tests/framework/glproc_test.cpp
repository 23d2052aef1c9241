// OpenGL functions past 1.1 through GetGLProcAddress, in a form's context:
// on Linux under X with Mesa, on Windows under Wine (whose opengl32 answers
// wglGetProcAddress for later functions only, so the 1.1 fallback is used).
#include <gtest/gtest.h>

#include <Prozel/GLProc.h>
#include <Prozel/Prozel.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boxes.h"

namespace {
class TPusta : public TProzel {
public:
    using TProzel::FUchwytDC;
    using TProzel::FUchwytRC;
    using TProzel::TProzel;
    void RysujScene() override {}
};

class GLProc : public testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/run-with-x.sh)";
#endif
        prozel_test::RecordedBoxes().clear();
        f = new TPusta(Application);
        ASSERT_TRUE(prozel_test::RecordedBoxes().empty()) << prozel_test::RecordedBoxes()[0].text;
        ASSERT_TRUE(f->MaKontekstGrafiki());
    }
    void TearDown() override { delete f; }
    TPusta* f = nullptr;
};

// A buffer object's bytes go in with glBufferData and come back with
// glGetBufferSubData: the addresses are the context's own functions.
TEST_F(GLProc, BufferObjectsOfOpenGL15WorkThroughTheirAddresses) {
    const auto genBuffers = GetGLProcAddress<PFNGLGENBUFFERSPROC>("glGenBuffers");
    const auto bindBuffer = GetGLProcAddress<PFNGLBINDBUFFERPROC>("glBindBuffer");
    const auto bufferData = GetGLProcAddress<PFNGLBUFFERDATAPROC>("glBufferData");
    const auto getBufferSubData = GetGLProcAddress<PFNGLGETBUFFERSUBDATAPROC>("glGetBufferSubData");
    const auto getBufferParameteriv = GetGLProcAddress<PFNGLGETBUFFERPARAMETERIVPROC>("glGetBufferParameteriv");
    const auto deleteBuffers = GetGLProcAddress<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
    ASSERT_TRUE(genBuffers && bindBuffer && bufferData && getBufferSubData && getBufferParameteriv && deleteBuffers)
        << "OpenGL " << reinterpret_cast<const char*>(glGetString(GL_VERSION));

    const std::array<unsigned char, 37> in = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8,
                                              4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7, 9, 5, 0, 2, 8, 8, 4};
    GLuint buffer = 0;
    genBuffers(1, &buffer);
    ASSERT_NE(buffer, 0u);
    bindBuffer(GL_ARRAY_BUFFER, buffer);
    bufferData(GL_ARRAY_BUFFER, in.size(), in.data(), GL_STATIC_DRAW);
    GLint size = 0;
    getBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    std::array<unsigned char, 37> out{};
    getBufferSubData(GL_ARRAY_BUFFER, 0, out.size(), out.data());
    bindBuffer(GL_ARRAY_BUFFER, 0);
    deleteBuffers(1, &buffer);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(size, static_cast<GLint>(in.size()));
    EXPECT_EQ(out, in);
}

// An OpenGL 1.1 name is answered too, with the function <GL/gl.h> declares.
TEST_F(GLProc, OpenGL11NamesAreAnswered) {
    using GetStringFunction = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = GetGLProcAddress<GetStringFunction>("glGetString");
    ASSERT_NE(getString, nullptr);
    const char* direct = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* found = reinterpret_cast<const char*>(getString(GL_VERSION));
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, direct);
}

// Without a current context there is nothing to answer for, on both
// platforms; with it bound again the same name is answered.
TEST_F(GLProc, NoAddressWithoutACurrentContext) {
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(GetGLProcAddress("glGenBuffers"), nullptr);
    EXPECT_EQ(GetGLProcAddress("glGetString"), nullptr);
    EXPECT_EQ(wglGetProcAddress("glGenBuffers"), nullptr);
    ASSERT_TRUE(wglMakeCurrent(f->FUchwytDC, f->FUchwytRC));
    EXPECT_NE(GetGLProcAddress("glGenBuffers"), nullptr);
    EXPECT_EQ(GetGLProcAddress(nullptr), nullptr);
}
}  // namespace
