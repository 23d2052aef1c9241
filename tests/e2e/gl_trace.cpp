// A GL call trace, preloaded into a program: the name of each traced call,
// one a line, into the file PROZEL_GL_TRACE names. Only calls that every
// frame or every set-up makes are traced; each goes on to the real one.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace {
void Note(const char* name) {
    static int fd = [] {
        const char* path = std::getenv("PROZEL_GL_TRACE");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    if (fd < 0) return;
    char line[64];
    const std::size_t n = std::strlen(name);
    std::memcpy(line, name, n);
    line[n] = '\n';
    if (write(fd, line, n + 1) < 0) {
    }
}

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
void glDeleteTextures(GLsizei n, const GLuint* textures) {
    static auto real = Real<void (*)(GLsizei, const GLuint*)>("glDeleteTextures");
    Note("glDeleteTextures");
    real(n, textures);
}
void glClear(GLbitfield mask) {
    static auto real = Real<void (*)(GLbitfield)>("glClear");
    Note("glClear");
    real(mask);
}
void glBegin(GLenum mode) {
    static auto real = Real<void (*)(GLenum)>("glBegin");
    Note("glBegin");
    real(mode);
}
void glBindTexture(GLenum target, GLuint texture) {
    static auto real = Real<void (*)(GLenum, GLuint)>("glBindTexture");
    Note("glBindTexture");
    real(target, texture);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    static auto real = Real<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport");
    Note("glViewport");
    real(x, y, w, h);
}
}
