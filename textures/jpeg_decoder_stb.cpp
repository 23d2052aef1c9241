// JPEG decoder on stb_image, for platforms without libjpeg: baseline and
// progressive; greyscale, YCbCr, RGB, and CMYK and YCCK with an Adobe
// marker. Unlike libjpeg it reads no arithmetic coding, and takes four
// components without an Adobe marker for YCbCr. The same interface, limits
// and reasons as the libjpeg decoder. stb reads whatever scans a file has,
// so the rules on scans (their count, the progression, their work) are
// checked here from the markers before stb decodes anything.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "jpeg_decoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace textures {
namespace {

// stb reads through callbacks, so a file is never held in memory whole. The
// data is followed by an end-of-image marker, as libjpeg's own sources end
// data cut short: whatever arrived before the cut stands.
struct Reader {
    ByteSource* source;
    std::uint64_t offset = 0;
};

constexpr std::uint8_t kFakeEoi[2] = {0xFF, 0xD9};

int Read(void* user, char* data, int size) {
    auto* r = static_cast<Reader*>(user);
    const std::uint64_t end = r->source->Size();
    int done = 0;
    while (done < size && r->offset < end) {
        const auto view = r->source->View(r->offset, static_cast<std::size_t>(size - done));
        if (view.empty()) break;
        std::memcpy(data + done, view.data(), view.size());
        done += static_cast<int>(view.size());
        r->offset += view.size();
    }
    while (done < size && r->offset >= end && r->offset < end + sizeof kFakeEoi) {
        data[done++] = static_cast<char>(kFakeEoi[r->offset - end]);
        ++r->offset;
    }
    return done;
}

void Skip(void* user, int n) {
    auto* r = static_cast<Reader*>(user);
    if (n < 0 && static_cast<std::uint64_t>(-static_cast<std::int64_t>(n)) > r->offset)
        r->offset = 0;
    else
        r->offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(r->offset) + n);
}

int Eof(void* user) {
    auto* r = static_cast<Reader*>(user);
    return r->offset >= r->source->Size() + sizeof kFakeEoi ? 1 : 0;
}

const stbi_io_callbacks kCallbacks = {Read, Skip, Eof};

// One byte at a time from the source, through its views, followed by the
// end-of-image marker stb reads after it.
class Bytes {
public:
    explicit Bytes(ByteSource& source) : source_(source) {}
    // The byte at `at`, or -1 past the end (or on a read error).
    int At(std::uint64_t at) {
        if (at < start_ || at >= start_ + view_.size()) {
            if (at >= source_.Size()) {
                const std::uint64_t past = at - source_.Size();
                return past < sizeof kFakeEoi ? kFakeEoi[past] : -1;
            }
            start_ = at;
            view_ = source_.View(at, ByteSource::kMaxView);
            if (view_.empty()) return -1;
        }
        return view_[at - start_];
    }
    int Be16(std::uint64_t at) {
        const int hi = At(at), lo = At(at + 1);
        return hi < 0 || lo < 0 ? -1 : hi << 8 | lo;
    }

private:
    ByteSource& source_;
    std::uint64_t start_ = 0;
    std::span<const std::uint8_t> view_;
};

struct Component {
    int id = 0, h = 1, v = 1;
};

struct Frame {
    bool found = false;
    bool progressive = false;
    int width = 0, height = 0;
    std::vector<Component> components;
    int h_max = 1, v_max = 1;
};

struct ScanHeader {
    int components[4] = {};  // indices into Frame::components
    int count = 0;
    int Ss = 0, Se = 0, Ah = 0, Al = 0;
    bool has_data = false;  // entropy-coded data follows its header
};

// The frame and scan headers of a file, as far as they can be read.
struct Layout {
    Frame frame;
    std::vector<ScanHeader> scans;
    bool more_scans = false;  // past kMaxJpegScans; not read further
    int bad_table = 0;        // the number of a Huffman table stb cannot hold, or 0
};

// stb 2.27 builds each Huffman table into arrays of 256 codes without
// checking that the counts fit: more codes would write past them. Returns
// the first table of the segment at `at` that has more, counting from 1.
int OversizedTable(Bytes& b, std::uint64_t at, int length) {
    std::uint64_t p = at + 4;
    int table = 0;
    // As stb reads them: tables until the segment's length is used up.
    for (int left = length - 2; left > 0;) {
        ++table;
        int codes = 0;
        for (int i = 1; i <= 16; ++i) codes += std::max(0, b.At(p + static_cast<std::uint64_t>(i)));
        if (codes > 256) return table;
        left -= 17 + codes;
        p += 17 + static_cast<std::uint64_t>(codes);
    }
    return 0;
}

bool IsSof(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

void ReadFrame(Bytes& b, std::uint64_t at, int marker, Frame& f) {
    // FF, marker, length (2), precision, height (2), width (2), components,
    // then 3 bytes a component: id, sampling factors, table.
    const int count = b.At(at + 9);
    if (count < 0 || b.Be16(at + 5) < 0 || b.Be16(at + 7) < 0) return;
    f.found = true;
    f.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    f.height = b.Be16(at + 5);
    f.width = b.Be16(at + 7);
    for (int i = 0; i < count; ++i) {
        const int id = b.At(at + 10 + 3 * i), hv = b.At(at + 11 + 3 * i);
        if (id < 0 || hv < 0) break;
        Component c{id, std::max(1, hv >> 4), std::max(1, hv & 15)};
        f.h_max = std::max(f.h_max, c.h);
        f.v_max = std::max(f.v_max, c.v);
        f.components.push_back(c);
    }
}

// False when the header is cut short.
bool ReadScanHeader(Bytes& b, std::uint64_t at, const Frame& f, ScanHeader& s) {
    const int n = b.At(at + 4);
    if (n < 0) return false;
    s.count = std::min(n, 4);
    for (int i = 0; i < s.count; ++i) {
        const int id = b.At(at + 5 + 2 * i);
        if (id < 0) return false;
        s.components[i] = -1;
        for (std::size_t c = 0; c < f.components.size(); ++c)
            if (f.components[c].id == id) s.components[i] = static_cast<int>(c);
    }
    const std::uint64_t p = at + 5 + 2 * static_cast<std::uint64_t>(n);
    const int ss = b.At(p), se = b.At(p + 1), a = b.At(p + 2);
    if (ss < 0 || se < 0 || a < 0) return false;
    s.Ss = ss;
    s.Se = se;
    s.Ah = a >> 4;
    s.Al = a & 15;
    return true;
}

// Walks the marker segments and the entropy-coded data between them, up to
// the end of the image or of the file.
Layout ReadLayout(ByteSource& source) {
    Layout layout;
    Bytes b(source);
    std::uint64_t at = 2;  // after SOI
    for (;;) {
        int c = b.At(at);
        if (c < 0) break;
        if (c != 0xFF) {  // stray bytes between segments, skipped as libjpeg does
            ++at;
            continue;
        }
        int marker = b.At(at + 1);
        while (marker == 0xFF) marker = b.At(++at + 1);  // fill bytes
        if (marker < 0 || marker == 0xD9) break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;  // no length follows
            continue;
        }
        const int length = b.Be16(at + 2);
        if (length < 2) break;
        if (IsSof(marker) && !layout.frame.found) ReadFrame(b, at, marker, layout.frame);
        if (marker == 0xC4 && !layout.bad_table) layout.bad_table = OversizedTable(b, at, length);
        if (marker != 0xDA) {
            at += 2 + static_cast<std::uint64_t>(length);
            continue;
        }
        if (layout.scans.size() == static_cast<std::size_t>(kMaxJpegScans)) {
            layout.more_scans = true;
            break;
        }
        ScanHeader scan;
        if (!ReadScanHeader(b, at, layout.frame, scan)) break;
        at += 2 + static_cast<std::uint64_t>(length);
        // The data runs to the next marker that is not a stuffed zero or a
        // restart marker.
        for (;;) {
            c = b.At(at);
            if (c < 0) break;
            if (c != 0xFF) {
                scan.has_data = true;
                ++at;
                continue;
            }
            const int next = b.At(at + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                scan.has_data = true;
                at += 2;
                continue;
            }
            if (next == 0xFF) {  // a fill byte before a marker
                ++at;
                continue;
            }
            break;
        }
        layout.scans.push_back(scan);
    }
    return layout;
}

std::uint64_t Blocks(const Frame& f, const Component& c) {
    const std::uint64_t w = (std::uint64_t{static_cast<std::uint32_t>(f.width)} * c.h + f.h_max - 1) / f.h_max;
    const std::uint64_t h = (std::uint64_t{static_cast<std::uint32_t>(f.height)} * c.v + f.v_max - 1) / f.v_max;
    return ((w + 7) / 8) * ((h + 7) / 8);
}

// What stb holds at its peak: a sample plane per component in whole MCUs,
// and for a progressive file 16-bit coefficients for each of its samples,
// beside its 3-byte output; then that output beside ours.
std::uint64_t ClaimBytes(const Frame& f) {
    const std::uint64_t w = static_cast<std::uint32_t>(f.width), h = static_cast<std::uint32_t>(f.height);
    const std::uint64_t mcu_x = (w + 8 * f.h_max - 1) / (8 * f.h_max), mcu_y = (h + 8 * f.v_max - 1) / (8 * f.v_max);
    std::uint64_t planes = 0;
    for (const Component& c : f.components) {
        const std::uint64_t samples = mcu_x * c.h * 8 * mcu_y * c.v * 8;
        planes += samples * (f.progressive ? 3 : 1);
    }
    const std::uint64_t output = w * h * 3;
    return std::max(planes + output, output + w * h * 4);
}

// The progression rules libjpeg applies: a scan's parameters in range, no
// AC scan for a component before its DC scan, and each refinement on what
// the scan before left (Ah the previous Al). One coefficient state per
// component, -1 until a scan covers it.
Status CheckProgression(const Frame& f, const std::vector<ScanHeader>& scans) {
    std::vector<std::array<int, 64>> bits(f.components.size());
    for (auto& b : bits) b.fill(-1);
    int number = 0;
    for (const ScanHeader& s : scans) {
        ++number;
        const bool dc = s.Ss == 0;
        const bool valid = (dc ? s.Se == 0 : s.Ss <= s.Se && s.Se <= 63 && s.count == 1) &&
                           (s.Ah == 0 || s.Al == s.Ah - 1) && s.Al <= 13;
        if (!valid)
            return Fail(Reason::kBadJpeg, "invalid progressive parameters Ss=" + std::to_string(s.Ss) +
                                              " Se=" + std::to_string(s.Se) + " Ah=" + std::to_string(s.Ah) +
                                              " Al=" + std::to_string(s.Al) + " in scan " + std::to_string(number));
        for (int i = 0; i < s.count; ++i) {
            if (s.components[i] < 0) continue;  // stb names a component that is not there
            auto& state = bits[static_cast<std::size_t>(s.components[i])];
            const auto bogus = [&](int k) {
                return Fail(Reason::kBadProgression, "scan " + std::to_string(number) + ", component " +
                                                         std::to_string(s.components[i]) + ", coefficient " +
                                                         std::to_string(k));
            };
            if (!dc && state[0] < 0) return bogus(0);
            for (int k = s.Ss; k <= s.Se; ++k) {
                if (s.Ah != (state[static_cast<std::size_t>(k)] < 0 ? 0 : state[static_cast<std::size_t>(k)]))
                    return bogus(k);
                state[static_cast<std::size_t>(k)] = s.Al;
            }
        }
    }
    return {};
}

// The scans' work against the budget, charged as libjpeg's decoder charges
// it: each block of a scan's components, plus each coefficient of its band.
Status CheckScanWork(const Frame& f, const std::vector<ScanHeader>& scans, const DecodeLimits& limits) {
    std::uint64_t pass = 0;
    for (const Component& c : f.components) pass += Blocks(f, c) * (64 + kJpegBlockCost);
    const std::uint64_t budget = std::max<std::uint64_t>(std::max(pass * limits.jpeg_scan_passes,
                                                                  limits.jpeg_scan_work_floor),
                                                         1);
    std::uint64_t spent = 0;
    int number = 0;
    for (const ScanHeader& s : scans) {
        ++number;
        std::uint64_t blocks = 0;
        for (int i = 0; i < s.count; ++i)
            if (s.components[i] >= 0) blocks += Blocks(f, f.components[static_cast<std::size_t>(s.components[i])]);
        // A sequential file's scans cover the whole band whatever they say.
        const int band = f.progressive ? std::max(0, s.Se - s.Ss + 1) : 64;
        spent += blocks * static_cast<std::uint64_t>(band + kJpegBlockCost);
        if (spent > budget)
            return Fail(Reason::kScanWork, "scan " + std::to_string(number) + " passes the budget of " +
                                               std::to_string(budget) + " units of scan work");
    }
    return {};
}

std::string StbFailure() {
    const char* reason = stbi_failure_reason();
    return reason && *reason ? reason : "stb_image gave no reason";
}

// stb's own failures: out of memory, past its own size limit, or bad data.
Status FromStb() {
    const std::string text = StbFailure();
    if (text == "outofmem") return Fail(Reason::kOutOfMemory, "the decoder's buffers");
    if (text == "too large") return Fail(Reason::kTooLarge, "past stb_image's limit");
    return Fail(Reason::kBadJpeg, text);
}

}  // namespace

Status DecodeJpeg(ByteSource& source, DecodedImage& out, const DecodeLimits& limits) {
    const Layout layout = ReadLayout(source);
    const Frame& frame = layout.frame;
    if (layout.bad_table)
        return Fail(Reason::kBadJpeg, "Huffman table " + std::to_string(layout.bad_table) + " has more than 256 codes");
    if (frame.found && (frame.components.size() == 2 || frame.components.size() > 4))
        return Fail(Reason::kJpegKind, std::to_string(frame.components.size()) + " components");

    Reader reader{&source};
    int width = 0, height = 0, components = 0;
    // stb sets no reason for some failures: no earlier call's may stand in.
    stbi__g_failure_reason = nullptr;
    if (!stbi_info_from_callbacks(&kCallbacks, &reader, &width, &height, &components)) return FromStb();
    if (!frame.found || frame.width != width || frame.height != height)
        return Fail(Reason::kBadJpeg, "no frame header where stb_image found one");
    if (width <= 0 || height <= 0) return Fail(Reason::kBadJpeg, "an empty picture");
    const auto w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
    if (!limits.Allows(w, h)) return TooLarge(w, h, limits);
    const std::uint64_t claim = ClaimBytes(frame);
    if (!limits.AllowsClaim(claim, source.Size())) return TooLargeForFile(w, h, claim, source.Size());

    if (layout.scans.empty()) return Fail(Reason::kBadJpeg, "no scan in the file");
    if (!layout.scans.front().has_data) return Fail(Reason::kNoScanData);
    if (frame.progressive) {
        Status progression = CheckProgression(frame, layout.scans);
        if (!progression.ok()) return progression;
    }
    if (layout.more_scans) return Fail(Reason::kScanWork, "more than " + std::to_string(kMaxJpegScans) + " scans");
    Status work = CheckScanWork(frame, layout.scans, limits);
    if (!work.ok()) return work;

    reader = Reader{&source};
    stbi__g_failure_reason = nullptr;
    stbi_uc* rgb = stbi_load_from_callbacks(&kCallbacks, &reader, &width, &height, &components, 3);
    if (!rgb) return FromStb();
    std::uint32_t* pixels = AllocatePixels(w * h);
    if (!pixels) {
        stbi_image_free(rgb);
        return OutOfMemory(w, h);
    }
    for (std::uint64_t i = 0; i < w * h; ++i) pixels[i] = PackRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    stbi_image_free(rgb);
    out.pixels.reset(pixels);
    out.width = width;
    out.height = height;
    return {};
}

}  // namespace textures
