#include "platform/background_writeback.h"

#include <fcntl.h>
#include <unistd.h>

BackgroundWriteback::BackgroundWriteback(const char* path) {
    descriptor = path && path[0] ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (descriptor >= 0) worker = std::thread([this] { run(); });
}

BackgroundWriteback::~BackgroundWriteback() {
    {
        std::lock_guard<std::mutex> lock(guard);
        closing = true;
    }
    handedOver.notify_one();
    if (worker.joinable()) worker.join();
    if (descriptor >= 0) close(descriptor);
}

void BackgroundWriteback::start(int64_t from, int64_t to) {
    if (descriptor < 0 || to <= from) return;
    {
        std::lock_guard<std::mutex> lock(guard);
        ranges.emplace_back(from, to);
    }
    handedOver.notify_one();
}

void BackgroundWriteback::run() {
    for (;;) {
        std::pair<int64_t, int64_t> range;
        {
            std::unique_lock<std::mutex> lock(guard);
            handedOver.wait(lock, [this] { return closing || !ranges.empty(); });
            if (ranges.empty()) return;
            range = ranges.front();
            ranges.pop_front();
        }
#ifdef __linux__
        // The cache is the file's, not the descriptor's: this one starts the writer's bytes.
        (void)sync_file_range(descriptor, (off_t)range.first, (off_t)(range.second - range.first),
                              SYNC_FILE_RANGE_WRITE);
#endif
    }
}
