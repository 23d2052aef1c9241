// BudujMipmapy beside gluBuild2DMipmaps, and the demo's start-up beside a
// raw SDL2 + GL program (raw_first_frame) that draws the demo's scene from
// the same files with gluBuild2DMipmaps, its files decoded one after another
// or at once, and beside the same program uploading finished levels (an
// estimate of the floor). Needs a display: run under tests/run-with-x.sh.
//   mipmap_bench [RUNS [DEMO]]   (DEMO: another build of the demo to time)
// Builders: a 12-megapixel (4000 x 3000) picture and one of 2^26 pixels
// (8192 x 8192), 3 components, each build finished with glFinish; the
// median of RUNS alternated builds. Start-up: exec to the first buffer swap
// after the window is shown (first_frame_probe.so, preloaded, notes the
// time and ends the program), with three 12-megapixel bitmaps and with the
// demo's own textures; the median of RUNS alternated runs of each program,
// with its peak resident memory.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Mipmapy.h"
#include "bench_stats.h"
#include "mipmap_levels.h"
#include "test_images.h"

namespace {
using bench::Median;
using bench::Now;

namespace fs = std::filesystem;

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

// One start-up: seconds from fork to the probe's note (negative on failure)
// and the program's peak resident memory in MiB.
struct Run {
    double seconds = -1, peak_mib = 0;
};

Run FirstFrame(const std::string& program, const std::string& argument, const fs::path& dir, const std::string& probe) {
    const fs::path note = dir / "first-frame";
    fs::remove(note);
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("PROZEL_FIRST_FRAME", note.c_str(), 1);
        if (argument.empty())
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        else
            execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return {};
    // A program that never shows a frame is stopped after a minute.
    rusage usage{};
    for (int waited = 0;; ++waited) {
        int status = 0;
        if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
        if (waited > 60000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {};
        }
        usleep(1000);
    }
    std::ifstream in(note);
    long long ns = 0;
    if (!(in >> ns)) return {};
    return {ns / 1e9 - start, usage.ru_maxrss / 1024.0};
}

// The finished levels of one texture, as raw_first_frame --levels reads them.
void WriteLevels(const fs::path& path, const std::vector<std::uint32_t>& px, int w, int h) {
    std::ofstream out(path, std::ios::binary);
    const int w0 = textures::NearestPowerOfTwo(w), h0 = textures::NearestPowerOfTwo(h);
    std::vector<std::uint8_t> level(static_cast<std::size_t>(w0) * h0 * 4), next;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(px.data());
    if (w0 != w || h0 != h)
        textures::Resample({bytes, w, h, static_cast<std::size_t>(w) * 4}, level.data(), w0, h0,
                           textures::WorkerThreads());
    else
        std::memcpy(level.data(), bytes, level.size());
    for (int lw = w0, lh = h0;;) {
        const std::int32_t size[2] = {lw, lh};
        out.write(reinterpret_cast<const char*>(size), sizeof size);
        out.write(reinterpret_cast<const char*>(level.data()), static_cast<std::streamsize>(lw) * lh * 4);
        if (lw == 1 && lh == 1) break;
        const int nw = std::max(1, lw / 2), nh = std::max(1, lh / 2);
        next.resize(static_cast<std::size_t>(nw) * nh * 4);
        textures::Halve({level.data(), lw, lh, static_cast<std::size_t>(lw) * 4}, next.data(),
                        textures::WorkerThreads());
        level.swap(next);
        lw = nw;
        lh = nh;
    }
}

struct Program {
    const char* what;
    std::string path, argument;
};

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
        WriteLevels(big / ("levels" + std::to_string(i) + ".raw"), px, 4000, 3000);
    }
    std::printf("exec -> first visible frame and peak RSS, median of %d alternated runs:\n", runs);
    const Program programs[] = {{"demo", demo, ""},
                                {"reference, GLU", raw, ""},
                                {"reference, GLU, decode threads", raw, "--threads"},
                                {"floor estimate, levels uploaded", raw, "--levels"}};
    const struct {
        const char* what;
        fs::path dir;
        double goal_reference, goal_floor;
    } kSets[] = {{"three 12 MP bitmaps", big, 0.30, 1.6}, {"the shipped textures", small, 1.0, 0}};
    for (const auto& set : kSets) {
        const std::size_t n = set.goal_floor > 0 ? 4 : 3;
        std::vector<std::vector<Run>> runs_of(n);
        for (std::size_t k = 0; k < n; ++k) FirstFrame(programs[k].path, programs[k].argument, set.dir, probe);
        for (int i = 0; i < runs; ++i)
            for (std::size_t k = 0; k < n; ++k)
                runs_of[k].push_back(FirstFrame(programs[k].path, programs[k].argument, set.dir, probe));
        std::printf("  %s:\n", set.what);
        std::vector<double> time(n), peak(n);
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<double> t, m;
            bool failed = false;
            for (const Run& r : runs_of[k]) {
                t.push_back(r.seconds);
                m.push_back(r.peak_mib);
                failed |= r.seconds < 0;
            }
            time[k] = Median(t);
            peak[k] = Median(m);
            std::printf("    %-32s %6.3f s  %6.1f MiB%s   runs:", programs[k].what, time[k], peak[k],
                        failed ? "  (a run failed)" : "");
            for (double s : t) std::printf(" %.3f", s);
            std::printf("\n");
        }
        const auto goal = [](double ratio, double g) { return ratio <= g ? "met" : "NOT met"; };
        const double vs_ref = time[0] / time[1];
        std::printf("    demo / reference %.2f (goal <= %.2f: %s), / threaded reference %.2f", vs_ref,
                    set.goal_reference, goal(vs_ref, set.goal_reference), time[0] / time[2]);
        if (n > 3) {
            const double vs_floor = time[0] / time[3];
            std::printf(", / floor %.2f (goal <= %.2f: %s)", vs_floor, set.goal_floor, goal(vs_floor, set.goal_floor));
        }
        std::printf("\n    peak RSS demo / reference %.3f (goal <= 1.00: %s)\n", peak[0] / peak[1],
                    goal(peak[0] / peak[1], 1.0));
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
