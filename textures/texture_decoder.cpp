#include "TextureDecoder.h"

#include <cstring>

#include "bmp_decoder.h"
#include "file_name.h"
#include "file_source.h"
#include "jpeg_decoder.h"
#include "loader.h"

namespace textures {

Status LoadFile(const std::string& path, DecodedImage& out, const DecodeLimits& limits) {
    FileSource file(path);
    if (!file.IsOpen()) return file.Status();
    Status status = HasJpegExtension(path) ? DecodeJpeg(file, out, limits) : DecodeBmp(file, out, limits);
    // A failed read looks to a decoder like data cut short; it is not.
    if (!status.ok() && file.ReadError() != 0) status = Fail(Reason::kNotReadable, std::strerror(file.ReadError()));
    return status;
}

Status ReadPicture(const std::string& path, Picture& out) {
    DecodedImage image;
    Status status;
    try {
        status = LoadFile(path, image);
    } catch (...) {
        // Only texts for a reason can throw, and only when memory runs out.
        return Fail(Reason::kOutOfMemory);
    }
    if (status.ok()) {
        out.pixels = std::move(image.pixels);
        out.width = image.width;
        out.height = image.height;
    }
    return status;
}

}  // namespace textures
