/// @file
/// The texture decoder on its own, for programs that want the pixels or the
/// reason and nothing else: it needs no window system, never shows a box and
/// never writes to standard error. WczytajTeksture (Teksturowanie.h) is this
/// call with the form library's box and a line on standard error around it.
///
/// Linked alone as `Prozel::texture_decoder` (CMake) or
/// `prozel-texture-decoder` (pkg-config), it brings only the JPEG library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "load_status.h"

namespace textures {

/// A decoded picture: width x height pixels, each the bytes R, G, B, 255 in
/// memory order, the top row first with nothing between rows.
struct Picture {
    std::unique_ptr<std::uint32_t[]> pixels;  ///< width * height pixels, allocated also for an empty picture.
    int width = 0;                            ///< Width in pixels.
    int height = 0;                           ///< Height in pixels.
};

/// Reads the image file `path`, opened under exactly that name: ".jpg",
/// ".jpe" and ".jpeg" (case-sensitive) are read as JPEG, every other name as
/// a Windows bitmap. On success the Status is ok() and `out` holds the
/// picture; on failure `out` is left as it was and the Status says why:
/// `status.reason` is the kind of failure and `Describe(status)` the phrase
/// WczytajTeksture writes to standard error, e.g. "not found" or
/// "unsupported bitmap kind: 2 bits per pixel". The bounds on size, memory
/// and CPU that Teksturowanie.h lists apply alike. It keeps no state
/// between calls.
Status ReadPicture(const std::string& path, Picture& out);

}  // namespace textures
