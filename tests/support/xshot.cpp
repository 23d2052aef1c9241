// xshot: saves what a window shows (its client area, as on screen).
//
//   xshot [--wait SECONDS] TITLE_SUBSTRING OUT.png
//   xshot [--wait SECONDS] --pid PID OUT.png
//   xshot --screen OUT.png
//
// The output format follows the extension: .png, anything else binary PPM.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "xharness.h"

namespace {

// Returns 2, so that a script can tell wrong arguments, and also --help, from a failed capture,
// which gives 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: xshot [--wait SECONDS] TITLE_SUBSTRING OUT.png\n"
                 "       xshot [--wait SECONDS] --pid PID OUT.png\n"
                 "       xshot --screen OUT.png\n");
    return 2;
}

}  // namespace

// The try block spans the whole function, so an exception from opening the display also ends in a
// message and exit code 1.
int main(int argc, char** argv) try {
    double wait = 5;
    std::string title, out;
    // 0 stands for "no PID given" in the tests below.
    long pid = 0;
    bool screen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--wait" && i + 1 < argc) {
            wait = std::atof(argv[++i]);
        } else if (a == "--pid" && i + 1 < argc) {
            pid = std::atol(argv[++i]);
        } else if (a == "--screen") {
            screen = true;
        } else if (a == "-h" || a == "--help") {
            return Usage();
        } else if (title.empty() && !pid && !screen && i + 1 < argc) {
            // The last argument is not taken as a title, so a lone argument becomes the output
            // name and ends in the usage text. After --pid or --screen the first plain argument is
            // the output.
            title = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return Usage();
        }
    }
    if (out.empty() || (title.empty() && !pid && !screen)) return Usage();

    xh::Display d;
    std::optional<xh::Image> img;
    if (screen) {
        img = d.CaptureScreen();
    } else {
        // Fractions of a second survive down to the millisecond: 2.5 becomes 2500.
        const xh::Ms timeout(long(wait * 1000));
        auto w = pid ? d.FindWindowByPid(pid_t(pid), timeout) : d.FindWindowByTitle(title, timeout);
        if (!w) {
            std::fprintf(stderr, "xshot: no mapped window %s%s\n", pid ? "of pid " : "titled *",
                         pid ? std::to_string(pid).c_str() : (title + "*").c_str());
            return 1;
        }
        img = d.Capture(*w);
    }
    // The order matters: the image is looked at only if there is one, and written only if it has
    // pixels.
    if (!img || img->Empty() || !img->Save(out)) {
        std::fprintf(stderr, "xshot: cannot capture or write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s %dx%d\n", out.c_str(), img->width, img->height);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "xshot: %s\n", e.what());
    return 1;
}
