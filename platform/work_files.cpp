// Work files beside the file they replace: the chain of symbolic links followed to the
// real file, a fresh work file that is never that file, with its permissions, and the
// syncs that make the exchange last through a crash.
#include "platform/work_files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longer chains are loops, as the system itself counts them.
constexpr int maxLinkHops = 40;

std::string folderOf(const std::string& path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string nameOf(const std::string& path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The candidate is the target under its own name or under another name of the same file.
bool isTargetItself(const std::string& candidate, const std::string& target) {
    if (nameOf(candidate) == nameOf(target)) return true;
    struct stat a, b;
    return stat(candidate.c_str(), &a) == 0 && stat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

std::string resolveSaveTarget(const char* path) {
    std::string target = path ? path : "";
    for (int hop = 0; hop < maxLinkHops; hop++) {
        struct stat status;
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
        char link[PATH_MAX];
        ssize_t length = readlink(target.c_str(), link, sizeof link);
        if (length <= 0 || length >= (ssize_t)sizeof link) break;
        std::string next(link, (size_t)length);
        target = next[0] == '/' ? next : folderOf(target) + next;
    }
    return target;
}

FILE* createWorkFile(const std::string& target, const char* name, const char* otherName, std::string* workPath) {
    std::string folder = folderOf(target);
    *workPath = folder + name;
    if (isTargetItself(*workPath, target)) *workPath = folder + otherName;
    if (isTargetItself(*workPath, target)) return nullptr;
    struct stat targetStatus;
    bool keepMode = stat(target.c_str(), &targetStatus) == 0;
    mode_t mode = keepMode ? (targetStatus.st_mode & 07777) : 0666;
    // An earlier work file (or a link of that name) goes; the new one is made afresh, so
    // nothing that the name pointed at is ever written into.
    unlink(workPath->c_str());
    int descriptor = open(workPath->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0) return nullptr;
    // The umask may have narrowed the mode; it never widens the target's.
    if (keepMode && fchmod(descriptor, mode) != 0) {
        close(descriptor);
        unlink(workPath->c_str());
        return nullptr;
    }
    FILE* file = fdopen(descriptor, "w+b");
    if (!file) {
        close(descriptor);
        unlink(workPath->c_str());
    }
    return file;
}

namespace {

// Data written through another descriptor is synced through this one: the cache is
// the file's, not the descriptor's.
bool syncPath(const std::string& path, int flags) {
    int descriptor = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (descriptor < 0) return false;
    bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

}  // namespace

bool replaceWithWorkFile(const std::string& workPath, const std::string& target) {
    if (!syncPath(workPath, 0) || rename(workPath.c_str(), target.c_str()) != 0) return false;
    // The rename has happened: a folder that cannot be synced leaves it to the system.
    syncPath(folderOf(target), O_DIRECTORY);
    return true;
}
