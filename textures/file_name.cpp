/*
 * Tells JPEG names from others by text alone, cutting out the suffix and comparing it whole.
 */
#include "file_name.h"

namespace textures {

std::string_view ExtractFileExt(std::string_view name) {
    const auto slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // Searching only past the last slash keeps directory dots out: "a.jpg/b" yields an empty
    // extension.
    const auto dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : last.substr(dot);
}

bool HasJpegExtension(std::string_view name) {
    const std::string_view ext = ExtractFileExt(name);
    return ext == ".jpg" || ext == ".jpe" || ext == ".jpeg";
}

}  // namespace textures
