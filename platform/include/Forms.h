// Forms, the screen and the application object.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "Messages.h"
#include "SysUtils.h"
#include "Wgl.h"

// The values a form class's description applies while the form is
// constructed. Width and Height are the outer size, frame included, wherever
// the window manager reports its frame.
struct TFormDescription {
    int Left = -1;  // -1: centred on the screen
    int Top = -1;
    int Width = 640;
    int Height = 480;
    std::string Caption;
    TColor Color = clBtnFace;
    bool KeyPreview = false;
    std::vector<std::uint32_t> Icon;  // 32 x 32 ARGB pixels, top row first; empty: none
};

// Zero-filled storage for a form. Out of line, so that the compiler cannot
// drop the filling as stores to an object whose lifetime has not begun.
void* AllocateZeroedForm(std::size_t size);

class TForm : public TComponent {
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    // A form's fields that no constructor writes start as 0, false or null,
    // however the form is allocated.
    static void* operator new(std::size_t size) { return AllocateZeroedForm(size); }
    static void operator delete(void* p) { ::operator delete(p); }

    // The window; the first read creates it, hidden. Null when no window can
    // be created (no display).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);

    // Size of the drawable surface in pixels, as the viewport needs it.
    int ClientWidth() const { return FClientWidth; }
    int ClientHeight() const { return FClientHeight; }
    void SetClientSize(int width, int height);

    void Show();
    void Hide();
    bool Visible() const { return FVisible; }

    // The ordinary close request: OnClose decides; closing the main form ends
    // Application->Run.
    void Close();

    bool KeyPreview = false;
    TKeyEvent OnKeyDown;
    TCloseEvent OnClose;

    // The library's own handling: key events (OnKeyDown, whose Key = 0
    // consumes the key), close requests and the size the window reports.
    // Every message the platform delivers comes through here; a paint needs
    // no acknowledgement from a form.
    virtual void WndProc(TMessage& Message);

    // Sends a message to the window procedure at once, as the platform would.
    LRESULT Perform(unsigned Msg, WPARAM WParam, LPARAM LParam);

    // Runs once the most derived constructor has finished (CreateForm and the
    // first Show call it); virtual calls reach the derived form from here on.
    virtual void AfterConstruction() {}
    bool Constructed() const { return FConstructed; }

    const TFormDescription& Description() const { return FDescription; }

private:
    friend class TApplication;
    void RunAfterConstruction();

    TFormDescription FDescription;
    HWND FHandle = nullptr;
    std::string FCaption;
    int FClientWidth = 0;
    int FClientHeight = 0;
    bool FVisible = false;
    bool FConstructed = false;
};

class TScreen {
public:
    // Size of the desktop in pixels; 0 without a display.
    int Width() const;
    int Height() const;
};
namespace Forms {
extern TScreen* Screen;
}
// The X11 headers (Xlib.h, and glx.h and SDL_syswm.h through it) declare a
// global type named Screen, and a program may include them before or after
// this header, so the plain name is only declared where asked for: the
// project's own build defines PROZEL_GLOBAL_SCREEN, and so may a program that
// never includes them. Everyone else writes Forms::Screen.
#ifdef PROZEL_GLOBAL_SCREEN
using Forms::Screen;
#endif

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Allocates zero-filled storage for the form, stores it into Reference
    // before the constructor runs (null again if the constructor throws),
    // applies the class's FormDescription() if it has one, and makes the first
    // form so created the main form.
    template <class T>
    void CreateForm(T*& Reference);

    // Shows the main form and handles messages until the loop ends (the main
    // form's close, Terminate, a quit request). Exceptions from message
    // handlers are shown and the loop goes on.
    void Run();

    // Handles one message or one due timer tick, waiting for one when none
    // is ready; nothing once Terminate was called. Returns false once the
    // application is terminating.
    bool HandleMessage();
    // Handles whatever is ready without waiting, until Terminate.
    void ProcessMessages();

    void ShowException(Exception* E);
    // Shows the exception being handled (call it from a catch block) as
    // ShowException does: an Exception by its Message, any other standard
    // exception by its what(), anything else with an empty text. What
    // showing it throws goes to standard error instead. Never throws.
    void HandleException(TObject* Sender) noexcept;
    // Ends the loop: nothing more is handled, and an open box is ended.
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ResetTerminated() { FTerminated = false; }
    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form) { FMainForm = form; }

    std::string Title = "prozel";
    // Non-zero when the platform failed (1: no display), or 128 + N once a
    // quit request has ended the loop: signal N (SIGINT, SIGTERM, SIGHUP) on
    // Linux; on Windows Ctrl+C as 130, Ctrl+Break as 149 and closing the
    // console, log-off or shut-down as 143.
    int ExitCode = 0;

private:
    static void SetPendingDescription(const TFormDescription* d);
    template <class T>
    static const TFormDescription* DescriptionOf() {
        if constexpr (requires { T::FormDescription(); }) {
            static const TFormDescription d = T::FormDescription();
            return &d;
        } else {
            return nullptr;
        }
    }
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
};
extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& Reference) {
    void* storage = AllocateZeroedForm(sizeof(T));
    Reference = static_cast<T*>(storage);
    SetPendingDescription(DescriptionOf<T>());
    T* form;
    try {
        form = ::new (storage) T(this);
    } catch (...) {
        SetPendingDescription(nullptr);
        Reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    SetPendingDescription(nullptr);
    if (!FMainForm) FMainForm = form;
    form->RunAfterConstruction();
}

// The program's entry, called by the platform's main, declared as the
// system declares it, so that it agrees with <windows.h> in either order.
// Elsewhere HINSTANCE is void* and LPSTR char*, so either spelling defines it.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
