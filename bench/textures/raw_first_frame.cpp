// The reference for the demo's start-up: a plain SDL2 + GL program that does
// the demo's work. It opens a hidden, double-buffered window with a depth
// buffer and a context, sets the demo's view and lights, draws the three
// frames the demo draws before its textures (kept in the back buffer, as a
// hidden window's are), builds each texture with gluBuild2DMipmaps and the
// demo's parameters, shows the window and draws the demo's frame each time
// it is exposed. Run from the folder with the files.
//   raw_first_frame             the files decoded one after another
//   raw_first_frame --threads   the three decoded at once while the window
//                               is made, as the demo does
//   raw_first_frame --levels    no pixel work at all: the finished levels of
//                               each texture are read from levelsN.raw
//                               (written by mipmap_bench) and uploaded; an
//                               estimate of the floor on this driver
//   raw_first_frame --frames    after the first frame, the demo's turning
//                               cube: a frame every 10 ms, each turning it
//                               as the demo's timer does, and a frame for
//                               each resize
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "decoded_image.h"
#include "loader.h"

#ifndef GL_LIGHT_MODEL_COLOR_CONTROL
#define GL_LIGHT_MODEL_COLOR_CONTROL 0x81F8
#define GL_SINGLE_COLOR 0x81F9
#define GL_SEPARATE_SPECULAR_COLOR 0x81FA
#endif

namespace {

const char* const kFiles[3] = {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"};
GLuint g_names[3] = {0, 0, 0};

void View(int w, int h, float ambient) {
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double a = static_cast<double>(h) / w;
    glFrustum(-0.1, 0.1, -0.1 * a, 0.1 * a, 0.3, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat otoczenie[4] = {ambient, ambient, ambient, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, otoczenie);
    const GLfloat rozproszone1[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, rozproszone1);
    glEnable(GL_LIGHT1);
    const GLfloat pozycja[4] = {0.0f, -10.0f, 10.0f, 1.0f};
    const GLfloat rozproszone4[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat odbite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT4, GL_POSITION, pozycja);
    glLightfv(GL_LIGHT4, GL_DIFFUSE, rozproszone4);
    glLightfv(GL_LIGHT4, GL_SPECULAR, odbite);
    glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 60.0f);
    glEnable(GL_LIGHT4);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat biala[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, biala);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 100.0f);
    glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));
}

// The demo's frame: the camera, the lit cube with its three textures and
// the material state put back.
void Frame(float phi = 0, float theta = 0) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    glTranslatef(0, 0, 0);
    glRotatef(phi, 0, 1, 0);
    glRotatef(theta, 1, 0, 0);
    glEnable(GL_TEXTURE_2D);
    const GLfloat bialy[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat czarny[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, bialy);
    glMateriali(GL_FRONT, GL_SHININESS, 100);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glColor4ub(255, 255, 255, 255);
    struct Vertex {
        float s, t, x, y, z;
    };
    struct Face {
        float nx, ny, nz;
        Vertex v[4];
    };
    const Face faces[6] = {
        {0, 0, -1, {{1, 1, -1, -1, -1}, {1, 0, -1, 1, -1}, {0, 0, 1, 1, -1}, {0, 1, 1, -1, -1}}},
        {0, 0, 1, {{0, 1, -1, -1, 1}, {1, 1, 1, -1, 1}, {1, 0, 1, 1, 1}, {0, 0, -1, 1, 1}}},
        {1, 0, 0, {{0, 1, 1, -1, 1}, {0, 0, 1, 1, 1}, {1, 0, 1, 1, -1}, {1, 1, 1, -1, -1}}},
        {-1, 0, 0, {{1, 1, -1, -1, 1}, {1, 0, -1, 1, 1}, {0, 0, -1, 1, -1}, {0, 1, -1, -1, -1}}},
        {0, 1, 0, {{1, 1, -1, 1, 1}, {1, 0, 1, 1, 1}, {0, 0, 1, 1, -1}, {0, 1, -1, 1, -1}}},
        {0, -1, 0, {{1, 1, -1, -1, 1}, {1, 0, 1, -1, 1}, {0, 0, 1, -1, -1}, {0, 1, -1, -1, -1}}},
    };
    for (int k = 0; k < 3; ++k) {
        glBindTexture(GL_TEXTURE_2D, g_names[k]);
        glBegin(GL_QUADS);
        for (int f = 2 * k; f < 2 * k + 2; ++f) {
            glNormal3f(faces[f].nx, faces[f].ny, faces[f].nz);
            for (const Vertex& v : faces[f].v) {
                glTexCoord2f(v.s, v.t);
                glVertex3f(v.x, v.y, v.z);
            }
        }
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    glMaterialfv(GL_FRONT, GL_SPECULAR, czarny);
    glMateriali(GL_FRONT, GL_SHININESS, 0);
    glDisable(GL_TEXTURE_2D);
    glFlush();
}

// Every level of one texture, as mipmap_bench wrote them: for each, its
// width and height (32 bits each) and then its RGBA bytes. Mapped from the
// page cache, so that reading them costs next to nothing.
void UploadLevels(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return;
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return;
    const auto* bytes = static_cast<const std::uint8_t*>(map);
    std::size_t at = 0;
    for (GLint level = 0; at + 8 <= size; ++level) {
        std::int32_t side[2];
        std::memcpy(side, bytes + at, sizeof side);
        at += sizeof side;
        glTexImage2D(GL_TEXTURE_2D, level, 3, side[0], side[1], 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes + at);
        at += static_cast<std::size_t>(side[0]) * side[1] * 4;
    }
    munmap(map, size);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool threads = mode == "--threads", levels = mode == "--levels";
    textures::DecodedImage images[3];
    bool loaded[3] = {false, false, false};
    std::thread decoders[3];
    if (threads)
        for (int i = 0; i < 3; ++i)
            decoders[i] = std::thread(
                [i, &images, &loaded] { loaded[i] = textures::LoadFile(kFiles[i], images[i]).ok(); });

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // The demo's surface: 8 bits a colour, no alpha, a 16-bit depth buffer,
    // nothing else, double-buffered, a compatibility context.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    const int width = 870, height = 500;
    SDL_Window* window = SDL_CreateWindow("raw", 193, 169, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                                              SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window || !SDL_GL_CreateContext(window)) return 1;
    int w = width, h = height;
    SDL_GL_GetDrawableSize(window, &w, &h);
    View(w, h, 0.3f);
    // The demo's three set-up frames: background colour, fog, and the
    // ambient light, which sets the lights once more.
    Frame();
    glDisable(GL_FOG);
    Frame();
    View(w, h, 0.5f);
    Frame();
    glEnable(GL_TEXTURE_2D);
    glGenTextures(3, g_names);
    for (int i = 0; i < 3; ++i) {
        if (threads) {
            decoders[i].join();
        } else if (!levels) {
            loaded[i] = textures::LoadFile(kFiles[i], images[i]).ok();
        }
        if (!levels && !loaded[i]) continue;
        glBindTexture(GL_TEXTURE_2D, g_names[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        if (levels) {
            UploadLevels("levels" + std::to_string(i + 1) + ".raw");
        } else {
            gluBuild2DMipmaps(GL_TEXTURE_2D, 3, images[i].width, images[i].height, GL_RGBA, GL_UNSIGNED_BYTE,
                              images[i].pixels.get());
            images[i] = {};
        }
    }
    SDL_ShowWindow(window);
    // A frame is drawn when the window is exposed, as a window program
    // paints: one swapped before the window manager has mapped it is not
    // seen.
    const bool frames = mode == "--frames";
    float phi = 0, theta = 0;
    Uint64 next = SDL_GetTicks64() + 10;
    for (;;) {
        SDL_Event e;
        const Uint64 now = SDL_GetTicks64();
        const bool got = frames ? SDL_WaitEventTimeout(&e, static_cast<int>(next > now ? next - now : 0)) != 0
                                : SDL_WaitEvent(&e) != 0;
        if (!got && !frames) return 0;
        if (got && e.type == SDL_QUIT) return 0;
        if (!got) {
            // The demo's timer: 10 ms, turning by 1 and 0.1 degrees a tick.
            next += 10;
            phi += 1.0f;
            theta += 0.1f;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            SDL_GL_GetDrawableSize(window, &w, &h);
            View(w, h, 0.5f);
        } else if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_EXPOSED) {
            continue;
        }
        Frame(phi, theta);
        SDL_GL_SwapWindow(window);
    }
}
