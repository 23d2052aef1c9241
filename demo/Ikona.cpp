// Writes the demo's window icon as a file, the kind chosen by its extension:
//   prozel-ikona OUT.png   for the desktop's icon theme
//   prozel-ikona OUT.ico   for the .exe's resources (16 colours, as drawn)
// The committed demo/prozel-demo.png and demo/prozel-demo.ico are its output;
// a test keeps them equal.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Unit1.h"

namespace {
using Bajty = std::vector<std::uint8_t>;

constexpr int kBok = 32;

void Dopisz32(Bajty& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// Little-endian, as the Windows formats store their numbers.
void DopiszLe(Bajty& b, std::uint32_t v, int bajty) {
    for (int i = 0; i < bajty; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void Fragment(Bajty& png, const char* typ, const Bajty& dane) {
    Dopisz32(png, static_cast<std::uint32_t>(dane.size()));
    Bajty t(typ, typ + 4);
    t.insert(t.end(), dane.begin(), dane.end());
    png.insert(png.end(), t.begin(), t.end());
    Dopisz32(png, Crc32(t.data(), t.size()));
}

// A zlib stream of stored (uncompressed) blocks: small, and needs no library.
Bajty Zlib(const Bajty& surowe) {
    Bajty z = {0x78, 0x01};
    std::size_t i = 0;
    do {
        const std::size_t n = std::min<std::size_t>(surowe.size() - i, 65535);
        z.push_back(i + n == surowe.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), surowe.begin() + i, surowe.begin() + i + n);
        i += n;
    } while (i < surowe.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : surowe) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Dopisz32(z, (b << 16) | a);
    return z;
}

Bajty Png(const std::vector<std::uint32_t>& ikona) {
    Bajty wiersze;
    for (int y = 0; y < kBok; ++y) {
        wiersze.push_back(0);  // no filter
        for (int x = 0; x < kBok; ++x) {
            const std::uint32_t p = ikona[y * kBok + x];  // ARGB
            for (int s : {16, 8, 0, 24}) wiersze.push_back(static_cast<std::uint8_t>(p >> s));
        }
    }
    Bajty png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bajty ihdr;
    Dopisz32(ihdr, kBok);
    Dopisz32(ihdr, kBok);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    Fragment(png, "IHDR", ihdr);
    Fragment(png, "IDAT", Zlib(wiersze));
    Fragment(png, "IEND", {});
    return png;
}

// One 4-bit image with its transparency mask. Index 0 is black, so that a
// masked pixel leaves the background as it is. Empty when the picture has
// more than 16 colours or a pixel that is neither opaque nor clear.
Bajty Ico(const std::vector<std::uint32_t>& ikona) {
    std::vector<std::uint32_t> paleta = {0};  // RGB
    std::vector<std::uint8_t> indeksy(ikona.size());
    for (std::size_t i = 0; i < ikona.size(); ++i) {
        const std::uint32_t a = ikona[i] >> 24, rgb = ikona[i] & 0xFFFFFFu;
        if (a != 0 && a != 0xFF) return {};
        if (a == 0) continue;
        auto it = std::find(paleta.begin(), paleta.end(), rgb);
        if (it == paleta.end()) {
            if (paleta.size() == 16) return {};
            it = paleta.insert(paleta.end(), rgb);
        }
        indeksy[i] = static_cast<std::uint8_t>(it - paleta.begin());
    }
    paleta.resize(16, 0);
    constexpr std::uint32_t kNaglowek = 40, kPaleta = 16 * 4, kKolory = kBok * kBok / 2, kMaska = kBok * kBok / 8;
    Bajty ico;
    DopiszLe(ico, 0, 2);  // the icon directory: reserved, type icon, one image
    DopiszLe(ico, 1, 2);
    DopiszLe(ico, 1, 2);
    ico.insert(ico.end(), {kBok, kBok, 16, 0});  // width, height, colours, reserved
    DopiszLe(ico, 1, 2);                         // planes
    DopiszLe(ico, 4, 2);                         // bits per pixel
    DopiszLe(ico, kNaglowek + kPaleta + kKolory + kMaska, 4);
    DopiszLe(ico, 6 + 16, 4);  // where the image starts
    // The image: a bitmap header whose height counts the colours and the mask.
    DopiszLe(ico, kNaglowek, 4);
    DopiszLe(ico, kBok, 4);
    DopiszLe(ico, 2 * kBok, 4);
    DopiszLe(ico, 1, 2);
    DopiszLe(ico, 4, 2);
    DopiszLe(ico, 0, 4);  // no compression
    DopiszLe(ico, kKolory + kMaska, 4);
    for (int i = 0; i < 4; ++i) DopiszLe(ico, 0, 4);     // resolution, colours used (all), important
    for (std::uint32_t c : paleta) DopiszLe(ico, c, 4);  // 0xRRGGBB stored little-endian: blue, green, red, 0
    // Rows bottom up; a row of 4-bit colours and one of mask bits each fill
    // a multiple of four bytes at this width.
    for (int y = kBok - 1; y >= 0; --y)
        for (int x = 0; x < kBok; x += 2)
            ico.push_back(static_cast<std::uint8_t>(indeksy[y * kBok + x] << 4 | indeksy[y * kBok + x + 1]));
    for (int y = kBok - 1; y >= 0; --y)
        for (int x = 0; x < kBok; x += 8) {
            std::uint8_t bity = 0;
            for (int k = 0; k < 8; ++k)
                if ((ikona[y * kBok + x + k] >> 24) == 0) bity |= static_cast<std::uint8_t>(0x80 >> k);
            ico.push_back(bity);
        }
    return ico;
}

bool KonczySie(const std::string& s, const std::string& koniec) {
    return s.size() >= koniec.size() && s.compare(s.size() - koniec.size(), koniec.size(), koniec) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string wyjscie = argc == 2 ? argv[1] : "";
    const bool png = KonczySie(wyjscie, ".png"), ico = KonczySie(wyjscie, ".ico");
    if (!png && !ico) {
        std::fprintf(stderr, "usage: %s OUT.png|OUT.ico\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint32_t> ikona = TForm1::FormDescription().Icon;
    if (ikona.size() != static_cast<std::size_t>(kBok * kBok)) {
        std::fprintf(stderr, "%s: the form has no 32 x 32 icon\n", argv[0]);
        return 1;
    }
    const Bajty plik = png ? Png(ikona) : Ico(ikona);
    if (plik.empty()) {
        std::fprintf(stderr, "%s: the icon has more than 16 colours or partly clear pixels\n", argv[0]);
        return 1;
    }
    std::FILE* f = std::fopen(wyjscie.c_str(), "wb");
    if (!f || std::fwrite(plik.data(), 1, plik.size(), f) != plik.size() || std::fclose(f) != 0) {
        std::perror(wyjscie.c_str());
        return 1;
    }
    return 0;
}
