// Numbered tasks on worker threads: an atomic counter hands out the indices.
#include "analysis/solvers/worker_tasks.h"

#include "analysis/elements/element_matrices.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/processor_threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

// Estimates how much work forming the element matrices will be, decides from that whether threads
// pay off, and runs numbered tasks on them. elementWorkThreadLimit turns the estimate into a
// thread count, which a caller can pass to runTasksOnWorkers. There the calling thread and the
// workers draw indices from one counter until it reaches count, and the call returns after the
// workers have ended.
bool isElementWorkForThreads(int64_t estimatedWork) {
    if (!elementWorkOnThreads) return false;
    return elementWorkOnThreads == elementWorkOnThreadsAtAnySize || estimatedWork >= leastElementWorkOnThreads;
}

int64_t estimateModelElementWork() {
    int64_t work = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        // An element with 8 nodes adds 64, so 64 of them reach the 4096 of
        // leastElementWorkOnThreads.
        if (element) work += (int64_t)element->nodeCount * element->nodeCount;
    }
    return work;
}

int32_t elementWorkThreadLimit() {
    if (!isElementWorkForThreads(estimateModelElementWork())) return 1;
    int32_t cores = usableProcessorCount();   // its affinity mask, not the machine
    return std::max(1, std::min(cores, 8));
}

int32_t runTasksOnWorkers(int32_t count, int32_t threads, void (*task)(int32_t, void*), void* context) {
    std::atomic<int32_t> next{0};
    auto take = [&] {
        for (int32_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) task(i, context);
    };
    std::vector<std::thread> workers;
    // The calling thread counts as one: 3 tasks on 8 threads start 2 workers and return 3. With no
    // tasks none is started and the result is 1.
    int32_t wanted = std::min(threads, count) - 1;
    try {
        for (int32_t k = 0; k < wanted; ++k) workers.emplace_back(take);
    } catch (const std::system_error&) {
        // The threads made, and this one, share the tasks.
    }
    take();
    // The workers use next and the arguments by reference, so they must end before this frame
    // does.
    for (std::thread& worker : workers) worker.join();
    return 1 + (int32_t)workers.size();
}
