// The demo's CPU per frame beside the raw SDL2 + GL program that turns the
// same cube on the same schedule (raw_first_frame --frames), at 640 x 480,
// 1920 x 1080 and 3840 x 2160. Each run starts the program in the folder with
// the shipped textures, with frame_probe preloaded, which resizes the window
// once it is shown and counts the buffer swaps. Once the drawable has the
// size and a second has passed, the program's CPU (all its threads), its
// context switches and the X server's CPU are read over SECONDS; per frame
// is that over the swaps in the same span. Medians of RUNS alternated runs.
// The screen must hold the largest window:
//   PROZEL_X_SCREEN=4000x2400x24 tests/run-with-x.sh build/bench/frames/frame_bench [RUNS [SECONDS [SIZES [DEMO]]]]
// SIZES: the sizes to measure, as 640x480,3840x2160 (the three by default);
// DEMO: another build of the demo to measure.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "frame_counter.h"

namespace {
using bench::Median;
using bench::Now;

namespace fs = std::filesystem;

// A process's CPU time in seconds, all its threads, those ended included.
double CpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The context switches of a process's live threads.
long Switches(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long sum = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                sum += std::atol(line.c_str() + line.find(':') + 1);
    }
    return sum;
}

// The X server that tests/run-with-x.sh started beside us: our parent's
// child named Xvfb. 0 when there is none.
pid_t XServer() {
    const pid_t parent = getppid();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && line.substr(open + 1, close - open - 1) == "Xvfb") return std::stoi(name);
    }
    return 0;
}

struct Run {
    bool ok = false;
    double cpu_ms = 0, server_ms = 0, switches = 0, rate = 0;  // per frame, and frames a second
};

struct Program {
    const char* what;
    std::string path, argument;
};

Run Measure(const Program& p, int width, int height, double seconds, const fs::path& dir, const std::string& probe,
            pid_t server) {
    const fs::path page = fs::temp_directory_path() / ("prozel-frame-bench-" + std::to_string(getpid()));
    {
        std::ofstream(page, std::ios::binary)
            .write(std::string(sizeof(frame_bench::Counter), '\0').data(), sizeof(frame_bench::Counter));
    }
    const int fd = open(page.c_str(), O_RDWR | O_CLOEXEC);
    void* map = fd < 0 ? MAP_FAILED
                       : mmap(nullptr, sizeof(frame_bench::Counter), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (fd >= 0) close(fd);
    if (map == MAP_FAILED) return {};
    auto* counter = static_cast<frame_bench::Counter*>(map);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("PROZEL_FRAME_COUNTER", page.c_str(), 1);
        setenv("PROZEL_FRAME_SIZE", size.c_str(), 1);
        if (p.argument.empty())
            execl(p.path.c_str(), p.path.c_str(), static_cast<char*>(nullptr));
        else
            execl(p.path.c_str(), p.path.c_str(), p.argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    if (pid > 0) {
        // The size reached, then a second for the window to settle.
        const double deadline = Now() + 30;
        while (Now() < deadline && (counter->width.load() != width || counter->height.load() != height)) usleep(10000);
        if (counter->width.load() == width && counter->height.load() == height) {
            usleep(1000000);
            const double cpu0 = CpuSeconds(pid), server0 = server ? CpuSeconds(server) : 0, t0 = Now();
            const long switches0 = Switches(pid);
            const auto swaps0 = counter->swaps.load(std::memory_order_acquire);
            usleep(static_cast<useconds_t>(seconds * 1e6));
            const auto swaps = counter->swaps.load(std::memory_order_acquire) - swaps0;
            const double cpu = CpuSeconds(pid) - cpu0, server_cpu = server ? CpuSeconds(server) - server0 : 0;
            const double wall = Now() - t0;
            const long switches = Switches(pid) - switches0;
            if (swaps > 0 && cpu0 >= 0 && cpu >= 0 && counter->width.load() == width) {
                run = {true, 1e3 * cpu / swaps, 1e3 * server_cpu / swaps, static_cast<double>(switches) / swaps,
                       swaps / wall};
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    munmap(map, sizeof(frame_bench::Counter));
    fs::remove(page);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double seconds = argc > 2 ? std::max(0.5, std::atof(argv[2])) : 5;
    struct Size {
        int w, h;
    };
    std::vector<Size> sizes = {{640, 480}, {1920, 1080}, {3840, 2160}};
    if (argc > 3) {
        sizes.clear();
        std::istringstream list(argv[3]);
        for (std::string item; std::getline(list, item, ',');) {
            Size s{};
            if (std::sscanf(item.c_str(), "%dx%d", &s.w, &s.h) != 2 || s.w <= 0 || s.h <= 0) {
                std::fprintf(stderr, "frame_bench: a size is WIDTHxHEIGHT, not '%s'\n", item.c_str());
                return 2;
            }
            sizes.push_back(s);
        }
    }
    const Program programs[] = {{"demo", argc > 4 ? argv[4] : PROZEL_DEMO, ""},
                                {"raw program", PROZEL_RAW_FIRST_FRAME, "--frames"}};
    const pid_t server = XServer();
    std::printf("CPU per frame, %g s after the size is reached, median of %d alternated runs%s:\n", seconds, runs,
                server ? "" : " (no Xvfb found beside us: no server CPU)");
    for (const Size& s : sizes) {
        std::vector<Run> of[2];
        for (int r = 0; r < runs; ++r)
            for (int k = 0; k < 2; ++k)
                of[k].push_back(
                    Measure(programs[k], s.w, s.h, seconds, PROZEL_SHIPPED_TEXTURES, PROZEL_FRAME_PROBE, server));
        std::printf("  %d x %d:\n", s.w, s.h);
        double cpu[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            std::vector<double> c, x, sw, rate;
            int failed = 0;
            for (const Run& r : of[k]) {
                if (!r.ok) {
                    ++failed;
                    continue;
                }
                c.push_back(r.cpu_ms);
                x.push_back(r.server_ms);
                sw.push_back(r.switches);
                rate.push_back(r.rate);
            }
            cpu[k] = Median(c);
            std::printf("    %-12s %7.3f ms CPU a frame, X server %6.3f ms, %6.1f switches, %5.1f frames/s%s   runs:",
                        programs[k].what, cpu[k], Median(x), Median(sw), Median(rate),
                        failed ? "  (runs failed: size not reached?)" : "");
            for (double v : c) std::printf(" %.3f", v);
            std::printf("\n");
        }
        // The machine's load drifts over a batch: each demo run is also set
        // against the raw run beside it.
        std::vector<double> pairs;
        for (int r = 0; r < runs; ++r)
            if (of[0][r].ok && of[1][r].ok) pairs.push_back(of[0][r].cpu_ms / of[1][r].cpu_ms);
        const double ratio = cpu[1] > 0 ? cpu[0] / cpu[1] : 0, paired = Median(pairs);
        std::printf("    demo / raw program %.3f, median of the runs side by side %.3f (goal <= 1.03: %s)\n", ratio,
                    paired, ratio > 0 && ratio <= 1.03 ? "met" : "NOT met");
    }
}
