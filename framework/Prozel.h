/// @file
/// Unit Prozel: TProzel, a form that turns its window into an OpenGL view with
/// a mouse camera, rotation inertia, ambient light, fog, a background colour and
/// an optional stationary room. A program derives its main form from it and
/// supplies the scene (RysujScene), its lights (UstawSwiatla) and, if it
/// wants, its own about box (PokazInformacje).
#pragma once

#include <cstdint>
#include <string>

#include "Classes.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Graphics.h"
#include "Messages.h"
#include "SysUtils.h"
#include "Wgl.h"

/// The OpenGL form. A program derives its main form from it, overrides
/// RysujScene and, if it wants, UstawSwiatla and PokazInformacje, and
/// creates it with `Application->CreateForm`. The form owns its timer, its
/// device context and its rendering context; the application object owns
/// the form and destroys it when the program ends.
///
/// Everything runs on the one thread that created the form: the
/// constructor, every window message, every timer tick and the destructor.
class TProzel : public TForm {
public:
    /// Creates the hidden window, chooses its pixel format, creates the
    /// rendering context and makes it current, sets up the view and the
    /// lighting and sets the caption to "Prozel, OpenGL " and the version.
    /// A step that fails shows its box and construction goes on, so the
    /// constructor always returns normally; MaKontekstGrafiki says whether
    /// the context came up.
    explicit TProzel(TComponent* Owner);
    /// Unbinds and deletes the rendering context, releases the device
    /// context and posts a quit request. Never called by hand: the owner
    /// (the application object) destroys the form.
    ~TProzel() override;

    /// True when the form's rendering context exists and is current on this
    /// thread, so GL and GLU calls take effect. False when the pixel format,
    /// the context or its binding failed in the constructor (an X server
    /// without GLX, say; the constructor's boxes have said so) and after the
    /// destructor has unbound it. Without a context the framework makes no GL
    /// or GLU call of its own and its hooks still run; a hook that calls GLU
    /// functions which read GL state (gluBuild2DMipmaps) checks this first.
    /// The Win32 way, `wglGetCurrentContext() == FUchwytRC`, says the same.
    bool MaKontekstGrafiki() const;

    /// @name Hooks, in slot order
    /// @{

    /// Renders and presents one frame: clear to KolorTla, the room, the
    /// camera, pan and rotations, RysujScene, the axes, then the buffer swap.
    /// Runs on every paint, on every resize (after the view set-up), on each
    /// step of a drag and each wheel turn, on each timer tick, and in each
    /// property setter; call it yourself to show a change at once.
    virtual void Rysuj();
    /// Draws the derived form's objects. Runs inside Rysuj, once per frame,
    /// with the buffers cleared, the model-view matrix holding camera, pan
    /// and both rotations, and GL_TEXTURE_2D enabled. Never runs before the
    /// derived form's constructor has started. Without a rendering context
    /// it still runs and its GL calls have no effect.
    virtual void RysujScene() = 0;
    /// The about box ("TProzel", the versions). Runs on F1, after the form's
    /// own OnKeyDown handler; the box is modal and frames go on behind it.
    virtual void PokazInformacje();
    /// Lighting, blending and fog set-up; calls UstawSwiatla. Runs from
    /// UstawWidok: in the constructor, on every resize, on Enter, on every
    /// ambient change, and once more before the form is first shown.
    virtual void UstawOswietlenie();
    /// The derived form's light sources. Runs inside UstawOswietlenie, after
    /// the light model and before blending; the model-view matrix is
    /// whatever the last frame left, so positions given here are transformed
    /// by it.
    virtual void UstawSwiatla();
    /// @}

    /// The form library's window procedure, then the form's routing: resize,
    /// paint, Enter, Escape, F1, the system commands and the mouse camera.
    /// An override that leaves a message out calls TForm::WndProc for it.
    /// The form's OnKeyDown runs before Enter, Escape and F1 are acted on, so
    /// a handler that sets `Key = 0` there suppresses them.
    void WndProc(TMessage& Message) override;
    /// Runs once the derived form's constructor has finished: repeats the
    /// lighting set-up when the derived UstawSwiatla has not run yet.
    void AfterConstruction() override;

    /// Toggles maximised and restored (Enter); the window keeps its frame.
    void PrzelaczPelnyEkran();
    /// Sets the rotation speeds (degrees per 100 ms of ticks) and starts the
    /// rotation timer; a negative (or NaN) damping keeps the current one.
    /// Zero speeds with damping 0 still redraw on every tick: stop the timer
    /// (`Timer()->SetEnabled(false)`) to stop redrawing.
    void UstawSzybkoscObrotow(float SzybkoscPhi, float SzybkoscTheta, float Tlumienie);
    /// The rotation timer's tick: advances the rotation, renders, damps the
    /// speeds and stops the timer once both are below 0.01.
    void KrokAnimacji(TObject* Sender);
    /// Writes the camera readings ("Kamera: R=...") into the caption.
    void PokazPozycjeKamery();

    /// Draws the three axis lines from the origin, each Dlugosc long.
    void RysujOsie(float Dlugosc);
    /// Draws the stationary room: walls, floor and ceiling PolowaRozmiaru
    /// from the axis, reaching Glebokosc into the view.
    void RysujPokoj(float PolowaRozmiaru, float Glebokosc);

    /// @name Published properties
    /// @{

    /// Background colour, a TColor (red in the lowest byte).
    TColor KolorTla() const { return FKolorTla; }
    /// Stores the background colour and renders a frame.
    void SetKolorTla(TColor Value);
    /// Ambient light level, 0 to 1.
    float NatezenieSwiatlaOtoczenia() const { return FNatezenieSwiatlaOtoczenia; }
    /// Clamps the level to [0, 1], repeats the lighting set-up and renders.
    void SetNatezenieSwiatlaOtoczenia(float Value);
    /// Whether the stationary room is drawn (written through FNieruchomyPokoj).
    bool NieruchomyPokoj() const { return FNieruchomyPokoj; }
    /// Whether OpenGL fog is on; false without a rendering context.
    bool GetMgla();
    /// Switches OpenGL fog and renders a frame.
    void SetMgla(bool Value);
    /// @}

    /// The rotation timer (10 ms), owned by the form.
    TTimer* Timer() const { return FTimer; }

protected:
    HDC FUchwytDC;                     ///< The window's device context.
    HGLRC FUchwytRC;                   ///< The rendering context, null when it could not be created.
    TColor FKolorTla;                  ///< Storage of KolorTla.
    std::int32_t FStartMyszyX;         ///< Pointer x at the last button press, client pixels.
    std::int32_t FStartMyszyY;         ///< Pointer y at the last button press.
    float FKatPhi;                     ///< Committed rotation about the vertical axis, degrees.
    float FKatTheta;                   ///< Committed rotation about the horizontal axis, degrees.
    float FOdlegloscKamery;            ///< Camera distance: the eye sits at (0, 0, R); 10 at the start.
    float FDeltaKatPhi;                ///< Rotation about the vertical axis dragged since the left press.
    float FDeltaKatTheta;              ///< Rotation about the horizontal axis dragged since the left press.
    float FPrzesuniecieX;              ///< Committed pan along x, scene units.
    float FPrzesuniecieY;              ///< Committed pan along y, scene units.
    float FDeltaPrzesuniecieX;         ///< Pan along x dragged since the right press.
    float FDeltaPrzesuniecieY;         ///< Pan along y dragged since the right press.
    std::int32_t FOstatniaMyszX;       ///< Pointer x at the press or the previous move of a left drag.
    std::int32_t FOstatniaMyszY;       ///< Pointer y at the press or the previous move of a left drag.
    float FSzybkoscPhi;                ///< Rotation speed about the vertical axis.
    float FSzybkoscTheta;              ///< Rotation speed about the horizontal axis.
    bool FBezwladnosc;                 ///< A released left drag may keep turning; true at the start.
    TTimer* FTimer;                    ///< The rotation timer, owned by the form.
    float FTlumienie;                  ///< Damping of the speeds per tick, never negative; 0.3 at the start.
    float FNatezenieSwiatlaOtoczenia;  ///< Storage of NatezenieSwiatlaOtoczenia.
    bool FPelnyEkran;                  ///< The window is maximised, as far as the form knows.
    bool FNieruchomyPokoj;             ///< Storage of NieruchomyPokoj.
    TColor FKolorPokoju;               ///< Colour of the stationary room, blue.
    bool FInformacjeWTytule;           ///< Write camera, speed and ambient readings into the caption.
    bool FPokazOsie;                   ///< Draw the axis lines.

private:
    void ObsluzMysz(TMessage& Message);
    // glGetString(GL_VERSION) as text; empty without a context.
    std::string WersjaGl() const;
    // Set while TProzel's own constructor runs: virtual calls cannot reach the
    // derived form yet, so frames leave the scene out.
    bool FKonstrukcjaBazy;
    // The lighting set-up has run since TProzel's constructor finished, and
    // with it the derived form's UstawSwiatla.
    bool FSwiatlaUstawione;
};

/// The about box's credit line, also shown by derived help boxes.
inline constexpr const char* LiniaAutorska = "Szkielet formy OpenGL — zespół Prozel";

/// Chooses and sets the pixel format of a device context (double-buffered
/// RGBA, 32 colour bits, 16 depth bits); true on success.
bool UstalFormatPikseli(HDC UchwytDC);
/// Viewport, projection and depth test for the form's client area, then the
/// lighting set-up (UstawOswietlenie). Without a rendering context only the
/// lighting hook runs.
void UstawWidok(TProzel* Forma);
/// +1, -1 or 0 (also for NaN).
std::int8_t Znak(double x);

/// Committed angles are kept within this many degrees by whole turns, so that
/// a rotation left running for days takes each step as closely as it does at
/// a few thousand degrees. Twenty turns keep an angle below 8192 degrees,
/// where a float rounds a step by at most 2^-12 degree (a 0.1 degree step by
/// 0.15 %); at a hundred turns it would be rounded by up to 2^-9 (1.6 %).
constexpr float MaksymalnyKat = 7200.0f;
