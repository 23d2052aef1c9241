/*
 * Floods this process's own window with resizes from a separate X connection and charges each
 * round the CPU time of the whole process, this thread's share included, between a reading before
 * the burst and one two seconds after it is flushed.
 */
#include "resize_flood.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "xharness.h"

// After the harness: Xlib's macros.
#include <X11/Xlib.h>

namespace {
using namespace std::chrono_literals;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}
}  // namespace

void Drive(int rounds, std::atomic<int>& frames, std::atomic<int>& sizes, const std::function<void()>& quit) {
    xh::Display d;
    auto w = d.FindWindowByPid(getpid(), 30s);
    if (!w) std::exit(1);
    xh::Sleep(1s);
    std::vector<double> cpu;
    for (int r = 0; r < rounds; ++r) {
        const double c0 = CpuSeconds();
        const int f0 = frames, s0 = sizes;
        // Each request differs from the one before, so none asks for the size already asked: i = 0
        // gives 600 x 400, i = 1 gives 607 x 401, and i = 499 ends the round at 793 x 499.
        for (int i = 0; i < 500; ++i)
            XResizeWindow(d.Raw(), *w, static_cast<unsigned>(600 + (i * 7) % 300),
                          static_cast<unsigned>(400 + i % 200));
        XFlush(d.Raw());
        xh::Sleep(2s);
        cpu.push_back(CpuSeconds() - c0);
        std::printf("  round %d: %.3f s CPU, %d frames, %d sizes\n", r + 1, cpu.back(), frames - f0, sizes - s0);
        std::fflush(stdout);
    }
    std::sort(cpu.begin(), cpu.end());
    std::printf("median %.3f\n", cpu[cpu.size() / 2]);
    std::fflush(stdout);
    quit();
    d.RequestClose(*w);
    d.Sync();
}
