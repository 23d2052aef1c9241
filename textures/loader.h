// The loader behind WczytajTeksture, without its box and its line on
// standard error; internal, for the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "TextureDecoder.h"
#include "decoded_image.h"
#include "load_status.h"

namespace textures {

// Opens `path` and decodes it with the decoder its extension picks.
Status LoadFile(const std::string& path, DecodedImage& out, const DecodeLimits& limits = {});

// What WczytajTeksture does with a load's outcome, on the GUI thread: on
// success hands the pixels over and writes the size; on failure writes the
// line below to standard error, shows the box and returns null.
std::uint32_t* Deliver(const std::string& path, const Status& status, Picture& picture, int& width, int& height);

// The line WczytajTeksture writes to standard error when a file fails,
// newline included:
//   prozel: texture "NAME": REASON
// NAME is the name as passed, with '"', '\' and control bytes escaped (\", \\,
// \xNN) so the line stays one line; REASON is Describe(status).
std::string FailureLine(const std::string& path, const Status& status);

}  // namespace textures
