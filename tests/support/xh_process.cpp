// Waiting and child processes.
#include "xh_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The parent's environment as "NAME=value" strings ending with a null pointer. Spawn copies it
// before applying its own changes.
extern char** environ;

namespace xh {

// --- Waiting ---------------------------------------------------------------

void Sleep(Ms d) { std::this_thread::sleep_for(d); }

bool WaitUntil(const std::function<bool()>& pred, Ms timeout, Ms interval) {
    // A steady clock, so setting the system time cannot stretch or cut the wait. With a zero
    // timeout a failing pred runs twice in a row, so it must tolerate repeated calls.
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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // Reads to the end of the stream instead of trusting the file size, which /proc reports as
    // zero. A file that cannot be opened gives an empty string.
    s << in.rdbuf();
    return s.str();
}

std::string MakeTempDir(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    return buf.data();
}

}  // namespace

Process::Process(Process&& o) noexcept { *this = std::move(o); }

Process& Process::operator=(Process&& o) noexcept {
    if (this != &o) {
        // End the child this object already owns and delete its directory before the members are
        // overwritten, or both would be lost.
        Release();
        pid_ = o.pid_;
        status_ = o.status_;
        dir_ = std::move(o.dir_);
        outPath_ = std::move(o.outPath_);
        errPath_ = std::move(o.errPath_);
        // Without this reset the moved-from object's destructor would kill the child and delete
        // the directory that now belong to this one.
        o.pid_ = -1;
        o.status_.reset();
        o.dir_.clear();
    }
    return *this;
}

Process::~Process() { Release(); }

void Process::Release() {
    // The child goes first, then its directory. The error_code overload keeps remove_all from
    // reporting a filesystem error by throwing, as this runs in the destructor and in a noexcept
    // move.
    if (Running()) Kill();
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        dir_.clear();
    }
}

bool Process::Reap(bool block) {
    if (pid_ <= 0) return false;
    // A child can be waited for only once; after that the kernel may give its pid to another
    // process. The stored status answers later calls.
    if (status_) return true;
    int st = 0;
    pid_t r;
    do {
        // With WNOHANG a child that is still running gives 0, which ends the loop and returns
        // false. Only an interrupted wait is repeated.
        r = waitpid(pid_, &st, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
        status_ = st;
        return true;
    }
    return false;
}

std::optional<int> Process::WaitExit(Ms timeout) {
    if (pid_ <= 0) return std::nullopt;
    if (!WaitUntil([&] { return Reap(false); }, timeout, Ms(5))) return std::nullopt;
    if (WIFEXITED(*status_)) return WEXITSTATUS(*status_);
    // A child ended by SIGKILL, signal 9, is reported as 137.
    if (WIFSIGNALED(*status_)) return 128 + WTERMSIG(*status_);
    return *status_;
}

void Process::Signal(int sig) {
    // Running() stays true until the child is reaped, and until then its pid cannot be reused, so
    // the signal cannot reach an unrelated process.
    if (Running()) ::kill(pid_, sig);
}

void Process::Kill() {
    if (!Running()) return;
    // The child leads its own process group; take anything it started too.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    Reap(true);
}

std::string Process::Stdout() const { return outPath_.empty() ? std::string() : ReadFile(outPath_); }
std::string Process::Stderr() const { return errPath_.empty() ? std::string() : ReadFile(errPath_); }

bool Process::WaitForStdout(const std::string& text, Ms timeout) {
    bool found = false;
    WaitUntil(
        [&] {
            found = Stdout().find(text) != std::string::npos;
            // Stops on the child's end as well as on a match, so WaitUntil returning true does not
            // mean the text was found; `found` holds that.
            return found || !Running() || Reap(false);
        },
        timeout, Ms(5));
    // The child may have written the text after the last read but before it was reaped, so look
    // once more.
    return found || Stdout().find(text) != std::string::npos;
}

Process Spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
              const std::map<std::string, std::string>& env) {
    // Built first so that its destructor removes the temporary directory if a later step throws.
    Process p;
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
        if (eq) envM[std::string(*e, size_t(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : env) {
        // UnsetEnv begins with a null character, which no real environment value can contain, so
        // it cannot be mistaken for one.
        if (v == UnsetEnv)
            envM.erase(k);
        else
            envM[k] = v;
    }
    std::vector<std::string> envS;
    for (const auto& [k, v] : envM) envS.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    // These pointers lead into argvS and envS, so neither vector may change from here until exec.
    for (auto& s : argvS) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : envS) envp.push_back(s.data());
    envp.push_back(nullptr);

    const int out = ::open(p.outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(p.errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Tells a failed start from a good one. A successful exec closes the write end through
    // O_CLOEXEC and the parent reads end of file; otherwise the child sends its errno. The parent
    // must close its own write end first, or that read would never end.
    int failPipe[2];
    if (out < 0 || err < 0 || in < 0 || ::pipe2(failPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot set up the child's files: " + std::string(std::strerror(errno)));
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // the parent died before prctl
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        int e = 0;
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
    do {
        n = ::read(failPipe[0], &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    ::close(failPipe[0]);
    if (n == sizeof childErrno) {
        // The child exits right after sending its errno, so this wait is short and leaves no
        // zombie.
        p.Reap(true);
        throw std::runtime_error("cannot start " + exe + (cwd.empty() ? "" : " in " + cwd) + ": " +
                                 std::strerror(childErrno));
    }
    return p;
}

PrivateXServer::PrivateXServer(const std::vector<std::string>& extra) {
    // -displayfd 1 makes Xvfb choose a free display and write its number to stdout, which Spawn
    // has sent to a file.
    std::vector<std::string> args = {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    server = Spawn("Xvfb", args);
    WaitUntil(
        [&] {
            // The newline shows that the number is complete; without it "1" could be read when
            // "12" was being written.
            const std::string out = server.Stdout();
            return !server.Running() || out.find('\n') != std::string::npos;
        },
        Ms(30000));
    std::string n = server.Stdout();
    while (!n.empty() && (n.back() == '\n' || n.back() == ' ')) n.pop_back();
    if (!n.empty()) name = ":" + n;
}

PrivateXServer::~PrivateXServer() {
    if (!server.Running()) return;
    // A stopped process does not act on SIGTERM until it is continued, so SIGCONT goes first. If
    // it has not ended after five seconds it is killed.
    server.Signal(SIGCONT);
    server.Signal(SIGTERM);
    if (!server.WaitExit(Ms(5000))) server.Kill();
}

// --- Processes as /proc shows them -----------------------------------------

std::set<pid_t> Descendants(pid_t pid) {
    std::set<pid_t> out;
    std::error_code ec;
    // Each thread has its own list of children, so all tasks are read. If the process is already
    // gone, the error code leaves the loop with nothing to visit.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "children");
        pid_t child;
        while (in >> child)
            if (out.insert(child).second)
                for (pid_t g : Descendants(child)) out.insert(g);
    }
    return out;
}

bool Alive(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself contain ")" or spaces, so search from the end. In "42 (a)
    // b) S 1" the last ")" is followed by a space and then the state, S.
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

std::map<pid_t, std::string> CommandLines() {
    std::map<pid_t, std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries in /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // Arguments are null-separated there. Kernel threads, and processes that ended since the
        // listing, give an empty line but still get an entry.
        std::string line = ReadFile(entry.path() / "cmdline");
        for (char& c : line)
            if (c == '\0') c = ' ';
        out[std::stoi(name)] = line;
    }
    return out;
}

}  // namespace xh
