// Times WczytajTeksture on a 12-megapixel JPEG and a 12-megapixel 24-bit
// bitmap, both made here, beside djpeg (run as a process and, to leave out
// process start-up, libjpeg driven in process the way djpeg drives it) and
// stb_image; then measures the peak memory each load adds beyond its output.
// Last, the CPU time and peak memory of every hostile file: special files,
// bombs of memory and of scan work, against the goals of 2 s and 64 MiB.
// The same loads, and at 2^28 pixels, with and without huge-page advice.
//   texture_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>
#include <stb/stb_image.h>

#include "Teksturowanie.h"
#include "bench_stats.h"
#include "bmp_builder.h"
#include "jpeg_builder.h"
#include "jpeg_decoder.h"
#include "loader.h"

extern char** environ;

namespace {
using bench::Median;

namespace fs = std::filesystem;
// 12,000,000 pixels: 36 MB as RGB and 48 MB as the four-byte pixels a load returns. OurLoad exits
// unless it gets exactly this size back.
constexpr int kWidth = 4000, kHeight = 3000;

// A photograph-like picture: smooth gradients, edges and some grain, so the
// JPEG has a realistic size and the decoders realistic work.
std::vector<std::uint8_t> Picture() {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    // The seed is fixed, so each call gives the same picture and figures from separate runs stay
    // comparable.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits are 0 to 15, so the grain runs from -8 to 7.
            const int grain = static_cast<int>(seed >> 28) - 8;
            const bool stripe = ((x / 97) + (y / 61)) % 5 == 0;
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            // Without the clamp the cast would wrap: at x = 0 a grain of -8 would become 248, and
            // at x = 3999 in a stripe 254 + 7 + 40 = 301 would become 45.
            p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / kWidth + grain + (stripe ? 40 : 0), 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / kHeight + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(((x + y) / 23 % 256) / 2 + 64 + grain, 0, 255));
        }
    return rgb;
}

void WriteJpeg(const fs::path& path, const std::vector<std::uint8_t>& rgb) {
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before. The quality comes after,
    // because the defaults bring quantization tables of their own and would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, though compression just reads the row.
        // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<std::size_t>(cinfo.next_scanline) * kWidth * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

// Writes x lowest byte first, as BMP headers want it whatever the host's byte order: 4000, or
// 0xFA0, becomes A0 0F 00 00. The caller must leave four bytes from `at`.
void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}

void WriteBmp(const fs::path& path, const std::vector<std::uint8_t>& rgb) {
    // BMP rows are padded to a multiple of four bytes. Here 4000 * 3 = 12000 is one already, so
    // nothing is added; a width of 4001 would go from 12003 to 12004.
    const std::size_t stride = (kWidth * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> f(54 + stride * kHeight, 0);
    f[0] = 'B';
    f[1] = 'M';
    // The 14-byte file header and the 40-byte info header make up the 54 bytes before the pixels.
    // Fields not written here stay zero, which for the compression field means plain uncompressed
    // rows.
    Put32(f, 2, static_cast<std::uint32_t>(f.size()));
    Put32(f, 10, 54);
    Put32(f, 14, 40);
    Put32(f, 18, kWidth);
    Put32(f, 22, kHeight);
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < kHeight; ++y) {
        // A positive height means the bottom row is stored first, so y = 0 takes picture row 2999.
        // The inner loop swaps red and blue, since BMP stores blue first.
        const std::uint8_t* in = &rgb[static_cast<std::size_t>(kHeight - 1 - y) * kWidth * 3];
        std::uint8_t* out = &f[54 + y * stride];
        for (int x = 0; x < kWidth; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

// The array belongs to the caller and is freed with delete[], inside the time measured. A failed
// load ends the program, so that a quick failure can't pass for a quick load.
void OurLoad(const fs::path& path) {
    int w = 0, h = 0;
    std::uint32_t* pixels = WczytajTeksture(path.string(), w, h);
    if (!pixels || w != kWidth || h != kHeight) {
        std::fprintf(stderr, "loading %s failed\n", path.c_str());
        std::exit(1);
    }
    delete[] pixels;
}

// What djpeg does for a PPM: stdio source, RGB out, one row at a time
// through a row buffer, written out.
void DjpegInProcess(const fs::path& path) {
    FILE* in = std::fopen(path.c_str(), "rb");
    FILE* out = std::fopen("/dev/null", "wb");
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    std::fprintf(out, "P6\n%u %u\n255\n", cinfo.output_width, cinfo.output_height);
    // The row can be sized just now: jpeg_start_decompress is what fills in output_width and
    // output_components. For this RGB picture it is 4000 * 3 = 12000 bytes.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        std::fwrite(row.data(), 1, row.size(), out);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(out);
    std::fclose(in);
}

void DjpegProcess(const fs::path& path) {
    std::string p = path.string();
    char arg0[] = "djpeg", arg1[] = "-outfile", arg2[] = "/dev/null";
    char* argv[] = {arg0, arg1, arg2, p.data(), nullptr};
    pid_t pid;
    // A djpeg that can't be started shows up either as an error here or as a child that exits with
    // 127, which the status check below catches.
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot run djpeg (Debian: libjpeg-turbo-progs)\n");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "djpeg failed\n");
        std::exit(1);
    }
}

void StbLoad(const fs::path& path) {
    int w, h, n;
    // The last argument asks for four channels whatever the file holds, so stb_image fills as many
    // bytes per pixel as WczytajTeksture and the two do comparable work.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        std::fprintf(stderr, "stb_image failed: %s\n", stbi_failure_reason());
        std::exit(1);
    }
    stbi_image_free(pixels);
}

// Elapsed time, not CPU time: it takes in the wait for a spawned djpeg, whose CPU CpuSeconds would
// not see, and credits a loader for work done in parallel.
double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `field` includes its colon, and the + 1 steps over the tab after it. atol then skips the padding
// and stops at the unit, so "VmRSS:   5120 kB" gives 5120. A field that isn't there gives -1.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

// Peak resident memory the call adds, in bytes, keeping what it returns
// until the peak is read.
long PeakAdded(const std::function<void*()>& load, const std::function<void(void*)>& release) {
    // Gives free heap pages back to the system first. Pages left resident by earlier loads would
    // raise the starting figure, and a load that reused them would seem to need less memory.
    malloc_trim(0);
    // The temporary stream is flushed and closed at the end of this statement, so the reset takes
    // effect before VmRSS is read.
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark
    const long before = StatusKb("VmRSS:");
    void* result = load();
    const long peak = StatusKb("VmHWM:");
    release(result);
    // Both figures are in KiB. A peak 46,875 KiB above the start is 48,000,000 bytes, just the
    // output buffer of this picture.
    return (peak - before) * 1024;
}

// Hands the pixels over as void* to fit PeakAdded. The matching release must cast back to
// std::uint32_t* before delete[], as deleting through void* is undefined.
void* OurLoadKept(const fs::path& path) {
    int w, h;
    return WczytajTeksture(path.string(), w, h);
}

// User plus system time of all threads in this process. Spreading a decode over several threads
// therefore doesn't lower the figure, and time spent blocked doesn't add to it.
double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The stream is a temporary, closed by the end of the statement, so the file is complete when a
// load opens it.
void Save(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Files made to hang the loader, to make it allocate gigabytes or spend
// minutes; each is loaded once, and the worst CPU time and peak memory over
// all of them is set against the goals.
void Hostile(const fs::path& dir) {
    using jpegtest::Scan;
    // Each scan gives the first and last coefficient, then the bit sent before and the bit sent
    // now. `refine` sharpens coefficients 1 to 63 from bit 1 to bit 0; `again` sends them for the
    // first time at bit 0.
    const Scan dc{0, 0, 0, 0}, refine{1, 63, 1, 0}, again{1, 63, 0, 0};
    // `count` includes the DC scan in front: scans(501, refine) is that scan and 500 refinements,
    // scans(500, again) is that scan and 499 repeats.
    auto scans = [&](std::size_t count, Scan each) {
        std::vector<Scan> v = {dc};
        v.resize(count, each);
        return v;
    };
    struct Case {
        std::string what;
        fs::path path;
        bool loads = false;  // the largest picture a file of its kind may still get decoded
    };
    std::vector<Case> cases;
    // Writes the bytes into the folder and queues the case; nothing is loaded until the loop
    // below. `loads` is the outcome expected, which the loop checks and uses to choose the CPU
    // goal.
    auto add = [&](std::string what, const std::string& name, const std::vector<std::uint8_t>& bytes,
                   bool loads = false) {
        Save(dir / name, bytes);
        cases.push_back({std::move(what), dir / name, loads});
    };

    ::mkfifo((dir / "fifo.bmp").c_str(), 0600);
    // Queued by hand, because `add` would open the path for writing, and that blocks on a FIFO
    // with no reader. A loader that opens it for reading in the ordinary way would likewise wait
    // for a writer.
    cases.push_back({"FIFO with no writer", dir / "fifo.bmp"});
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (dir / "socket.bmp").string();
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    cases.push_back({"socket", socket_path});
    cases.push_back({"/dev/zero", "/dev/zero"});

    // The two data bytes 0, 1 are the RLE escape that ends the bitmap, yet the header claims 2^28
    // pixels, which at four bytes each would be 1 GiB of output.
    add("RLE8 16384^2, end of bitmap at once", "rle.bmp",
        bmptest::Build({.width = 16384,
                        .height = 16384,
                        .bits = 8,
                        .compression = bmptest::kRle8,
                        .palette = std::vector<std::uint32_t>(256, 0x808080),
                        .data = {0, 1}}));
    {
        // Built whole and then cut, so the headers still claim 16384 x 16384, or 2048 x 2048 =
        // 4,194,304 blocks, with next to no data behind them.
        auto f = jpegtest::ProgressiveGrey(16384, 16384, {dc});
        f.resize(244);
        add("progressive 16384^2 in 244 bytes", "tiny.jpg", f);
    }
    {
        jpegtest::Jpeg o;
        o.width = o.height = 64;
        auto f = jpegtest::Encode(o, std::vector<std::uint8_t>(64 * 64 * 3, 0x80));
        // Cuts the file where the first scan's data would begin: the headers are complete and not
        // one coded block follows.
        f.resize(jpegtest::FirstScanDataOffset(f));
        add("JPEG ending after its header", "header.jpg", f);
    }
    add("scan bomb 4096^2, 500 refinements, no first scan", "bomb4096.jpg",
        jpegtest::ProgressiveGrey(4096, 4096, scans(501, refine)));
    // The work lies in blocks times scans: 4,194,304 blocks gone over 500 times would be about 2.1
    // billion block visits. The 1024^2 case has 16,384 blocks, or 8.2 million visits.
    add("scan bomb 16384^2, 500 refinements, no first scan", "bomb16384.jpg",
        jpegtest::ProgressiveGrey(16384, 16384, scans(501, refine)));
    add("scan bomb 1024^2 (claim allowed), 500 refinements", "bomb1024.jpg",
        jpegtest::ProgressiveGrey(1024, 1024, scans(501, refine)));
    add("first scan repeated 499 times, 1024^2", "again1024.jpg",
        jpegtest::ProgressiveGrey(1024, 1024, scans(500, again)));
    add("DC scan repeated 500 times, 1024^2", "dc1024.jpg",
        jpegtest::ProgressiveGrey(1024, 1024, std::vector<Scan>(500, dc)));
    // Padded with comments to the size the claim rule asks for 16384^2, so
    // the scan budget alone stops it: the most work a file can cost.
    const std::size_t padding = 3u << 20;
    add("first scan repeated, 16384^2 padded to 3 MiB", "again16384.jpg",
        jpegtest::ProgressiveGrey(16384, 16384, scans(500, again), padding));
    add("DC scan repeated, 16384^2 padded to 3 MiB", "dc16384.jpg",
        jpegtest::ProgressiveGrey(16384, 16384, std::vector<Scan>(500, dc), padding));
    // libjpeg's own script for a grey picture, at the pixel cap: it loads.
    const std::vector<Scan> script = {{0, 0, 0, 1},  {1, 5, 0, 2}, {6, 63, 0, 2},
                                      {1, 63, 2, 1}, {0, 0, 1, 0}, {1, 63, 1, 0}};
    add("libjpeg's grey script at 16384^2, padded to 3 MiB", "script16384.jpg",
        jpegtest::ProgressiveGrey(16384, 16384, script, padding), true);
    // The most a file under 64 KiB may make the loader allocate: 3200^2 grey
    // progressive, output and coefficients 62 MiB, in 65000 bytes.
    {
        // Built once without padding to learn its size. The 4 is the comment segment's own marker
        // and length, two bytes each, so the padded file comes to 65000 bytes, below the 65,536
        // under which the memory goal applies.
        auto f = jpegtest::ProgressiveGrey(3200, 3200, script);
        add("libjpeg's grey script at 3200^2 in 65000 bytes", "small3200.jpg",
            jpegtest::ProgressiveGrey(3200, 3200, script, 65000 - f.size() - 4), true);
    }

    // Arithmetic coding: blocks that all hold the same coefficients cost next
    // to no data, whatever their scans must decide for them.
    {
        using jpegtest::CoefficientScan;
        // One block's 64 coefficients: the DC value first, `last` at the far end, and zeros
        // between unless `all` fills them too. coefficients(0, 16383, true) is a zero DC and 63
        // values of 16383.
        auto coefficients = [](int dc, int last, bool all = false) {
            std::vector<int> c(64, all ? last : 0);
            c[0] = dc;
            c[63] = last;
            return c;
        };
        // A DC scan, an AC first scan at bit `al` and its refinements, for
        // each of `components`.
        auto script = [](int components, int al) {
            // script(1, 10) gives 12 scans: the DC scan, an AC scan at bit 10 and refinements from
            // bit 9 down to 0. script(3, 4) gives 1 + 3 * 5 = 16, and script(1, 0) just two, with
            // no refinement.
            std::vector<CoefficientScan> v = {{-1, 0, 0, 0, 0}};
            for (int c = 0; c < components; ++c) {
                v.push_back({c, 1, 63, 0, al});
                for (int a = al - 1; a >= 0; --a) v.push_back({c, 1, 63, a + 1, a});
            }
            return v;
        };
        auto arith = [&](std::string what, const std::string& name, int side, int components,
                         std::vector<int> coefficients, std::vector<CoefficientScan> scans, std::size_t padding,
                         bool loads, bool alternate_dc = false) {
            jpegtest::Coefficients o;
            o.width = o.height = side;
            o.components = components;
            o.coefficients = std::move(coefficients);
            o.alternate_dc = alternate_dc;
            o.scans = std::move(scans);
            o.padding = padding;
            add(std::move(what), name, jpegtest::EncodeCoefficients(o), loads);
        };
        // The one nonzero coefficient is 1 << 10, so the first AC scan at bit 10 already sends its
        // single set bit. The ten refinements add nothing to it but still have to be decoded for
        // each block.
        arith("arithmetic refinements, grey 16384^2, padded to 3 MiB", "arith-refine16384.jpg", 16384, 1,
              coefficients(0, 1 << 10), script(1, 10), padding, false);
        arith("arithmetic refinements, RGB 16384^2, padded to 3 MiB", "arith-rgb16384.jpg", 16384, 3,
              coefficients(0, 1 << 4), script(3, 4), padding, false);
        arith("arithmetic DC differences of 32768, 16384^2, 3 MiB", "arith-dc16384.jpg", 16384, 1,
              coefficients(-32768, 1), script(1, 0), padding, false, true);
        arith("arithmetic DC of 32768 and AC first, 10240^2, 1 MiB", "arith-dc10240.jpg", 10240, 1,
              coefficients(-32768, 1), script(1, 0), 1u << 20, true, true);
        arith("arithmetic 62 zeros then 16383, 10240^2", "arith-last10240.jpg", 10240, 1, coefficients(0, 16383),
              script(1, 0), 0, true);
        // 2190 pixels are 274 blocks a side, so 75,076 blocks with 63 nonzero coefficients each,
        // about 4.7 million in all. No padding is added, so the coded data alone makes up the
        // file's size.
        arith("arithmetic 63 coefficients of 16383, 2190^2", "arith-all2190.jpg", 2190, 1, coefficients(0, 16383, true),
              script(1, 0), 0, true);
        // libjpeg's own script on the 12-megapixel picture: it loads.
        jpegtest::Jpeg o;
        o.width = kWidth;
        o.height = kHeight;
        o.progressive = o.arithmetic = o.subsampled = true;
        o.quality = 90;
        add("libjpeg's arithmetic script, the 12 MP picture", "arith-photo.jpg", jpegtest::Encode(o, Picture()), true);
    }

    std::printf("hostile files: CPU time and peak memory added by one load\n");
    double worst_cpu = 0, worst_loaded_cpu = 0;
    long worst_small_memory = 0;
    for (const Case& c : cases) {
        // The same steps as PeakAdded, written out because the CPU time and the status of that
        // same load are wanted too.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKb("VmRSS:");
        const double start = CpuSeconds();
        textures::DecodedImage image;
        const textures::Status status = textures::LoadFile(c.path.string(), image);
        const double cpu = CpuSeconds() - start;
        // Read while `image` still holds its pixels. VmHWM is a high-water mark, so buffers the
        // loader has already freed count as well.
        const long peak = (StatusKb("VmHWM:") - before) * 1024;
        image.pixels.reset();
        std::error_code ec;
        // The FIFO, the socket and /dev/zero are not regular files and get size 0. They print as 0
        // B and so fall under the small-file memory goal below.
        const auto size = fs::is_regular_file(c.path) ? fs::file_size(c.path, ec) : 0;
        std::printf("  %-52s %9zu B %7.3f s %8.1f MiB  %s\n", c.what.c_str(), static_cast<std::size_t>(size), cpu,
                    peak / 1048576.0, textures::Describe(status).c_str());
        // An unexpected outcome is printed and the run goes on; it doesn't change the exit status.
        // The case still counts towards the worst figures of the group it was expected in.
        if (status.ok() != c.loads) std::printf("    UNEXPECTED: it should %s\n", c.loads ? "load" : "fail");
        (c.loads ? worst_loaded_cpu : worst_cpu) = std::max(c.loads ? worst_loaded_cpu : worst_cpu, cpu);
        if (size < 64 * 1024) worst_small_memory = std::max(worst_small_memory, peak);
    }
    auto verdict = [](bool met) { return met ? "goal met" : "goal MISSED"; };
    std::printf("worst CPU to reject a hostile file %.3f s (goal <= 2 s: %s)\n", worst_cpu, verdict(worst_cpu <= 2));
    std::printf("worst CPU to load what a file may still claim %.3f s (goal <= 2 s: %s)\n", worst_loaded_cpu,
                verdict(worst_loaded_cpu <= 2));
    std::printf("worst peak memory of a file under 64 KiB %.1f MiB (goal <= 64 MiB: %s)\n",
                worst_small_memory / 1048576.0, verdict(worst_small_memory <= 64l << 20));
    ::close(sock);
}

// Load times of the 12-megapixel files and of a 2^28-pixel bitmap and JPEG,
// in this process as it is: the first, median and slowest of `runs`, and
// the huge pages one load's buffers got.
struct HugePageFiles {
    // The order matters: HugePages and main fill this by position, and the arguments of the
    // --huge-pages run follow it, with the large bitmap before the large JPEG.
    fs::path jpg, bmp, cap_bmp, cap_jpg;
};

// Parses like StatusKb, but from the totals over all the process's mappings. If the file or field
// is missing the result is -1, which the division by 1024 in HugePageLoads prints as 0 MiB.
long SmapsKb(const char* field) {
    std::ifstream smaps("/proc/self/smaps_rollup");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(smaps, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

void HugePageLoads(const HugePageFiles& f, int runs) {
    const struct {
        const char* what;
        fs::path path;
    } files[] = {{"JPEG 12 MP", f.jpg}, {"bitmap 12 MP", f.bmp}, {"JPEG 2^28", f.cap_jpg}, {"bitmap 2^28", f.cap_bmp}};
    for (const auto& file : files) {
        std::vector<double> times;
        long huge_kb = 0;
        for (int i = 0; i < runs; ++i) {
            // Declared inside the loop, so each image is freed before the next load starts, and
            // later runs may get memory that earlier ones gave back.
            textures::DecodedImage image;
            const auto start = std::chrono::steady_clock::now();
            const textures::Status status = textures::LoadFile(file.path.string(), image);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (!status.ok()) {
                std::fprintf(stderr, "loading %s failed: %s\n", file.path.c_str(), textures::Describe(status).c_str());
                std::exit(1);
            }
            // Has to be read while `image` is alive, since its buffers are what is counted. Each
            // run overwrites the figure, so the last run's is printed.
            huge_kb = SmapsKb("AnonHugePages:");
        }
        // The first load is the one a program sees: it keeps what it loads,
        // so no load of it gets pages another load has given back.
        std::printf("       %-13s first %7.1f ms, median %7.1f ms, slowest %7.1f ms; %5ld MiB in huge pages\n",
                    file.what, times.front() * 1e3, Median(times) * 1e3,
                    *std::max_element(times.begin(), times.end()) * 1e3, huge_kb / 1024);
    }
}

// The same loads with and without the advice for transparent huge pages,
// which the loader does not ask for: this process runs them as it is, then
// again with glibc advising huge pages for every large allocation.
void HugePages(const fs::path& dir, const fs::path& jpg, const fs::path& bmp, int runs, const char* self) {
    HugePageFiles f{jpg, bmp, dir / "cap.bmp", dir / "cap.jpg"};
    {
        constexpr int kSide = 16384;
        test_images::Bmp b;
        b.width = b.height = kSide;
        b.bits = 8;
        b.palette.resize(256);
        // Grey entries with the same value in each channel: i = 0x80 gives 0x808080.
        for (std::uint32_t i = 0; i < 256; ++i) b.palette[i] = i * 0x010101u;
        b.data.resize(static_cast<std::size_t>(kSide) * kSide);
        for (std::size_t i = 0; i < b.data.size(); ++i) b.data[i] = static_cast<std::uint8_t>(i / 61 + i / 16384);
        Save(f.cap_bmp, test_images::Build(b));
        b.data.clear();
        // clear alone keeps the 256 MiB of capacity. This asks for it to be released before the
        // grey picture, just as large, is allocated.
        b.data.shrink_to_fit();
        jpegtest::Jpeg o;
        o.width = o.height = kSide;
        o.colour = jpegtest::Colour::Grey;
        o.quality = 85;
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(kSide) * kSide);
        // Flat squares of 64 x 64 pixels, each a step brighter than its neighbour to the left or
        // above. The cast wraps the sum: the last square, 255 + 255 = 510, becomes 254.
        for (std::size_t i = 0; i < grey.size(); ++i)
            grey[i] = static_cast<std::uint8_t>(i % kSide / 64 + i / kSide / 64);
        Save(f.cap_jpg, jpegtest::Encode(o, grey));
    }
    std::string thp;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/defrag"), thp);
    std::printf("huge pages (the kernel's defrag: %s), %d runs each:\n", thp.c_str(), runs);
    std::printf("  without the advice, as the loader allocates:\n");
    std::fflush(stdout);
    HugePageLoads(f, runs);
    std::printf("  with it (glibc.malloc.hugetlb=1: MADV_HUGEPAGE on every large allocation):\n");
    // The child writes to the same stdout through a buffer of its own. Unless this one is emptied
    // first, redirected output would show the child's lines above their heading.
    std::fflush(stdout);
    const std::string runs_text = std::to_string(runs);
    // main recognises this call by its exact count of seven arguments and reads the paths by
    // position, so a change here needs the same change there.
    std::vector<std::string> args = {self,           "--huge-pages",     f.jpg.string(),
                                     f.bmp.string(), f.cap_bmp.string(), f.cap_jpg.string(),
                                     runs_text};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // glibc reads its tunables as a process starts, so the advice needs a new process. An
    // inherited GLIBC_TUNABLES is left out of the copy below, or the child would find two settings
    // of one name.
    std::vector<std::string> env_text = {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) != 0) env_text.emplace_back(*e);
    std::vector<char*> env;
    // The pointers are taken once env_text is complete, because a vector that grows moves its
    // strings and could leave earlier pointers dangling. Both lists end with the null pointer
    // posix_spawn needs.
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid;
    int status = 0;
    // The order of the tests counts: waitpid runs after a successful spawn, and `status` is looked
    // at after a successful wait. A failure is reported and the benchmark goes on.
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), env.data()) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("       the run with the advice failed\n");
    fs::remove(f.cap_bmp);
    fs::remove(f.cap_jpg);
}

}  // namespace

int main(int argc, char** argv) {
    // The child started by HugePages ends here, before it would make a folder and pictures of its
    // own; it loads the files its parent wrote.
    if (argc == 7 && std::strcmp(argv[1], "--huge-pages") == 0) {
        HugePageLoads({argv[2], argv[3], argv[4], argv[5]}, std::max(1, std::atoi(argv[6])));
        return 0;
    }
    // atoi gives 0 for text that isn't a number, which max turns into one run, so Median gets at
    // least one time.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // The process id keeps benchmarks running side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("prozel-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path jpg = dir / "bench.jpg", bmp = dir / "bench.bmp";
    {
        // The scope frees the 36 MB picture before anything is timed or measured.
        const auto rgb = Picture();
        WriteJpeg(jpg, rgb);
        WriteBmp(bmp, rgb);
    }
    const double megapixels = kWidth * kHeight / 1e6;
    std::printf("picture %d x %d (%.1f MP); JPEG %.1f MB, bitmap %.1f MB; median of %d runs\n\n", kWidth, kHeight,
                megapixels, fs::file_size(jpg) / 1e6, fs::file_size(bmp) / 1e6, runs);

    // Warm the page cache and the code once, then interleave the contenders.
    OurLoad(jpg), DjpegInProcess(jpg), DjpegProcess(jpg), OurLoad(bmp), StbLoad(bmp);
    std::vector<double> ours_jpg, djpeg_lib, djpeg_proc, ours_bmp, stb_bmp;
    for (int i = 0; i < runs; ++i) {
        ours_jpg.push_back(Seconds([&] { OurLoad(jpg); }));
        djpeg_lib.push_back(Seconds([&] { DjpegInProcess(jpg); }));
        djpeg_proc.push_back(Seconds([&] { DjpegProcess(jpg); }));
        ours_bmp.push_back(Seconds([&] { OurLoad(bmp); }));
        stb_bmp.push_back(Seconds([&] { StbLoad(bmp); }));
    }
    // Each ratio below is our median over the other's, so under 1 means WczytajTeksture was
    // faster: 110 ms against 100 ms gives 1.10 and meets a goal of 1.15.
    const double oj = Median(ours_jpg), dl = Median(djpeg_lib), dp = Median(djpeg_proc);
    const double ob = Median(ours_bmp), sb = Median(stb_bmp);
    auto verdict = [](bool met) { return met ? "goal met" : "goal MISSED"; };
    std::printf("JPEG   WczytajTeksture      %7.1f ms\n", oj * 1e3);
    std::printf("       djpeg, in process    %7.1f ms   ours / it = %.2f (goal <= 1.15: %s)\n", dl * 1e3, oj / dl,
                verdict(oj <= 1.15 * dl));
    std::printf("       djpeg, spawned       %7.1f ms   ours / it = %.2f (goal <= 1.15: %s)\n", dp * 1e3, oj / dp,
                verdict(oj <= 1.15 * dp));
    std::printf("bitmap WczytajTeksture      %7.1f ms\n", ob * 1e3);
    std::printf("       stb_image            %7.1f ms   ours / it = %.2f (goal <= 1.2: %s)\n\n", sb * 1e3, ob / sb,
                verdict(ob <= 1.2 * sb));

    // 48,000,000 bytes, so the goal of 1.1 leaves a load 4.8 MB for working memory beyond the
    // pixels it returns.
    const double buffer = 4.0 * kWidth * kHeight;
    // The inner lambda holds its own copy of the path, so it stays valid after this call returns.
    auto keep_ours = [](const fs::path& p) { return [p] { return OurLoadKept(p); }; };
    auto release_ours = [](void* p) { delete[] static_cast<std::uint32_t*>(p); };
    const long mem_jpg = PeakAdded(keep_ours(jpg), release_ours);
    const long mem_bmp = PeakAdded(keep_ours(bmp), release_ours);
    // stb_image's pixels need its own release function, which is why PeakAdded takes the release
    // as an argument.
    const long mem_stb = PeakAdded(
        [&] {
            int w, h, n;
            return static_cast<void*>(stbi_load(bmp.c_str(), &w, &h, &n, 4));
        },
        [](void* p) { stbi_image_free(p); });
    std::printf("peak added memory (output buffer %.1f MB):\n", buffer / 1e6);
    std::printf("       JPEG   WczytajTeksture %6.1f MB = %.3f x buffer (goal <= 1.1: %s)\n", mem_jpg / 1e6,
                mem_jpg / buffer, verdict(mem_jpg <= 1.1 * buffer));
    std::printf("       bitmap WczytajTeksture %6.1f MB = %.3f x buffer (goal <= 1.1: %s)\n", mem_bmp / 1e6,
                mem_bmp / buffer, verdict(mem_bmp <= 1.1 * buffer));
    std::printf("       bitmap stb_image       %6.1f MB = %.3f x buffer\n", mem_stb / 1e6, mem_stb / buffer);

    std::printf("\n");
    HugePages(dir, jpg, bmp, runs, argv[0]);
    std::printf("\n");
    Hostile(dir);
    // Takes the FIFO and the socket's file away along with the pictures.
    fs::remove_all(dir);
    return 0;
}
