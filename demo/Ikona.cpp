// Writes the demo's window icon as a file, the kind chosen by its extension:
//   prozel-ikona OUT.png SIDE  for the desktop's icon theme, at SIDE pixels
//   prozel-ikona OUT.svg       the theme's scalable icon
//   prozel-ikona OUT.ico       for the .exe's resources, every size in one
// The committed files in demo/ikony/ are its output; a test keeps them equal.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlikiIkony.h"
#include "Unit1.h"

namespace {
bool KonczySie(const std::string& s, const std::string& koniec) {
    return s.size() >= koniec.size() && s.compare(s.size() - koniec.size(), koniec.size(), koniec) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string wyjscie = argc >= 2 ? argv[1] : "";
    const bool png = KonczySie(wyjscie, ".png") && argc == 3, ico = KonczySie(wyjscie, ".ico") && argc == 2,
               svg = KonczySie(wyjscie, ".svg") && argc == 2;
    const int bok = png ? std::atoi(argv[2]) : 32;
    if ((!png && !ico && !svg) || bok < 1 || bok > 1024) {
        std::fprintf(stderr, "usage: %s OUT.png SIDE | OUT.svg | OUT.ico\n", argv[0]);
        return 2;
    }
    const ikony::Piksele ikona = TForm1::FormDescription().Icon;
    if (ikona.size() != 32 * 32) {
        std::fprintf(stderr, "%s: the form has no 32 x 32 icon\n", argv[0]);
        return 1;
    }
    const ikony::Bajty plik = png   ? ikony::Png(ikony::Skaluj(ikona, 32, bok), bok)
                              : svg ? ikony::Svg(ikona, 32)
                                    : ikony::Ico(ikona);
    std::FILE* f = std::fopen(wyjscie.c_str(), "wb");
    if (!f || std::fwrite(plik.data(), 1, plik.size(), f) != plik.size() || std::fclose(f) != 0) {
        std::perror(wyjscie.c_str());
        return 1;
    }
    return 0;
}
