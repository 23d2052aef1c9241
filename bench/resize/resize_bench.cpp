// A flood of resizes: 500 size requests sent at once to an idle GL window,
// and the CPU and frames its process spends on them: for a TProzel form in
// the platform's loop, and for a plain SDL2 program that draws once after
// each batch of ready events, the reference.
//   tests/run-with-x.sh build/bench/resize/resize_bench [ROUNDS]
// Each runs in a process of its own (`resize_bench form|plain ROUNDS`).
#include <GL/gl.h>
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Prozel.h"
#include "resize_flood.h"
#include "xharness.h"

namespace {
using namespace std::chrono_literals;

std::atomic<int> frames{0};
std::atomic<int> sizes{0};  // sizes handed to the program

void DrawQuad() {
    glBegin(GL_QUADS);
    glColor3ub(200, 80, 40);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    ++frames;
}

class TFormaPomiarowa : public TProzel {
public:
    using TProzel::TProzel;
    void RysujScene() override { DrawQuad(); }
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_SIZE) ++sizes;
        TProzel::WndProc(Message);
    }
};
TFormaPomiarowa* Forma = nullptr;

int Form(int rounds) {
    Application->Initialize();
    Application->CreateForm(Forma);
    std::thread driver(Drive, rounds, std::ref(frames), std::ref(sizes), [] {});
    Application->Run();
    driver.join();
    Application->DestroyComponents();
    return 0;
}

int Plain(int rounds) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("plain", 193, 169, 870, 500, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!w || !SDL_GL_CreateContext(w)) return 1;
    SDL_GL_SetSwapInterval(0);
    std::atomic<bool> done{false};
    std::thread driver(Drive, rounds, std::ref(frames), std::ref(sizes), [&done] { done = true; });
    while (!done) {
        SDL_Event ev;
        bool draw = false;
        if (SDL_WaitEventTimeout(&ev, 100)) {
            do {
                const bool size = ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
                sizes += size;
                draw |= size || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED);
            } while (SDL_PollEvent(&ev));
        }
        if (draw) {
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(w, &width, &height);
            glViewport(0, 0, width, height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawQuad();
            SDL_GL_SwapWindow(w);
        }
    }
    driver.join();
    return 0;
}

double Median(const std::string& output) {
    const auto at = output.rfind("median ");
    return at == std::string::npos ? 0 : std::atof(output.c_str() + at + 7);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int rounds = std::max(1, std::atoi(argc > 2 ? argv[2] : argc > 1 ? argv[1] : "5"));
    if (mode == "form") return Form(rounds);
    if (mode == "plain") return Plain(rounds);
    std::printf("a flood of 500 resizes to an idle 870 x 500 window, %d rounds of 2 s\n", rounds);
    double cost[2] = {};
    for (int i = 0; i < 2; ++i) {
        const char* m = i ? "form" : "plain";
        xh::Process p = xh::Spawn("/proc/self/exe", {m, std::to_string(rounds)});
        if (!p.WaitExit(std::chrono::seconds(30 + 4 * rounds))) p.Kill();
        std::printf("%s:\n%s", m, p.Stdout().c_str());
        cost[i] = Median(p.Stdout());
    }
    std::printf("CPU of a flood, median: TProzel form %.3f s, plain SDL2 %.3f s: %.2f times\n", cost[1], cost[0],
                cost[0] > 0 ? cost[1] / cost[0] : 0.0);
    return 0;
}
