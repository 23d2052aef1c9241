// A TProzel form for the tests: counts its hooks and exposes its fields.
#pragma once

#include <functional>
#include <string>

#include "Prozel.h"

class TFormaTestowa : public TProzel {
public:
    explicit TFormaTestowa(TComponent* Owner) : TProzel(Owner) {}
    ~TFormaTestowa() override = default;

    int Klatki = 0;         // Rysuj calls
    int Sceny = 0;          // RysujScene calls
    int Oswietlenia = 0;    // UstawOswietlenie calls
    int Swiatla = 0;        // UstawSwiatla calls since this constructor began
    std::function<void()> PoScenie;  // runs inside RysujScene

    void Rysuj() override {
        ++Klatki;
        TProzel::Rysuj();
    }
    void RysujScene() override {
        ++Sceny;
        if (PoScenie) PoScenie();
    }
    void UstawOswietlenie() override {
        ++Oswietlenia;
        TProzel::UstawOswietlenie();
    }
    void UstawSwiatla() override { ++Swiatla; }

    // The fields, for the tests to read and write.
    using TProzel::FBezwladnosc;
    using TProzel::FDeltaKatPhi;
    using TProzel::FDeltaKatTheta;
    using TProzel::FDeltaPrzesuniecieX;
    using TProzel::FDeltaPrzesuniecieY;
    using TProzel::FInformacjeWTytule;
    using TProzel::FKatPhi;
    using TProzel::FKatTheta;
    using TProzel::FKolorPokoju;
    using TProzel::FKolorTla;
    using TProzel::FNatezenieSwiatlaOtoczenia;
    using TProzel::FNieruchomyPokoj;
    using TProzel::FOdlegloscKamery;
    using TProzel::FPelnyEkran;
    using TProzel::FPokazOsie;
    using TProzel::FPrzesuniecieX;
    using TProzel::FPrzesuniecieY;
    using TProzel::FSzybkoscPhi;
    using TProzel::FSzybkoscTheta;
    using TProzel::FTimer;
    using TProzel::FTlumienie;
    using TProzel::FUchwytDC;
    using TProzel::FUchwytRC;
};
