// Whether a file found on disk may be run as the box helper: the program
// runs it with its own rights, so no other user may have been able to put
// it there or to change where its path leads.
#pragma once

#include <sys/types.h>

#include <string>

namespace posix {

struct HelperCheck {
    enum Outcome { Missing, Untrusted, Trusted } outcome = Missing;
    // Trusted: the file as reached, with no link or dot left in it; it is
    // what is run. Untrusted: why, as "FILE is writable by others".
    std::string path, why;
};

// Walks `path` (absolute) a name at a time, following links, as the kernel
// would. Each folder, link and the file itself must be owned by root or by
// `user`; no folder may be writable by its group or by others unless it is
// sticky (no one removes or renames what is not theirs) and owned by root or
// `user`; the file must be a regular file that nobody but its owner can
// write and that `user` can run. Missing when a name on the way does not
// exist.
HelperCheck CheckHelper(const std::string& path, uid_t user);

}  // namespace posix
