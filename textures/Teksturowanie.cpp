#include "Teksturowanie.h"

#include <cstdio>
#include <cstring>

#include "Dialogs.h"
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

std::string FailureLine(const std::string& path, const Status& status) {
    std::string line = "prozel: texture \"";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line += '\\';
            line += c;
        } else if (b < 0x20 || b == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            line += hex;
        } else {
            line += c;
        }
    }
    line += "\": " + Describe(status) + "\n";
    return line;
}

Status LoadFileNoThrow(const std::string& path, DecodedImage& out) {
    try {
        return LoadFile(path, out);
    } catch (...) {
        // Only texts for a reason can throw, and only when memory runs out.
        return Fail(Reason::kOutOfMemory);
    }
}

std::uint32_t* Deliver(const std::string& path, const Status& status, DecodedImage& image, int& width, int& height) {
    if (!status.ok()) {
        // The box stays the same whatever the cause; the line says which.
        try {
            const std::string line = FailureLine(path, status);
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        } catch (...) {
        }
        ShowMessage("Brak pliku tekstury " + path);
        return nullptr;
    }
    width = image.width;
    height = image.height;
    return image.pixels.release();
}

}  // namespace textures

std::uint32_t* WczytajTeksture(std::string Plik, int& Szerokosc, int& Wysokosc) {
    textures::DecodedImage obraz;
    const textures::Status status = textures::LoadFileNoThrow(Plik, obraz);
    return textures::Deliver(Plik, status, obraz, Szerokosc, Wysokosc);
}
