#include "posix_box.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "error_line.h"
#include "posix_box_trust.h"

extern char** environ;

// The helper of the install this library belongs to, by its absolute path:
// defined beside the library in an installed static archive and linked only
// into programs built against the install, never into the build tree's own
// programs (they find theirs under their own prefix).
extern "C" [[gnu::weak]] const char prozel_box_installed_helper[];

// A program may name a helper of its own, looked at first; the project's
// tests name the build tree's.
extern "C" [[gnu::weak]] const char* prozel_box_helper_override();

namespace {

// The program's own file, as it was started (also through the dynamic
// loader, which hands the program's name on), resolved before main() can
// change the working directory. Found without /proc.
char programFile[PATH_MAX] = "";

// Before anything else of the program runs, standard descriptors that are
// closed are opened on /dev/null, so that no connection or file the program
// opens later becomes its standard error by accident.
__attribute__((constructor(101))) void EarlyStart() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (!started || !realpath(started, programFile)) programFile[0] = '\0';
}

std::string Directory(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Writes the reason a box cannot be shown, unless it is the one written last.
void Report(const std::string& why) {
    static std::mutex m;
    static std::string last;
    std::lock_guard<std::mutex> lock(m);
    if (why == last) return;
    last = why;
    platform::ErrorLine("no box can be shown: %s", why.c_str());
}

std::string Errno(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// A descriptor from which the whole request can be read, kept away from the
// standard ones and from the number the box reads it at; -1 with `why`.
int RequestDescriptor(const std::string& bytes, std::string& why) {
    int fd = memfd_create("prozel-box", MFD_CLOEXEC);
    if (fd >= 0) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                why = Errno("cannot write the box's text", n < 0 ? errno : ENOSPC);
                close(fd);
                return -1;
            }
            done += static_cast<std::size_t>(n);
        }
        lseek(fd, 0, SEEK_SET);
    } else {
        // No memory file (an old kernel, a sandbox): a pipe that holds the
        // whole request, so that nothing has to be written once it runs.
        int p[2];
        if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) {
            why = Errno("no descriptor for the box's text", errno);
            return -1;
        }
        fcntl(p[1], F_SETPIPE_SZ, static_cast<int>(bytes.size()));
        const ssize_t n = write(p[1], bytes.data(), bytes.size());
        close(p[1]);
        if (n != static_cast<ssize_t>(bytes.size())) {
            why = "the box's text does not fit a pipe";
            close(p[0]);
            return -1;
        }
        fd = p[0];
        fcntl(fd, F_SETFL, 0);
    }
    if (fd <= posix::kBoxRequestFd) {
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, posix::kBoxRequestFd + 1);
        close(fd);
        if (moved < 0) why = Errno("no descriptor for the box's text", errno);
        fd = moved;
    }
    return fd;
}

// A candidate that exists but may have been put there or redirected by
// another user: one line for each, the first time.
void Skipped(const std::string& candidate, const std::string& why) {
    static std::mutex m;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> lock(m);
    if (!said.insert(candidate + '\n' + why).second) return;
    platform::ErrorLine("the box helper %s is not used: %s", candidate.c_str(), why.c_str());
}

// The resolved path of the first candidate that no other user could have
// planted; it is what is run, so no link on the way is read again.
std::string FindHelper(std::string& why) {
    const std::vector<std::string> candidates = posix::BoxHelperCandidates();
    bool untrusted = false;
    for (const std::string& c : candidates) {
        const posix::HelperCheck check = posix::CheckHelper(c, geteuid());
        if (check.outcome == posix::HelperCheck::Trusted) return check.path;
        if (check.outcome == posix::HelperCheck::Untrusted) {
            Skipped(c, check.why);
            untrusted = true;
        }
    }
    why = untrusted ? "no helper prozel-box that only root or this user could have put there (looked for"
                    : "the helper prozel-box is not installed (looked for";
    for (const std::string& c : candidates) why += " " + c;
    why += ")";
    return {};
}

pid_t Spawn(const std::string& helper, int requestFd, std::string& why) {
    char* argv[] = {const_cast<char*>("prozel-box"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The standard descriptors and the request go along; the X connection
    // and everything else of the program stays here.
    posix_spawn_file_actions_adddup2(&actions, requestFd, posix::kBoxRequestFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, posix::kBoxRequestFd + 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A group of its own, so that a terminal's Ctrl+C reaches the program
    // alone and the box, with what SDL forks for it, can be ended as one.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, helper.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        why = Errno(("cannot start " + helper).c_str(), rc);
        return -1;
    }
    return pid;
}

}  // namespace

namespace posix {

// The thread that waits for the box process. It is made before the process
// is started, so that a program that cannot have one starts no box.
struct BoxProcess::Waiter {
    std::mutex m;
    std::condition_variable cv;
    pid_t pid = 0;
    bool abandoned = false;
    std::atomic<bool> ended{false};
    bool waited = false;  // waitid saw it end; it is a zombie until reaped
    std::function<void()> onEnd;
    std::thread thread;

    void Run() {
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [this] { return pid != 0 || abandoned; });
            if (abandoned) return;
        }
        // WNOWAIT: the process stays a zombie, so its number, and so its
        // group's, cannot be taken by another process before the group is
        // ended.
        siginfo_t info{};
        int rc;
        while ((rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT)) != 0 && errno == EINTR) {
        }
        waited = rc == 0;
        ended.store(true);
        onEnd();
    }
};

std::vector<std::string> BoxHelperCandidates() {
    std::vector<std::string> out;
    if (prozel_box_helper_override)
        if (const char* own = prozel_box_helper_override(); own && *own) out.push_back(own);
#ifdef PROZEL_PLATFORM_SHARED
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&BoxHelperCandidates), &info) && info.dli_fname && info.dli_fname[0] == '/')
        out.push_back(Directory(info.dli_fname) + "/prozel/prozel-box");
#endif
    if (programFile[0]) out.push_back(Directory(programFile) + "/" PROZEL_BOX_FROM_BINDIR);
    if (prozel_box_installed_helper && prozel_box_installed_helper[0]) out.push_back(prozel_box_installed_helper);
    return out;
}

std::unique_ptr<BoxProcess> BoxProcess::Start(const BoxRequest& request, std::function<void()> ended) {
    std::string why;
    const std::string helper = FindHelper(why);
    if (helper.empty()) {
        Report(why);
        return nullptr;
    }
    auto waiter = std::make_shared<Waiter>();
    waiter->onEnd = std::move(ended);
    auto box = std::unique_ptr<BoxProcess>(new BoxProcess(waiter));
    try {
        waiter->thread = std::thread([w = waiter.get()] { w->Run(); });
    } catch (const std::exception& e) {
        Report(std::string("no thread to wait for it: ") + e.what());
        return nullptr;
    }
    const int fd = RequestDescriptor(EncodeBoxRequest(request), why);
    const pid_t pid = fd < 0 ? -1 : Spawn(helper, fd, why);
    if (fd >= 0) close(fd);
    if (pid < 0) {
        Report(why);
        return nullptr;  // the destructor lets the waiting thread go
    }
    std::lock_guard<std::mutex> lock(waiter->m);
    waiter->pid = pid;
    waiter->cv.notify_one();
    return box;
}

BoxProcess::BoxProcess(std::shared_ptr<Waiter> waiter) : FWaiter(std::move(waiter)) {}

BoxProcess::~BoxProcess() {
    if (!FWaiter->thread.joinable()) return;
    bool started;
    {
        std::lock_guard<std::mutex> lock(FWaiter->m);
        started = FWaiter->pid != 0;
        if (!started) FWaiter->abandoned = true;
        FWaiter->cv.notify_one();
    }
    if (!started) {
        FWaiter->thread.join();
    } else if (!FFinished) {
        End();
        Finish();
    }
}

bool BoxProcess::Ended() const { return FWaiter->ended.load(); }

void BoxProcess::End() {
    // Not reaped yet, so the group is still the one the box leads.
    if (!FFinished) kill(-FWaiter->pid, SIGKILL);
}

bool BoxProcess::Finish() {
    if (FFinished) return FClosed;
    FFinished = true;
    FWaiter->thread.join();
    const pid_t pid = FWaiter->pid;
    // Whatever the box process left in its group (SDL's own child, when the
    // box process was killed) goes before the number is given back. Without
    // a status to wait for, the process is already gone; its group's number
    // stays taken while any member of it lives, so the signal still reaches
    // exactly what is left of it.
    kill(-pid, SIGKILL);
    if (!FWaiter->waited) return FClosed = false;
    int status = 0;
    pid_t rc;
    while ((rc = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return FClosed = rc == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace posix
