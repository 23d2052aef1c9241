// Unit Unit1: the demonstration's main form, a lit, textured, turning cube.
#pragma once

#include <GL/gl.h>

#include "Prozel.h"

class TForm1 : public TProzel {
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    // The form description: placement, caption and key preview.
    static TFormDescription FormDescription();

    void RysujScene() override;
    void PokazInformacje() override;
    void UstawSwiatla() override;

    void RysujSzescian(float a);
    void UstawSwiatloRozproszone();
    void UstawReflektor();

    // Event handlers bound to the form's OnClose and OnKeyDown.
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

    const GLuint* Tekstury() const { return FTekstury; }

protected:
    // Name 0 until the texture set is built: frames drawn before then bind
    // OpenGL's default texture and show the cube untextured.
    GLuint FTekstury[3] = {0, 0, 0};
};

extern TForm1* Form1;

// The texture files the form reads, in the order of FTekstury.
extern const char* const PlikiTekstur[3];

// The help box's text below the version lines.
extern const char* const TekstPomocy;
