// gentekstury: draws the demo's three textures and writes them as 24-bit
// bitmaps "tekstura1.bmp", "tekstura2.bmp" and "tekstura3.bmp" into a
// directory (default: the current one).
//
//   gentekstury [OUTDIR]
//
// Each picture has its own colour and pattern and carries its number as a big
// digit, so that a look at the cube tells which face shows which file and
// whether it is turned or mirrored. The output is the same on every run.
#include <cstdio>
#include <string>

#include "bmp24.h"

namespace {

using prozel_tools::Picture;
using prozel_tools::Rgb8;

constexpr int kSize = 256;

// A 5 x 7 font for the three digits. None of them looks the same turned
// upside down or mirrored either way: the 1 has its flag on the left and a
// foot, the 3 a flat top and a round bottom.
constexpr const char* kGlyphs[3][7] = {
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
};

// Background of each picture: its own dominant colour and pattern.
Rgb8 Background(int n, int x, int y) {
    switch (n) {
        case 1: {  // red, a checkerboard of 32-pixel squares
            const bool dark = ((x / 32) + (y / 32)) % 2 != 0;
            return dark ? Rgb8{150, 20, 20} : Rgb8{215, 50, 40};
        }
        case 2: {  // green, diagonal stripes falling to the right
            const bool dark = ((x + kSize - y) / 24) % 2 != 0;
            return dark ? Rgb8{20, 120, 40} : Rgb8{60, 185, 70};
        }
        default: {  // blue, rings around the centre
            const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;
            const int r2 = dx * dx + dy * dy;  // (2 * radius)^2
            int ring = 0;
            while ((ring + 1) * (ring + 1) * 48 * 48 <= r2) ++ring;
            return ring % 2 ? Rgb8{25, 45, 150} : Rgb8{60, 100, 220};
        }
    }
}

Picture Draw(int n) {
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) p.At(x, y) = Background(n, x, y);

    // A light frame shows where the face ends.
    const Rgb8 frame{235, 230, 210};
    p.Fill(0, 0, kSize, 6, frame);
    p.Fill(0, kSize - 6, kSize, 6, frame);
    p.Fill(0, 0, 6, kSize, frame);
    p.Fill(kSize - 6, 0, 6, kSize, frame);

    // The digit: white cells with a black outline, 5 x 7 cells of 26 pixels.
    const int cell = 26, outline = 5;
    const int left = (kSize - 5 * cell) / 2, top = (kSize - 7 * cell) / 2;
    const auto& glyph = kGlyphs[n - 1];
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 5; ++c) {
                if (glyph[r][c] != '#') continue;
                const int x = left + c * cell, y = top + r * cell;
                if (pass == 0)
                    p.Fill(x - outline, y - outline, cell + 2 * outline, cell + 2 * outline, Rgb8{0, 0, 0});
                else
                    p.Fill(x, y, cell, cell, Rgb8{255, 255, 255});
            }
        }
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: gentekstury [OUTDIR]\n");
        return 2;
    }
    const std::string dir = argc == 2 ? std::string(argv[1]) + "/" : std::string();
    for (int n = 1; n <= 3; ++n) {
        const std::string path = dir + "tekstura" + std::to_string(n) + ".bmp";
        if (!prozel_tools::WriteBmp24(path, Draw(n))) {
            std::fprintf(stderr, "gentekstury: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
