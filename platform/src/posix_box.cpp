#include "posix_box.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr const char* kBoxMode = "--prozel-box";

void EndBoxGroup(int) {
    kill(0, SIGKILL);
    _exit(3);
}

// Before anything else of the program runs: standard descriptors that are
// closed are opened on /dev/null, so that no connection or file the program
// opens later becomes its standard error by accident; and a process started
// in box mode shows its box and ends, before the program's own start.
__attribute__((constructor(101))) void EarlyStart(int argc, char** argv, char**) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    if (argc >= 3 && argv && argv[1] && std::strcmp(argv[1], kBoxMode) == 0) {
        // The box must not outlive the program that asked for it: it dies
        // with it, and if the program is already gone, it does not start.
        // SDL's box forks a process of its own, which no parent-death signal
        // reaches; the box is therefore a process group, and it is the group
        // that ends.
        const pid_t parent = static_cast<pid_t>(std::strtol(argv[2], nullptr, 10));
        struct sigaction sa {};
        sa.sa_handler = EndBoxGroup;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTERM, &sa, nullptr);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) EndBoxGroup(0);
        _exit(sdl2::RunBoxProcess(argc - 3, argv + 3));
    }
}

// The program's own file; through /proc/self/exe when the name is gone
// (replaced or deleted while it runs).
std::string SelfPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "/proc/self/exe";
    std::string path(buf, static_cast<std::size_t>(n));
    if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0) return "/proc/self/exe";
    if (access(path.c_str(), X_OK) != 0) return "/proc/self/exe";
    return path;
}

}  // namespace

namespace posix {

pid_t SpawnBoxProcess(const std::vector<std::string>& args) {
    const std::string exe = SelfPath();
    const std::string parent = std::to_string(getpid());
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    argv.push_back(const_cast<char*>(kBoxMode));
    argv.push_back(const_cast<char*>(parent.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Only the standard descriptors go along; the X connection stays ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace posix
