/// @file
/// Forms, the screen, the application object and the program's entry.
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

/// The values a form class's description applies while the form is
/// constructed: a form class that has `static TFormDescription
/// FormDescription()` gets them from TApplication::CreateForm. Width and
/// Height are the outer size, frame included, wherever the window manager
/// reports its frame.
struct TFormDescription {
    int Left = -1;                    ///< Left edge on the screen; -1: centred.
    int Top = -1;                     ///< Top edge on the screen; -1: centred.
    int Width = 640;                  ///< Outer width in pixels.
    int Height = 480;                 ///< Outer height in pixels.
    std::string Caption;              ///< The title bar's text, UTF-8.
    TColor Color = clBtnFace;         ///< Kept with the form; the library paints nothing with it.
    bool KeyPreview = false;          ///< TForm::KeyPreview's first value.
    std::vector<std::uint32_t> Icon;  ///< 32 x 32 ARGB pixels, top row first; empty: none.
};

/// Zero-filled storage for a form. Out of line, so that the compiler cannot
/// drop the filling as stores to an object whose lifetime has not begun.
void* AllocateZeroedForm(std::size_t size);

/// A top-level window and the messages it gets. A program's forms derive
/// from it and are made by TApplication::CreateForm, which also owns and
/// destroys them.
class TForm : public TComponent {
public:
    /// Takes the description CreateForm is applying, if any; makes no window.
    explicit TForm(TComponent* Owner);
    /// Destroys the window; the application then has no main form if this was it.
    ~TForm() override;

    /// A form's fields that no constructor writes start as 0, false or null,
    /// however the form is allocated.
    static void* operator new(std::size_t size) { return AllocateZeroedForm(size); }
    /// Frees what operator new allocated.
    static void operator delete(void* p) { ::operator delete(p); }

    /// The window; the first read creates it, hidden. Null when no window can
    /// be created (no display).
    HWND Handle();
    /// Whether the window exists, without creating it.
    bool HandleAllocated() const { return FHandle != nullptr; }

    /// The title bar's text, UTF-8.
    const std::string& Caption() const { return FCaption; }
    /// Sets the title bar's text, on the window at once if it exists.
    void SetCaption(const std::string& value);

    /// Width of the drawable surface in pixels, as the viewport needs it;
    /// follows the size the window reports.
    int ClientWidth() const { return FClientWidth; }
    /// Height of the drawable surface in pixels.
    int ClientHeight() const { return FClientHeight; }
    /// Asks the window for that client size; ClientWidth and ClientHeight
    /// change when the window reports it. Before the window exists it is the
    /// size the window is created with.
    void SetClientSize(int width, int height);

    /// Runs AfterConstruction if it has not run, creates the window if need
    /// be and shows it.
    void Show();
    /// Hides the window.
    void Hide();
    /// Whether Show was called last, rather than Hide.
    bool Visible() const { return FVisible; }

    /// The ordinary close request: OnClose decides; closing the main form ends
    /// Application->Run.
    void Close();

    /// Set from the description; the form library itself does not read it.
    bool KeyPreview = false;
    /// Runs on WM_KEYDOWN and WM_SYSKEYDOWN, before the form acts on the key.
    TKeyEvent OnKeyDown;
    /// Runs on each close request (Close, WM_CLOSE) and chooses what follows.
    TCloseEvent OnClose;

    /// The library's own handling: key events (OnKeyDown, whose Key = 0
    /// consumes the key), close requests and the size the window reports.
    /// Every message the platform delivers comes through here; a paint needs
    /// no acknowledgement from a form.
    virtual void WndProc(TMessage& Message);

    /// Sends a message to the window procedure at once, as the platform
    /// would, and returns the message's Result.
    LRESULT Perform(unsigned Msg, WPARAM WParam, LPARAM LParam);

    /// Runs once the most derived constructor has finished (CreateForm and the
    /// first Show call it); virtual calls reach the derived form from here on.
    virtual void AfterConstruction() {}
    /// Whether AfterConstruction has run.
    bool Constructed() const { return FConstructed; }

    /// The description the form was constructed with; the defaults without one.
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

/// The desktop the forms are shown on.
class TScreen {
public:
    /// Width of the desktop in pixels; 0 without a display.
    int Width() const;
    /// Height of the desktop in pixels; 0 without a display.
    int Height() const;
};
/// Where the screen object lives, beside the X11 headers' own Screen.
namespace Forms {
/// The screen object, never null.
extern TScreen* Screen;
}  // namespace Forms
// The X11 headers (Xlib.h, and glx.h and SDL_syswm.h through it) declare a
// global type named Screen, and a program may include them before or after
// this header, so the plain name is only declared where asked for: the
// project's own build defines PROZEL_GLOBAL_SCREEN, and so may a program that
// never includes them. Everyone else writes Forms::Screen.
#ifdef PROZEL_GLOBAL_SCREEN
using Forms::Screen;
#endif

/// The application object, Application: it owns the forms, runs the message
/// loop and holds the title and the exit status.
class TApplication : public TComponent {
public:
    /// The one object is Application; a program makes no other.
    TApplication();
    /// Destroys the forms left, newest first.
    ~TApplication() override;

    /// Starts the platform layer: on Linux SDL2 on the display, or no window
    /// system without one. Also done by the first call that needs it.
    void Initialize();

    /// Allocates zero-filled storage for the form, stores it into Reference
    /// before the constructor runs (null again if the constructor throws),
    /// applies the class's FormDescription() if it has one, and makes the first
    /// form so created the main form.
    template <class T>
    void CreateForm(T*& Reference);

    /// Shows the main form and handles messages until the loop ends (the main
    /// form's close, Terminate, a quit request). Exceptions from message
    /// handlers are shown and the loop goes on. Returns at once without a main
    /// form, and with ExitCode 1 when its window cannot be shown.
    void Run();

    /// Handles one message or one due timer tick, waiting for one when none
    /// is ready; nothing once Terminate was called. Returns false once the
    /// application is terminating.
    bool HandleMessage();
    /// Handles whatever is ready without waiting, until Terminate.
    void ProcessMessages();

    /// Shows E's Message in an error box with the application's title.
    void ShowException(Exception* E);
    /// Shows the exception being handled (call it from a catch block) as
    /// ShowException does: an Exception by its Message, any other standard
    /// exception by its what(), anything else with an empty text. What
    /// showing it throws goes to standard error instead. Never throws.
    void HandleException(TObject* Sender) noexcept;
    /// Ends the loop: nothing more is handled, and an open box is ended.
    void Terminate();
    /// Whether Terminate was called.
    bool Terminated() const { return FTerminated; }
    /// Lets the loop run again after Terminate.
    void ResetTerminated() { FTerminated = false; }
    /// The first form CreateForm made, or the one set; null once it is destroyed.
    TForm* MainForm() const { return FMainForm; }
    /// Makes form the main form, whose close ends the loop.
    void SetMainForm(TForm* form) { FMainForm = form; }

    /// The boxes' title (ShowMessage, ShowException).
    std::string Title = "prozel";
    /// Non-zero when the platform failed (1: no display), or 128 + N once a
    /// quit request has ended the loop: signal N (SIGINT, SIGTERM, SIGHUP) on
    /// Linux; on Windows Ctrl+C as 130, Ctrl+Break as 149 and closing the
    /// console, log-off or shut-down as 143.
    int ExitCode = 0;

private:
    // `mainForm`: the form made next becomes the main form once made.
    static void SetPendingDescription(const TFormDescription* d, bool mainForm = false);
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
/// The application object, never null.
extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& Reference) {
    void* storage = AllocateZeroedForm(sizeof(T));
    Reference = static_cast<T*>(storage);
    SetPendingDescription(DescriptionOf<T>(), !FMainForm);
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

/// The program's entry, called by the platform's main, declared as the
/// system declares it, so that it agrees with <windows.h> in either order.
/// Elsewhere HINSTANCE is void* and LPSTR char*, so either spelling defines it.
/// lpCmdLine is the command line without the program's name (CommandLine.h
/// splits it). The process exits with Application->ExitCode when that is not
/// 0, otherwise with what WinMain returns.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
