// A form of one's own with its own timer and its own keys: a square that
// steps through red, green and blue on a timer of its own. P pauses and
// resumes that timer, K steps at once; Enter, Escape and F1 stay the
// framework's.
#include <Prozel/Prozel.h>

#include <GL/gl.h>

#include <cstdio>

class TKolory : public TProzel {
public:
    explicit TKolory(TComponent* Owner) : TProzel(Owner) {
        // Owned by the form, like the framework's own timer: never deleted by hand.
        FZegar = new TTimer(this);
        FZegar->SetInterval(400);
        FZegar->OnTimer = [this](TObject*) { Krok(); };
        FZegar->SetEnabled(true);
        // Key is a reference: setting it to 0 would keep Enter, Escape and F1
        // from the framework.
        OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
            if (Key == 'P') FZegar->SetEnabled(!FZegar->Enabled());
            if (Key == 'K') Krok();
        };
    }

    void RysujScene() override {
        static const GLubyte kolory[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        glPushAttrib(GL_ENABLE_BIT);  // leave lighting as the framework set it
        glDisable(GL_LIGHTING);
        glColor3ubv(kolory[FKolor]);
        glBegin(GL_QUADS);
        glVertex3f(-1.5f, -1.5f, 0);
        glVertex3f(1.5f, -1.5f, 0);
        glVertex3f(1.5f, 1.5f, 0);
        glVertex3f(-1.5f, 1.5f, 0);
        glEnd();
        glPopAttrib();
    }

private:
    void Krok() {
        FKolor = (FKolor + 1) % 3;
        std::printf("colour %d\n", FKolor);
        std::fflush(stdout);
        Rysuj();  // show it now, not at the next paint
    }
    TTimer* FZegar = nullptr;
    int FKolor = 0;
};

TKolory* Kolory = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Application->Initialize();
        Application->CreateForm(Kolory);
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
