// The ".mtx" scratch file of element matrix records: per element a point-data
// block and a matrix block, each a 32-bit count and that many doubles. The
// element keeps the 64-bit positions of both blocks. Records that fit the memory
// budget are kept in memory in the same form; the rest go to the file.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/solvers/solver_scratch_files.h"   // the ".mtx" file itself

struct LibraryElement;

// Stores the element's record (elementRecordBuffer, then packedElementMatrix) in place
// of its earlier one when that has room, else after the others, and records both
// positions in the element. Nothing without an open file.
void writeElementMatrixRecord(LibraryElement* element, int32_t pointValueCount, int32_t packedCount);
// A record that a worker thread computing element matrices holds back when the
// memory budget refuses it: the file takes records in element order.
struct CapturedElementRecord {
    std::vector<double> pointData, matrix;
    bool held = false;
};
// Records written on this thread go to the capture from now on (null: to the store).
void captureElementRecordsOnThisThread(CapturedElementRecord* capture);
// Stores a held record as writeElementMatrixRecord would have; nothing when none is held.
void storeCapturedElementRecord(LibraryElement* element, CapturedElementRecord* capture);
// Reads the element's point-data block into elementRecordBuffer; false when no
// file is open, the element has no record or the block cannot be read.
bool readElementMatrixRecord(const LibraryElement* element, int32_t* pointValueCount);
// Reads the element's matrix block into packedElementMatrix; false as above.
bool readElementMatrixBlock(const LibraryElement* element, int32_t* packedCount);

// Bytes of memory the records of a solve may take before they go to the file
// (1 GB; 0 sends every record to the file). A quarter of the physical memory free
// at the solve's first record caps it.
extern int64_t elementRecordMemoryBudget;
// Frees the records kept in memory; their positions then read as missing. Done when
// the scratch files are made anew or deleted.
void forgetElementRecordsInMemory();
// Bytes of memory the kept records take.
int64_t getElementRecordMemoryBytes();
// Blocks written since the scratch files were last made, by where they went.
// largestBytes: the most the store took, memory and file together; a nonlinear run's
// reforms leave it where the first assembly put it.
struct ElementRecordBlockCounts {
    int64_t inMemory = 0, inFile = 0;
    int64_t largestBytes = 0;
};
ElementRecordBlockCounts getElementRecordBlockCounts();
// The ".mtx" file reached this end (records written by element number count too).
void noteElementRecordFileEnd(int64_t end);
// The furthest end noted since the scratch files were last made; 0 when none is known.
int64_t getElementRecordFileEnd();
void resetElementRecordBlockCounts();
