#include "jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

namespace textures {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kRowsPerRead = 16;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

struct SourceManager {
    jpeg_source_mgr pub;
    ByteSource* source;
    std::uint64_t offset;  // of the byte after the current chunk
};

// Everything one decode owns. It lives outside the frame that calls setjmp, so
// nothing here is lost when an error jumps back.
struct Decode {
    jpeg_decompress_struct cinfo{};
    ErrorManager error{};
    SourceManager source{};
    jpeg_progress_mgr progress{};
    std::uint32_t* pixels = nullptr;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void EmitMessage(j_common_ptr, int) {}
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

void CountScans(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) ErrorExit(cinfo);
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

bool Run(Decode& d, ByteSource& source, const DecodeLimits& limits) {
    j_decompress_ptr cinfo = &d.cinfo;
    cinfo->err = jpeg_std_error(&d.error.pub);
    d.error.pub.error_exit = ErrorExit;
    d.error.pub.emit_message = EmitMessage;
    d.error.pub.output_message = OutputMessage;
    if (setjmp(d.error.jump)) return false;

    jpeg_create_decompress(cinfo);
    d.source.pub.init_source = InitSource;
    d.source.pub.fill_input_buffer = FillInputBuffer;
    d.source.pub.skip_input_data = SkipInputData;
    d.source.pub.resync_to_restart = jpeg_resync_to_restart;
    d.source.pub.term_source = TermSource;
    d.source.source = &source;
    cinfo->src = &d.source.pub;
    d.progress.progress_monitor = CountScans;
    cinfo->progress = &d.progress;

    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!limits.Allows(cinfo->image_width, cinfo->image_height)) return false;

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
            return false;
    }

    const std::uint64_t width = cinfo->image_width, height = cinfo->image_height;
    d.pixels = AllocatePixels(width * height);
    if (!d.pixels) return false;

    jpeg_start_decompress(cinfo);
    if (cinfo->output_width != width || cinfo->output_height != height || cinfo->output_components != 4)
        return false;
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < height) {
        const JDIMENSION first = cinfo->output_scanline;
        const auto wanted = static_cast<JDIMENSION>(std::min<std::uint64_t>(kRowsPerRead, height - first));
        JSAMPROW rows[kRowsPerRead];
        for (JDIMENSION i = 0; i < wanted; ++i) rows[i] = reinterpret_cast<JSAMPROW>(d.pixels + (first + i) * width);
        const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, wanted);
        if (got == 0) return false;
        if (cmyk)
            for (JDIMENSION i = 0; i < got; ++i) CmykRowToRgb(d.pixels + (first + i) * width, cinfo->output_width, inverted);
    }
    // No jpeg_finish_decompress: the picture is complete, and whatever
    // follows it in the file must not turn it into a failure.
    return true;
}

}  // namespace

bool DecodeJpeg(ByteSource& source, DecodedImage& out, const DecodeLimits& limits) {
    Decode d;
    const bool ok = Run(d, source, limits);
    const auto width = static_cast<int>(d.cinfo.image_width);
    const auto height = static_cast<int>(d.cinfo.image_height);
    jpeg_destroy_decompress(&d.cinfo);
    std::unique_ptr<std::uint32_t[]> pixels(d.pixels);
    if (!ok) return false;
    out.pixels = std::move(pixels);
    out.width = width;
    out.height = height;
    return true;
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, const DecodeLimits& limits) {
    MemorySource source(data, size);
    return DecodeJpeg(source, out, limits);
}

}  // namespace textures
