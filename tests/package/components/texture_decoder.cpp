// The decoder alone: a picture's size and colour, and a missing file's
// reason, without a window system.
#include <Prozel/TextureDecoder.h>

#include <cstdio>

#include "bitmap.h"

int main() {
    if (!WriteBitmap("picture.bmp", 5, 3)) return 2;
    textures::Picture picture;
    const textures::Status status = textures::ReadPicture("picture.bmp", picture);
    if (!status.ok()) {
        std::printf("picture.bmp: %s\n", textures::Describe(status).c_str());
        return 1;
    }
    bool ours = true;
    for (int i = 0; i < picture.width * picture.height; ++i) ours = ours && IsOurColour(picture.pixels[i]);
    textures::Picture none;
    const textures::Status missing = textures::ReadPicture("no-such-picture.bmp", none);
    std::printf("%d x %d, %s; missing: %s\n", picture.width, picture.height, ours ? "our colour" : "other colours",
                textures::Describe(missing).c_str());
    return ours && missing.reason == textures::Reason::kNotFound ? 0 : 1;
}
