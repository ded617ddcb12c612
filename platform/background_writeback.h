// A file's written bytes put on disk from a thread of their own while its writer goes on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// Puts the byte ranges of a file being written on disk from a thread of its own while
// the writer goes on, so that the one sync ending a long run of writes has little left
// to wait for. It is no sync itself: a range it cannot start is left to that sync.
class BackgroundWriteback {
public:
    explicit BackgroundWriteback(const char* path);   // a file that cannot be opened: nothing is done
    ~BackgroundWriteback();                           // waits for the ranges handed over
    BackgroundWriteback(const BackgroundWriteback&) = delete;
    BackgroundWriteback& operator=(const BackgroundWriteback&) = delete;
    // The bytes from..to, already written and flushed by the writer.
    void start(int64_t from, int64_t to);

private:
    void run();
    int descriptor = -1;
    std::mutex guard;
    std::condition_variable handedOver;
    std::deque<std::pair<int64_t, int64_t>> ranges;
    bool closing = false;
    std::thread worker;
};
