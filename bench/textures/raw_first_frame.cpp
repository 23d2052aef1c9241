// The reference for the demo's start-up: a plain SDL2 + GL program that
// opens a hidden window with a context, decodes the same three files one
// after another, builds each texture with gluBuild2DMipmaps, shows the
// window and draws a textured frame each time it is exposed. Run from the
// folder with the files.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL2/SDL.h>

#include "decoded_image.h"
#include "loader.h"

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("raw", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 870, 500,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window || !SDL_GL_CreateContext(window)) return 1;
    glEnable(GL_TEXTURE_2D);
    GLuint names[3];
    glGenTextures(3, names);
    const char* const files[3] = {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"};
    for (int i = 0; i < 3; ++i) {
        textures::DecodedImage image;
        if (!textures::LoadFile(files[i], image).ok()) continue;
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.get());
    }
    SDL_ShowWindow(window);
    // A frame is drawn when the window is exposed, as a window program
    // paints: one swapped before the window manager has mapped it is not
    // seen.
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEvent(&e) || e.type == SDL_QUIT) return 0;
        if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_EXPOSED) continue;
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, names[i]);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(-0.9f + 0.6f * i, -0.5f);
            glTexCoord2f(1, 0);
            glVertex2f(-0.4f + 0.6f * i, -0.5f);
            glTexCoord2f(1, 1);
            glVertex2f(-0.4f + 0.6f * i, 0.5f);
            glTexCoord2f(0, 1);
            glVertex2f(-0.9f + 0.6f * i, 0.5f);
            glEnd();
        }
        SDL_GL_SwapWindow(window);
    }
}
