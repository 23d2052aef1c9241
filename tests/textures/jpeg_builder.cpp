#include "jpeg_builder.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace jpegtest {
namespace {

[[noreturn]] void Throw(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    throw std::runtime_error(text);
}

// A valid progressive script of `total` scans for one component: each
// coefficient (DC is coefficient 0) gets a first scan and refinements down
// to bit 0, spread as evenly as the per-coefficient maximum of 11 allows.
std::vector<jpeg_scan_info> Script(int total) {
    constexpr int kCoefficients = 64, kMaxPerCoefficient = 11;
    if (total < kCoefficients || total > kCoefficients * kMaxPerCoefficient)
        throw std::invalid_argument("scan count out of range");
    std::vector<jpeg_scan_info> scans;
    for (int k = 0; k < kCoefficients; ++k) {
        const int count = total / kCoefficients + (k < total % kCoefficients ? 1 : 0);
        for (int s = 0; s < count; ++s) {
            jpeg_scan_info info{};
            info.comps_in_scan = 1;
            info.component_index[0] = 0;
            info.Ss = k;
            info.Se = k;
            info.Ah = s == 0 ? 0 : count - s;
            info.Al = count - 1 - s;
            scans.push_back(info);
        }
    }
    return scans;
}

}  // namespace

std::vector<std::uint8_t> Encode(const Jpeg& o, const std::vector<std::uint8_t>& samples) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = Throw;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<jpeg_scan_info> script;
    jpeg_create_compress(&cinfo);
    try {
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(o.width);
        cinfo.image_height = static_cast<JDIMENSION>(o.height);
        switch (o.colour) {
            case Colour::Grey: cinfo.input_components = 1; cinfo.in_color_space = JCS_GRAYSCALE; break;
            case Colour::Rgb:
            case Colour::YCbCr: cinfo.input_components = 3; cinfo.in_color_space = JCS_RGB; break;
            case Colour::Cmyk:
            case Colour::Ycck: cinfo.input_components = 4; cinfo.in_color_space = JCS_CMYK; break;
        }
        if (samples.size() != static_cast<std::size_t>(o.width) * o.height * cinfo.input_components)
            throw std::invalid_argument("sample count does not match the size");
        jpeg_set_defaults(&cinfo);
        if (o.colour == Colour::Rgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
        if (o.colour == Colour::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
        if (!o.adobe_marker) cinfo.write_Adobe_marker = FALSE;
        if (!o.subsampled)
            for (int i = 0; i < cinfo.num_components; ++i)
                cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
        jpeg_set_quality(&cinfo, o.quality, TRUE);
        cinfo.arith_code = o.arithmetic ? TRUE : FALSE;
        if (o.scans > 0) {
            if (o.colour != Colour::Grey) throw std::invalid_argument("scan scripts are for grey files");
            script = Script(o.scans);
            cinfo.scan_info = script.data();
            cinfo.num_scans = static_cast<int>(script.size());
        } else if (o.progressive) {
            jpeg_simple_progression(&cinfo);
        }
        jpeg_start_compress(&cinfo, TRUE);
        const std::size_t stride = static_cast<std::size_t>(o.width) * cinfo.input_components;
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * stride);
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    } catch (...) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

std::size_t FirstScanDataOffset(const std::vector<std::uint8_t>& f) {
    std::size_t i = 2;  // after SOI
    while (i + 4 <= f.size()) {
        if (f[i] != 0xFF) throw std::runtime_error("not at a marker");
        const int marker = f[i + 1];
        const std::size_t length = static_cast<std::size_t>(f[i + 2] << 8 | f[i + 3]);
        i += 2 + length;
        if (marker == 0xDA) return i;
    }
    throw std::runtime_error("no scan");
}

}  // namespace jpegtest
