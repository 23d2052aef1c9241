/*
 * Starts programs with their output captured in files, then finds their X11 windows, sends them
 * synthetic input and reads their pixels back for comparison. Spawn hands out a Process that owns
 * both the child and its temporary directory, and the child's pid is what window searches match
 * against. Display holds one X connection, with its root window and an atom cache, that the
 * window, input and capture calls share. Requests to a window manager take effect later, so
 * callers poll for the result with the waiting helpers. Keys go to whichever window has the focus,
 * so Focus must succeed before typing.
 */
#include "xharness.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace xh {

// --- Waiting ---------------------------------------------------------------

void Sleep(Ms d) { std::this_thread::sleep_for(d); }

// pred runs at least once, even with a zero timeout, and once more after the deadline, so a change
// during the last sleep still counts. Its own running time is not limited, so the call can outlast
// timeout.
bool WaitUntil(const std::function<bool()>& pred, Ms timeout, Ms interval) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return pred();
    Sleep(interval);
  }
}

// --- Child processes -------------------------------------------------------

const std::string UnsetEnv = std::string("\0xh-unset", 9);

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Uses TMPDIR when it is set and not empty. mkdtemp overwrites the X characters in place, hence
// the writable, zero-terminated copy. The caller has to remove the directory; for Spawn,
// Process::Release does so.
std::string MakeTempDir(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
  return buf.data();
}

}  // namespace

// The assignment first calls Release on this new object, so the members' default values must stand
// for no child and no directory.
Process::Process(Process&& o) noexcept { *this = std::move(o); }

// Ends the child this object already owns before taking over the other one.
Process& Process::operator=(Process&& o) noexcept {
  if (this != &o) {
    Release();
    pid_ = o.pid_;
    status_ = o.status_;
    dir_ = std::move(o.dir_);
    outPath_ = std::move(o.outPath_);
    errPath_ = std::move(o.errPath_);
    // Without this reset the destructor of the moved-from object would kill the child and delete
    // the directory that now belong to this one.
    o.pid_ = -1;
    o.status_.reset();
    o.dir_.clear();
  }
  return *this;
}

Process::~Process() { Release(); }

// The child is killed before its directory goes, so it is no longer writing there. The error_code
// overload keeps a failed removal from throwing out of the destructor. Captured output is lost
// here, so read it earlier.
void Process::Release() {
  if (Running()) Kill();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }
}

// Returns true once the exit status is known. A child can be collected by waitpid only once, so
// the status is kept in status_ and later calls answer from it. False means still running, no
// process, or a failed wait.
bool Process::Reap(bool block) {
  if (pid_ <= 0) return false;
  if (status_) return true;
  int st = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &st, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    status_ = st;
    return true;
  }
  return false;
}

// A timeout leaves the child running and returns nullopt, as does an object without a process.
std::optional<int> Process::WaitExit(Ms timeout) {
  if (pid_ <= 0) return std::nullopt;
  if (!WaitUntil([&] { return Reap(false); }, timeout, Ms(5))) return std::nullopt;
  if (WIFEXITED(*status_)) return WEXITSTATUS(*status_);
  // The shell's convention: a child ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(*status_)) return 128 + WTERMSIG(*status_);
  return *status_;
}

// Reaches the child alone, not its process group as Kill does.
void Process::Signal(int sig) {
  if (Running()) ::kill(pid_, sig);
}

void Process::Kill() {
  if (!Running()) return;
  // The child leads its own process group; take anything it started too.
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so the blocking wait is short. It leaves no zombie and records the
  // status for a later WaitExit.
  Reap(true);
}

std::string Process::Stdout() const { return outPath_.empty() ? std::string() : ReadFile(outPath_); }
std::string Process::Stderr() const { return errPath_.empty() ? std::string() : ReadFile(errPath_); }

// Polls the whole output file and gives up early when the child has ended, since nothing more is
// expected then.
bool Process::WaitForStdout(const std::string& text, Ms timeout) {
  bool found = false;
  WaitUntil(
      [&] {
        found = Stdout().find(text) != std::string::npos;
        return found || !Running() || Reap(false);
      },
      timeout, Ms(5));
  // The child may write the text and exit between the read and the check for its end, so the file
  // is read once more.
  return found || Stdout().find(text) != std::string::npos;
}

// Returns only after the program has really been started, and throws if the directory or the
// executable cannot be used. The result must be kept: destroying it kills the child.
Process Spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
              const std::map<std::string, std::string>& env) {
  Process p;
  // Stored in p first, so that a throw further down still removes the directory through p's
  // destructor.
  p.dir_ = MakeTempDir("xh-proc");
  p.outPath_ = p.dir_ + "/stdout";
  p.errPath_ = p.dir_ + "/stderr";

  // Everything the child needs is built before fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<std::string> argvS{exe};
  argvS.insert(argvS.end(), args.begin(), args.end());
  std::map<std::string, std::string> envM;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Splits at the first equals sign only: "FOO=a=b" gives the name FOO and the value "a=b".
    if (eq) envM[std::string(*e, size_t(eq - *e))] = eq + 1;
  }
  for (const auto& [k, v] : env) {
    // UnsetEnv begins with a zero byte, which a real environment value cannot contain, so it never
    // clashes with a wanted value.
    if (v == UnsetEnv)
      envM.erase(k);
    else
      envM[k] = v;
  }
  std::vector<std::string> envS;
  for (const auto& [k, v] : envM) envS.push_back(k + "=" + v);
  std::vector<char*> argv, envp;
  // These pointers lead into the strings of argvS and envS, so neither vector may change from here
  // until exec.
  for (auto& s : argvS) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : envS) envp.push_back(s.data());
  envp.push_back(nullptr);

  // Close-on-exec keeps the original descriptors out of the new program; the copies dup2 makes on
  // 0, 1 and 2 do not inherit the flag and stay open.
  const int out = ::open(p.outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(p.errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Reports a failed start. Both ends close on exec, so success shows up in the parent as end of
  // file, and failure as an errno value.
  int failPipe[2];
  if (out < 0 || err < 0 || in < 0 || ::pipe2(failPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot set up the child's files: " + std::string(std::strerror(errno)));
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
  // The death signal covers a harness that dies without running destructors. Linux ties it to the
  // thread that called fork, so a child spawned from a short-lived thread is killed when that
  // thread ends.
  if (pid == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before prctl
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    int e = 0;
    // chdir comes first, so a relative exe path is taken from cwd. A bare name is searched in the
    // calling process's PATH, not in one passed through env.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
      e = errno;
    else {
      ::execvpe(argv[0], argv.data(), envp.data());
      e = errno;
    }
    [[maybe_unused]] auto n = ::write(failPipe[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(failPipe[1]);
  ::close(in);
  ::close(out);
  ::close(err);
  p.pid_ = pid;
  int childErrno = 0;
  ssize_t n;
  // The parent's own write end had to be closed before this read, or end of file would never come.
  // n is 0 after a successful exec and sizeof childErrno after a failure.
  do {
    n = ::read(failPipe[0], &childErrno, sizeof childErrno);
  } while (n < 0 && errno == EINTR);
  ::close(failPipe[0]);
  if (n == sizeof childErrno) {
    // The child is already exiting; collecting it here leaves the destructor only the directory to
    // remove.
    p.Reap(true);
    throw std::runtime_error("cannot start " + exe + (cwd.empty() ? "" : " in " + cwd) + ": " +
                             std::strerror(childErrno));
  }
  return p;
}

// --- Geometry and colour ---------------------------------------------------

std::string ToString(const Rect& r) {
  // A 300 by 200 rectangle at 10,20 gives "300x200+10+20". A negative x prints as "+-5", which the
  // test window's --geometry also accepts.
  return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

std::string ToString(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// --- Images ----------------------------------------------------------------

Image::Image(int w, int h, Rgb fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
  // Sets the layout the pixel code relies on: rows from the top, three bytes a pixel, no padding,
  // so rgb holds exactly width * height * 3 bytes. The cast makes the product a size_t, not an
  // int.
  rgb.resize(size_t(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = fill.r;
    rgb[i + 1] = fill.g;
    rgb[i + 2] = fill.b;
  }
}

Rgb Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("Image::At outside the image");
  // In an image 10 wide, pixel (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
  const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
  return {p[0], p[1], p[2]};
}

void Image::Set(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("Image::Set outside the image");
  uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

// Cuts r to the image, so the result can be smaller than asked and start at another corner. From a
// 100x100 image, {-10, 20, 30, 200} gives 20x80 pixels starting at 0,20. CaptureRoot, by contrast,
// keeps the requested size.
Image Image::Crop(Rect r) const {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, width), y1 = std::min(r.y + r.h, height);
  Image out(std::max(x1 - x0, 0), std::max(y1 - y0, 0));
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.rgb[size_t(y) * out.width * 3], &rgb[(size_t(y0 + y) * width + x0) * 3], size_t(out.width) * 3);
  return out;
}

// With a maximum value of 255 the format's pixel data has the same layout as rgb, so it is written
// in one piece.
bool Image::SavePpm(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << width << " " << height << "\n255\n";
  f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
  return bool(f);
}

// Accepts the plain header SavePpm writes. Comment lines in the header, another maximum value, a
// zero size or too little pixel data give nullopt.
std::optional<Image> Image::LoadPpm(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxv = 0;
  if (!(f >> magic >> w >> h >> maxv) || magic != "P6" || maxv != 255 || w <= 0 || h <= 0) return std::nullopt;
  f.get();  // the single whitespace after the header
  Image img(w, h);
  if (!f.read(reinterpret_cast<char*>(img.rgb.data()), std::streamsize(img.rgb.size()))) return std::nullopt;
  return img;
}

namespace {

// PNG stores numbers with the highest byte first: 320, or 0x140, becomes 00 00 01 40.
void PutBe32(std::string& s, uint32_t v) {
  for (int sh = 24; sh >= 0; sh -= 8) s.push_back(char((v >> sh) & 0xff));
}

// The length counts data alone, while the checksum covers type and data together. type must have
// four characters.
void PngChunk(std::string& out, const char* type, const std::string& data) {
  PutBe32(out, uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBe32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

// Writes one IDAT chunk holding all rows. An empty image is refused because PNG does not allow a
// zero width or height.
bool Image::SavePng(const std::string& path) const {
  if (Empty()) return false;
  std::string raw;
  // One filter byte goes before each row: a 320x240 image needs (960 + 1) * 240 = 230640 bytes.
  raw.reserve((size_t(width) * 3 + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // filter type None
    raw.append(reinterpret_cast<const char*>(&rgb[size_t(y) * width * 3]), size_t(width) * 3);
  }
  // compressBound gives the worst case. compress2 then replaces zlen with the real size, and the
  // resize below drops the unused tail.
  uLongf zlen = compressBound(uLong(raw.size()));
  std::string z(zlen, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(raw.data()),
                uLong(raw.size()), 6) != Z_OK)
    return false;
  z.resize(zlen);

  std::string ihdr;
  PutBe32(ihdr, uint32_t(width));
  PutBe32(ihdr, uint32_t(height));
  // The explicit length is needed because the literal contains zero bytes, which would otherwise
  // end it early.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit, truecolour, deflate, no filter/interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  PngChunk(png, "IHDR", ihdr);
  PngChunk(png, "IDAT", z);
  PngChunk(png, "IEND", "");
  std::ofstream f(path, std::ios::binary);
  f.write(png.data(), std::streamsize(png.size()));
  return bool(f);
}

// Only these two spellings select PNG; every other extension, or none, writes PPM data.
bool Image::Save(const std::string& path) const {
  const auto ext = std::filesystem::path(path).extension().string();
  return ext == ".png" || ext == ".PNG" ? SavePng(path) : SavePpm(path);
}

namespace {

// The tolerance applies to each channel on its own. With tol 2, (10, 10, 10) is near (12, 8, 10)
// but not near (13, 10, 10).
bool Near(const uint8_t* a, const uint8_t* b, int tol) {
  return std::abs(a[0] - b[0]) <= tol && std::abs(a[1] - b[1]) <= tol && std::abs(a[2] - b[2]) <= tol;
}

}  // namespace

// Images of different size count as wholly different, by the larger one's pixels: 10x10 against
// 10x12 gives 120.
size_t CountDifferent(const Image& a, const Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height)
    return std::max(size_t(a.width) * a.height, size_t(b.width) * b.height);
  size_t n = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) n += !Near(&a.rgb[i], &b.rgb[i], tolerance);
  return n;
}

// The corners are inclusive, so the size adds one: pixels in columns 3 to 5 give width 3. x1 still
// at -1 means that no pixel differed from the background, which gives nullopt.
std::optional<Rect> BoundingBoxNot(const Image& img, Rgb background, int tolerance) {
  const uint8_t bg[3] = {background.r, background.g, background.b};
  int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (!Near(&img.rgb[(size_t(y) * img.width + x) * 3], bg, tolerance)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return std::nullopt;
  return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

size_t CountColor(const Image& img, Rgb c, int tolerance) {
  const uint8_t want[3] = {c.r, c.g, c.b};
  size_t n = 0;
  for (size_t i = 0; i < img.rgb.size(); i += 3) n += Near(&img.rgb[i], want, tolerance);
  return n;
}

// Averages only the part of r inside the image. With no overlap it returns a default MeanRgb and
// so avoids dividing by zero.
MeanRgb MeanColor(const Image& img, Rect r) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, img.width), y1 = std::min(r.y + r.h, img.height);
  double s[3] = {0, 0, 0};
  size_t n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n)
      for (int c = 0; c < 3; ++c) s[c] += img.rgb[(size_t(y) * img.width + x) * 3 + c];
  if (n == 0) return {};
  return {s[0] / n, s[1] / n, s[2] / n};
}

MeanRgb MeanColor(const Image& img) { return MeanColor(img, Rect{0, 0, img.width, img.height}); }

// --- The display -----------------------------------------------------------

const char* const kNoDisplayMessage = "DISPLAY is not set; run under tests/run-with-x.sh";

// Looks only at the variable, with empty treated as unset; whether the server answers shows when a
// Display is constructed.
bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

namespace {

// Windows can vanish between finding and querying them; such errors must
// not end the test process, as Xlib's default handler would.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

Display::Display(const std::string& name) {
  dpy_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
  if (!dpy_) {
    const char* d = std::getenv("DISPLAY");
    throw std::runtime_error("cannot open X display " + (name.empty() ? std::string(d ? d : "(unset)") : name));
  }
  // Xlib keeps one error handler for the whole process, so this also affects other connections.
  // From here on a failed request shows only in the return value of the call.
  XSetErrorHandler(IgnoreXError);
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);
  int ev, er, maj, min;
  if (!XTestQueryExtension(dpy_, &ev, &er, &maj, &min)) {
    // A constructor that throws does not get its destructor run, so the connection has to be
    // closed here.
    XCloseDisplay(dpy_);
    throw std::runtime_error("the X server has no XTEST extension");
  }
}

Display::~Display() {
  if (dpy_) XCloseDisplay(dpy_);
}

int Display::ScreenWidth() const { return DisplayWidth(dpy_, screen_); }
int Display::ScreenHeight() const { return DisplayHeight(dpy_, screen_); }

void Display::Sync() { XSync(dpy_, False); }

// Saves a server round trip for names already seen, which matters to the polling loops. Passing
// False creates a missing atom, so a name nobody has used yet still gets a valid one.
unsigned long Display::Intern(const char* name) {
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  const ::Atom a = XInternAtom(dpy_, name, False);
  atoms_.emplace(name, a);
  return a;
}

// Reads at most 1024 items. A missing property, another type or a vanished window gives nullopt,
// but a property that exists without items gives an empty vector, so callers check for both before
// indexing.
std::optional<std::vector<unsigned long>> Display::CardinalProp(XWindow w, const char* name, unsigned long type) {
  ::Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, w, Intern(name), 0, 1024, False, type, &actual, &format, &n, &after, &data) !=
          Success ||
      actual != type || format != 32) {
    if (data) XFree(data);
    return std::nullopt;
  }
  // Format-32 data comes back as an array of long, whatever the long's size.
  std::vector<unsigned long> v(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + n);
  XFree(data);
  return v;
}

// The limit counts 4-byte units, so up to 262144 bytes are read and anything longer is cut.
std::optional<std::string> Display::StringProp(XWindow w, const char* name, const char* type) {
  ::Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const ::Atom t = Intern(type);
  if (XGetWindowProperty(dpy_, w, Intern(name), 0, 1 << 16, False, t, &actual, &format, &n, &after, &data) !=
          Success ||
      actual != t || format != 8) {
    if (data) XFree(data);
    return std::nullopt;
  }
  std::string s(reinterpret_cast<char*>(data), n);
  XFree(data);
  return s;
}

// Nullopt means that no window manager is running; an empty string means one is running but gives
// no name.
std::optional<std::string> Display::WmName() {
  auto check = CardinalProp(root_, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (!check || check->empty()) return std::nullopt;
  // A stale property from a WM that has gone does not name itself back.
  auto self = CardinalProp((*check)[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (!self || self->empty() || (*self)[0] != (*check)[0]) return std::nullopt;
  auto name = StringProp((*check)[0], "_NET_WM_NAME", "UTF8_STRING");
  return name ? *name : std::string();
}

bool Display::WmSupports(const char* atom) {
  // The list of supported atoms can outlive its window manager just like the check property, so a
  // live manager is required first.
  if (!WmName()) return false;
  auto list = CardinalProp(root_, "_NET_SUPPORTED", XA_ATOM);
  return list && std::find(list->begin(), list->end(), Intern(atom)) != list->end();
}

// Window managers put WM_STATE on the windows they manage. A requested length of zero fetches the
// property's type without its contents.
bool Display::IsClient(XWindow w) {
  ::Atom actual = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const ::Atom wmState = Intern("WM_STATE");
  const bool has = XGetWindowProperty(dpy_, w, wmState, 0, 0, False, wmState, &actual, &format, &n, &after, &data) ==
                       Success &&
                   actual == wmState;
  if (data) XFree(data);
  return has;
}

// Walks down the tree because a manager usually wraps a client in a frame: the frame lacks
// WM_STATE, so the search goes on to the client inside. Below a client it stops, so a client's own
// subwindows are not listed.
void Display::CollectClients(XWindow w, bool underRoot, std::vector<XWindow>& out) {
  ::Window rootRet, parent, *kids = nullptr;
  unsigned n = 0;
  // A window that vanished since its parent was queried simply adds nothing.
  if (!XQueryTree(dpy_, w, &rootRet, &parent, &kids, &n)) return;
  std::vector<XWindow> children(kids, kids + n);
  if (kids) XFree(kids);
  for (XWindow c : children) {
    if (IsClient(c)) {
      out.push_back(c);
      continue;
    }
    const size_t before = out.size();
    CollectClients(c, false, out);
    // A top-level with no WM_STATE anywhere below it is a client when no WM
    // manages it (none running, or not yet mapped); override-redirect
    // windows (menus, tooltips) never are.
    if (underRoot && out.size() == before) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy_, c, &a) && !a.override_redirect) out.push_back(c);
    }
  }
}

std::vector<XWindow> Display::ClientWindows() {
  std::vector<XWindow> out;
  CollectClients(root_, true, out);
  return out;
}

// Rests on a property the program sets itself; a window without it cannot be found by pid.
std::optional<pid_t> Display::PidOf(XWindow w) {
  auto v = CardinalProp(w, "_NET_WM_PID", XA_CARDINAL);
  if (!v || v->empty()) return std::nullopt;
  return pid_t((*v)[0]);
}

std::vector<XWindow> Display::ClientWindowsOf(pid_t pid) {
  std::vector<XWindow> out;
  // A window without a pid yields nullopt, which equals no pid, so it is left out.
  for (XWindow w : ClientWindows())
    if (PidOf(w) == pid) out.push_back(w);
  return out;
}

XWindow Display::TransientFor(XWindow w) {
  ::Window t = 0;
  return XGetTransientForHint(dpy_, w, &t) ? t : 0;
}

// Scans afresh on each poll. A dialog is returned when no main window is mapped at that moment,
// which can happen if a program shows the dialog first.
std::optional<XWindow> Display::FindWindowByPid(pid_t pid, Ms timeout) {
  return WaitFor<XWindow>(
      [&]() -> std::optional<XWindow> {
        std::optional<XWindow> any;
        for (XWindow w : ClientWindowsOf(pid)) {
          if (!IsMapped(w)) continue;
          if (!TransientFor(w)) return w;  // a main window before any dialog of it
          if (!any) any = w;
        }
        return any;
      },
      timeout, Ms(20));
}

// Takes one look without waiting, so a dialog about to open is not in the list. If w has no pid
// the result is empty.
std::vector<XWindow> Display::OtherWindowsOfPid(XWindow w) {
  std::vector<XWindow> out;
  auto pid = PidOf(w);
  if (!pid) return out;
  for (XWindow o : ClientWindowsOf(*pid))
    if (o != w && IsMapped(o)) out.push_back(o);
  return out;
}

// Matches any part of the title, with case, and takes the first hit in tree order. The test
// window's dialog repeats the main title, so the shared part can match either window.
std::optional<XWindow> Display::FindWindowByTitle(const std::string& text, Ms timeout) {
  return WaitFor<XWindow>(
      [&]() -> std::optional<XWindow> {
        for (XWindow w : ClientWindows()) {
          auto t = Title(w);
          if (t && t->find(text) != std::string::npos && IsMapped(w)) return w;
        }
        return std::nullopt;
      },
      timeout, Ms(20));
}

std::optional<std::string> Display::Title(XWindow w) {
  if (auto s = StringProp(w, "_NET_WM_NAME", "UTF8_STRING")) return s;
  XTextProperty tp{};
  if (!XGetWMName(dpy_, w, &tp) || !tp.value) return std::nullopt;
  std::string out;
  if (tp.encoding == XA_STRING) {
    // STRING is Latin-1 by definition; widen it to UTF-8 here rather than
    // depend on the process locale.
    for (unsigned long i = 0; i < tp.nitems; ++i) {
      const unsigned char c = tp.value[i];
      if (c < 0x80) {
        out.push_back(char(c));
      } else {
        // Splits the code into two UTF-8 bytes: 0xe9 becomes 0xc3 and 0xa9.
        out.push_back(char(0xc0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3f)));
      }
    }
  } else {
    char** list = nullptr;
    int n = 0;
    // A positive result counts characters that could not be converted, yet the list is still
    // usable; only negative values are errors.
    if (Xutf8TextPropertyToTextList(dpy_, &tp, &list, &n) >= Success && list) {
      for (int i = 0; i < n; ++i) out += list[i];
      XFreeStringList(list);
    } else {
      out.assign(reinterpret_cast<char*>(tp.value), tp.nitems);
    }
  }
  XFree(tp.value);
  return out;
}

// Sees the title only at each poll, so one that lasts less than an interval can be missed.
std::optional<std::string> Display::WaitForTitle(XWindow w, const std::function<bool(const std::string&)>& pred,
                                                 Ms timeout) {
  return WaitFor<std::string>(
      [&]() -> std::optional<std::string> {
        auto t = Title(w);
        if (t && pred(*t)) return t;
        return std::nullopt;
      },
      timeout, Ms(10));
}

std::optional<Rect> Display::ClientRect(XWindow w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy_, w, &a)) return std::nullopt;
  int x = 0, y = 0;
  ::Window child;
  // The position in the attributes is relative to the parent, often a frame, so the window's own
  // origin is translated to root coordinates instead.
  if (!XTranslateCoordinates(dpy_, w, root_, 0, 0, &x, &y, &child)) return std::nullopt;
  return Rect{x, y, a.width, a.height};
}

std::optional<Extents> Display::FrameExtents(XWindow w) {
  auto v = CardinalProp(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (!v || v->size() < 4) return std::nullopt;
  // The property lists left, right, top and bottom, so Extents has to declare its members in that
  // order.
  return Extents{int((*v)[0]), int((*v)[1]), int((*v)[2]), int((*v)[3])};
}

// A 320x240 client at 105,130 with extents 5, 5, 30, 5 gives 330x275 at 100,100. Without the
// property the extents are zero and the result equals ClientRect.
std::optional<Rect> Display::OuterRect(XWindow w) {
  auto r = ClientRect(w);
  if (!r) return std::nullopt;
  const Extents e = FrameExtents(w).value_or(Extents{});
  return Rect{r->x - e.left, r->y - e.top, r->w + e.left + e.right, r->h + e.top + e.bottom};
}

bool Display::IsMapped(XWindow w) {
  XWindowAttributes a;
  // IsViewable also requires all ancestors to be mapped, so a client inside a hidden frame counts
  // as not mapped.
  return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
}

std::vector<std::string> Display::WmState(XWindow w) {
  std::vector<std::string> out;
  auto v = CardinalProp(w, "_NET_WM_STATE", XA_ATOM);
  if (!v) return out;
  for (unsigned long a : *v) {
    char* n = XGetAtomName(dpy_, a);
    if (n) {
      out.emplace_back(n);
      XFree(n);
    }
  }
  return out;
}

// Both directions must be set; a window maximized in height alone does not count.
bool Display::IsMaximized(XWindow w) {
  auto v = CardinalProp(w, "_NET_WM_STATE", XA_ATOM);
  if (!v) return false;
  auto has = [&](const char* a) { return std::find(v->begin(), v->end(), Intern(a)) != v->end(); };
  return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

XWindow Display::FocusWindow() {
  ::Window f = 0;
  int revert = 0;
  XGetInputFocus(dpy_, &f, &revert);
  // PointerRoot is a special value, not a window, so it is reported as 0, like no focus at all.
  return f == PointerRoot ? 0 : f;
}

// Toolkits often give the focus to a child window, so this climbs from the focused window towards
// the root and accepts w anywhere on the way.
bool Display::HasFocus(XWindow w) {
  for (XWindow f = FocusWindow(); f && f != root_;) {
    if (f == w) return true;
    ::Window rootRet, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, f, &rootRet, &parent, &kids, &n)) return false;
    if (kids) XFree(kids);
    f = parent;
  }
  return false;
}

// The manager listens on the root window, so the message goes there while its window field names
// the target. The sync ensures delivery to the server, not that the manager has acted.
void Display::SendToRoot(XWindow w, const char* type, long d0, long d1, long d2, long d3, long d4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = Intern(type);
  e.xclient.format = 32;
  e.xclient.data.l[0] = d0;
  e.xclient.data.l[1] = d1;
  e.xclient.data.l[2] = d2;
  e.xclient.data.l[3] = d3;
  e.xclient.data.l[4] = d4;
  XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(dpy_, False);
}

// Adds or removes both directions in one message. Poll IsMaximized for the outcome.
void Display::RequestMaximize(XWindow w, bool on) {
  // Source 2 (pager): WMs apply no focus-stealing or policy filters to it.
  SendToRoot(w, "_NET_WM_STATE", on ? 1 : 0, long(Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
             long(Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), 2, 0);
}

// Without a supporting manager the focus is set directly. Either way success is not reported;
// Focus is the call that checks it.
void Display::Activate(XWindow w) {
  if (WmSupports("_NET_ACTIVE_WINDOW")) {
    SendToRoot(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0, 0);
    return;
  }
  XRaiseWindow(dpy_, w);
  XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
  XSync(dpy_, False);
}

bool Display::Focus(XWindow w, Ms timeout) {
  if (!HasFocus(w)) Activate(w);
  if (!WaitUntil([&] { return HasFocus(w); }, timeout)) return false;
  // HasFocus reports the server's view. The program still has to process its focus event, and the
  // pause leaves time for that.
  Sleep(kFocusSettle);
  return true;
}

void Display::RequestClose(XWindow w) {
  if (WmSupports("_NET_CLOSE_WINDOW")) {
    // This message takes the time first and the source second, the reverse of the order in
    // Activate.
    SendToRoot(w, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0, 0);
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = Intern("WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(Intern("WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(dpy_, w, False, NoEventMask, &e);
  XSync(dpy_, False);
}

// --- Input -----------------------------------------------------------------

void Display::MoveToRoot(Point p) {
  XTestFakeMotionEvent(dpy_, screen_, p.x, p.y, CurrentTime);
  XSync(dpy_, False);
}

// Reads the window's position on each call, so p stays relative to a window that has moved. For a
// window at 100,100 the point 10,20 becomes 110,120 on the root.
void Display::MoveTo(XWindow w, Point p) {
  auto r = ClientRect(w);
  if (!r) throw std::runtime_error("MoveTo: the window is gone");
  MoveToRoot({r->x + p.x, r->y + p.y});
}

void Display::ButtonDown(Button b) {
  XTestFakeButtonEvent(dpy_, b, True, CurrentTime);
  XSync(dpy_, False);
}

void Display::ButtonUp(Button b) {
  XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
  XSync(dpy_, False);
}

// The click lands on whatever is topmost at that point, so w must not be covered there.
void Display::Click(XWindow w, Point p, Button b) {
  MoveTo(w, p);
  ButtonDown(b);
  ButtonUp(b);
}

// X reports wheel movement as button presses, so one notch is a press and a release.
void Display::Wheel(XWindow w, Point p, Button direction, int n) {
  MoveTo(w, p);
  for (int i = 0; i < n; ++i) {
    ButtonDown(direction);
    ButtonUp(direction);
  }
}

void Display::Drag(XWindow w, Point from, Point to, Button b, int steps, Ms stepDelay, Mod mods) {
  // With fewer than one step the loop would not run and the button would be released at the
  // starting point.
  steps = std::max(steps, 1);
  MoveTo(w, from);
  // Modifiers go down before the button and come up after it, so both button events and all motion
  // between carry them.
  ModKeys(mods, true);
  ButtonDown(b);
  Sleep(stepDelay);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on to. From 0 to 10 in 4 steps
    // gives 2, 5, 7, 10.
    MoveTo(w, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    Sleep(stepDelay);
  }
  ButtonUp(b);
  ModKeys(mods, false);
}

void Display::FakeKey(unsigned keycode, bool down) {
  XTestFakeKeyEvent(dpy_, keycode, down ? True : False, CurrentTime);
  XSync(dpy_, False);
}

unsigned Display::KeycodeFor(unsigned long keysym, bool& needShift) {
  const KeyCode kc = XKeysymToKeycode(dpy_, keysym);
  if (!kc) throw std::runtime_error("no key produces keysym 0x" + [&] {
    char b[16];
    std::snprintf(b, sizeof b, "%lx", keysym);
    return std::string(b);
  }());
  // Shift is needed only if the plain key gives another symbol and the shifted key gives this one:
  // "A" shares its key with "a", so needShift becomes true.
  needShift = XkbKeycodeToKeysym(dpy_, kc, 0, 0) != keysym && XkbKeycodeToKeysym(dpy_, kc, 0, 1) == keysym;
  return kc;
}

void Display::ModKeys(Mod mods, bool down) {
  const unsigned long syms[] = {XK_Shift_L, XK_Control_L, XK_Alt_L};
  const Mod bits[] = {kShift, kControl, kAlt};
  // Press in order, release in reverse, as fingers do.
  for (int k = 0; k < 3; ++k) {
    // Pressing visits indices 0, 1, 2, so Shift, Control, Alt; releasing visits 2, 1, 0.
    const int i = down ? k : 2 - k;
    if (mods & bits[i]) {
      bool unused;
      FakeKey(KeycodeFor(syms[i], unused), down);
    }
  }
}

void Display::KeyDown(unsigned long keysym, Mod mods) {
  bool shift = false;
  const unsigned kc = KeycodeFor(keysym, shift);
  // Adds Shift when the symbol needs it: "A" with kControl presses Shift, then Control, then the
  // key.
  ModKeys(shift ? mods | kShift : mods, true);
  FakeKey(kc, true);
}

// Must get the same keysym and mods as KeyDown, or modifiers pressed there stay down for all later
// input.
void Display::KeyUp(unsigned long keysym, Mod mods) {
  bool shift = false;
  const unsigned kc = KeycodeFor(keysym, shift);
  FakeKey(kc, false);
  ModKeys(shift ? mods | kShift : mods, false);
}

void Display::Tap(unsigned long keysym, Mod mods) {
  KeyDown(keysym, mods);
  KeyUp(keysym, mods);
}

// Characters before an unsupported one have already been typed when this throws.
void Display::Type(const std::string& text) {
  for (unsigned char c : text) {
    if (c == '\n')
      Tap(XK_Return);
    else if (c == '\t')
      Tap(XK_Tab);
    else if (c >= 0x20 && c < 0x7f)
      Tap(c);  // Latin-1 keysyms equal their character codes
    else
      throw std::runtime_error("Type: only printable ASCII, newline and tab");
  }
}

// Names come without the XK_ prefix, as in "Return". An unknown name gives NoSymbol, which is 0.
unsigned long Display::Keysym(const std::string& name) { return XStringToKeysym(name.c_str()); }

// --- Screenshots -----------------------------------------------------------

namespace {

// Shift that brings the top bit of mask down to bit 7 of a byte.
int ByteShift(unsigned long mask) {
  int top = 63;
  while (top >= 0 && !(mask >> top & 1)) --top;
  // Mask 0xff0000 has top bit 23 and gives 16; a 5-bit mask 0x1f has top bit 4 and gives -3, a
  // shift to the left.
  return top - 7;
}

// Narrow channels are moved up without filling the low bits, so a full 5-bit channel, 0x1f, reads
// as 0xf8 rather than 0xff.
uint8_t Channel(unsigned long pixel, unsigned long mask, int shift) {
  const unsigned long v = pixel & mask;
  return uint8_t(shift >= 0 ? v >> shift : v << -shift);
}

}  // namespace

// The result has the size of r even where r leaves the screen; those parts keep the constructor's
// fill, so image coordinates always count from r's corner. If the capture fails, the whole image
// is fill.
Image Display::CaptureRoot(Rect r) {
  Image out(r.w, r.h);
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, ScreenWidth()), y1 = std::min(r.y + r.h, ScreenHeight());
  if (x1 <= x0 || y1 <= y0) return out;
  // The root's contents include every window on it, drawn as shown: without
  // a compositor this is exactly what the user sees.
  XImage* img = XGetImage(dpy_, root_, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
  if (!img) return out;
  const Visual* v = DefaultVisual(dpy_, screen_);
  const unsigned long rm = v->red_mask, gm = v->green_mask, bm = v->blue_mask;
  const int rs = ByteShift(rm), gs = ByteShift(gm), bs = ByteShift(bm);
  // In this common layout each pixel lies in memory as blue, green, red and an unused byte, so
  // bytes are copied directly. Other layouts go through the slower XGetPixel.
  const bool fast = img->bits_per_pixel == 32 && img->byte_order == LSBFirst && rm == 0xff0000 && gm == 0xff00 &&
                    bm == 0xff;
  for (int y = 0; y < y1 - y0; ++y) {
    // Moves the first visible pixel to its place within r: with r.x at -10, screen column 0 goes
    // to image column 10.
    uint8_t* dst = &out.rgb[(size_t(y + y0 - r.y) * out.width + (x0 - r.x)) * 3];
    if (fast) {
      const auto* src = reinterpret_cast<const uint8_t*>(img->data + size_t(y) * img->bytes_per_line);
      for (int x = 0; x < x1 - x0; ++x, src += 4, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
    } else {
      for (int x = 0; x < x1 - x0; ++x, dst += 3) {
        const unsigned long px = XGetPixel(img, x, y);
        dst[0] = Channel(px, rm, rs);
        dst[1] = Channel(px, gm, gs);
        dst[2] = Channel(px, bm, bs);
      }
    }
  }
  XDestroyImage(img);
  return out;
}

Image Display::CaptureScreen() { return CaptureRoot({0, 0, ScreenWidth(), ScreenHeight()}); }

// Reads the window's area from the root, so anything covering the window is in the picture too.
std::optional<Image> Display::Capture(XWindow w) {
  auto r = ClientRect(w);
  if (!r) return std::nullopt;
  return CaptureRoot(*r);
}

// Takes pairs of captures, gap apart, until both agree, and returns the later one. A resize
// between them counts as a difference. The pause sits inside the predicate, hence the zero
// interval.
std::optional<Image> Display::WaitForStableCapture(XWindow w, Ms timeout, Ms gap) {
  std::optional<Image> last;
  const bool ok = WaitUntil(
      [&] {
        auto a = Capture(w);
        Sleep(gap);
        auto b = Capture(w);
        // A failed capture does not end the wait; it is retried until the timeout.
        if (!a || !b) return false;
        last = std::move(b);
        return CountDifferent(*a, *last) == 0;
      },
      timeout, Ms(0));
  return ok ? last : std::nullopt;
}

}  // namespace xh
