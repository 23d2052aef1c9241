#include "jpeg_decoder.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace textures {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kRowsPerRead = 16;

struct Decode;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    Decode* owner;
};

struct SourceManager {
    jpeg_source_mgr pub;
    ByteSource* source;
    std::uint64_t offset;  // of the byte after the current chunk
    bool ended;            // the data ran out and a fake end of image stands in
};

// Work of the scans read so far against what the picture may cost.
struct ScanWork {
    int last_scan = 0;
    std::uint64_t spent = 0;
    std::uint64_t budget = 0;  // 0 until the header is read
};

// Everything one decode owns. It lives outside the frame that calls setjmp, so
// nothing here is lost when an error jumps back.
struct Decode {
    jpeg_decompress_struct cinfo{};
    ErrorManager error{};
    SourceManager source{};
    jpeg_progress_mgr progress{};
    ScanWork work{};
    Status failure;
    std::uint32_t* pixels = nullptr;
};

Decode& Of(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err)->owner; }

std::string Message(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    return text;
}

// Records why the decode fails, unless a reason is already recorded. The
// text is made here, so nothing that owns memory is alive when Stop jumps.
template <typename Text>
void Record(j_common_ptr cinfo, Reason reason, Text text) noexcept {
    Status& failure = Of(cinfo).failure;
    if (!failure.ok()) return;
    failure.reason = reason;
    try {
        failure.detail = text();
    } catch (...) {
        // Out of memory for the text: the reason alone stands.
    }
}

[[noreturn]] void Stop(j_common_ptr cinfo) { std::longjmp(Of(cinfo).error.jump, 1); }

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        Record(cinfo, Reason::kOutOfMemory, [cinfo] {
            return "the decoder's buffers would pass their cap of " + std::to_string(cinfo->mem->max_memory_to_use) +
                   " bytes";
        });
    else
        Record(cinfo, Reason::kBadJpeg, [cinfo] { return Message(cinfo); });
    Stop(cinfo);
}

// Warnings are ignored, as the data they excuse (cut short, a stray marker)
// still decodes; all but the one that says the scans break the progression
// rules, which is how a scan bomb starts.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level != -1 || cinfo->err->msg_code != JWRN_BOGUS_PROGRESSION) return;
    Record(cinfo, Reason::kBadProgression, [cinfo] { return Message(cinfo); });
    Stop(cinfo);
}
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    static const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    const auto chunk = src->source->View(src->offset, kChunk);
    if (chunk.empty()) {
        // Out of data: end the image as libjpeg's own sources do, with a
        // warning, so whatever was decoded so far stands.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->ended = true;
        src->pub.next_input_byte = kFakeEoi;
        src->pub.bytes_in_buffer = sizeof kFakeEoi;
        return TRUE;
    }
    src->offset += chunk.size();
    src->pub.next_input_byte = chunk.data();
    src->pub.bytes_in_buffer = chunk.size();
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    if (count <= 0) return;
    const auto n = static_cast<std::size_t>(count);
    if (n <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += n;
        src->pub.bytes_in_buffer -= n;
        return;
    }
    src->offset += n - src->pub.bytes_in_buffer;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
}

std::uint64_t Blocks(const jpeg_component_info& c) { return std::uint64_t{c.width_in_blocks} * c.height_in_blocks; }

// The cost of decoding one scan, charged by what its header says it may
// do: each block of its components, plus each coefficient of its band.
std::uint64_t ScanCost(j_decompress_ptr cinfo) {
    std::uint64_t blocks = 0;
    for (int i = 0; i < cinfo->comps_in_scan; ++i) blocks += Blocks(*cinfo->cur_comp_info[i]);
    const bool sequential = !cinfo->progressive_mode;
    const std::uint64_t band = sequential ? 64 : static_cast<std::uint64_t>(std::max(0, cinfo->Se - cinfo->Ss + 1));
    if (!cinfo->arith_code) return blocks * (band + kJpegBlockCost);
    std::uint64_t cost;
    if (sequential)
        cost = kJpegArithmeticDcFirstCost + kJpegBlockCost + 63 * kJpegArithmeticAcFirstCoefficientCost;
    else if (cinfo->Ss == 0)
        cost = cinfo->Ah == 0 ? kJpegArithmeticDcFirstCost : kJpegBlockCost;
    else if (cinfo->Ah == 0)
        cost = kJpegBlockCost + band * kJpegArithmeticAcFirstCoefficientCost;
    else
        cost = kJpegArithmeticRefineBlockCost + band * kJpegArithmeticRefineCoefficientCost;
    return blocks * cost;
}

// Called between every two rows of scan data: counts the scans and charges
// each one's work when it starts, before any of it is done.
void WatchScans(j_common_ptr common) {
    auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    ScanWork& work = Of(common).work;
    if (cinfo->input_scan_number == work.last_scan || work.budget == 0) return;
    work.last_scan = cinfo->input_scan_number;
    if (cinfo->input_scan_number > kMaxJpegScans) {
        Record(common, Reason::kScanWork, [] { return "more than " + std::to_string(kMaxJpegScans) + " scans"; });
        Stop(common);
    }
    work.spent += ScanCost(cinfo);
    if (work.spent > work.budget) {
        Record(common, Reason::kScanWork, [&] {
            return "scan " + std::to_string(cinfo->input_scan_number) + " passes the budget of " +
                   std::to_string(work.budget) + " units of scan work";
        });
        Stop(common);
    }
}

// The most all scans may cost, as the limits say.
std::uint64_t ScanBudget(j_decompress_ptr cinfo, const DecodeLimits& limits) {
    if (cinfo->arith_code) return limits.jpeg_arithmetic_scan_work;
    std::uint64_t pass = 0;
    for (int i = 0; i < cinfo->num_components; ++i) pass += Blocks(cinfo->comp_info[i]) * (64 + kJpegBlockCost);
    return std::max(pass * limits.jpeg_scan_passes, limits.jpeg_scan_work_floor);
}

// What libjpeg keeps for a picture read in several scans: one coefficient
// block (64 16-bit values) per block of each component, whole MCUs.
std::uint64_t CoefficientBytes(j_decompress_ptr cinfo) {
    if (!jpeg_has_multiple_scans(cinfo)) return 0;
    std::uint64_t bytes = 0;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& c = cinfo->comp_info[i];
        const std::uint64_t w = c.width_in_blocks + c.h_samp_factor, h = c.height_in_blocks + c.v_samp_factor;
        bytes += w * h * 64 * sizeof(JCOEF);
    }
    return bytes;
}

// Whether the first scan has any data: a scan header straight followed by
// the end of the file or by a marker decodes to a flat grey nothing.
bool FirstScanHasData(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    if (src->pub.bytes_in_buffer == 0) (*src->pub.fill_input_buffer)(cinfo);
    if (src->ended) return false;
    const JOCTET* p = src->pub.next_input_byte;
    if (p[0] != 0xFF || src->pub.bytes_in_buffer < 2) return true;
    // 0xFF 0x00 is a stuffed data byte and a restart marker begins an interval.
    return p[1] == 0x00 || (p[1] >= JPEG_RST0 && p[1] <= JPEG_RST0 + 7);
}

// Adobe applications store CMYK inverted (255 is no ink); others store ink.
void CmykRowToRgb(std::uint32_t* row, JDIMENSION width, bool inverted) {
    auto* p = reinterpret_cast<std::uint8_t*>(row);
    for (JDIMENSION x = 0; x < width; ++x, p += 4) {
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        row[x] = PackRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

// Runs the decode; false once d.failure says why it stopped.
bool Run(Decode& d, ByteSource& source, const DecodeLimits& limits) {
    j_decompress_ptr cinfo = &d.cinfo;
    cinfo->err = jpeg_std_error(&d.error.pub);
    d.error.pub.error_exit = ErrorExit;
    d.error.pub.emit_message = EmitMessage;
    d.error.pub.output_message = OutputMessage;
    d.error.owner = &d;
    if (setjmp(d.error.jump)) return false;

    jpeg_create_decompress(cinfo);
    d.source.pub.init_source = InitSource;
    d.source.pub.fill_input_buffer = FillInputBuffer;
    d.source.pub.skip_input_data = SkipInputData;
    d.source.pub.resync_to_restart = jpeg_resync_to_restart;
    d.source.pub.term_source = TermSource;
    d.source.source = &source;
    cinfo->src = &d.source.pub;
    d.progress.progress_monitor = WatchScans;
    cinfo->progress = &d.progress;

    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
        d.failure = Fail(Reason::kBadJpeg, "no image in the file");
        return false;
    }
    const std::uint64_t width = cinfo->image_width, height = cinfo->image_height;
    if (!limits.Allows(width, height)) {
        d.failure = TooLarge(width, height, limits);
        return false;
    }

    bool cmyk = false;
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_RGB:
        case JCS_YCbCr:
            // libjpeg writes R, G, B, 255 straight into the output rows.
            cinfo->out_color_space = JCS_EXT_RGBA;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            // Four bytes a pixel too: decoded into the output rows, then
            // converted in place.
            cinfo->out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        default:
            d.failure = Fail(Reason::kJpegKind, "colour space " + std::to_string(cinfo->jpeg_color_space) + " with " +
                                                    std::to_string(cinfo->num_components) + " components");
            return false;
    }

    // Before anything large is allocated: the output and libjpeg's own
    // buffers must be in line with what the file's size can describe.
    const std::uint64_t output_bytes = width * height * 4;
    const std::uint64_t claim = output_bytes + CoefficientBytes(cinfo);
    if (!limits.AllowsClaim(claim, source.Size())) {
        d.failure = TooLargeForFile(width, height, claim, source.Size());
        return false;
    }
    if (!FirstScanHasData(cinfo)) {
        d.failure = Fail(Reason::kNoScanData);
        return false;
    }
    // libjpeg may allocate what the claim counted and a little for its rows
    // and tables; a file that would make it want more fails instead of
    // spilling to a backing store.
    cinfo->mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(claim + (16 << 20), LONG_MAX));
    d.work.budget = std::max<std::uint64_t>(ScanBudget(cinfo, limits), 1);

    // A progressive file reads all its scans here.
    jpeg_start_decompress(cinfo);
    if (cinfo->output_width != width || cinfo->output_height != height || cinfo->output_components != 4) {
        d.failure = Fail(Reason::kBadJpeg, "output of another size or form than the header says");
        return false;
    }
    d.pixels = AllocatePixels(width * height);
    if (!d.pixels) {
        d.failure = OutOfMemory(width, height);
        return false;
    }
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < height) {
        const JDIMENSION first = cinfo->output_scanline;
        const auto wanted = static_cast<JDIMENSION>(std::min<std::uint64_t>(kRowsPerRead, height - first));
        JSAMPROW rows[kRowsPerRead];
        for (JDIMENSION i = 0; i < wanted; ++i) rows[i] = reinterpret_cast<JSAMPROW>(d.pixels + (first + i) * width);
        const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, wanted);
        if (got == 0) {
            d.failure = Fail(Reason::kBadJpeg, "no rows from the decoder");
            return false;
        }
        if (cmyk)
            for (JDIMENSION i = 0; i < got; ++i)
                CmykRowToRgb(d.pixels + (first + i) * width, cinfo->output_width, inverted);
    }
    // No jpeg_finish_decompress: the picture is complete, and whatever
    // follows it in the file must not turn it into a failure.
    return true;
}

}  // namespace

Status DecodeJpeg(ByteSource& source, DecodedImage& out, const DecodeLimits& limits) {
    Decode d;
    const bool ok = Run(d, source, limits);
    const auto width = static_cast<int>(d.cinfo.image_width);
    const auto height = static_cast<int>(d.cinfo.image_height);
    jpeg_destroy_decompress(&d.cinfo);
    std::unique_ptr<std::uint32_t[]> pixels(d.pixels);
    if (!ok) return d.failure.ok() ? Fail(Reason::kBadJpeg) : std::move(d.failure);
    out.pixels = std::move(pixels);
    out.width = width;
    out.height = height;
    return {};
}

}  // namespace textures
