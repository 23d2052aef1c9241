// The texture loader alone: WczytajTeksture reads a picture, and a missing
// one gets its box (recorded here, not shown).
#include <Prozel/Dialogs.h>
#include <Prozel/Teksturowanie.h>

#include <cstdio>
#include <string>

#include "bitmap.h"

int main() {
    if (!WriteBitmap("picture.bmp", 4, 2)) return 2;
    std::string boxes;
    SetModalBoxHook([&](const std::string& title, const std::string& text) { boxes += title + ": " + text + ";"; });
    int width = 0, height = 0;
    std::uint32_t* pixels = WczytajTeksture("picture.bmp", width, height);
    bool ours = pixels != nullptr;
    for (int i = 0; pixels && i < width * height; ++i) ours = ours && IsOurColour(pixels[i]);
    delete[] pixels;
    int w = -1, h = -1;
    const bool missing = WczytajTeksture("no-such-picture.bmp", w, h) == nullptr && w == -1 && h == -1;
    std::printf("%d x %d, %s; boxes: %s\n", width, height, ours ? "our colour" : "other colours", boxes.c_str());
    return ours && missing && boxes == "prozel: Brak pliku tekstury no-such-picture.bmp;" ? 0 : 1;
}
