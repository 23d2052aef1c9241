// BudujMipmapy beside gluBuild2DMipmaps, and the demo's start-up beside a
// raw SDL2 + GL program (raw_first_frame) that decodes the same files and
// calls gluBuild2DMipmaps. Needs a display: run under tests/run-with-x.sh.
//   mipmap_bench [RUNS [DEMO]]   (DEMO: another build of the demo to time)
// Builders: a 12-megapixel (4000 x 3000) picture and one of 2^26 pixels
// (8192 x 8192), 3 components, each build finished with glFinish; the
// median of RUNS alternated builds. Start-up: exec to the first buffer swap
// after the window is shown (first_frame_probe.so, preloaded, notes the
// time and ends the program), with three 12-megapixel bitmaps and with the
// demo's own textures; the median of RUNS alternated runs of each program.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Mipmapy.h"
#include "mipmap_levels.h"
#include "test_images.h"

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Smooth gradients with grain and stripes, like a photograph; `seed` makes
// each picture its own.
std::vector<std::uint32_t> Photo(int w, int h, std::uint32_t seed) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            const bool stripe = ((x / 97) + (y / 61)) % 5 == 0;
            const auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
            px[static_cast<std::size_t>(y) * w + x] = c(x * 255 / w + grain + (stripe ? 40 : 0)) |
                                                      c(y * 255 / h + grain) << 8 |
                                                      c(((x + y) / 23 % 256) / 2 + 64 + grain) << 16 | 0xFF000000u;
        }
    return px;
}

double BuildSeconds(const std::function<void()>& build) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const double t = Now();
    build();
    glFinish();
    const double s = Now() - t;
    glDeleteTextures(1, &name);
    return s;
}

void Builders(int runs) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("builders: no display (%s)\n", SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::printf("builders: no GL context (%s)\n", SDL_GetError());
        return;
    }
    std::printf("mipmap builders, %d threads, median of %d alternated builds:\n", textures::WorkerThreads(), runs);
    const struct {
        const char* what;
        int w, h;
    } kSizes[] = {{"12 MP, 4000 x 3000", 4000, 3000}, {"2^26 px, 8192 x 8192", 8192, 8192}};
    for (const auto& s : kSizes) {
        const std::vector<std::uint32_t> px = Photo(s.w, s.h, 99);
        std::vector<double> glu, ours;
        for (int r = 0; r < runs; ++r) {
            glu.push_back(BuildSeconds(
                [&] { gluBuild2DMipmaps(GL_TEXTURE_2D, 3, s.w, s.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data()); }));
            ours.push_back(
                BuildSeconds([&] { BudujMipmapy(GL_TEXTURE_2D, 3, s.w, s.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data()); }));
        }
        const double g = Median(glu), o = Median(ours);
        std::printf("  %-22s gluBuild2DMipmaps %6.3f s   BudujMipmapy %6.3f s   = %.2f x (%.1f times faster)\n", s.what,
                    g, o, o / g, g / o);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// Seconds from fork to the probe's note, or a negative number on failure.
double FirstFrame(const std::string& program, const fs::path& dir, const std::string& probe) {
    const fs::path note = dir / "first-frame";
    fs::remove(note);
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("PROZEL_FIRST_FRAME", note.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -1;
    // A program that never shows a frame is stopped after a minute.
    for (int waited = 0;; ++waited) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (waited > 60000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(1000);
    }
    std::ifstream in(note);
    long long ns = 0;
    if (!(in >> ns)) return -1;
    return ns / 1e9 - start;
}

void StartUp(int runs, const std::string& demo, const std::string& raw, const std::string& probe,
             const fs::path& shipped) {
    const fs::path root = fs::temp_directory_path() / ("prozel-mipmap-bench-" + std::to_string(getpid()));
    const fs::path big = root / "12mp", small = root / "shipped";
    fs::create_directories(big);
    fs::create_directories(small);
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "tekstura" + std::to_string(i) + ".bmp";
        fs::copy_file(shipped / name, small / name);
        const std::vector<std::uint32_t> px = Photo(4000, 3000, 1000 + i);
        test_images::Picture p(4000, 3000);
        for (std::size_t k = 0; k < px.size(); ++k)
            p.px[k] = {static_cast<std::uint8_t>(px[k]), static_cast<std::uint8_t>(px[k] >> 8),
                       static_cast<std::uint8_t>(px[k] >> 16)};
        test_images::WriteBmp24((big / name).string(), p);
    }
    std::printf("exec -> first visible frame, median of %d alternated runs:\n", runs);
    const struct {
        const char* what;
        fs::path dir;
        double goal;
    } kSets[] = {{"three 12 MP bitmaps", big, 0.45}, {"the shipped textures", small, 1.1}};
    for (const auto& set : kSets) {
        FirstFrame(demo, set.dir, probe);  // the files into the page cache
        FirstFrame(raw, set.dir, probe);
        std::vector<double> d, r;
        for (int i = 0; i < runs; ++i) {
            d.push_back(FirstFrame(demo, set.dir, probe));
            r.push_back(FirstFrame(raw, set.dir, probe));
        }
        const double md = Median(d), mr = Median(r);
        const bool failed = std::any_of(d.begin(), d.end(), [](double s) { return s < 0; }) ||
                            std::any_of(r.begin(), r.end(), [](double s) { return s < 0; });
        std::printf("  %-21s demo %6.3f s   raw SDL2+GL+GLU %6.3f s   = %.2f x (goal <= %.2f: %s)\n", set.what, md, mr,
                    md / mr, set.goal,
                    failed                ? "a run failed"
                    : md <= set.goal * mr ? "met"
                                          : "NOT met");
        std::printf("    runs: demo");
        for (double s : d) std::printf(" %.3f", s);
        std::printf("; raw");
        for (double s : r) std::printf(" %.3f", s);
        std::printf("\n");
    }
    fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Builders(runs);
    StartUp(runs, argc > 2 ? argv[2] : PROZEL_DEMO, PROZEL_RAW_FIRST_FRAME, PROZEL_FIRST_FRAME_PROBE,
            PROZEL_SHIPPED_TEXTURES);
}
