// Loads each file named on the command line and prints its reason, one line
// a file: "NAME: REASON". For the shell tests that watch what the loader
// does to a file (no_device_open.sh).
#include <cstdio>
#include <string>

#include "loader.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        textures::DecodedImage image;
        const textures::Status status = textures::LoadFile(argv[i], image);
        std::printf("%s: %s\n", argv[i], textures::Describe(status).c_str());
        std::fflush(stdout);
    }
    return 0;
}
