// The form alone: a TProzel form with a context draws its background, reads
// it back from the frame, and closes itself; the library's WinMain entry
// comes with it.
#include <Prozel/Prozel.h>

#include <GL/gl.h>

#include <cstdio>

class TTlo : public TProzel {
public:
    explicit TTlo(TComponent* Owner) : TProzel(Owner) { SetKolorTla(0x00285AC8); }  // R 0xC8, G 0x5A, B 0x28
    void RysujScene() override {}
    bool Zgodne = false;
};

TTlo* Tlo = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application->Initialize();
    Application->CreateForm(Tlo);
    if (!Tlo->MaKontekstGrafiki()) return 3;
    TTimer* zamknij = new TTimer(Tlo);
    zamknij->SetInterval(50);
    zamknij->OnTimer = [zamknij](TObject*) {
        // Twice: the swap may exchange the buffers, and the back one then
        // holds the frame whole.
        Tlo->Rysuj();
        Tlo->Rysuj();
        GLubyte p[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(Tlo->ClientWidth() / 2, Tlo->ClientHeight() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        std::printf("background %d %d %d\n", p[0], p[1], p[2]);
        Tlo->Zgodne = p[0] == 0xC8 && p[1] == 0x5A && p[2] == 0x28;
        zamknij->SetEnabled(false);
        Tlo->Close();
    };
    Application->Run();
    return Tlo->Zgodne ? 0 : 1;
}
