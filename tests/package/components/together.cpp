// Every component in one windowed program: the entry, a TProzel form, the
// loader's texture built by BudujMipmapy and drawn, the decoder, a timer of
// the form library, and a GL function past 1.1 by name. It checks what each
// gives, prints it, closes itself and returns 0 when all held.
#include <Prozel/GLProc.h>
#include <Prozel/Mipmapy.h>
#include <Prozel/Prozel.h>
#include <Prozel/Teksturowanie.h>
#include <Prozel/TextureDecoder.h>

#include <cstdio>
#include <vector>

#include "bitmap.h"

constexpr int kSide = 64;

class TObraz : public TProzel {
public:
    explicit TObraz(TComponent* Owner) : TProzel(Owner) {
        if (!MaKontekstGrafiki()) return;
        int w = 0, h = 0;
        std::uint32_t* piksele = WczytajTeksture("picture.bmp", w, h);
        if (!piksele || w != kSide || h != kSide) return;
        glGenTextures(1, &FTekstura);
        glBindTexture(GL_TEXTURE_2D, FTekstura);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        BudujMipmapy(GL_TEXTURE_2D, 4, w, h, GL_RGBA, GL_UNSIGNED_BYTE, piksele);
        delete[] piksele;
        // Every level down to 1 x 1, level 0 the picture itself.
        GLint najmniejszy = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &najmniejszy);
        std::vector<std::uint32_t> poziom0(kSide * kSide);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, poziom0.data());
        bool nasz = true;
        for (std::uint32_t p : poziom0) nasz = nasz && IsOurColour(p);
        Mipmapy = najmniejszy == 1 && nasz;
        glBindTexture(GL_TEXTURE_2D, 0);
        BuforyGL = GetGLProcAddress<PFNGLGENBUFFERSPROC>("glGenBuffers") != nullptr;
    }

    // The texture over the whole view, its texels as they are.
    void RysujScene() override {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, FTekstura);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    bool Mipmapy = false;
    bool BuforyGL = false;
    bool Narysowany = false;

private:
    GLuint FTekstura = 0;
};

TObraz* Obraz = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!WriteBitmap("picture.bmp", kSide, kSide)) return 2;
    textures::Picture obraz;
    const bool dekoder = textures::ReadPicture("picture.bmp", obraz).ok() && obraz.width == kSide &&
                         IsOurColour(obraz.pixels[kSide * kSide - 1]);
    Application->Initialize();
    Application->CreateForm(Obraz);
    TTimer* zamknij = new TTimer(Obraz);
    zamknij->SetInterval(50);
    zamknij->OnTimer = [zamknij](TObject*) {
        zamknij->SetEnabled(false);
        // Twice: the swap may exchange the buffers, and the back one then
        // holds the frame whole.
        Obraz->Rysuj();
        Obraz->Rysuj();
        std::uint32_t p = 0;
        glReadBuffer(GL_BACK);
        glReadPixels(Obraz->ClientWidth() / 2, Obraz->ClientHeight() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        Obraz->Narysowany = IsOurColour(p);
        Obraz->Close();
    };
    Application->Run();
    std::printf("decoder %d, mipmaps %d, drawn %d, buffer objects %d\n", dekoder, Obraz->Mipmapy, Obraz->Narysowany,
                Obraz->BuforyGL);
    return dekoder && Obraz->Mipmapy && Obraz->Narysowany && Obraz->BuforyGL ? 0 : 1;
}
