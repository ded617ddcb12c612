// A stand-in for the data-acquisition library of a monitored greenhouse, built beside the
// test programs only. Its three entry points are the library's; the test queues the
// records it is to hand out and reads how often each entry point was called, through the
// same loaded copy.
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace {

struct StandIn {
    std::deque<std::vector<unsigned char>> queued;
    int32_t starts = 0, reads = 0, stops = 0;
} standIn;

}  // namespace

extern "C" {

int32_t KVAgentStartForPoll() { return ++standIn.starts; }

unsigned char KVAgentReadData(unsigned char* buffer, int32_t size) {
    ++standIn.reads;
    if (standIn.queued.empty() || size < (int32_t)standIn.queued.front().size()) return 0;
    std::memcpy(buffer, standIn.queued.front().data(), standIn.queued.front().size());
    standIn.queued.pop_front();
    return 1;
}

void KVAgentStop() { ++standIn.stops; }

// The test's side.
void standInQueueRecord(const unsigned char* record, int32_t size) { standIn.queued.emplace_back(record, record + size); }
void standInCounts(int32_t* starts, int32_t* reads, int32_t* stops, int32_t* queued) {
    *starts = standIn.starts, *reads = standIn.reads, *stops = standIn.stops, *queued = (int32_t)standIn.queued.size();
}
void standInReset() { standIn = StandIn{}; }
}
