// The probe form: a form of the tests' choosing (TProzel itself, or the demo's
// TForm1) with its protected state open to the test, its frames counted, and
// a hook that runs inside each frame. Tests use it as it is or derive what
// they need more from it.
#pragma once

#include <functional>
#include <type_traits>

#include "Prozel.h"

template <class Baza = TProzel>
class TFormaProbna : public Baza {
public:
    using Baza::Baza;

    int Klatki = 0;                 // Rysuj calls
    std::function<void()> WKlatce;  // runs at the start of each frame, before it is drawn

    void Rysuj() override {
        ++Klatki;
        if (WKlatce) WKlatce();
        RysujKlatke();
    }
    void RysujScene() override {
        if constexpr (!std::is_same_v<Baza, TProzel>) Baza::RysujScene();
    }

    using Baza::FBezwladnosc;
    using Baza::FDeltaKatPhi;
    using Baza::FDeltaKatTheta;
    using Baza::FDeltaPrzesuniecieX;
    using Baza::FDeltaPrzesuniecieY;
    using Baza::FInformacjeWTytule;
    using Baza::FKatPhi;
    using Baza::FKatTheta;
    using Baza::FKolorPokoju;
    using Baza::FKolorTla;
    using Baza::FNatezenieSwiatlaOtoczenia;
    using Baza::FNieruchomyPokoj;
    using Baza::FOdlegloscKamery;
    using Baza::FOstatniaMyszX;
    using Baza::FOstatniaMyszY;
    using Baza::FPelnyEkran;
    using Baza::FPokazOsie;
    using Baza::FPrzesuniecieX;
    using Baza::FPrzesuniecieY;
    using Baza::FStartMyszyX;
    using Baza::FStartMyszyY;
    using Baza::FSzybkoscPhi;
    using Baza::FSzybkoscTheta;
    using Baza::FTimer;
    using Baza::FTlumienie;
    using Baza::FUchwytDC;
    using Baza::FUchwytRC;

protected:
    // What a frame draws after it is counted; a test with no GL context
    // overrides it to count frames without drawing them.
    virtual void RysujKlatke() { Baza::Rysuj(); }
};
