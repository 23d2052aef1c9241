// xh: waiting, and child processes whose output a test reads.
//
// Waiting is done by polling with short sleeps up to a timeout; no function
// asserts anything about how long a thing took.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace xh {

using Ms = std::chrono::milliseconds;

// Calls pred every `interval` until it returns true or `timeout` has passed.
// Returns whether pred became true (it is always called at least once, and
// once more after the deadline so a late success is not missed).
bool WaitUntil(const std::function<bool()>& pred, Ms timeout, Ms interval = Ms(10));

// Like WaitUntil for a producer of optional values: the first engaged value.
template <class T>
std::optional<T> WaitFor(const std::function<std::optional<T>()>& get, Ms timeout, Ms interval = Ms(10)) {
    std::optional<T> v;
    WaitUntil([&] { return (v = get()).has_value(); }, timeout, interval);
    return v;
}

void Sleep(Ms d);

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

    // Sends sig to the child (no-op once it has been reaped).
    void Signal(int sig);
    // SIGKILL and reap.
    void Kill();

    // What the child has written so far.
    std::string Stdout() const;
    std::string Stderr() const;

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
// the current one). `env` adds to or overrides the inherited environment (the
// value UnsetEnv removes a variable). stdin is /dev/null. Throws
// std::runtime_error if the program cannot be started, with the reason from
// exec.
Process Spawn(const std::string& exe, const std::vector<std::string>& args = {}, const std::string& cwd = {},
              const std::map<std::string, std::string>& env = {});
// Use as a value in Spawn's env to remove the variable from the child's.
extern const std::string UnsetEnv;

// A private Xvfb with the given extra arguments, on a display number it
// picks itself (no window manager); `name` (":N") is empty when it did not
// come up. It is ended when the object goes.
class PrivateXServer {
public:
    explicit PrivateXServer(const std::vector<std::string>& extra = {});
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    Process server;
    std::string name;
};

// --- Processes as /proc shows them -----------------------------------------

// The process's descendants (children, their children, ...).
std::set<pid_t> Descendants(pid_t pid);
// Running and not a zombie.
bool Alive(pid_t pid);
// Every running process's command line, its arguments joined by spaces.
std::map<pid_t, std::string> CommandLines();

}  // namespace xh
