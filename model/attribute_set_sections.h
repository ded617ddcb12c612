// The load set, load combination and local axis set sections of the model file: their
// writers (through the write buffer, after the numbering pass) and readers (through
// the read window, into tables that the reader fills from empty).
#pragma once

#include <cstdint>

struct LocalAxisSet;

bool writeLoadSetSection();
bool writeLocalAxisSetSection();

// Reads the load sets and, when combinationCount > 0, the combinations. A target that
// names nothing is dropped with a notice; a count or length the data cannot hold fails.
bool readLoadSection(int32_t loadSetCount, int32_t combinationCount);
// The local axis records are made before the geometry sections, which name them.
bool createLocalAxisSetRecords(int32_t count);
bool readLocalAxisSetSection();
// A set's position in its table for the geometry records; -1 for none.
int32_t localAxisSetNumber(const LocalAxisSet* set);
LocalAxisSet* localAxisSetAt(int32_t position);
