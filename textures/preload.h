// The texture files of a program decoded at once, each on its own thread,
// and handed over in order on the GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "TextureDecoder.h"

namespace textures {

class Preload {
public:
    // Starts decoding every file; the loader keeps no state, so they do not
    // meet. Where no thread can be had, that file is read in Take.
    explicit Preload(std::vector<std::string> paths);
    Preload(const Preload&) = delete;
    Preload& operator=(const Preload&) = delete;
    // Waits for the files not yet taken and drops their pixels.
    ~Preload();

    // Waits for file i and gives what WczytajTeksture(paths[i], ...) gives:
    // the pixels and their size, or after a failure its line on standard
    // error, its box (shown by the calling thread) and null. Once per file.
    std::uint32_t* Take(std::size_t i, int& Szerokosc, int& Wysokosc);

private:
    struct File {
        std::string path;
        Picture image;
        Status status;
        std::thread worker;
        bool read = false;
    };
    std::vector<File> files_;
};

}  // namespace textures
