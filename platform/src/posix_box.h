// Box processes: the program itself, started again in its box mode, so that
// nothing runs between fork and exec and the box has a process of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace posix {

// Starts the box process with these arguments after the mode marker, as the
// leader of a process group of its own (end it with kill(-pid, ...)); -1
// when it cannot be started. Nothing but the kernel runs between its fork
// and its exec. It ends when the program ends, by whatever path.
pid_t SpawnBoxProcess(const std::vector<std::string>& args);

}  // namespace posix

namespace sdl2 {
// The box mode's work, in the started process: shows the box the arguments
// describe; its result is the process's exit status (0: closed by the user).
int RunBoxProcess(int argc, char** argv);
}  // namespace sdl2
