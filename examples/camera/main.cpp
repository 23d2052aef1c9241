// Reading the camera: the distance, the two angles and the pan, as the
// mouse leaves them, in the caption after every frame and on standard output
// on C. The angles being dragged are added to the committed ones, as the
// frame does.
#include <Prozel/Prozel.h>

#include <GL/gl.h>

#include <cstdio>

class TKamera : public TProzel {
public:
    explicit TKamera(TComponent* Owner) : TProzel(Owner) {
        OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
            if (Key == 'C') {
                std::printf("%s\n", Odczyt().c_str());
                std::fflush(stdout);
            }
        };
    }

    // Rysuj is a hook too: the framework's frame, then the caption.
    void Rysuj() override {
        TProzel::Rysuj();
        SetCaption(Odczyt());
    }

    void RysujScene() override {
        // A white square with a red corner at the top right, so the turn shows.
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glColor3ub(255, 255, 255);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glColor3ub(255, 0, 0);
        glVertex3f(0.5f, 0.5f, 0.01f);
        glVertex3f(1, 0.5f, 0.01f);
        glVertex3f(1, 1, 0.01f);
        glVertex3f(0.5f, 1, 0.01f);
        glEnd();
    }

    void UstawSwiatla() override { glEnable(GL_LIGHT0); }

private:
    std::string Odczyt() const {
        return "R=" + FloatToStr(FOdlegloscKamery) + " Phi=" + FloatToStr(FKatPhi + FDeltaKatPhi) +
               " Theta=" + FloatToStr(FKatTheta + FDeltaKatTheta) +
               " X=" + FloatToStr(FPrzesuniecieX + FDeltaPrzesuniecieX) +
               " Y=" + FloatToStr(FPrzesuniecieY + FDeltaPrzesuniecieY);
    }
};

TKamera* Kamera = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Application->Initialize();
        Application->CreateForm(Kamera);
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
