// Box processes: each box is shown by the helper program prozel-box, which
// the program starts as the leader of a process group of its own and hands
// the request through a descriptor. Nothing of the box is on any command
// line, and no argument of the program means anything to the library.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "posix_box_request.h"

namespace posix {

// One running box process. Once it has ended, for whatever reason, its whole
// process group is ended too; so is everything of it when the object goes.
class BoxProcess {
public:
    // Starts the box; `ended` runs on another thread once it has ended. Null
    // when it cannot be started, the reason written to standard error (once
    // for each reason in a row).
    static std::unique_ptr<BoxProcess> Start(const BoxRequest& request, std::function<void()> ended);
    ~BoxProcess();
    BoxProcess(const BoxProcess&) = delete;
    BoxProcess& operator=(const BoxProcess&) = delete;

    bool Ended() const;
    // Ends the box and its group now, as when the program is asked to quit.
    void End();
    // Waits for the end and takes the process down; true only when it ended
    // of itself with status 0, that is, the user closed the box. A process
    // whose status cannot be had (SIGCHLD ignored, or reaped by another
    // handler) counts as a box not shown.
    bool Finish();

    struct Waiter;

private:
    explicit BoxProcess(std::shared_ptr<Waiter> waiter);
    std::shared_ptr<Waiter> FWaiter;
    bool FFinished = false;
    bool FClosed = false;
};

// Where the helper is looked for, in order: the program's own choice, if it
// makes one; beside the shared platform library; under the program's own
// prefix; in the configured install prefix, for a program linked with the
// installed static library. Each is run only when posix::CheckHelper trusts
// it; the build tree's path is in none of them.
std::vector<std::string> BoxHelperCandidates();

}  // namespace posix
