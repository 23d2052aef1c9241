// The TProzel probe form with counters of scenes, lighting set-ups and lights.
#pragma once

#include <functional>
#include <string>

#include "probe_form.h"

class TFormaTestowa : public TFormaProbna<> {
public:
    explicit TFormaTestowa(TComponent* Owner) : TFormaProbna(Owner) {}
    ~TFormaTestowa() override = default;

    int Sceny = 0;                   // RysujScene calls
    int Oswietlenia = 0;             // UstawOswietlenie calls
    int Swiatla = 0;                 // UstawSwiatla calls since this constructor began
    std::function<void()> PoScenie;  // what the scene draws

    void RysujScene() override {
        ++Sceny;
        if (PoScenie) PoScenie();
    }
    void UstawOswietlenie() override {
        ++Oswietlenia;
        TProzel::UstawOswietlenie();
    }
    void UstawSwiatla() override { ++Swiatla; }
};
