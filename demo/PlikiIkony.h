// The window icon as the files a desktop asks for: PNGs at each size of the
// icon theme, an SVG, and the .exe's multi-size .ico. Every size comes from
// the one 32 x 32 picture of the form description.
#pragma once

#include <cstdint>
#include <vector>

namespace ikony {

using Bajty = std::vector<std::uint8_t>;
// ARGB, top row first; alpha 0 or 255 in the drawn picture.
using Piksele = std::vector<std::uint32_t>;

// The sizes the icon theme gets, and those the .exe carries.
inline constexpr int kRozmiaryPng[] = {16, 24, 32, 48, 64, 128, 256};
inline constexpr int kRozmiaryIco[] = {16, 24, 32, 48, 256};

// The picture of side `bok` scaled to side `nowyBok` by area: each new pixel
// averages what it covers, colours weighted by their alpha so that clear
// pixels do not darken an edge. A whole multiple repeats pixels exactly.
Piksele Skaluj(const Piksele& obraz, int bok, int nowyBok);

// A PNG (8-bit RGBA) of the square picture.
Bajty Png(const Piksele& obraz, int bok);

// An .ico with one 32-bit image with alpha for each side in kRozmiaryIco,
// the 256-pixel one as PNG, as Windows Vista and later read it.
Bajty Ico(const Piksele& obraz32);

// An SVG drawing the picture's pixels as squares, for any size.
Bajty Svg(const Piksele& obraz, int bok);

}  // namespace ikony
