/*
 * Makes JPEG files in memory along three paths: Encode hands samples to libjpeg,
 * EncodeCoefficients hands it finished coefficient blocks, and ProgressiveGrey writes the bytes
 * itself, without the library. The first two go through Compressor, which holds libjpeg's state
 * and output buffer and turns library errors into exceptions. Its constructor settles the colour
 * space first, since that resets sampling and marker settings; the caller then overrides those,
 * starts, writes and finishes, and copies the result out before the destructor frees it.
 * FirstScanDataOffset reads a finished file back to find where its headers end.
 */
#include "jpeg_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace jpegtest {
namespace {

// libjpeg expects error_exit not to return, and its own handler ends the process. Throwing instead
// unwinds to the caller with the library's message as text.
[[noreturn]] void Throw(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    throw std::runtime_error(text);
}

// libjpeg's compressor writing into memory, set up for pictures of
// `components` samples a pixel in colour space `in`, stored as `file`, with
// libjpeg's defaults otherwise. Its errors throw. It neither copies nor moves,
// as libjpeg keeps pointers into it.
class Compressor {
public:
    // A constructor that throws gets no destructor call, so the catch block releases what libjpeg
    // has allocated by then.
    Compressor(int width, int height, int components, J_COLOR_SPACE in, J_COLOR_SPACE file) {
        cinfo.err = jpeg_std_error(&err_);
        err_.error_exit = Throw;
        jpeg_create_compress(&cinfo);
        try {
            // With a null buffer and size 0 libjpeg allocates the output itself with malloc, and
            // it stores the final pointer and length here at jpeg_finish_compress.
            jpeg_mem_dest(&cinfo, &buffer_, &size_);
            cinfo.image_width = static_cast<JDIMENSION>(width);
            cinfo.image_height = static_cast<JDIMENSION>(height);
            cinfo.input_components = components;
            cinfo.in_color_space = in;
            // The defaults depend on in_color_space and choose the file's space from it, YCbCr for
            // RGB input. jpeg_set_colorspace has to follow, or Colour::Rgb would be stored as
            // YCbCr.
            jpeg_set_defaults(&cinfo);
            jpeg_set_colorspace(&cinfo, file);
        } catch (...) {
            Release();
            throw;
        }
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() { Release(); }

    // The file written so far: all of it after jpeg_finish_compress.
    std::vector<std::uint8_t> File() const { return {buffer_, buffer_ + size_}; }

    jpeg_compress_struct cinfo{};

private:
    void Release() {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer_);
    }
    jpeg_error_mgr err_{};
    unsigned char* buffer_ = nullptr;
    unsigned long size_ = 0;
};

// A valid progressive script of `total` scans for one component: each
// coefficient (DC is coefficient 0) gets a first scan and refinements down
// to bit 0, spread as evenly as the per-coefficient maximum of 11 allows.
std::vector<jpeg_scan_info> Script(int total) {
    constexpr int kCoefficients = 64, kMaxPerCoefficient = 11;
    // From 64 to 704 scans: below 64 some coefficient would get no scan, and above 704 one would
    // need more than 11, that is a first scan with Al above 10.
    if (total < kCoefficients || total > kCoefficients * kMaxPerCoefficient)
        throw std::invalid_argument("scan count out of range");
    std::vector<jpeg_scan_info> scans;
    for (int k = 0; k < kCoefficients; ++k) {
        // The remainder goes to the lowest coefficients. For 500 scans, 500 / 64 is 7 with 52 left
        // over, so coefficients 0 to 51 get 8 scans and the other 12 get 7. As k starts at 0, the
        // DC scans come before the AC scans, as progression requires.
        const int count = total / kCoefficients + (k < total % kCoefficients ? 1 : 0);
        for (int s = 0; s < count; ++s) {
            jpeg_scan_info info{};
            info.comps_in_scan = 1;
            info.component_index[0] = 0;
            info.Ss = k;
            info.Se = k;
            // A refinement takes up at the bit where the scan before it stopped. With count 3 the
            // pairs Ah, Al are 0, 2, then 2, 1, then 1, 0.
            info.Ah = s == 0 ? 0 : count - s;
            info.Al = count - 1 - s;
            scans.push_back(info);
        }
    }
    return scans;
}

// How the builder's colours are given to libjpeg and stored.
struct Spaces {
    int components;
    J_COLOR_SPACE in, file;
};

Spaces SpacesOf(Colour colour) {
    switch (colour) {
        case Colour::Grey: return {1, JCS_GRAYSCALE, JCS_GRAYSCALE};
        case Colour::Rgb: return {3, JCS_RGB, JCS_RGB};
        case Colour::YCbCr: return {3, JCS_RGB, JCS_YCbCr};
        case Colour::Cmyk: return {4, JCS_CMYK, JCS_CMYK};
        case Colour::Ycck: return {4, JCS_CMYK, JCS_YCCK};
        case Colour::TwoComponents: return {2, JCS_UNKNOWN, JCS_UNKNOWN};
    }
    throw std::invalid_argument("unknown colour");
}

}  // namespace

std::vector<std::uint8_t> Encode(const Jpeg& o, const std::vector<std::uint8_t>& samples) {
    const Spaces spaces = SpacesOf(o.colour);
    if (samples.size() != static_cast<std::size_t>(o.width) * o.height * spaces.components)
        throw std::invalid_argument("sample count does not match the size");
    // Declared before the compressor so that it outlives it: cinfo.scan_info points into this
    // vector until the file is finished.
    std::vector<jpeg_scan_info> script;
    Compressor compressor(o.width, o.height, spaces.components, spaces.in, spaces.file);
    jpeg_compress_struct& cinfo = compressor.cinfo;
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
    return compressor.File();
}

namespace {

// Where the k-th coefficient of the zigzag order sits in a block stored row
// by row: the anti-diagonals in turn, odd ones walked down, even ones up.
std::vector<int> ZigzagToNatural() {
    std::vector<int> order;
    for (int d = 0; d < 15; ++d)
        for (int i = 0; i < 8; ++i) {
            // Diagonal 1 gives row 0 column 1, then row 1 column 0: 1, 8. Diagonal 2 starts at row
            // 2 and gives 16, 9, 2. Positions outside the block, such as row 2 column -1 on
            // diagonal 1, are dropped by the test below.
            const int row = d % 2 == 1 ? i : d - i, column = d - row;
            if (row >= 0 && row < 8 && column >= 0 && column < 8) order.push_back(8 * row + column);
        }
    return order;
}

}  // namespace

namespace {
void Pad(std::vector<std::uint8_t>& f, std::size_t padding);
}

std::vector<std::uint8_t> EncodeCoefficients(const Coefficients& o) {
    static const std::vector<int> natural = ZigzagToNatural();
    if ((o.components != 1 && o.components != 3) || o.coefficients.size() != 64 || o.scans.empty())
        throw std::invalid_argument("1 or 3 components, 64 coefficients and some scans");
    std::vector<jpeg_scan_info> script;
    const J_COLOR_SPACE space = o.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    Compressor compressor(o.width, o.height, o.components, space, space);
    jpeg_compress_struct& cinfo = compressor.cinfo;
    unsigned ones[64];
    std::fill(ones, ones + 64, 1u);
    for (int t = 0; t < 2; ++t) jpeg_add_quant_table(&cinfo, t, ones, 100, TRUE);
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    cinfo.arith_code = o.arithmetic ? TRUE : FALSE;
    for (const CoefficientScan& s : o.scans) {
        jpeg_scan_info info{};
        if (s.component < 0) {
            info.comps_in_scan = o.components;
            for (int i = 0; i < o.components; ++i) info.component_index[i] = i;
        } else {
            info.comps_in_scan = 1;
            info.component_index[0] = s.component;
        }
        info.Ss = s.Ss;
        info.Se = s.Se;
        info.Ah = s.Ah;
        info.Al = s.Al;
        script.push_back(info);
    }
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
    // Rounded up to whole 8 x 8 blocks: 64 pixels are 8 blocks, 65 are 9. With sampling factors of
    // 1 every component has this size.
    const JDIMENSION wide = (cinfo.image_width + 7) / 8, high = (cinfo.image_height + 7) / 8;
    jvirt_barray_ptr arrays[3];
    // The arrays must be requested before jpeg_write_coefficients, which allocates the storage for
    // them. Their contents are read at jpeg_finish_compress, so the blocks can be filled in
    // between.
    for (int i = 0; i < o.components; ++i)
        arrays[i] = (*cinfo.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, TRUE, wide,
                                                      high, 1);
    jpeg_write_coefficients(&cinfo, arrays);
    for (int i = 0; i < o.components; ++i)
        for (JDIMENSION y = 0; y < high; ++y) {
            JBLOCKARRAY row = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), arrays[i], y, 1,
                                                               TRUE);
            for (JDIMENSION x = 0; x < wide; ++x) {
                JCOEF* block = row[0][x];
                // The builder's order is zigzag; a block is stored in natural order.
                for (int k = 0; k < 64; ++k)
                    block[natural[static_cast<std::size_t>(k)]] = static_cast<JCOEF>(o.coefficients[k]);
                // Index 0 is the DC value in both orders. Zeroing it on a chequerboard makes
                // neighbouring blocks differ, so the coded DC differences are not all zero when
                // coefficients[0] is not.
                if (o.alternate_dc && (x + y) % 2 == 1) block[0] = 0;
            }
        }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> file = compressor.File(), padding;
    Pad(padding, o.padding);
    file.insert(file.begin() + 2, padding.begin(), padding.end());  // after SOI
    return file;
}

std::size_t FirstScanDataOffset(const std::vector<std::uint8_t>& f) {
    std::size_t i = 2;  // after SOI
    while (i + 4 <= f.size()) {
        if (f[i] != 0xFF) throw std::runtime_error("not at a marker");
        const int marker = f[i + 1];
        // The length counts its own two bytes but not the marker's, hence 2 + length. A scan
        // header for one component has length 8, so i moves by 10 and lands on its data.
        const std::size_t length = static_cast<std::size_t>(f[i + 2] << 8 | f[i + 3]);
        i += 2 + length;
        if (marker == 0xDA) return i;
    }
    throw std::runtime_error("no scan");
}

namespace {

// Entropy-coded bits, most significant first, with 0xFF bytes stuffed.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Writes the low `count` bits, highest first: Put(5, 4) sends 0101. A count of 0 sends
    // nothing, which ProgressiveGrey uses for a run of one block.
    void Put(std::uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<std::uint8_t>(byte_ << 1 | (bits >> i & 1));
            if (++filled_ == 8) Flush();
        }
    }
    // Pads the last byte with ones, as the standard asks.
    void End() {
        while (filled_ != 0) Put(1, 1);
    }

private:
    void Flush() {
        out_.push_back(byte_);
        if (byte_ == 0xFF) out_.push_back(0x00);
        byte_ = 0;
        filled_ = 0;
    }
    std::vector<std::uint8_t>& out_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

void Segment(std::vector<std::uint8_t>& f, int marker, const std::vector<std::uint8_t>& body) {
    const std::size_t length = body.size() + 2;
    f.insert(f.end(), {0xFF, static_cast<std::uint8_t>(marker), static_cast<std::uint8_t>(length >> 8),
                       static_cast<std::uint8_t>(length)});
    f.insert(f.end(), body.begin(), body.end());
}

// Comment segments of `padding` bytes in all, headers included.
void Pad(std::vector<std::uint8_t>& f, std::size_t padding) {
    for (std::size_t left = padding; left > 0;) {
        // 65533 bytes and the two of the length field make 65535, the most a 16-bit length can
        // say.
        const std::size_t n = std::min<std::size_t>(left, 65533);
        Segment(f, 0xFE, std::vector<std::uint8_t>(n, ' '));
        left -= n;
    }
}

}  // namespace

std::vector<std::uint8_t> ProgressiveGrey(int width, int height, const std::vector<Scan>& scans, std::size_t padding) {
    std::vector<std::uint8_t> f = {0xFF, 0xD8};
    Pad(f, padding);
    std::vector<std::uint8_t> dqt = {0x00};
    dqt.resize(65, 1);
    Segment(f, 0xDB, dqt);
    Segment(f, 0xC2,
            {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
             static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 1, 1, 0x11, 0});
    // DC: one code, "0", for a difference of category 0.
    std::vector<std::uint8_t> dht_dc = {0x00, 1};
    dht_dc.resize(17, 0);
    dht_dc.push_back(0x00);
    Segment(f, 0xC4, dht_dc);
    // AC: the fifteen end-of-band runs EOB0..EOB14, four bits each (code r
    // for EOBr), so no code is all ones.
    std::vector<std::uint8_t> dht_ac = {0x10, 0, 0, 0, 15};
    dht_ac.resize(17, 0);
    // A run of 15 with size 0 would mean sixteen zeros and not an end of band, so the loop stops
    // at 14.
    for (int r = 0; r < 15; ++r) dht_ac.push_back(static_cast<std::uint8_t>(r << 4));
    Segment(f, 0xC4, dht_ac);

    const std::uint64_t blocks = std::uint64_t((width + 7) / 8) * ((height + 7) / 8);
    for (const Scan& s : scans) {
        Segment(f, 0xDA,
                {1, 1, 0x00, static_cast<std::uint8_t>(s.Ss), static_cast<std::uint8_t>(s.Se),
                 static_cast<std::uint8_t>(s.Ah << 4 | s.Al)});
        BitWriter bits(f);
        if (s.Ss == 0) {
            // A first DC scan codes a zero difference per block ("0"); a
            // refinement sends one correction bit per block.
            for (std::uint64_t b = 0; b < blocks; ++b) bits.Put(0, 1);
        } else {
            for (std::uint64_t left = blocks; left > 0;) {
                // EOB14 covers 2^14 to 2^15 - 1 blocks, so 32767 is the longest run.
                const std::uint64_t run = std::min<std::uint64_t>(left, 32767);
                int r = 0;
                while ((run >> (r + 1)) != 0) ++r;
                bits.Put(static_cast<std::uint32_t>(r), 4);
                // r is the position of the run's highest set bit, and the rest follows in r bits:
                // 100 blocks give r = 6 and then 36 in six bits.
                bits.Put(static_cast<std::uint32_t>(run - (std::uint64_t{1} << r)), r);
                left -= run;
            }
        }
        bits.End();
    }
    f.insert(f.end(), {0xFF, 0xD9});
    return f;
}

}  // namespace jpegtest
