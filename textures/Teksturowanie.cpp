/*
 * Decodes an image into a local Picture, then either moves its pixels out to the caller or reports
 * the Status on standard error and in a box.
 */
#include "Teksturowanie.h"

#include <cstdio>
#include <cstring>

#include "Dialogs.h"
#include "TextureDecoder.h"
#include "loader.h"

namespace textures {

std::string FailureLine(const std::string& path, const Status& status) {
    std::string line = "prozel: texture \"";
    for (const char c : path) {
        // Where char is signed, bytes from 0x80 up would compare below 0x20; unsigned, the UTF-8
        // letters of a name pass through unescaped.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line += '\\';
            line += c;
        } else if (b < 0x20 || b == 0x7F) {
            // Four characters and the terminator: a newline, 0x0A, becomes \x0A, so the name
            // cannot break the line.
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

std::uint32_t* Deliver(const std::string& path, const Status& status, Picture& picture, int& width, int& height) {
    if (!status.ok()) {
        // The box stays the same whatever the cause; the line says which.
        try {
            // Building the string may throw; that loses only the line, and the box still shows.
            const std::string line = FailureLine(path, status);
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        } catch (...) {
        }
        ShowMessage("Brak pliku tekstury " + path);
        return nullptr;
    }
    width = picture.width;
    height = picture.height;
    return picture.pixels.release();
}

}  // namespace textures

std::uint32_t* WczytajTeksture(std::string Plik, int& Szerokosc, int& Wysokosc) {
    textures::Picture obraz;
    const textures::Status status = textures::ReadPicture(Plik, obraz);
    return textures::Deliver(Plik, status, obraz, Szerokosc, Wysokosc);
}
