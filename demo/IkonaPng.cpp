// Writes the demo's window icon as a PNG file, for the desktop's icon theme:
//   prozel-ikona-png OUT.png
// The committed demo/prozel-demo.png is its output; a test keeps them equal.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Unit1.h"

namespace {
using Bajty = std::vector<std::uint8_t>;

// Most significant byte first, the order PNG and the zlib trailer need: 32 is appended as 00 00 00
// 20.
void Dopisz32(Bajty& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The length counts the data alone, while the CRC covers the type and the data, hence the joined
// copy in t. typ must point to at least four characters.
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
    // The test comes last so that empty input still yields one final block, which a valid stream
    // needs.
    do {
        // A stored block has a 16-bit length. The icon's 32 rows of 1 + 32 * 4 bytes make 4128, so
        // one block holds them.
        const std::size_t n = std::min<std::size_t>(surowe.size() - i, 65535);
        z.push_back(i + n == surowe.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), surowe.begin() + i, surowe.begin() + i + n);
        i += n;
    } while (i < surowe.size());
    // Adler-32 of the uncompressed bytes; reducing at each step keeps both sums within 16 bits for
    // the packing below.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : surowe) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Dopisz32(z, (b << 16) | a);
    return z;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint32_t> ikona = TForm1::FormDescription().Icon;
    const int bok = 32;
    // The loops below index all 1024 pixels unchecked, so any other size must stop here.
    if (ikona.size() != static_cast<std::size_t>(bok * bok)) {
        std::fprintf(stderr, "%s: the form has no 32 x 32 icon\n", argv[0]);
        return 1;
    }
    Bajty wiersze;
    for (int y = 0; y < bok; ++y) {
        wiersze.push_back(0);  // no filter
        for (int x = 0; x < bok; ++x) {
            const std::uint32_t p = ikona[y * bok + x];  // ARGB
            // Red, green, blue, alpha: 0xFF102030 becomes 10 20 30 FF.
            for (int s : {16, 8, 0, 24}) wiersze.push_back(static_cast<std::uint8_t>(p >> s));
        }
    }
    Bajty png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bajty ihdr;
    Dopisz32(ihdr, bok);
    Dopisz32(ihdr, bok);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    Fragment(png, "IHDR", ihdr);
    Fragment(png, "IDAT", Zlib(wiersze));
    Fragment(png, "IEND", {});
    std::FILE* f = std::fopen(argv[1], "wb");
    // fclose is checked too, since buffered bytes may fail to reach the disk only then.
    if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
