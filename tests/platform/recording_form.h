// A form that records the messages its window procedure receives (those
// Records accepts, when set) and counts its close requests.
#pragma once

#include <functional>
#include <vector>

#include "Forms.h"

class TZapisujaca : public TForm {
public:
    explicit TZapisujaca(TComponent* Owner) : TForm(Owner) {
        OnClose = [this](TObject*, TCloseAction& Action) {
            ++Zamkniecia;
            if (Odmawia) Action = caNone;
        };
    }
    void WndProc(TMessage& Message) override {
        if (!Zapisuje || Zapisuje(Message.Msg)) Odebrane.push_back(Message.Msg);
        TForm::WndProc(Message);
    }
    std::function<bool(unsigned)> Zapisuje;
    std::vector<unsigned> Odebrane;
    int Zamkniecia = 0;
    bool Odmawia = false;
};
