// Numbered tasks shared out over worker threads and the calling thread: each index
// runs once, on whichever thread takes it next, so a task must own what it writes.
#pragma once

#include <cstdint>

// elementWorkOnThreads at this value sends the element work of a run to worker threads
// whatever its size; at 1 only work of at least leastElementWorkOnThreads goes there.
constexpr uint8_t elementWorkOnThreadsAtAnySize = 2;
// Element work is estimated as the sum over the elements of their node count squared
// (about the matrix entries each forms). Below this, as in a frame of a few hundred
// members, starting the threads costs more than the work they would share.
constexpr int64_t leastElementWorkOnThreads = 4096;

// Whether element work of this estimate goes to worker threads, elementWorkOnThreads
// allowing.
bool isElementWorkForThreads(int64_t estimatedWork);
// The estimate of the model tables' elements.
int64_t estimateModelElementWork();

// The threads the element work of a run may use, this one included: 1 while
// elementWorkOnThreads is off or the model's element work is small.
int32_t elementWorkThreadLimit();

// Runs task(i, context) for i = 0 .. count - 1 on at most `threads` threads, this one
// included; the number of threads that took part (1 when every task ran here).
int32_t runTasksOnWorkers(int32_t count, int32_t threads, void (*task)(int32_t, void*), void* context);

template <typename Task>
int32_t runTasksOnWorkers(int32_t count, int32_t threads, Task& task) {
    return runTasksOnWorkers(count, threads, [](int32_t i, void* c) { (*static_cast<Task*>(c))(i); }, &task);
}
