#include "PlikiIkony.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace ikony {
namespace {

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

// Deflate's bit stream: least significant bit first, Huffman codes most
// significant bit first.
class Bity {
public:
    explicit Bity(Bajty& out) : FOut(out) {}
    void Pisz(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) Bit((v >> i) & 1u);
    }
    void Kod(std::uint32_t kod, int n) {
        for (int i = n - 1; i >= 0; --i) Bit((kod >> i) & 1u);
    }
    void Dokoncz() {
        if (FIle) FOut.push_back(FBajt);
        FBajt = 0;
        FIle = 0;
    }

private:
    void Bit(std::uint32_t b) {
        FBajt = static_cast<std::uint8_t>(FBajt | b << FIle);
        if (++FIle == 8) Dokoncz();
    }
    Bajty& FOut;
    std::uint8_t FBajt = 0;
    int FIle = 0;
};

// One literal or length symbol in the fixed code.
void Symbol(Bity& b, int s) {
    if (s < 144)
        b.Kod(0x30 + s, 8);
    else if (s < 256)
        b.Kod(0x190 + s - 144, 9);
    else if (s < 280)
        b.Kod(s - 256, 7);
    else
        b.Kod(0xC0 + s - 280, 8);
}

constexpr int kDlugosc[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kDlugoscBity[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kOdleglosc[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                              193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kOdlegloscBity[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void Dopasowanie(Bity& b, int dlugosc, int odleglosc) {
    int k = 28;
    while (kDlugosc[k] > dlugosc) --k;
    Symbol(b, 257 + k);
    b.Pisz(static_cast<std::uint32_t>(dlugosc - kDlugosc[k]), k == 28 ? 0 : kDlugoscBity[k]);
    int d = 29;
    while (kOdleglosc[d] > odleglosc) --d;
    b.Kod(static_cast<std::uint32_t>(d), 5);
    b.Pisz(static_cast<std::uint32_t>(odleglosc - kOdleglosc[d]), kOdlegloscBity[d]);
}

// A zlib stream in one block of deflate's fixed code. An icon is runs of
// equal pixels and rows like the one above, so matches one pixel and one
// row back are all it looks for.
Bajty Zlib(const Bajty& surowe, int wiersz) {
    Bajty z = {0x78, 0x01};
    Bity b(z);
    b.Pisz(1, 1);  // the last block
    b.Pisz(1, 2);  // fixed code
    const std::size_t n = surowe.size();
    std::size_t i = 0;
    while (i < n) {
        int najlepsza = 0, gdzie = 0;
        for (int odleglosc : {4, wiersz}) {
            if (static_cast<std::size_t>(odleglosc) > i) continue;
            int d = 0;
            while (d < 258 && i + d < n && surowe[i + d] == surowe[i + d - odleglosc]) ++d;
            if (d > najlepsza) najlepsza = d, gdzie = odleglosc;
        }
        if (najlepsza >= 3) {
            Dopasowanie(b, najlepsza, gdzie);
            i += static_cast<std::size_t>(najlepsza);
        } else {
            Symbol(b, surowe[i++]);
        }
    }
    Symbol(b, 256);
    b.Dokoncz();
    std::uint32_t a = 1, s = 0;
    for (std::uint8_t c : surowe) {
        a = (a + c) % 65521;
        s = (s + a) % 65521;
    }
    Dopisz32(z, (s << 16) | a);
    return z;
}

// The BMP-style image of an .ico entry: a header whose height counts the
// colours and the mask, BGRA rows bottom up, then the mask of clear pixels.
Bajty ObrazIco(const Piksele& obraz, int bok) {
    const std::uint32_t maskaWiersz = static_cast<std::uint32_t>((bok + 31) / 32 * 4);
    Bajty o;
    DopiszLe(o, 40, 4);
    DopiszLe(o, static_cast<std::uint32_t>(bok), 4);
    DopiszLe(o, static_cast<std::uint32_t>(2 * bok), 4);
    DopiszLe(o, 1, 2);   // planes
    DopiszLe(o, 32, 2);  // bits per pixel
    DopiszLe(o, 0, 4);   // no compression
    DopiszLe(o, static_cast<std::uint32_t>(bok * bok * 4) + maskaWiersz * static_cast<std::uint32_t>(bok), 4);
    for (int i = 0; i < 4; ++i) DopiszLe(o, 0, 4);  // resolution, colours used, important
    for (int y = bok - 1; y >= 0; --y)
        for (int x = 0; x < bok; ++x) DopiszLe(o, obraz[static_cast<std::size_t>(y * bok + x)], 4);  // B, G, R, A
    for (int y = bok - 1; y >= 0; --y) {
        Bajty wiersz(maskaWiersz, 0);
        for (int x = 0; x < bok; ++x)
            if ((obraz[static_cast<std::size_t>(y * bok + x)] >> 24) == 0)
                wiersz[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        o.insert(o.end(), wiersz.begin(), wiersz.end());
    }
    return o;
}

}  // namespace

Piksele Skaluj(const Piksele& obraz, int bok, int nowyBok) {
    // In units of 1 / (bok * nowyBok): an old pixel is nowyBok wide, a new one bok.
    auto nakladanie = [&](int stary, int nowy) {
        const int od = std::max(stary * nowyBok, nowy * bok);
        const int doo = std::min((stary + 1) * nowyBok, (nowy + 1) * bok);
        return std::max(0, doo - od);
    };
    Piksele wynik(static_cast<std::size_t>(nowyBok) * static_cast<std::size_t>(nowyBok));
    const std::uint64_t calosc = static_cast<std::uint64_t>(bok) * static_cast<std::uint64_t>(bok);
    for (int ny = 0; ny < nowyBok; ++ny)
        for (int nx = 0; nx < nowyBok; ++nx) {
            std::uint64_t alfa = 0, kolor[3] = {0, 0, 0};
            for (int y = ny * bok / nowyBok; y <= std::min(bok - 1, ((ny + 1) * bok - 1) / nowyBok); ++y)
                for (int x = nx * bok / nowyBok; x <= std::min(bok - 1, ((nx + 1) * bok - 1) / nowyBok); ++x) {
                    const std::uint64_t w = static_cast<std::uint64_t>(nakladanie(x, nx)) *
                                            static_cast<std::uint64_t>(nakladanie(y, ny));
                    const std::uint32_t p = obraz[static_cast<std::size_t>(y * bok + x)];
                    const std::uint64_t wa = w * (p >> 24);
                    alfa += wa;
                    for (int k = 0; k < 3; ++k) kolor[k] += wa * ((p >> (16 - 8 * k)) & 0xFFu);
                }
            std::uint32_t p = static_cast<std::uint32_t>((alfa + calosc / 2) / calosc) << 24;
            if (alfa != 0)
                for (int k = 0; k < 3; ++k)
                    p |= static_cast<std::uint32_t>((kolor[k] + alfa / 2) / alfa) << (16 - 8 * k);
            wynik[static_cast<std::size_t>(ny * nowyBok + nx)] = p >> 24 ? p : 0;
        }
    return wynik;
}

Bajty Png(const Piksele& obraz, int bok) {
    Bajty wiersze;
    for (int y = 0; y < bok; ++y) {
        wiersze.push_back(0);  // no filter
        for (int x = 0; x < bok; ++x) {
            const std::uint32_t p = obraz[static_cast<std::size_t>(y * bok + x)];
            for (int s : {16, 8, 0, 24}) wiersze.push_back(static_cast<std::uint8_t>(p >> s));
        }
    }
    Bajty png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bajty ihdr;
    Dopisz32(ihdr, static_cast<std::uint32_t>(bok));
    Dopisz32(ihdr, static_cast<std::uint32_t>(bok));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    Fragment(png, "IHDR", ihdr);
    Fragment(png, "IDAT", Zlib(wiersze, 4 * bok + 1));
    Fragment(png, "IEND", {});
    return png;
}

Bajty Ico(const Piksele& obraz32) {
    std::vector<Bajty> obrazy;
    std::vector<int> boki;
    for (int bok : kRozmiaryIco) {
        const Piksele p = Skaluj(obraz32, 32, bok);
        obrazy.push_back(bok == 256 ? Png(p, bok) : ObrazIco(p, bok));
        boki.push_back(bok);
    }
    Bajty ico;
    DopiszLe(ico, 0, 2);  // reserved
    DopiszLe(ico, 1, 2);  // an icon
    DopiszLe(ico, static_cast<std::uint32_t>(obrazy.size()), 2);
    std::uint32_t gdzie = 6 + 16 * static_cast<std::uint32_t>(obrazy.size());
    for (std::size_t i = 0; i < obrazy.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(boki[i] == 256 ? 0 : boki[i]);  // 0 means 256
        ico.insert(ico.end(), {b, b, 0, 0});                                     // no palette, reserved
        DopiszLe(ico, 1, 2);                                                     // planes
        DopiszLe(ico, 32, 2);                                                    // bits per pixel
        DopiszLe(ico, static_cast<std::uint32_t>(obrazy[i].size()), 4);
        DopiszLe(ico, gdzie, 4);
        gdzie += static_cast<std::uint32_t>(obrazy[i].size());
    }
    for (const Bajty& o : obrazy) ico.insert(ico.end(), o.begin(), o.end());
    return ico;
}

Bajty Svg(const Piksele& obraz, int bok) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(bok) + " " +
                    std::to_string(bok) + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < bok; ++y)
        for (int x = 0; x < bok;) {
            const std::uint32_t p = obraz[static_cast<std::size_t>(y * bok + x)];
            int dl = 1;
            while (x + dl < bok && obraz[static_cast<std::size_t>(y * bok + x + dl)] == p) ++dl;
            if (p >> 24) {
                char kolor[8];
                std::snprintf(kolor, sizeof kolor, "#%06x", static_cast<unsigned>(p & 0xFFFFFFu));
                s += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                     std::to_string(dl) + "\" height=\"1\" fill=\"" + kolor + "\"";
                if ((p >> 24) != 0xFF) s += " fill-opacity=\"" + std::to_string((p >> 24) / 255.0) + "\"";
                s += "/>\n";
            }
            x += dl;
        }
    s += "</svg>\n";
    return Bajty(s.begin(), s.end());
}

}  // namespace ikony
