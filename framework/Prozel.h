// Unit Prozel: TProzel, a form that turns its window into an OpenGL view with
// a mouse camera, rotation inertia, ambient light, fog, a background colour and
// an optional stationary room. A program derives its main form from it and
// supplies the scene (RysujScene), its lights (UstawSwiatla) and, if it
// wants, its own about box (PokazInformacje).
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

class TProzel : public TForm {
public:
    explicit TProzel(TComponent* Owner);
    ~TProzel() override;

    // Hooks, in slot order.
    // Renders and presents one frame. Runs on every paint, on every resize
    // (after the view set-up), on each step of a drag and each wheel turn,
    // on each timer tick, and in each property setter.
    virtual void Rysuj();
    // Draws the derived form's objects. Called by Rysuj with the buffers
    // cleared, the model-view matrix holding camera, pan and both rotations,
    // and GL_TEXTURE_2D enabled. Never called before the form is constructed.
    virtual void RysujScene() = 0;
    // The about box; runs on F1.
    virtual void PokazInformacje();
    // Lighting, blending and fog set-up; calls UstawSwiatla. Runs on every
    // resize, on Enter, on every ambient change, and before the form is
    // first shown.
    virtual void UstawOswietlenie();
    // The derived form's light sources; the model-view matrix is whatever the
    // last frame left, so positions given here are transformed by it.
    virtual void UstawSwiatla();

    // The form's own keys: Enter toggles full screen, Escape closes, F1
    // shows the about box. OnKeyDown runs before them, so a handler that sets
    // Key = 0 there suppresses them.
    void WndProc(TMessage& Message) override;
    void AfterConstruction() override;

    // Toggles maximised and restored.
    void PrzelaczPelnyEkran();
    // Starts a rotation; a negative (or NaN) damping keeps the current one.
    void UstawSzybkoscObrotow(float SzybkoscPhi, float SzybkoscTheta, float Tlumienie);
    // The timer's tick: advances the rotation, renders, damps.
    void KrokAnimacji(TObject* Sender);
    // Writes the camera readings into the caption.
    void PokazPozycjeKamery();

    void RysujOsie(float Dlugosc);
    void RysujPokoj(float PolowaRozmiaru, float Glebokosc);

    // Published properties.
    TColor KolorTla() const { return FKolorTla; }
    void SetKolorTla(TColor Value);
    float NatezenieSwiatlaOtoczenia() const { return FNatezenieSwiatlaOtoczenia; }
    void SetNatezenieSwiatlaOtoczenia(float Value);
    bool NieruchomyPokoj() const { return FNieruchomyPokoj; }
    bool GetMgla();
    void SetMgla(bool Value);

    TTimer* Timer() const { return FTimer; }

protected:
    HDC FUchwytDC;
    HGLRC FUchwytRC;
    TColor FKolorTla;
    std::int32_t FStartMyszyX;
    std::int32_t FStartMyszyY;
    float FKatPhi;
    float FKatTheta;
    float FOdlegloscKamery;
    float FDeltaKatPhi;
    float FDeltaKatTheta;
    float FPrzesuniecieX;
    float FPrzesuniecieY;
    float FDeltaPrzesuniecieX;
    float FDeltaPrzesuniecieY;
    std::int32_t FOstatniaMyszX;
    std::int32_t FOstatniaMyszY;
    float FSzybkoscPhi;
    float FSzybkoscTheta;
    bool FBezwladnosc;
    TTimer* FTimer;
    float FTlumienie;
    float FNatezenieSwiatlaOtoczenia;
    bool FPelnyEkran;
    bool FNieruchomyPokoj;
    TColor FKolorPokoju;
    bool FInformacjeWTytule;
    bool FPokazOsie;

private:
    void ObsluzMysz(TMessage& Message);
    // Set while TProzel's own constructor runs: virtual calls cannot reach the
    // derived form yet, so frames leave the scene out.
    bool FKonstrukcjaBazy;
    // The lighting set-up has run since TProzel's constructor finished, and
    // with it the derived form's UstawSwiatla.
    bool FSwiatlaUstawione;
};

// The about box's credit line, also shown by derived help boxes.
inline constexpr const char* LiniaAutorska = "Szkielet formy OpenGL — zespół Prozel";

// Chooses and sets the pixel format of a device context; true on success.
bool UstalFormatPikseli(HDC UchwytDC);
// Viewport, projection and depth test for the form's client area, then the
// lighting set-up.
void UstawWidok(TProzel* Forma);
// +1, -1 or 0 (also for NaN).
std::int8_t Znak(double x);

// Committed angles are kept within this many degrees by whole turns, so that
// a rotation left running for days takes each step as closely as it does at
// a few thousand degrees. Twenty turns keep an angle below 8192 degrees,
// where a float rounds a step by at most 2^-12 degree (a 0.1 degree step by
// 0.15 %); at a hundred turns it would be rounded by up to 2^-9 (1.6 %).
constexpr float MaksymalnyKat = 7200.0f;
