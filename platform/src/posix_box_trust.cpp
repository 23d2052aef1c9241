#include "posix_box_trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

namespace posix {

namespace {

bool OwnedWell(const struct stat& st, uid_t user) { return st.st_uid == 0 || st.st_uid == user; }

std::string Owner(const struct stat& st) { return "owned by user " + std::to_string(st.st_uid); }

// Why the folder cannot be trusted, or empty.
std::string FolderFault(const struct stat& st, uid_t user) {
    if (!OwnedWell(st, user)) return Owner(st);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
        return st.st_mode & S_IWOTH ? "writable by others" : "writable by its group";
    return {};
}

std::deque<std::string> Names(const std::string& path) {
    std::deque<std::string> out;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at) out.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::string Parent(const std::string& resolved) {
    const auto slash = resolved.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : resolved.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

HelperCheck Refuse(const std::string& what, const std::string& fault) {
    return {HelperCheck::Untrusted, {}, what + " is " + fault};
}

}  // namespace

HelperCheck CheckHelper(const std::string& path, uid_t user) {
    if (path.empty() || path[0] != '/') return {HelperCheck::Untrusted, {}, "'" + path + "' is not an absolute path"};
    struct stat st {};
    if (lstat("/", &st) != 0) return {HelperCheck::Untrusted, {}, std::string("/: ") + std::strerror(errno)};
    if (std::string fault = FolderFault(st, user); !fault.empty()) return Refuse("/", fault);

    // `resolved` is always a trusted folder with no link in it; `names` is
    // what is still to be walked from there, links' targets put in front.
    std::string resolved = "/";
    std::deque<std::string> names = Names(path);
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            resolved = Parent(resolved);
            continue;
        }
        const std::string next = Join(resolved, name);
        if (lstat(next.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return {};
            return {HelperCheck::Untrusted, {}, next + ": " + std::strerror(errno)};
        }
        if (S_ISLNK(st.st_mode)) {
            if (!OwnedWell(st, user)) return Refuse("the link " + next, Owner(st));
            if (++links > 40) return {HelperCheck::Untrusted, {}, path + ": " + std::strerror(ELOOP)};
            char target[PATH_MAX];
            const ssize_t n = readlink(next.c_str(), target, sizeof target);
            if (n <= 0 || n == static_cast<ssize_t>(sizeof target))
                return {HelperCheck::Untrusted, {}, "the link " + next + " cannot be read"};
            const std::string to(target, static_cast<std::size_t>(n));
            std::deque<std::string> more = Names(to);
            names.insert(names.begin(), more.begin(), more.end());
            if (to[0] == '/') resolved = "/";
            continue;
        }
        if (!names.empty()) {
            if (!S_ISDIR(st.st_mode)) return {};  // as the kernel's ENOTDIR
            if (std::string fault = FolderFault(st, user); !fault.empty()) return Refuse(next, fault);
            resolved = next;
            continue;
        }
        if (!S_ISREG(st.st_mode)) return Refuse(next, "not a regular file");
        if (!OwnedWell(st, user)) return Refuse(next, Owner(st));
        if (st.st_mode & (S_IWGRP | S_IWOTH))
            return Refuse(next, st.st_mode & S_IWOTH ? "writable by others" : "writable by its group");
        if (faccessat(AT_FDCWD, next.c_str(), X_OK, AT_EACCESS) != 0) return Refuse(next, "not executable");
        return {HelperCheck::Trusted, next, {}};
    }
    return Refuse(path, "a folder");
}

}  // namespace posix
