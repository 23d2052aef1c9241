// What the form and application code asks of the SDL2 side. Only sdl2_*
// sources implement it; nothing here exposes SDL.
#pragma once

#include <functional>
#include <string>

#include "Forms.h"
#include "Wgl.h"

class TTimer;

namespace backend {

// Starts SDL's video on first use; false (with the reason on standard error,
// once) when there is no display.
bool VideoAvailable();

HWND CreateFormWindow(TForm* form, const TFormDescription& d, const std::string& caption);
void DestroyFormWindow(HWND window);
void SetWindowCaption(HWND window, const std::string& caption);
void SetWindowClientSize(HWND window, int width, int height);
// Shows the window; the first time, places it so that its outer frame has the
// description's position and size.
void ShowFormWindow(HWND window);
void HideFormWindow(HWND window);
void MaximizeWindow(HWND window);
void RestoreWindow(HWND window);
void DrawableSize(HWND window, int& width, int& height);

int ScreenWidth();
int ScreenHeight();

void TimerChanged(TTimer* timer);
void TimerDestroyed(TTimer* timer);

// One turn of the message loop: dispatches what is ready, or waits for the
// next event or due tick when `wait` is set and nothing is.
void PumpMessages(bool wait);

// Runs the loop, with input to the program's windows ignored, until `done`.
void RunModalLoop(const std::function<bool()>& done);
// Wakes a waiting loop; callable from any thread once PrepareWake has run.
void PrepareWake();
void WakeLoop();

}  // namespace backend
