// A limit on the size of files this process writes, as a full disk or a quota sets one:
// a write past it fails (the signal it would raise is ignored meanwhile). It holds for
// root too, unlike a folder without write permission.
#pragma once

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &kept);
        keptHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = kept;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &kept);
        signal(SIGXFSZ, keptHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit kept;
    void (*keptHandler)(int);
};
