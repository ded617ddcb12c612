// The solver scratch files beside the model: ".mtx" with one element matrix record per
// element, ".fro" with a kept decomposed matrix; each begins with the 32-bit stamp of
// the solve. Offsets are 64-bit so that large models keep their records reachable.
#pragma once

#include <cstdint>
#include <cstdio>

extern FILE* elementMatrixFile;        // ".mtx"
extern FILE* decomposedMatrixFile;     // ".fro"
extern uint32_t solveStamp;
extern uint8_t scratchFilesInUse;      // the solve writes element records to ".mtx"

// Path of the model without its extension; the scratch files add ".mtx" and ".fro".
void setSolverScratchFileBase(const char* modelPathWithoutExtension);
const char* getSolverScratchFilePath(const char* extension);
// A new stamp; both files created empty behind it. False when a file cannot be made.
bool createSolverScratchFiles();
// Opens both files when scratch files are in use; false when one is missing or its stamp differs.
bool openSolverScratchFiles();
void closeSolverScratchFiles();
void deleteSolverScratchFiles();
// On: a run of many solves keeps both files open from one solve to the next (each
// creation empties them in place; closing and removal wait). Off: closes them and
// removes them when a solve asked for it.
void holdSolverScratchFiles(bool on);
// ".mtx" alone, for one pass (the stamp is checked); nothing when scratch files are off.
bool openElementMatrixFile();
void closeElementMatrixFile();

// Starts a new set of records: every element forgets its offsets. A record of the same
// counts as the element's earlier one in this file takes its place; others go to the end.
void beginElementMatrixRecords(int32_t elementCount);
// One record: int32 count and the recovery values, int32 count and the packed stiffness.
// The counts are 32-bit so that packed blocks above 32767 values fit.
void writeElementMatrixRecord(int32_t element, int32_t recoveryCount, const double* recovery,
                              int32_t stiffnessCount, const double* stiffness);
// Reads the record's recovery block into the recovery work array; its count, -1 when there is none.
int32_t readElementMatrixRecord(int32_t element);
extern double* recoveryWorkArray;
extern int32_t recoveryWorkCapacity;
// The element's packed stiffness from its record, or computed again when there is none.
void loadElementStiffness(int32_t element, double* stiffness);
int64_t getElementRecordOffset(int32_t element);
int64_t getElementStiffnessOffset(int32_t element);
// Count-less stiffness blocks (DOFs per node times nodes, packed) at the file's position.
void writeElementStiffnessBlock(int32_t element, const double* stiffness);
void readElementStiffnessBlock(int32_t element, double* stiffness);

// The matrixEntryCount entries of the global matrix to and from ".fro" behind the stamp.
bool writeDecomposedMatrix();
bool readDecomposedMatrix();

// The frontal solver's ".fro": a header behind the stamp, then its pivot rows, each
// frontWidth doubles. The header tells which run wrote the rows, so that a reuse can
// refuse rows of another element order, numbering or front; the magic is written
// last, once every row is in the file.
struct FrontalFileHeader {
    uint32_t magic;
    int32_t elementCount;        // elements of the front order
    int64_t eliminationCount;
    int32_t frontWidth;
    int32_t blockRows;
    uint64_t orderHash;          // element order, nodes, DOF words and statuses
};
constexpr uint32_t frontalFileMagic = 0x544e5246u;   // "FRNT"
bool writeFrontalHeader(const FrontalFileHeader& header);
bool readFrontalHeader(FrontalFileHeader* header);
// Rows firstRow onwards (64-bit offsets: the file may pass 4 GB).
bool writeFrontalRows(int64_t firstRow, const double* rows, int32_t rowCount, int32_t width);
bool readFrontalRows(int64_t firstRow, double* rows, int32_t rowCount, int32_t width);
// Bytes of ".fro" as it stands; 0 when it is closed.
int64_t getDecomposedMatrixFileBytes();
