// xh: geometry, colours, images and how to compare them. What the screen
// shows is read into an Image by Display::Capture (xh_display.h), defined
// with these in xh_image.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xh {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
    bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Extents&) const = default;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Mean of many pixels; kept fractional so small differences stay visible.
struct MeanRgb {
    double r = 0, g = 0, b = 0;
};

std::string ToString(const Rect& r);
std::string ToString(Rgb c);

// A packed 8-bit RGB image, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes

    Image() = default;
    Image(int w, int h, Rgb fill = {});
    bool Empty() const { return width <= 0 || height <= 0; }
    Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb c);

    // 8-bit RGB PNG for a .png path, binary PPM (P6) otherwise. Returns false
    // on an I/O error.
    bool Save(const std::string& path) const;
    // Reads a binary PPM as Save writes it; nullopt if it is not one.
    static std::optional<Image> LoadPpm(const std::string& path);

private:
    bool SavePpm(const std::string& path) const;
    bool SavePng(const std::string& path) const;
};

// Pixels whose channels differ by more than `tolerance` in any channel.
// Images of different sizes count every pixel of the larger area as differing.
size_t CountDifferent(const Image& a, const Image& b, int tolerance = 0);
// Smallest rectangle holding every pixel that differs from `background` by
// more than `tolerance` in some channel; nullopt if there is none.
std::optional<Rect> BoundingBoxNot(const Image& img, Rgb background, int tolerance = 0);
// Pixels that differ from `c` by at most `tolerance` in every channel.
size_t CountColor(const Image& img, Rgb c, int tolerance = 0);
// Mean colour of the pixels of r inside the image (all zero if none are).
MeanRgb MeanColor(const Image& img, Rect r);
MeanRgb MeanColor(const Image& img);

}  // namespace xh
