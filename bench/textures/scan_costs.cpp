// What one scan of a progressive JPEG costs libjpeg to decode, per block,
// for each kind of scan and the content that makes it dearest: the figures
// the scan budget's charges in jpeg_decoder.h come from. Each file is grey,
// SIDE x SIDE, written by the tests' builders; libjpeg reads it with a
// progress monitor that notes the time each scan starts.
//   scan_costs [SIDE]   (default 16384, the pixel cap)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "jpeg_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    jpeg_progress_mgr progress{};
    int scan = 0;
    std::vector<Clock::time_point> starts;  // of each scan, then the end
};

void NoteScan(j_common_ptr common) {
    auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* t = reinterpret_cast<Timing*>(cinfo->progress);
    if (cinfo->input_scan_number == t->scan) return;
    t->scan = cinfo->input_scan_number;
    t->starts.push_back(Clock::now());
}

// Seconds each scan took, in order.
std::vector<double> ScanSeconds(const std::vector<std::uint8_t>& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    Timing t;
    t.progress.progress_monitor = NoteScan;
    cinfo.progress = &t.progress;
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);  // reads every scan of a progressive file
    t.starts.push_back(Clock::now());
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::vector<double> seconds;
    for (std::size_t i = 1; i < t.starts.size(); ++i)
        seconds.push_back(std::chrono::duration<double>(t.starts[i] - t.starts[i - 1]).count());
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int side = argc > 1 ? std::atoi(argv[1]) : 16384;
    const double blocks = static_cast<double>((side + 7) / 8) * ((side + 7) / 8);
    using jpegtest::Coefficients;
    using jpegtest::CoefficientScan;
    const CoefficientScan dc{0, 0, 0, 0, 0}, dc10{0, 0, 0, 0, 10}, ac10{0, 1, 63, 0, 10};
    // The refinements after a first scan at bit 10, down to bit 0.
    auto refinements = [](int Ss, int Se) {
        std::vector<CoefficientScan> v;
        for (int al = 9; al >= 0; --al) v.push_back({0, Ss, Se, al + 1, al});
        return v;
    };
    auto with = [](std::vector<CoefficientScan> a, const std::vector<CoefficientScan>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<int> zero(64, 0), last(64, 0), last_huge(64, 0), all(64, 1 << 10), all_huge(64, 16383);
    last[63] = 1 << 10;
    last_huge[63] = 16383;
    all[0] = 0;
    all_huge[0] = 0;
    std::vector<int> dc_huge(64, 0);
    dc_huge[0] = 16384;
    std::vector<int> dc_most(64, 0);
    dc_most[0] = -32768;

    struct Case {
        std::string what;
        std::function<std::vector<std::uint8_t>()> file;
        std::size_t first, count;  // the scans measured
    };
    const int s = side;
    auto arith = [s](std::vector<int> c, std::vector<CoefficientScan> scans, bool alternate = false) {
        return [=] {
            Coefficients o;
            o.width = o.height = s;
            o.coefficients = c;
            o.alternate_dc = alternate;
            o.scans = scans;
            return jpegtest::EncodeCoefficients(o);
        };
    };
    const std::vector<Case> cases = {
        {"Huffman DC first, zero differences",
         [s] {
             return jpegtest::ProgressiveGrey(s, s, {{0, 0, 0, 0}, {0, 0, 1, 0}});
         },
         0, 1},
        {"Huffman AC first, end-of-band runs",
         [s] {
             return jpegtest::ProgressiveGrey(s, s, {{0, 0, 0, 0}, {1, 63, 0, 0}});
         },
         1, 1},
        {"arithmetic DC first, zero differences", arith(zero, {dc}), 0, 1},
        {"arithmetic DC first, differences of 16384", arith(dc_huge, {dc}, true), 0, 1},
        {"arithmetic DC first, differences of 32768", arith(dc_most, {dc}, true), 0, 1},
        {"arithmetic DC refinement", arith(zero, with({dc10}, {{0, 0, 0, 10, 9}, {0, 0, 0, 9, 8}})), 1, 2},
        {"arithmetic AC first, all zero", arith(zero, {dc, ac10}), 1, 1},
        {"arithmetic AC first, 62 zeros then 1", arith(last, {dc, ac10}), 1, 1},
        {"arithmetic AC first, 62 zeros then 16383", arith(last_huge, {dc, {0, 1, 63, 0, 0}}), 1, 1},
        {"arithmetic AC first, 63 of 16383", arith(all_huge, {dc, {0, 1, 63, 0, 0}}), 1, 1},
        {"arithmetic AC refinement, last of 63 set", arith(last, with({dc, ac10}, refinements(1, 63))), 2, 10},
        {"arithmetic AC refinement, all 63 set", arith(all, with({dc, ac10}, refinements(1, 63))), 2, 10},
        {"arithmetic AC refinement, all zero", arith(zero, with({dc, ac10}, refinements(1, 63))), 2, 10},
    };
    std::printf("grey %d x %d, %.0f blocks; ns a block for each scan measured\n", side, side, blocks);
    for (const Case& c : cases) {
        const auto file = c.file();
        const auto seconds = ScanSeconds(file);
        double sum = 0;
        for (std::size_t i = c.first; i < c.first + c.count && i < seconds.size(); ++i) sum += seconds[i];
        std::printf("  %-46s %10zu B  %7.1f ns a block\n", c.what.c_str(), file.size(), sum / c.count / blocks * 1e9);
    }
    return 0;
}
