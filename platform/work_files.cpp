// Work files beside the file they replace: the chain of symbolic links followed to the
// real file, a fresh work file of its own name that is never that file, with its
// permissions, and the syncs that make the exchange last through a crash.
#include "platform/work_files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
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

namespace {

// The name with this process and a random word before its extension.
std::string uniqueWorkName(const char* name, std::mt19937_64& random) {
    std::string base = name, extension;
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) extension = base.substr(dot), base.resize(dot);
    char word[48];
    snprintf(word, sizeof word, "-%ld-%08llx", (long)getpid(), (unsigned long long)(random() & 0xffffffffu));
    return base + word + extension;
}

bool isMarkedFile(const std::string& path, const WorkFileMark& mark) {
    struct stat status;
    return mark.inode != 0 && lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (uint64_t)status.st_dev == mark.device && (uint64_t)status.st_ino == mark.inode;
}

}  // namespace

bool isMarkedReadOnly(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

FILE* createWorkFile(const std::string& target, const char* name, std::string* workPath, WorkFileMark* mark) {
    *mark = WorkFileMark{};
    std::string folder = folderOf(target);
    struct stat targetStatus;
    bool keepMode = stat(target.c_str(), &targetStatus) == 0;
    mode_t mode = keepMode ? (targetStatus.st_mode & 07777) : 0666;
    std::random_device device;
    std::mt19937_64 random(((uint64_t)device() << 32) ^ device() ^ (uint64_t)getpid());
    int descriptor = -1;
    // A name someone holds is left to them and another is drawn.
    for (int attempt = 0; attempt < 64 && descriptor < 0; attempt++) {
        *workPath = folder + uniqueWorkName(name, random);
        if (isTargetItself(*workPath, target)) continue;
        descriptor = open(workPath->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST) return nullptr;
    }
    if (descriptor < 0) return nullptr;
    struct stat made;
    // The umask may have narrowed the mode; it never widens the target's.
    if (fstat(descriptor, &made) != 0 || (keepMode && fchmod(descriptor, mode) != 0)) {
        close(descriptor);
        unlink(workPath->c_str());
        return nullptr;
    }
    FILE* file = fdopen(descriptor, "w+b");
    if (!file) {
        close(descriptor);
        unlink(workPath->c_str());
        return nullptr;
    }
    mark->device = (uint64_t)made.st_dev;
    mark->inode = (uint64_t)made.st_ino;
    return file;
}

void discardWorkFile(const std::string& workPath, const WorkFileMark& mark) {
    if (isMarkedFile(workPath, mark)) unlink(workPath.c_str());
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

bool replaceWithWorkFile(const std::string& workPath, const WorkFileMark& mark, const std::string& target) {
    // A name that is no longer the file written is renamed over nothing: what it holds
    // now is not this save's.
    if (!isMarkedFile(workPath, mark) || !syncPath(workPath, 0)) return false;
    if (!isMarkedFile(workPath, mark) || rename(workPath.c_str(), target.c_str()) != 0) return false;
    // The rename has happened: a folder that cannot be synced leaves it to the system.
    syncPath(folderOf(target), O_DIRECTORY);
    return true;
}
