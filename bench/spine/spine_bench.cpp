// Runs a TProzel form in the real message loop under X:
//  1. a 10 ms timer whose every tick renders a frame, for 10 s: ticks per second
//     (goal 100 +- 1);
//  2. zero speeds with no damping, 5 s: the timer still draws a frame per tick,
//     and the CPU that costs (what the guide tells users to switch off);
//  3. the timer off, 5 s of the idle loop: CPU time used (goal under 1% of a core).
//   tests/run-with-x.sh build/bench/spine/spine_bench
// The Windows build has it too, on the system's timer:
//   tests/run-with-x.sh tests/win32/wine-run.sh build-win/bench/spine/spine_bench.exe
#include <GL/gl.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>

#include "Prozel.h"

namespace {
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
#ifdef _WIN32
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& t) {  // in units of 100 ns
        return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
#else
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
#endif
}

class TFormaPomiarowa : public TProzel {
public:
    explicit TFormaPomiarowa(TComponent* Owner) : TProzel(Owner) {
        // Count the animation ticks, each of which renders a frame.
        const TNotifyEvent krok = FTimer->OnTimer;
        FTimer->OnTimer = [this, krok](TObject* Sender) {
            ++Tyki;
            krok(Sender);
        };
        FPokazOsie = true;
        FNieruchomyPokoj = true;
    }
    void RysujScene() override {
        glBegin(GL_QUADS);
        glColor3ub(200, 80, 40);
        glNormal3f(0, 0, 1);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
        ++Klatki;
    }
    long Tyki = 0;
    long Klatki = 0;
};
TFormaPomiarowa* Forma = nullptr;

// Runs Application->Run for `ms`, ended by a one-shot timer that closes the form.
void RunFor(unsigned ms) {
    TTimer koniec(nullptr);
    koniec.SetInterval(ms);
    koniec.OnTimer = [&koniec](TObject*) {
        koniec.SetEnabled(false);
        Forma->Close();
    };
    koniec.SetEnabled(true);
    Application->ResetTerminated();
    Application->Run();
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    SetModalBoxHook([](const std::string& title, const std::string& text) {
        std::fprintf(stderr, "box %s: %s\n", title.c_str(), text.c_str());
    });
    Application->Initialize();
    Application->CreateForm(Forma);
    std::printf("%s, client %d x %d\n", Forma->Caption().c_str(), Forma->ClientWidth(), Forma->ClientHeight());

    // Let the window settle (placement, first paints) before measuring.
    RunFor(500);

    Forma->UstawSzybkoscObrotow(10.0f, 1.0f, 0.0f);
    const long tyki0 = Forma->Tyki, klatki0 = Forma->Klatki;
    const auto t0 = Clock::now();
    const double cpu0 = CpuSeconds();
    RunFor(10000);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpuBusy = CpuSeconds() - cpu0;
    const double rate = (Forma->Tyki - tyki0) / s;
    std::printf("timer 10 ms, a frame per tick: %ld ticks, %ld frames in %.3f s = %.2f ticks/s (goal 100 +- 1) %s\n",
                Forma->Tyki - tyki0, Forma->Klatki - klatki0, s, rate, rate >= 99 && rate <= 101 ? "ok" : "MISSED");
    std::printf("  CPU meanwhile: %.1f%% of a core\n", 100 * cpuBusy / s);

    Forma->UstawSzybkoscObrotow(0.0f, 0.0f, 0.0f);
    const long klatkiZero0 = Forma->Klatki;
    const auto tz = Clock::now();
    const double cpuz = CpuSeconds();
    RunFor(5000);
    const double sz = std::chrono::duration<double>(Clock::now() - tz).count();
    std::printf("zero speeds, no damping: %ld frames in %.3f s, %.1f%% of a core\n", Forma->Klatki - klatkiZero0, sz,
                100 * (CpuSeconds() - cpuz) / sz);

    Forma->Timer()->SetEnabled(false);
    const long klatkiIdle0 = Forma->Klatki;
    const auto t1 = Clock::now();
    const double cpu1 = CpuSeconds();
    RunFor(5000);
    const double si = std::chrono::duration<double>(Clock::now() - t1).count();
    const double cpu = CpuSeconds() - cpu1;
    const double share = 100 * cpu / si;
    std::printf("idle, timer off: %.4f s CPU in %.3f s = %.3f%% of a core (goal < 1%%), %ld frames %s\n", cpu, si,
                share, Forma->Klatki - klatkiIdle0, share < 1 ? "ok" : "MISSED");
    return 0;
}
