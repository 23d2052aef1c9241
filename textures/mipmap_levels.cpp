// Built with -ffp-contract=off: every sum and product below is rounded to
// float exactly where GLU rounds it, or bytes near a whole value differ.
#include "mipmap_levels.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textures {
namespace {

// Runs fn(first, last) over [0, rows) on up to `threads` threads, the
// calling one included; small jobs stay on the calling thread.
template <class Fn>
void ForRows(int rows, std::size_t row_work, int threads, const Fn& fn) {
    constexpr std::size_t kWorthAThread = 64 * 1024;  // pixel taps
    const std::size_t total = static_cast<std::size_t>(rows) * row_work;
    int n = static_cast<int>(std::min<std::size_t>(threads, total / kWorthAThread));
    n = std::clamp(n, 1, std::max(rows, 1));
    if (n == 1) {
        fn(0, rows);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(n - 1);
    const auto first = [&](int i) { return static_cast<int>(static_cast<long long>(rows) * i / n); };
    for (int i = 1; i < n; ++i) {
        try {
            pool.emplace_back([&fn, a = first(i), b = first(i + 1)] { fn(a, b); });
        } catch (...) {
            fn(first(i), first(i + 1));  // no thread to be had: this one does it
        }
    }
    fn(0, first(1));
    for (auto& t : pool) t.join();
}

// The source pixels one output pixel covers along one side, and how much
// of each: weights [at, at + count) of the side's list.
struct Span {
    int first = 0, count = 0, at = 0;
};

struct Side {
    std::vector<Span> spans;
    std::vector<float> weights;
};

// Each output pixel starts where the last ended: an integer and a fraction,
// each advanced by its part of the step, the fraction carried at 1.
Side Spans(int in, int out) {
    Side side;
    side.spans.resize(out);
    const float step = static_cast<float>(in) / static_cast<float>(out);
    const int whole = static_cast<int>(step);
    const float part = step - static_cast<float>(whole);
    int low = 0;
    float low_part = 0;
    for (int o = 0; o < out; ++o) {
        int high = low + whole;
        float high_part = low_part + part;
        if (high_part >= 1) {
            high_part -= 1;
            ++high;
        }
        Span& s = side.spans[o];
        s.first = low;
        s.at = static_cast<int>(side.weights.size());
        const auto tap = [&](int k, float w) {
            if (k < in) side.weights.push_back(w);
        };
        if (low == high) {
            tap(low, high_part - low_part);
        } else {
            tap(low, 1 - low_part);
            for (int k = low + 1; k < high; ++k) tap(k, 1);
            if (high_part > 0) tap(high, high_part);
        }
        s.count = static_cast<int>(side.weights.size()) - s.at;
        low = high;
        low_part = high_part;
    }
    return side;
}

// Four channels at once: the same float operations as one at a time.
typedef float Rgba __attribute__((vector_size(16)));

typedef std::uint8_t Bytes4 __attribute__((vector_size(4)));

// One pixel's bytes as floats, and floats truncated back to bytes as GLU
// casts them (every value is in [0, 256)). The compilers turn the generic
// forms into a float conversion and a byte store per channel, a third of
// the time; SSE2 is in every x86-64.
#if defined(__SSE2__)
inline Rgba Load(const std::uint8_t* p) {
    std::int32_t word;
    std::memcpy(&word, p, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(word);
    return reinterpret_cast<Rgba>(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
}

inline void Store(const Rgba& v, std::uint8_t* o) {
    const __m128i ints = _mm_cvttps_epi32(reinterpret_cast<__m128>(v));
    const __m128i shorts = _mm_packs_epi32(ints, ints);
    const std::int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(shorts, shorts));
    std::memcpy(o, &word, sizeof word);
}
#else
inline Rgba Load(const std::uint8_t* p) {
    Bytes4 b;
    std::memcpy(&b, p, sizeof b);
    return __builtin_convertvector(b, Rgba);
}

inline void Store(const Rgba& v, std::uint8_t* o) {
    for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>(v[k]);
}
#endif

// One output pixel over rows x cols source pixels from `corner`. GLU sums
// them in this order, and the bytes depend on it: over two or more columns
// and three or more rows the first row, the last, then the left and right
// ends of the rows between summed on their own, and last the pixels
// inside; otherwise row by row.
template <int Rows, int Cols>
inline Rgba Pixel(const std::uint8_t* corner, std::size_t stride, const float* wx, const float* wy, int rows,
                  int cols) {
    if constexpr (Rows != 0) rows = Rows;
    if constexpr (Cols != 0) cols = Cols;
    Rgba sum = {0, 0, 0, 0};
    const auto add = [&](int r, int c, Rgba& to) {
        to += Load(corner + static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c) * 4) * (wx[c] * wy[r]);
    };
    if (cols > 1 && rows > 2) {
        for (int c = 0; c < cols; ++c) add(0, c, sum);
        for (int c = 0; c < cols; ++c) add(rows - 1, c, sum);
        Rgba ends = {0, 0, 0, 0};
        for (int r = 1; r + 1 < rows; ++r) {
            add(r, 0, ends);
            add(r, cols - 1, ends);
        }
        sum += ends;
        for (int r = 1; r + 1 < rows; ++r)
            for (int c = 1; c + 1 < cols; ++c) add(r, c, sum);
    } else {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) add(r, c, sum);
    }
    return sum;
}

// The first output pixels of a 2 x 2 halving of rows a and b into o, two
// at a time; returns how many were written.
inline int HalveRows(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* o, int w) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
    for (; x + 2 <= w; x += 2) {
        const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + static_cast<std::size_t>(x) * 8));
        const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + static_cast<std::size_t>(x) * 8));
        // Columns summed as 16-bit channels: pixels 0 and 1 in `left`, 2 and 3 in `right`.
        const __m128i left = _mm_add_epi16(_mm_unpacklo_epi8(ra, zero), _mm_unpacklo_epi8(rb, zero));
        const __m128i right = _mm_add_epi16(_mm_unpackhi_epi8(ra, zero), _mm_unpackhi_epi8(rb, zero));
        const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + static_cast<std::size_t>(x) * 4),
                         _mm_packus_epi16(means, means));
    }
#endif
    return x;
}

// The output pixels of one side grouped by how many source pixels they
// cover (1, 2, 3, or more), so that each group runs without a branch per
// pixel on its count: across a row the counts follow no pattern a branch
// predictor learns.
struct Groups {
    std::vector<int> of[4];
};

Groups GroupByCount(const Side& side) {
    Groups g;
    for (int o = 0; o < static_cast<int>(side.spans.size()); ++o) {
        const int n = side.spans[o].count;
        g.of[n >= 1 && n <= 3 ? n : 0].push_back(o);
    }
    return g;
}

// The pixels of one output row whose column spans cover Cols pixels (any
// number for 0), its row span covering Rows (any for 0).
template <int Rows, int Cols>
void RowGroup(const std::vector<int>& group, const Side& xs, const std::uint8_t* top, std::size_t stride,
              const float* wy, int rows, float area, std::uint8_t* out) {
    for (const int ox : group) {
        const Span& sx = xs.spans[ox];
        const Rgba v = Pixel<Rows, Cols>(top + static_cast<std::size_t>(sx.first) * 4, stride, &xs.weights[sx.at], wy,
                                         rows, sx.count) /
                       area;
        Store(v, out + static_cast<std::size_t>(ox) * 4);
    }
}

template <int Rows>
void Row(const Groups& groups, const Side& xs, const std::uint8_t* top, std::size_t stride, const float* wy, int rows,
         float area, std::uint8_t* out) {
    RowGroup<Rows, 1>(groups.of[1], xs, top, stride, wy, rows, area, out);
    RowGroup<Rows, 2>(groups.of[2], xs, top, stride, wy, rows, area, out);
    RowGroup<Rows, 3>(groups.of[3], xs, top, stride, wy, rows, area, out);
    RowGroup<Rows, 0>(groups.of[0], xs, top, stride, wy, rows, area, out);
}

}  // namespace

int NearestPowerOfTwo(int n) noexcept {
    int p = 1;
    while (p <= n / 2) p *= 2;
    return 2 * static_cast<long long>(n - p) >= p && p <= (1 << 29) ? p * 2 : p;
}

int WorkerThreads() noexcept {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 64u));
}

void Resample(const RgbaView& in, std::uint8_t* out, int out_width, int out_height, int threads) {
    const Side xs = Spans(in.width, out_width), ys = Spans(in.height, out_height);
    // Divided by the area of a whole output pixel, not by the weights' sum.
    const float area = (static_cast<float>(in.width) / static_cast<float>(out_width)) *
                       (static_cast<float>(in.height) / static_cast<float>(out_height));
    const bool last_row_black = in.height == out_height && in.width != out_width;
    const Groups groups = GroupByCount(xs);
    const std::size_t taps = xs.weights.size() * (ys.weights.size() / std::max(out_height, 1) + 1);
    ForRows(out_height, taps, threads, [&](int y0, int y1) {
        for (int oy = y0; oy < y1; ++oy) {
            std::uint8_t* o = out + static_cast<std::size_t>(oy) * out_width * 4;
            if (last_row_black && oy == out_height - 1) {
                std::fill(o, o + static_cast<std::size_t>(out_width) * 4, std::uint8_t{0});
                continue;
            }
            const Span& sy = ys.spans[oy];
            const float* wy = &ys.weights[sy.at];
            const std::uint8_t* top = in.pixels + static_cast<std::size_t>(sy.first) * in.stride;
            switch (sy.count) {
                case 1: Row<1>(groups, xs, top, in.stride, wy, sy.count, area, o); break;
                case 2: Row<2>(groups, xs, top, in.stride, wy, sy.count, area, o); break;
                case 3: Row<3>(groups, xs, top, in.stride, wy, sy.count, area, o); break;
                default: Row<0>(groups, xs, top, in.stride, wy, sy.count, area, o); break;
            }
        }
    });
}

void Halve(const RgbaView& in, std::uint8_t* out, int threads) {
    const int w = std::max(1, in.width / 2), h = std::max(1, in.height / 2);
    ForRows(h, static_cast<std::size_t>(w) * 4, threads, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* o = out + static_cast<std::size_t>(y) * w * 4;
            if (in.width > 1 && in.height > 1) {
                const std::uint8_t* a = in.pixels + static_cast<std::size_t>(2 * y) * in.stride;
                const std::uint8_t* b = a + in.stride;
                int i = HalveRows(a, b, o, w) * 4;
                for (; i < w * 4; ++i) {
                    const int x = (i / 4) * 8 + i % 4;
                    o[i] = static_cast<std::uint8_t>((a[x] + a[x + 4] + b[x] + b[x + 4] + 2) >> 2);
                }
            } else {
                // A single row or column: two neighbours, rounded down.
                const std::size_t step = in.height > 1 ? in.stride : 4;
                const std::uint8_t* a = in.pixels + static_cast<std::size_t>(in.height > 1 ? 2 * y : 0) * in.stride;
                for (int x = 0; x < (in.height > 1 ? 1 : w); ++x) {
                    const std::uint8_t* p = in.height > 1 ? a : a + static_cast<std::size_t>(2 * x) * 4;
                    for (int k = 0; k < 4; ++k) o[x * 4 + k] = static_cast<std::uint8_t>((p[k] + p[k + step]) >> 1);
                }
            }
        }
    });
}

}  // namespace textures
