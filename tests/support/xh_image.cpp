// Images, comparing them, and what the screen shows.
#include "xh_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "test_images.h"
#include "xh_display.h"

namespace xh {

// --- Geometry and colour ---------------------------------------------------

std::string ToString(const Rect& r) {
    // X geometry order puts the size before the offset, so Rect{10, 20, 300, 200} prints as
    // "300x200+10+20". A negative offset keeps its own sign after the plus, as in "+-5".
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

std::string ToString(Rgb c) {
    // Exactly enough for "#", six hex digits and the terminator. Each channel is a uint8_t, so no
    // field can grow past two digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// --- Images ----------------------------------------------------------------

Image::Image(int w, int h, Rgb fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    // The size_t cast makes the whole product size_t arithmetic instead of int. Negative sizes
    // were already clamped to zero, so they give an empty buffer.
    rgb.resize(size_t(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = fill.r;
        rgb[i + 1] = fill.g;
        rgb[i + 2] = fill.b;
    }
}

Rgb Image::At(int x, int y) const {
    // Checking the flat index alone would not be enough: in an image 4 wide, (4, 0) has the same
    // index as (0, 1) and would silently read the next row.
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("Image::At outside the image");
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

void Image::Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("Image::Set outside the image");
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

bool Image::SavePpm(const std::string& path) const {
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << width << " " << height << "\n255\n";
    f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    return bool(f);
}

std::optional<Image> Image::LoadPpm(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxv = 0;
    // Extraction stops at anything that is not a number, so a header holding a "#" comment line is
    // rejected too, although the PPM format allows one.
    if (!(f >> magic >> w >> h >> maxv) || magic != "P6" || maxv != 255 || w <= 0 || h <= 0) return std::nullopt;
    f.get();  // the single whitespace after the header
    Image img(w, h);
    // A file with too few pixel bytes fails the read and yields nullopt. Bytes after the last
    // pixel are ignored.
    if (!f.read(reinterpret_cast<char*>(img.rgb.data()), std::streamsize(img.rgb.size()))) return std::nullopt;
    return img;
}

bool Image::SavePng(const std::string& path) const {
    if (Empty()) return false;
    return test_images::WritePng(path, width, height, rgb.data());
}

bool Image::Save(const std::string& path) const {
    // Only these two spellings select PNG. Any other extension, ".Png" included, is written as PPM
    // whatever the name suggests.
    const auto ext = std::filesystem::path(path).extension().string();
    return ext == ".png" || ext == ".PNG" ? SavePng(path) : SavePpm(path);
}

namespace {

bool Near(const uint8_t* a, const uint8_t* b, int tol) {
    // The bytes are promoted to int before subtracting, so a difference can be negative and abs
    // gives the true distance. With tol 0 this is plain equality.
    return std::abs(a[0] - b[0]) <= tol && std::abs(a[1] - b[1]) <= tol && std::abs(a[2] - b[2]) <= tol;
}

}  // namespace

size_t CountDifferent(const Image& a, const Image& b, int tolerance) {
    // This also protects the loop below, which indexes b by the size of a. For 10x10 against 5x30
    // the result is max(100, 150) = 150.
    if (a.width != b.width || a.height != b.height)
        return std::max(size_t(a.width) * a.height, size_t(b.width) * b.height);
    size_t n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) n += !Near(&a.rgb[i], &b.rgb[i], tolerance);
    return n;
}

std::optional<Rect> BoundingBoxNot(const Image& img, Rgb background, int tolerance) {
    const uint8_t bg[3] = {background.r, background.g, background.b};
    // The box starts inside out, so the first differing pixel sets all four edges. x1 stays -1 if
    // there is none, which is how the empty case is recognised after the loop.
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!Near(&img.rgb[(size_t(y) * img.width + x) * 3], bg, tolerance)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return std::nullopt;
    // Both edges are inclusive, hence the + 1: a single differing pixel at (5, 7) gives {5, 7, 1,
    // 1}.
    return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

size_t CountColor(const Image& img, Rgb c, int tolerance) {
    const uint8_t want[3] = {c.r, c.g, c.b};
    size_t n = 0;
    for (size_t i = 0; i < img.rgb.size(); i += 3) n += Near(&img.rgb[i], want, tolerance);
    return n;
}

MeanRgb MeanColor(const Image& img, Rect r) {
    // Clip r to the image and divide later by the pixels really visited. With r = {-2, 0, 5, 1} on
    // a wide enough image, x runs from 0 to 2 and n is 3, not 5.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, img.width), y1 = std::min(r.y + r.h, img.height);
    double s[3] = {0, 0, 0};
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            for (int c = 0; c < 3; ++c) s[c] += img.rgb[(size_t(y) * img.width + x) * 3 + c];
    if (n == 0) return {};
    return {s[0] / n, s[1] / n, s[2] / n};
}

MeanRgb MeanColor(const Image& img) { return MeanColor(img, Rect{0, 0, img.width, img.height}); }

// --- Screenshots -----------------------------------------------------------

namespace {

// Shift that brings the top bit of mask down to bit 7 of a byte.
int ByteShift(unsigned long mask) {
    // For mask 0xff0000 the top bit is 23 and the shift 16. For a five-bit mask 0x1f it is 4 and
    // the shift is -3, which Channel takes as a left shift.
    int top = 63;
    while (top >= 0 && !(mask >> top & 1)) --top;
    return top - 7;
}

uint8_t Channel(unsigned long pixel, unsigned long mask, int shift) {
    const unsigned long v = pixel & mask;
    // Channels narrower than eight bits end up in the high bits with zeros below, so a full 0x1f
    // becomes 0xf8. Wider ones lose their low bits.
    return uint8_t(shift >= 0 ? v >> shift : v << -shift);
}

}  // namespace

Image Display::CaptureRoot(Rect r) {
    // The result has the requested size even when part of r is off the screen. Those pixels stay
    // black, and pixel (0, 0) still stands for root position (r.x, r.y).
    Image out(r.w, r.h);
    // Clip before asking: XGetImage fails with BadMatch if the rectangle reaches outside the root
    // window.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, ScreenWidth()), y1 = std::min(r.y + r.h, ScreenHeight());
    if (x1 <= x0 || y1 <= y0) return out;
    // The root's contents include every window on it, drawn as shown: without
    // a compositor this is exactly what the user sees.
    XImage* img = XGetImage(dpy_, root_, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
    if (!img) return out;
    const Visual* v = DefaultVisual(dpy_, screen_);
    const unsigned long rm = v->red_mask, gm = v->green_mask, bm = v->blue_mask;
    const int rs = ByteShift(rm), gs = ByteShift(gm), bs = ByteShift(bm);
    // With these masks and byte order each pixel lies in memory as blue, green, red and one unused
    // byte, so it can be copied directly instead of calling XGetPixel for each one.
    const bool fast = img->bits_per_pixel == 32 && img->byte_order == LSBFirst && rm == 0xff0000 && gm == 0xff00 &&
                      bm == 0xff;
    for (int y = 0; y < y1 - y0; ++y) {
        // Skip the part cut off by clipping: if r.x is -10, x0 is 0 and copying starts at column
        // 10 of the output.
        uint8_t* dst = &out.rgb[(size_t(y + y0 - r.y) * out.width + (x0 - r.x)) * 3];
        if (fast) {
            const auto* src = reinterpret_cast<const uint8_t*>(img->data + size_t(y) * img->bytes_per_line);
            for (int x = 0; x < x1 - x0; ++x, src += 4, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        } else {
            for (int x = 0; x < x1 - x0; ++x, dst += 3) {
                const unsigned long px = XGetPixel(img, x, y);
                dst[0] = Channel(px, rm, rs);
                dst[1] = Channel(px, gm, gs);
                dst[2] = Channel(px, bm, bs);
            }
        }
    }
    XDestroyImage(img);
    return out;
}

Image Display::CaptureScreen() { return CaptureRoot({0, 0, ScreenWidth(), ScreenHeight()}); }

std::optional<Image> Display::Capture(XWindow w) {
    auto r = ClientRect(w);
    if (!r) return std::nullopt;
    return CaptureRoot(*r);
}

std::optional<Image> Display::WaitForStableCapture(XWindow w, Ms timeout, Ms gap) {
    std::optional<Image> last;
    const bool ok = WaitUntil(
        [&] {
            // Each try takes two captures a gap apart and succeeds only if they are identical. The
            // pause is in here, so WaitUntil gets an interval of zero. A try that has begun always
            // finishes, so the call can run past the timeout.
            auto a = Capture(w);
            Sleep(gap);
            auto b = Capture(w);
            if (!a || !b) return false;
            last = std::move(b);
            return CountDifferent(*a, *last) == 0;
        },
        timeout, Ms(0));
    return ok ? last : std::nullopt;
}

}  // namespace xh
