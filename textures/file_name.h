// How the loader picks a decoder from a file name.
#pragma once

#include <string_view>

namespace textures {

// The part of the name's last path component from its last dot on, dot
// included; empty when that component has no dot.
std::string_view ExtractFileExt(std::string_view name);

// Exactly ".jpg", ".jpe" or ".jpeg", case sensitive.
bool HasJpegExtension(std::string_view name);

}  // namespace textures
