// Stopping and restarting the rotation. Space stops the turning triangle and
// turns it on again at the speeds it had; H brakes it, and the framework's
// timer stops itself once the speeds have run down. A stopped rotation
// stops its timer, so the program no longer redraws every 10 ms.
#include <Prozel/Prozel.h>

#include <GL/gl.h>

#include <cstdio>

class TObroty : public TProzel {
public:
    explicit TObroty(TComponent* Owner) : TProzel(Owner) {
        UstawSzybkoscObrotow(20.0f, 0.0f, 0.0f);  // damping 0: it never slows down by itself
        OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
            if (Key == VK_SPACE) Przelacz();
            if (Key == 'H') UstawSzybkoscObrotow(FSzybkoscPhi, FSzybkoscTheta, 2.0f);
        };
    }

    void RysujScene() override {
        glColor3ub(230, 180, 40);
        glBegin(GL_TRIANGLES);
        glNormal3f(0, 0, 1);
        glVertex3f(-2, -1.5f, 0);
        glVertex3f(2, -1.5f, 0);
        glVertex3f(0, 2, 0);
        glEnd();
    }

    void UstawSwiatla() override { glEnable(GL_LIGHT0); }

private:
    void Przelacz() {
        if (Timer()->Enabled()) {
            // Zero speeds alone would still redraw on every tick: stop the timer.
            FZapisPhi = FSzybkoscPhi;
            FZapisTheta = FSzybkoscTheta;
            Timer()->SetEnabled(false);
            std::printf("stopped\n");
        } else {
            UstawSzybkoscObrotow(FZapisPhi, FZapisTheta, -1.0f);  // negative: keep the damping
            std::printf("turning\n");
        }
        std::fflush(stdout);
    }
    float FZapisPhi = 0, FZapisTheta = 0;
};

TObroty* Obroty = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Application->Initialize();
        Application->CreateForm(Obroty);
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
