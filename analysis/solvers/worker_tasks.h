// Numbered tasks shared out over worker threads and the calling thread: each index
// runs once, on whichever thread takes it next, so a task must own what it writes.
#pragma once

#include <cstdint>

// The threads the element work of a run may use, this one included: 1 while
// elementWorkOnThreads is off.
int32_t elementWorkThreadLimit();

// Runs task(i, context) for i = 0 .. count - 1 on at most `threads` threads, this one
// included; the number of threads that took part (1 when every task ran here).
int32_t runTasksOnWorkers(int32_t count, int32_t threads, void (*task)(int32_t, void*), void* context);

template <typename Task>
int32_t runTasksOnWorkers(int32_t count, int32_t threads, Task& task) {
    return runTasksOnWorkers(count, threads, [](int32_t i, void* c) { (*static_cast<Task*>(c))(i); }, &task);
}
