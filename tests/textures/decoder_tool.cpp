// A command-line tool as a user of the decoder alone writes it: it reads the
// file named by its argument and prints the size or the reason. Built twice:
// against the decoder only, and (LOADER_WITH_BOX) on WczytajTeksture, whose
// box the test tells apart.
#include <cstdio>
#include <string>

#ifdef LOADER_WITH_BOX
#include <Prozel/Teksturowanie.h>

int WinMain(void*, void*, char* plik, int) {
    int w = 0, h = 0;
    std::uint32_t* piksele = WczytajTeksture(plik ? plik : "", w, h);
    if (!piksele) return 3;
    std::printf("%d x %d\n", w, h);
    delete[] piksele;
    return 0;
}
#else
#include <Prozel/TextureDecoder.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    textures::Picture picture;
    const textures::Status status = textures::ReadPicture(argv[1], picture);
    if (!status.ok()) {
        std::printf("%s\n", textures::Describe(status).c_str());
        return 3;
    }
    std::printf("%d x %d\n", picture.width, picture.height);
    return 0;
}
#endif
