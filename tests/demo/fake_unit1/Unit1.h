// Stands in for the demo's unit when the demo's program entry is compiled into
// a test: a main form whose constructor throws what the test chooses.
#pragma once

#include <functional>

#include "Prozel.h"

class TForm1 : public TProzel {
public:
    explicit TForm1(TComponent* Owner) : TProzel(Owner) {
        if (Rzuc) Rzuc();
    }
    void RysujScene() override {}
    static inline std::function<void()> Rzuc;
};

extern TForm1* Form1;

// The stand-in reads no files: the entry only looks for these names.
inline const char* const PlikiTekstur[3] = {"pierwsza.bmp", "druga.bmp", "trzecia.bmp"};
