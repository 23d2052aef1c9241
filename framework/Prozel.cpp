/*
 * Turns window messages into a camera state and draws each frame from it. WndProc passes mouse
 * messages to ObsluzMysz, which keeps a drag in the FDelta fields and folds it into the committed
 * angles or pan on button release; Rysuj adds both parts together. The last movement of a drag
 * also becomes the speed that KrokAnimacji applies and damps on timer ticks. The constructor must
 * set the pixel format, create the context and make it current, in that order, before OpenGL is
 * called. Later drawing asks MaKontekstGrafiki first and skips its GL calls when the form's
 * context is not current.
 */
#include "Prozel.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// A colour byte as a GL component: the float nearest to byte / 255.
float Skladowa(TColor kolor, int przesuniecie) {
    // The shift picks the byte: 0 for red, 8 for green, 16 for blue. For 0x00FF0000 a shift of 16
    // gives 255 / 255 = 1, the other two give 0, which is pure blue.
    return static_cast<float>(((static_cast<std::uint32_t>(kolor) >> przesuniecie) & 0xFF) / 255.0);
}

// The GL and GLU string queries return null on failure, and a std::string must not be built from
// null.
std::string Tekst(const GLubyte* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// One pass of the wrap into [0, 360): at most one turn off either end.
float ZawinRaz(float kat) {
    // 370 becomes 10 and -30 becomes 330, but 800 only becomes 440, so a caller that expects more
    // than one extra turn has to call again.
    if (kat >= 360) kat = static_cast<float>(kat - 360.0L);
    if (kat < 0) kat = static_cast<float>(kat + 360.0L);
    return kat;
}

// Whole turns off a committed angle that has grown past the bound; fmod is
// exact, so the picture stays the same.
float OgraniczKat(float kat) { return std::fabs(kat) > MaksymalnyKat ? std::fmod(kat, 360.0f) : kat; }

}  // namespace

std::int8_t Znak(double x) {
    // By comparison, not x / |x|: that is NaN for an infinite x, and NaN
    // converted to an integer is undefined.
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

// Must succeed before wglCreateContext, which needs a device context with a pixel format. Windows
// lets a window's format be set only once, so this is not a call to repeat with other values.
bool UstalFormatPikseli(HDC UchwytDC) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    // Double buffering is what lets Rysuj draw out of sight and present the frame with
    // SwapBuffers.
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(UchwytDC, &pfd);
    if (format == 0) return false;
    return SetPixelFormat(UchwytDC, format, &pfd) == TRUE;
}

// Without a current context the GL part is skipped, but the lighting set-up is still called so
// that the UstawSwiatla hook runs either way.
void UstawWidok(TProzel* Forma) {
    if (Forma->MaKontekstGrafiki()) {
        const int w = Forma->ClientWidth();
        const int h = Forma->ClientHeight();
        glViewport(0, 0, std::max(w, 0), std::max(h, 0));
        // A minimised window has no area and no aspect ratio: keep the last
        // projection until it has one again.
        if (w > 0 && h > 0) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // The horizontal extent is fixed and the vertical one follows the window's shape: 800
            // by 600 gives a = 0.75, so the frustum spans 0.1 to each side and 0.075 up and down,
            // and shapes keep their proportions.
            const float a = static_cast<float>(static_cast<long double>(h) / w);
            glFrustum(-0.1, 0.1, -0.1 * static_cast<double>(a), 0.1 * static_cast<double>(a), 0.3, 100.0);
        }
        // Rysuj loads and multiplies the current matrix without selecting one, so the model-view
        // matrix has to be left selected here.
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
    }
    Forma->UstawOswietlenie();
}

TProzel::TProzel(TComponent* Owner) : TForm(Owner) {
    FKonstrukcjaBazy = true;
    FSwiatlaUstawione = false;
    // Zero in a form's zero-filled storage already; written here as well so
    // that nothing depends on the compiler keeping that fill.
    FKolorTla = 0;
    // The fields and the timer are set up before the window handle is asked for, so any message
    // handled from then on finds defined values.
    FDeltaKatPhi = 0.0f;
    FDeltaKatTheta = 0.0f;
    FDeltaPrzesuniecieX = 0.0f;
    FDeltaPrzesuniecieY = 0.0f;

    FStartMyszyX = 0;
    FStartMyszyY = 0;
    FKatPhi = 0.0f;
    FKatTheta = 0.0f;
    FOdlegloscKamery = 10.0f;
    FPrzesuniecieX = 0.0f;
    FPrzesuniecieY = 0.0f;
    FOstatniaMyszX = 0;
    FOstatniaMyszY = 0;
    FSzybkoscPhi = 0.0f;
    FSzybkoscTheta = 0.0f;
    FBezwladnosc = true;
    FTlumienie = 0.3f;
    FNatezenieSwiatlaOtoczenia = 0.3f;
    FPelnyEkran = false;
    FNieruchomyPokoj = false;
    FKolorPokoju = 0x00FF0000;
    FInformacjeWTytule = false;
    FPokazOsie = false;

    FTimer = new TTimer(this);
    // Off until there is a speed to apply: UstawSzybkoscObrotow or the release of a drag turns it
    // on.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(10);
    FTimer->OnTimer = [this](TObject* Sender) { KrokAnimacji(Sender); };

    FUchwytDC = GetDC(Handle());
    // A failed step is reported but construction goes on; the form then works without a picture,
    // because the drawing methods test for the context.
    if (!UstalFormatPikseli(FUchwytDC)) ShowMessage("Nie udało się ustalić formatu pikseli");
    FUchwytRC = wglCreateContext(FUchwytDC);
    if (!FUchwytRC) ShowMessage("Nie udało się pobrać uchwytu kontekstu grafiki");
    if (!wglMakeCurrent(FUchwytDC, FUchwytRC)) ShowMessage("Inicjacja grafiki OpenGL nie powiodła się");
    // Virtual calls stop at TProzel here, so this runs its own empty UstawSwiatla.
    // FKonstrukcjaBazy keeps FSwiatlaUstawione false, and AfterConstruction repeats the set-up for
    // the derived form.
    UstawWidok(this);
    SetCaption("Prozel, OpenGL " + WersjaGl());

    FKonstrukcjaBazy = false;
}

// The null test matters: with no context created and none current, the two handles would be equal
// and the comparison alone would answer true.
bool TProzel::MaKontekstGrafiki() const { return FUchwytRC && wglGetCurrentContext() == FUchwytRC; }

std::string TProzel::WersjaGl() const { return MaKontekstGrafiki() ? Tekst(glGetString(GL_VERSION)) : ""; }

TProzel::~TProzel() {
    // The context is detached before it is deleted, and the device context it was drawn through is
    // released last.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(FUchwytRC);
    ReleaseDC(HandleAllocated() ? Handle() : nullptr, FUchwytDC);
    // Ends the thread's message loop, so destroying any form of this kind ends a program that runs
    // on that loop.
    PostQuitMessage(0);
}

void TProzel::AfterConstruction() {
    // The set-up inside TProzel's constructor could only reach TProzel's own
    // UstawSwiatla; make sure the derived form's lights are in place before
    // the form is first shown.
    if (!FSwiatlaUstawione) UstawWidok(this);
}

void TProzel::WndProc(TMessage& Message) {
    // The base class goes first, which lets OnKeyDown change the key before the switch below reads
    // it.
    TForm::WndProc(Message);
    switch (Message.Msg) {
        case WM_SIZE:
        case WM_SIZING:
            UstawWidok(this);
            Rysuj();
            break;
        case WM_PAINT: Rysuj(); break;
        case WM_KEYDOWN:
            switch (Message.WParam) {
                case VK_RETURN: PrzelaczPelnyEkran(); break;
                case VK_ESCAPE: Close(); break;
                case VK_F1: PokazInformacje(); break;
                default: break;
            }
            break;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of a system command itself, so they are masked off:
            // 0xF032, sent by a double click on the title bar, then matches SC_MAXIMIZE, 0xF030.
            switch (Message.WParam & 0xFFF0) {
                // Keeps the flag in step with the title bar buttons; otherwise the next Enter
                // could ask for the state the window is already in.
                case SC_MAXIMIZE: FPelnyEkran = true; break;
                case SC_RESTORE: FPelnyEkran = false; break;
                default: break;
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEWHEEL: ObsluzMysz(Message); break;
        default: break;
    }
}

void TProzel::PrzelaczPelnyEkran() {
    FPelnyEkran = !FPelnyEkran;
    ShowWindow(Handle(), FPelnyEkran ? SW_SHOWMAXIMIZED : SW_RESTORE);
    UstawWidok(this);
}

void TProzel::PokazInformacje() {
    const std::string tekst = std::string("Prozel 1.1\n") + LiniaAutorska + "\n\nOpenGL, wersja " + WersjaGl() +
                              "\nGLU, wersja " + Tekst(gluGetString(GLU_VERSION));
    MessageBox(Handle(), tekst, "TProzel", MB_ICONINFORMATION);
}

void TProzel::UstawSzybkoscObrotow(float SzybkoscPhi, float SzybkoscTheta, float Tlumienie) {
    FSzybkoscPhi = SzybkoscPhi;
    FSzybkoscTheta = SzybkoscTheta;
    // Negative values and NaN both fail this test and leave the damping alone.
    if (Tlumienie >= 0) FTlumienie = Tlumienie;
    // Started even for zero speeds. With damping above 0 the first tick stops it again; with
    // damping 0 it keeps ticking and redrawing.
    FTimer->SetEnabled(true);
}

// Frame rendering, lighting and fog

// Without a context the frame has no effect anyway; the scene hook still runs,
// as the routing gives it.
void TProzel::Rysuj() {
    if (!MaKontekstGrafiki()) {
        if (!FKonstrukcjaBazy) RysujScene();
        SwapBuffers(FUchwytDC);
        return;
    }
    glClearColor(Skladowa(FKolorTla, 0), Skladowa(FKolorTla, 8), Skladowa(FKolorTla, 16), 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Drawn before the camera transform, so the room stays fixed to the viewer whatever the
    // distance, pan or rotation.
    if (FNieruchomyPokoj) {
        glColor3f(Skladowa(FKolorPokoju, 0), Skladowa(FKolorPokoju, 8), Skladowa(FKolorPokoju, 16));
        RysujPokoj(3.0f, 24.9f);
    }
    gluLookAt(0, 0, FOdlegloscKamery, 0, 0, 0, 0, 1, 0);
    if (FPokazOsie) {
        // These white axes are drawn before pan and rotation and stay still; the bluish pair after
        // the scene moves with it.
        glColor3ub(255, 255, 255);
        RysujOsie(1.0f);
    }
    // A drag in progress lives only in the deltas, so the sum shows it at once while the committed
    // values stay as they were at the press.
    glTranslatef(static_cast<float>(static_cast<long double>(FPrzesuniecieX) + FDeltaPrzesuniecieX),
                 static_cast<float>(static_cast<long double>(FPrzesuniecieY) + FDeltaPrzesuniecieY), 0.0f);
    // GL applies the last transform to the vertices first: the scene tilts about its x axis, then
    // turns about the vertical, then is panned.
    glRotatef(static_cast<float>(static_cast<long double>(FKatPhi) + FDeltaKatPhi), 0, 1, 0);
    glRotatef(static_cast<float>(static_cast<long double>(FKatTheta) + FDeltaKatTheta), 1, 0, 0);
    // On only around the scene, so that the axes and the room are drawn untextured.
    glEnable(GL_TEXTURE_2D);
    if (!FKonstrukcjaBazy) RysujScene();
    glDisable(GL_TEXTURE_2D);
    if (FPokazOsie) {
        glColor3ub(100, 100, 255);
        RysujOsie(1.0f);
    }
    glFlush();
    SwapBuffers(FUchwytDC);
}

void TProzel::UstawOswietlenie() {
    const bool gl = MaKontekstGrafiki();
    const float a = FNatezenieSwiatlaOtoczenia;
    if (gl) {
        glEnable(GL_LIGHTING);
        // With lighting on, glColor would otherwise have no effect; this makes it set the ambient
        // and diffuse material.
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        const GLfloat otoczenie[4] = {a, a, a, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, otoczenie);
    }
    UstawSwiatla();
    // Set only once the virtual call above can reach a derived class, which is what
    // AfterConstruction tests.
    if (!FKonstrukcjaBazy) FSwiatlaUstawione = true;
    if (!gl) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat biala[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Only the parameters are set here; SetMgla switches the fog itself. It thickens linearly up
    // to the far plane at 100: at depth 10 the factor is (100 - 10) / 100 = 0.9, so a tenth of the
    // colour is white.
    glFogfv(GL_FOG_COLOR, biala);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 100.0f);
    glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));
}

void TProzel::UstawSwiatla() {}

void TProzel::RysujOsie(float Dlugosc) {
    if (!MaKontekstGrafiki()) return;
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(Dlugosc, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, Dlugosc, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, Dlugosc);
    glEnd();
}

// A box 2c wide and high, reaching from z = 0 back to -d, with the side facing the viewer left
// open. The normals point inwards so that lights inside the room reach the walls.
void TProzel::RysujPokoj(float c, float d) {
    if (!MaKontekstGrafiki()) return;
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);  // back wall
    glVertex3f(-c, -c, -d);
    glVertex3f(-c, c, -d);
    glVertex3f(c, c, -d);
    glVertex3f(c, -c, -d);
    glNormal3f(1, 0, 0);  // left wall
    glVertex3f(-c, -c, -d);
    glVertex3f(-c, c, -d);
    glVertex3f(-c, c, 0);
    glVertex3f(-c, -c, 0);
    glNormal3f(-1, 0, 0);  // right wall
    glVertex3f(c, -c, -d);
    glVertex3f(c, c, -d);
    glVertex3f(c, c, 0);
    glVertex3f(c, -c, 0);
    glNormal3f(0, -1, 0);  // ceiling
    glVertex3f(-c, c, -d);
    glVertex3f(c, c, -d);
    glVertex3f(c, c, 0);
    glVertex3f(-c, c, 0);
    glNormal3f(0, 1, 0);  // floor
    glVertex3f(-c, -c, -d);
    glVertex3f(c, -c, -d);
    glVertex3f(c, -c, 0);
    glVertex3f(-c, -c, 0);
    glEnd();
}

void TProzel::SetKolorTla(TColor Value) {
    FKolorTla = Value;
    Rysuj();
}

void TProzel::SetNatezenieSwiatlaOtoczenia(float Value) {
    // Written as a negation so that NaN becomes 0 too, since it fails each comparison.
    if (!(Value >= 0)) Value = 0;
    if (Value > 1) Value = 1;
    FNatezenieSwiatlaOtoczenia = Value;
    if (FInformacjeWTytule) {
        const long long procent = static_cast<long long>(100.0L * FNatezenieSwiatlaOtoczenia);
        SetCaption("Natezenie oswietlenia otoczenia: " + std::to_string(procent) + "%");
    }
    // The new value reaches GL only through the light model set there, so this has to come before
    // the redraw.
    UstawOswietlenie();
    Rysuj();
}

// The fog state is kept by GL, not in a field, so without a current context the answer is false
// and SetMgla changes nothing.
bool TProzel::GetMgla() { return MaKontekstGrafiki() && glIsEnabled(GL_FOG) != 0; }

void TProzel::SetMgla(bool Value) {
    if (MaKontekstGrafiki()) {
        if (Value)
            glEnable(GL_FOG);
        else
            glDisable(GL_FOG);
    }
    Rysuj();
}

// Rotation inertia

void TProzel::KrokAnimacji(TObject*) {
    long double I = FTimer->Interval();
    // The interval is in milliseconds and the speed counts hundredths of a degree per millisecond:
    // 20 at 10 ms turns 10 * 20 * 0.01 = 2 degrees a tick.
    FKatPhi = OgraniczKat(static_cast<float>((I * FSzybkoscPhi) * 0.01L + FKatPhi));
    I = FTimer->Interval();
    FKatTheta = OgraniczKat(static_cast<float>((I * FSzybkoscTheta) * 0.01L + FKatTheta));
    Rysuj();
    // Without damping the speeds stay as they are and the timer runs on until something else stops
    // it.
    if (!(FTlumienie > 0)) return;
    I = FTimer->Interval();
    // The step carries the sign of the speed, so subtracting it always slows down: damping 0.3 at
    // 10 ms takes 0.03 off, from 20 to 19.97 or from -20 to -19.97.
    float dPhi = static_cast<float>(((Znak(FSzybkoscPhi) * static_cast<long double>(FTlumienie)) * I) * 0.01L);
    I = FTimer->Interval();
    float dTheta = static_cast<float>(((Znak(FSzybkoscTheta) * static_cast<long double>(FTlumienie)) * I) * 0.01L);
    // Never past zero: the last step lands on it exactly.
    if (!(std::fabs(FSzybkoscPhi) >= std::fabs(dPhi))) dPhi = FSzybkoscPhi;
    // A speed of 0.02 with a step of 0.03 would otherwise turn into -0.01; the step is cut to 0.02
    // and leaves 0.
    if (!(std::fabs(FSzybkoscTheta) >= std::fabs(dTheta))) dTheta = FSzybkoscTheta;
    FSzybkoscPhi = static_cast<float>(static_cast<long double>(FSzybkoscPhi) - dPhi);
    FSzybkoscTheta = static_cast<float>(static_cast<long double>(FSzybkoscTheta) - dTheta);
    // Both axes must have run down, as they share one timer.
    if (std::fabs(static_cast<double>(FSzybkoscPhi)) < 0.01 && std::fabs(static_cast<double>(FSzybkoscTheta)) < 0.01) {
        FSzybkoscPhi = 0;
        FSzybkoscTheta = 0;
        FTimer->SetEnabled(false);
    }
    if (FInformacjeWTytule)
        SetCaption("Szybkosc obrotow: Phi=" + FloatToStr(FSzybkoscPhi) + ", Theta=" + FloatToStr(FSzybkoscTheta));
}

// Mouse camera

void TProzel::ObsluzMysz(TMessage& Message) {
    std::int32_t x = LOWORD(static_cast<std::uintptr_t>(Message.LParam));
    std::int32_t y = HIWORD(static_cast<std::uintptr_t>(Message.LParam));
    switch (Message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            FStartMyszyX = x;
            FStartMyszyY = y;
            FOstatniaMyszX = x;
            FOstatniaMyszY = y;
            // Pressing a button catches a turning scene, and a click without movement leaves it at
            // rest.
            FSzybkoscPhi = 0;
            FSzybkoscTheta = 0;
            FTimer->SetEnabled(false);
            break;
        case WM_MOUSEMOVE: {
            // Beyond the screen means left of or above the window: a negative
            // coordinate in 16-bit two's complement.
            if (x > Screen->Width()) x -= 65535;
            if (y > Screen->Height()) y -= 65535;
            const std::int32_t dx = x - FStartMyszyX;
            const std::int32_t dy = y - FStartMyszyY;
            // An exact match: with Shift, Ctrl or a second button held as well, the move is
            // ignored.
            if (Message.WParam == MK_LBUTTON) {
                // Measured from the press, not added up per message, so rounding does not build
                // up: 100 pixels give 20 degrees.
                FDeltaKatPhi = static_cast<float>(dx / 5.0L);
                FDeltaKatTheta = static_cast<float>(dy / 5.0L);
                // Pixels since the previous message serve as the speed: a last move of 12 pixels
                // goes on at 1.2 degrees per 10 ms tick.
                FSzybkoscPhi = static_cast<float>(x - FOstatniaMyszX);
                FSzybkoscTheta = static_cast<float>(y - FOstatniaMyszY);
                FOstatniaMyszX = x;
                FOstatniaMyszY = y;
                if (FInformacjeWTytule) PokazPozycjeKamery();
                Rysuj();
            } else if (Message.WParam == MK_RBUTTON) {
                FDeltaPrzesuniecieX = static_cast<float>(dx / 75.0L);
                // Reversed because window y grows downwards and scene y upwards; 75 pixels move
                // the scene by one unit.
                FDeltaPrzesuniecieY = static_cast<float>((FStartMyszyY - y) / 75.0L);
                if (FInformacjeWTytule) PokazPozycjeKamery();
                Rysuj();
            }
            break;
        }
        case WM_LBUTTONUP:
            // Folding the delta in and clearing it belong together: the next frame then shows the
            // same angle, and the next drag starts from it.
            FKatPhi = ZawinRaz(static_cast<float>(static_cast<long double>(FKatPhi) + FDeltaKatPhi));
            FKatTheta = ZawinRaz(static_cast<float>(static_cast<long double>(FKatTheta) + FDeltaKatTheta));
            FDeltaKatPhi = 0;
            FDeltaKatTheta = 0;
            if (FBezwladnosc && (FSzybkoscPhi != 0 || FSzybkoscTheta != 0)) FTimer->SetEnabled(true);
            break;
        case WM_RBUTTONUP:
            FPrzesuniecieX = static_cast<float>(static_cast<long double>(FPrzesuniecieX) + FDeltaPrzesuniecieX);
            FPrzesuniecieY = static_cast<float>(static_cast<long double>(FPrzesuniecieY) + FDeltaPrzesuniecieY);
            FDeltaPrzesuniecieX = 0;
            FDeltaPrzesuniecieY = 0;
            break;
        case WM_MOUSEWHEEL: {
            const short delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
            // No direction, no step.
            if (delta == 0) break;
            // Only the direction counts, so a message of 240 moves the camera as far as one of
            // 120: from 10 to 11, or to 9 for a negative delta.
            const int s = delta / std::abs(delta);
            const float odleglosc = static_cast<float>((1 + s / 10.0L) * FOdlegloscKamery);
            // Infinity could never be stepped back, and neither could the
            // few smallest subnormals, where 1.1 times the distance rounds
            // back to itself (rounding to nearest, 0.9 times never reaches
            // 0): stepping nearer stops at the smallest normal float.
            if (!std::isfinite(odleglosc) || (s < 0 && !(std::fabs(odleglosc) >= FLT_MIN))) break;
            FOdlegloscKamery = odleglosc;
            if (FInformacjeWTytule) PokazPozycjeKamery();
            Rysuj();
            break;
        }
        default: break;
    }
}

void TProzel::PokazPozycjeKamery() {
    float phi = static_cast<float>(static_cast<long double>(FKatPhi) + FDeltaKatPhi);
    float theta = static_cast<float>(static_cast<long double>(FKatTheta) + FDeltaKatTheta);
    // Two passes bring 800 to 440 and then to 80. Theta is shown unwrapped.
    phi = ZawinRaz(ZawinRaz(phi));
    phi = static_cast<float>(std::floor(static_cast<double>(phi) + 0.5));
    // Rounds to whole degrees with halves going up: 12.5 shows as 13 and -12.5 as -12.
    theta = static_cast<float>(std::floor(static_cast<double>(theta) + 0.5));
    const float x = static_cast<float>(static_cast<long double>(FPrzesuniecieX) + FDeltaPrzesuniecieX);
    const float y = static_cast<float>(static_cast<long double>(FPrzesuniecieY) + FDeltaPrzesuniecieY);
    SetCaption("Kamera: R=" + FloatToStr(FOdlegloscKamery) + ", Phi=" + FloatToStr(phi) +
               ", Theta=" + FloatToStr(theta) + ", X=" + FloatToStr(x) + ", Y=" + FloatToStr(y));
}
