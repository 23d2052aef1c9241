#include "Teksturowanie.h"

#include "Dialogs.h"
#include "bmp_decoder.h"
#include "file_name.h"
#include "file_source.h"
#include "jpeg_decoder.h"

std::uint32_t* WczytajTeksture(std::string Plik, int& Szerokosc, int& Wysokosc) {
    textures::DecodedImage obraz;
    bool wczytany = false;
    try {
        textures::FileSource plik(Plik);
        if (plik.IsOpen())
            wczytany = textures::HasJpegExtension(Plik) ? textures::DecodeJpeg(plik, obraz)
                                                        : textures::DecodeBmp(plik, obraz);
    } catch (...) {
        // Every failure is reported the same way, whatever its cause.
        wczytany = false;
    }
    if (!wczytany) {
        ShowMessage("Brak pliku tekstury " + Plik);
        return nullptr;
    }
    Szerokosc = obraz.width;
    Wysokosc = obraz.height;
    return obraz.pixels.release();
}
