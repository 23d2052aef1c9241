// xh: a small harness for end-to-end tests that drive real X11 programs the
// way a user does: start the program, find its window, send pointer and key
// input through XTest, and look at what is on the screen.
//
// Everything runs on the calling thread. Waiting is done by polling with short
// sleeps up to a timeout; no function asserts anything about how long a thing
// took. Functions that need a display take an xh::Display, opened from
// $DISPLAY (tests/run-with-x.sh provides one).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Keep <X11/Xlib.h> out of users' translation units; its macros (None,
// Status, Bool, ...) collide with ordinary code.
struct _XDisplay;

namespace xh {

using Ms = std::chrono::milliseconds;
using XWindow = unsigned long;  // an X resource id, as Xlib's Window

// --- Waiting ---------------------------------------------------------------

// Calls pred every `interval` until it returns true or `timeout` has passed.
// Returns whether pred became true (it is always called at least once, and
// once more after the deadline so a late success is not missed).
bool WaitUntil(const std::function<bool()>& pred, Ms timeout, Ms interval = Ms(10));

// Like WaitUntil for a producer of optional values: the first engaged value.
template <class T>
std::optional<T> WaitFor(const std::function<std::optional<T>()>& get, Ms timeout,
                         Ms interval = Ms(10)) {
  std::optional<T> v;
  WaitUntil([&] { return (v = get()).has_value(); }, timeout, interval);
  return v;
}

void Sleep(Ms d);

// --- Child processes -------------------------------------------------------

// A child process whose stdout and stderr go to files in a private temporary
// directory. The child dies with the parent (PR_SET_PDEATHSIG), and a Process
// still running when destroyed is killed and reaped, so a failing test leaves
// nothing behind.
class Process {
 public:
  Process() = default;
  Process(Process&& o) noexcept;
  Process& operator=(Process&& o) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && !status_; }

  // Waits for the child to end. Returns its exit code, or 128 + the signal
  // number if a signal ended it (as a shell reports it); nullopt on timeout.
  std::optional<int> WaitExit(Ms timeout);
  // The raw waitpid() status once the child has ended.
  std::optional<int> RawStatus() const { return status_; }

  // Sends sig to the child (no-op once it has been reaped).
  void Signal(int sig);
  // SIGKILL and reap.
  void Kill();

  // What the child has written so far.
  std::string Stdout() const;
  std::string Stderr() const;
  const std::string& StdoutPath() const { return outPath_; }
  const std::string& StderrPath() const { return errPath_; }

  // Waits until the child's stdout contains `text`. Returns false on timeout
  // or when the child ended without writing it.
  bool WaitForStdout(const std::string& text, Ms timeout);

 private:
  friend Process Spawn(const std::string&, const std::vector<std::string>&, const std::string&,
                       const std::map<std::string, std::string>&);
  bool Reap(bool block);
  void Release();

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string dir_, outPath_, errPath_;
};

// Starts `exe` (a path, relative ones taken from `cwd`, or a name looked up
// in $PATH) with `args` (not including argv[0]) in directory `cwd` (empty:
// the current one). `env` adds
// to or overrides the inherited environment (the value UnsetEnv removes a
// variable). stdin is /dev/null. Throws std::runtime_error if the program cannot be
// started, with the reason from exec.
Process Spawn(const std::string& exe, const std::vector<std::string>& args = {},
              const std::string& cwd = {}, const std::map<std::string, std::string>& env = {});
// Use as a value in Spawn's env to remove the variable from the child's.
extern const std::string UnsetEnv;

// --- Geometry and colour ---------------------------------------------------

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
  bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Point Center() const { return {x + w / 2, y + h / 2}; }
};

struct Extents {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Extents&) const = default;
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Mean of many pixels; kept fractional so small differences stay visible.
struct MeanRgb {
  double r = 0, g = 0, b = 0;
};

std::string ToString(const Rect& r);
std::string ToString(Rgb c);

// --- Images ----------------------------------------------------------------

// A packed 8-bit RGB image, rows top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes

  Image() = default;
  Image(int w, int h, Rgb fill = {});
  bool Empty() const { return width <= 0 || height <= 0; }
  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb c);
  // The pixels inside r (clipped to the image).
  Image Crop(Rect r) const;

  // Binary PPM (P6) and 8-bit RGB PNG. Return false on an I/O error.
  bool SavePpm(const std::string& path) const;
  bool SavePng(const std::string& path) const;
  // Picks the format from the extension (.png, otherwise PPM).
  bool Save(const std::string& path) const;
  // Reads a binary PPM as written by SavePpm; nullopt if it is not one.
  static std::optional<Image> LoadPpm(const std::string& path);
};

// Pixels whose channels differ by more than `tolerance` in any channel.
// Images of different sizes count every pixel of the larger area as differing.
size_t CountDifferent(const Image& a, const Image& b, int tolerance = 0);
// Smallest rectangle holding every pixel that differs from `background` by
// more than `tolerance` in some channel; nullopt if there is none.
std::optional<Rect> BoundingBoxNot(const Image& img, Rgb background, int tolerance = 0);
// Pixels that differ from `c` by at most `tolerance` in every channel.
size_t CountColor(const Image& img, Rgb c, int tolerance = 0);
// Mean colour of the pixels of r inside the image (all zero if none are).
MeanRgb MeanColor(const Image& img, Rect r);
MeanRgb MeanColor(const Image& img);

// --- Input -----------------------------------------------------------------

enum Mod : unsigned { kNoMod = 0, kShift = 1, kControl = 2, kAlt = 4 };
constexpr Mod operator|(Mod a, Mod b) { return Mod(unsigned(a) | unsigned(b)); }

enum Button : unsigned {
  kLeft = 1,
  kMiddle = 2,
  kRight = 3,
  kWheelUp = 4,
  kWheelDown = 5,
};

// --- The display -----------------------------------------------------------

// True when $DISPLAY is set; tests skip with kNoDisplayMessage otherwise.
bool HaveDisplay();
extern const char* const kNoDisplayMessage;

// A connection to the X server plus the queries and input a test needs. X
// errors from windows that vanish mid-query are caught and turn into empty
// results instead of ending the process.
class Display {
 public:
  // Opens $DISPLAY (or `name`). Throws std::runtime_error if it cannot.
  explicit Display(const std::string& name = {});
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  _XDisplay* Raw() const { return dpy_; }
  XWindow Root() const { return root_; }
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Round trip to the server: everything sent so far (including XTest
  // input) has been processed by it.
  void Sync();

  // The running EWMH window manager's name, nullopt without one.
  std::optional<std::string> WmName();

  // -- Finding windows
  // Top-level client windows (those with WM_STATE, or, with no WM, the
  // non-override-redirect children of the root) whose _NET_WM_PID is pid,
  // mapped or not, in stacking order bottom to top.
  std::vector<XWindow> ClientWindowsOf(pid_t pid);
  // Waits for a mapped top-level client window of pid; the first one found
  // if there are several.
  std::optional<XWindow> FindWindowByPid(pid_t pid, Ms timeout);
  // The other top-level client windows of the same process as w, mapped
  // ones only (e.g. a message box the program opened).
  std::vector<XWindow> OtherWindowsOfPid(XWindow w);
  // Waits for a mapped top-level client window whose title contains text.
  std::optional<XWindow> FindWindowByTitle(const std::string& text, Ms timeout);
  // Every top-level client window on the display.
  std::vector<XWindow> ClientWindows();

  // -- Reading window state (empty/false results for a window that is gone)
  std::optional<pid_t> PidOf(XWindow w);
  // _NET_WM_NAME (UTF-8) or, failing that, WM_NAME.
  std::optional<std::string> Title(XWindow w);
  // Waits until the title satisfies pred; returns the matching title.
  std::optional<std::string> WaitForTitle(XWindow w, const std::function<bool(const std::string&)>& pred,
                                          Ms timeout);
  // The client area (inside the window's border) in root coordinates.
  std::optional<Rect> ClientRect(XWindow w);
  // _NET_FRAME_EXTENTS as set by the WM; nullopt if it set none.
  std::optional<Extents> FrameExtents(XWindow w);
  // The client area grown by the frame extents (the client area without WM).
  std::optional<Rect> OuterRect(XWindow w);
  // Mapped and all its ancestors mapped, i.e. on screen unless covered.
  bool IsMapped(XWindow w);
  // The atom names in _NET_WM_STATE.
  std::vector<std::string> WmState(XWindow w);
  // Both _NET_WM_STATE_MAXIMIZED_VERT and _HORZ are set.
  bool IsMaximized(XWindow w);
  // The window that has the keyboard focus (0 if none or PointerRoot).
  XWindow FocusWindow();
  // w or one of its descendants has the focus.
  bool HasFocus(XWindow w);
  // WM_TRANSIENT_FOR, 0 if unset.
  XWindow TransientFor(XWindow w);

  // -- Asking the WM (EWMH client messages to the root, as a pager does)
  void RequestMaximize(XWindow w, bool on);
  // Activates (focuses and raises) w; without a WM sets the input focus.
  void Activate(XWindow w);
  // Activates w unless it has the focus, waits until it has, then lets
  // kFocusSettle pass: SDL drops a click that arrives within 10 ms of the
  // FocusIn it processed, so input sent right after focusing could be lost.
  bool Focus(XWindow w, Ms timeout);
  static constexpr Ms kFocusSettle{50};
  // Asks w to close: through the WM's _NET_CLOSE_WINDOW when one supports
  // it, else by sending WM_DELETE_WINDOW directly. Either way the program
  // receives WM_DELETE_WINDOW, as from the frame's close button.
  void RequestClose(XWindow w);

  // -- Input through XTest. Coordinates are relative to w's client area.
  // Each call flushes and syncs, so the server has queued the events for
  // the program when it returns.
  void MoveTo(XWindow w, Point p);
  void MoveToRoot(Point p);
  void ButtonDown(Button b);
  void ButtonUp(Button b);
  void Click(XWindow w, Point p, Button b = kLeft);
  // n clicks of the wheel (kWheelUp or kWheelDown) at p.
  void Wheel(XWindow w, Point p, Button direction, int n = 1);
  // Press at from, move to `to` in `steps` equal steps with `stepDelay`
  // between them, release. mods are held throughout.
  void Drag(XWindow w, Point from, Point to, Button b = kLeft, int steps = 10, Ms stepDelay = Ms(15),
            Mod mods = kNoMod);
  // Key by keysym (X11/keysymdef.h, e.g. XK_Return; for a Latin-1
  // character its code, e.g. 'a'). Modifier keys in mods are pressed first
  // and released last. A keysym found only on a shifted level (such as 'A'
  // or '!') gets Shift added. Throws if no key produces the keysym.
  void KeyDown(unsigned long keysym, Mod mods = kNoMod);
  void KeyUp(unsigned long keysym, Mod mods = kNoMod);
  void Tap(unsigned long keysym, Mod mods = kNoMod);
  // Taps each character of a plain ASCII string.
  void Type(const std::string& text);
  // Lookup by name, e.g. "Return", "F1", "Escape", "a"; 0 if unknown.
  static unsigned long Keysym(const std::string& name);

  // -- Screenshots: what is on the screen, read from the root window.
  // The client area of w. Pixels off the screen are black.
  std::optional<Image> Capture(XWindow w);
  // Any rectangle of the screen in root coordinates (off-screen: black).
  Image CaptureRoot(Rect r);
  Image CaptureScreen();
  // Waits until two captures of w taken `gap` apart are identical, e.g.
  // after a resize or an expose; returns the last one (nullopt on timeout).
  std::optional<Image> WaitForStableCapture(XWindow w, Ms timeout, Ms gap = Ms(50));

 private:
  unsigned long Intern(const char* name);
  std::optional<std::vector<unsigned long>> CardinalProp(XWindow w, const char* name, unsigned long type);
  std::optional<std::string> StringProp(XWindow w, const char* name, const char* type);
  bool IsClient(XWindow w);
  void CollectClients(XWindow w, bool underRoot, std::vector<XWindow>& out);
  bool WmSupports(const char* atom);
  void SendToRoot(XWindow w, const char* type, long d0, long d1, long d2, long d3, long d4);
  void ModKeys(Mod mods, bool down);
  void FakeKey(unsigned keycode, bool down);
  unsigned KeycodeFor(unsigned long keysym, bool& needShift);

  _XDisplay* dpy_ = nullptr;
  XWindow root_ = 0;
  int screen_ = 0;
  std::map<std::string, unsigned long> atoms_;
};

}  // namespace xh
