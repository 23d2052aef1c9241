/*
 * Decodes each file on a worker that writes only to its own File; Take joins that worker before
 * using the result.
 */
#include "preload.h"

#include "loader.h"

namespace textures {

// files_ must not grow after this: each worker holds a reference to its element.
Preload::Preload(std::vector<std::string> paths) : files_(paths.size()) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        File& f = files_[i];
        f.path = std::move(paths[i]);
        try {
            f.worker = std::thread([&f] {
                // What would escape is left for Take to meet on its own thread.
                try {
                    f.status = ReadPicture(f.path, f.image);
                    // Set last, so a throw from ReadPicture leaves it false and Take reads again.
                    f.read = true;
                } catch (...) {
                }
            });
        } catch (...) {
        }
    }
}

Preload::~Preload() {
    // Destroying a joinable std::thread would terminate the program.
    for (File& f : files_)
        if (f.worker.joinable()) f.worker.join();
}

std::uint32_t* Preload::Take(std::size_t i, int& Szerokosc, int& Wysokosc) {
    File& f = files_.at(i);
    if (f.worker.joinable()) f.worker.join();
    if (!f.read) {
        f.status = ReadPicture(f.path, f.image);
        f.read = true;
    }
    return Deliver(f.path, f.status, f.image, Szerokosc, Wysokosc);
}

}  // namespace textures
