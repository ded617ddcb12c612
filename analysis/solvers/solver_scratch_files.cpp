// Solver scratch files: naming, stamps, element matrix records and the kept matrix.
// Every block write first asks for the disk space and is skipped once the user has
// stopped for lack of it; reads of a closed file do nothing.
#include "analysis/solvers/solver_scratch_files.h"

#include "analysis/solvers/element_matrix_file.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/solution_storage.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "platform/settings_folder.h"

#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <string>

FILE* elementMatrixFile = nullptr;
FILE* decomposedMatrixFile = nullptr;
uint32_t solveStamp = 0;
uint8_t scratchFilesInUse = 1;
double* recoveryWorkArray = nullptr;
int32_t recoveryWorkCapacity = 0;

namespace {

std::string scratchBase;
std::string scratchPath;
int64_t* recordOffsets = nullptr;      // per element: its record, 0 none
int64_t* stiffnessOffsets = nullptr;   // per element: its stiffness count field, 0 none
int64_t* recordPlaces = nullptr;       // per element: where its last record in this file is, 0 none
int64_t* recordShapes = nullptr;       // per element: that record's recovery and stiffness counts
int32_t offsetCount = 0;
constexpr int64_t stampBytes = 4;


const std::string& base() {
    if (scratchBase.empty()) scratchBase = settingsFilePath("untitled");
    return scratchBase;
}

int64_t filePosition(FILE* file) { return (int64_t)ftello(file); }
void seekFile(FILE* file, int64_t offset) { fseeko(file, (off_t)offset, SEEK_SET); }

// A run of many solves holds the files open between them: each solve starts them
// afresh in place, and their closing and removal wait for the release.
struct ScratchFileHold {
    uint8_t held = 0;
    uint8_t removalDue = 0;
    std::string base;   // where the held files lie
};
ScratchFileHold hold;

bool heldFilesOpen() {
    return hold.held && elementMatrixFile && decomposedMatrixFile && hold.base == base();
}

// A held file emptied down to a new stamp, as "w+b" would leave it.
bool restartStamped(FILE* file) {
    fflush(file);
    if (ftruncate(fileno(file), 0) != 0) return false;
    seekFile(file, 0);
    return fwrite(&solveStamp, sizeof solveStamp, 1, file) == 1;
}

// Writes the bytes when the disk check allows it.
void saveScratchBlock(FILE* file, const void* buffer, int64_t length) {
    if (!file || length <= 0) return;
    ensureDiskSpaceForSolution(length);
    if (solverRunStatus.diskWriteAllowed) fwrite(buffer, 1, (size_t)length, file);
}

bool readScratchBlock(FILE* file, void* buffer, int64_t length) {
    if (!file || length <= 0) return false;
    return fread(buffer, 1, (size_t)length, file) == (size_t)length;
}

// The element records are written and read one element at a time, each larger than the
// default stream buffer: one buffer that holds a whole record takes one system call per
// record instead of several. Only one ".mtx" stream is open at a time.
char elementRecordStreamBuffer[1 << 16];

void bufferStream(FILE* file, const char* extension) {
    if (file && std::strcmp(extension, ".mtx") == 0)
        setvbuf(file, elementRecordStreamBuffer, _IOFBF, sizeof elementRecordStreamBuffer);
}

FILE* createStamped(const char* extension) {
    FILE* file = fopen(getSolverScratchFilePath(extension), "w+b");
    bufferStream(file, extension);
    if (file) fwrite(&solveStamp, sizeof solveStamp, 1, file);
    return file;
}

FILE* openStamped(const char* extension) {
    FILE* file = fopen(getSolverScratchFilePath(extension), "r+b");
    if (!file) return nullptr;
    bufferStream(file, extension);
    uint32_t stamp = 0;
    if (fread(&stamp, sizeof stamp, 1, file) != 1 || stamp != solveStamp) {
        fclose(file);
        return nullptr;
    }
    return file;
}

void closeFile(FILE*& file) {
    if (file) fclose(file);
    file = nullptr;
}

bool hasRecord(int32_t element) { return element >= 0 && element < offsetCount; }

int32_t elementStiffnessBlockCount(int32_t element) {
    int32_t n = getElementDofPerNode(element) * getElementNodeCount(element);
    return n * (n + 1) / 2;
}

// The offsets name places in a file that is made anew or gone.
void forgetElementRecordOffsets() {
    if (offsetCount > 0) {
        memset(recordOffsets, 0, (size_t)offsetCount * sizeof(int64_t));
        memset(stiffnessOffsets, 0, (size_t)offsetCount * sizeof(int64_t));
        memset(recordPlaces, 0, (size_t)offsetCount * sizeof(int64_t));
        memset(recordShapes, 0, (size_t)offsetCount * sizeof(int64_t));
    }
}

}  // namespace

void setSolverScratchFileBase(const char* modelPathWithoutExtension) {
    scratchBase = modelPathWithoutExtension ? modelPathWithoutExtension : "";
}

const char* getSolverScratchFilePath(const char* extension) {
    scratchPath = base() + extension;
    return scratchPath.c_str();
}

bool createSolverScratchFiles() {
    const bool inPlace = heldFilesOpen();
    if (!inPlace) {
        const uint8_t held = hold.held;
        hold.held = 0;
        closeSolverScratchFiles();
        hold.held = held;
    }
    forgetElementRecordsInMemory();
    forgetElementRecordOffsets();
    resetElementRecordBlockCounts();
    solveStamp = (uint32_t)getTicks() ^ 0x5154u;
    if (solveStamp == 0) solveStamp = 1;
    if (inPlace && restartStamped(elementMatrixFile) && restartStamped(decomposedMatrixFile)) return true;
    if (inPlace) {
        hold.held = 0;
        closeSolverScratchFiles();
        hold.held = 1;
    }
    elementMatrixFile = createStamped(".mtx");
    decomposedMatrixFile = createStamped(".fro");
    hold.base = base();
    return elementMatrixFile && decomposedMatrixFile;
}

bool openSolverScratchFiles() {
    if (!scratchFilesInUse) return true;
    if (!elementMatrixFile) elementMatrixFile = openStamped(".mtx");
    if (!decomposedMatrixFile) decomposedMatrixFile = openStamped(".fro");
    return elementMatrixFile && decomposedMatrixFile;
}

void closeSolverScratchFiles() {
    if (heldFilesOpen()) return;
    closeFile(elementMatrixFile);
    closeFile(decomposedMatrixFile);
}

void deleteSolverScratchFiles() {
    forgetElementRecordsInMemory();
    forgetElementRecordOffsets();
    if (heldFilesOpen()) {
        hold.removalDue = 1;
        return;
    }
    closeSolverScratchFiles();
    remove(getSolverScratchFilePath(".mtx"));
    remove(getSolverScratchFilePath(".fro"));
}

void holdSolverScratchFiles(bool on) {
    if (on) {
        hold.held = 1;
        hold.removalDue = 0;
        return;
    }
    const bool removalDue = hold.removalDue && heldFilesOpen();
    hold = ScratchFileHold{};
    closeSolverScratchFiles();
    if (removalDue) deleteSolverScratchFiles();
}

bool openElementMatrixFile() {
    if (!scratchFilesInUse || (solveState.silentSolveFlag && solveState.reuseDecomposedMatrix)) return false;
    if (!elementMatrixFile) elementMatrixFile = openStamped(".mtx");
    return elementMatrixFile != nullptr;
}

void closeElementMatrixFile() {
    if (!scratchFilesInUse || (solveState.silentSolveFlag && solveState.reuseDecomposedMatrix) || heldFilesOpen()) return;
    closeFile(elementMatrixFile);
}

// The records of an assembly take the places of the previous assembly's in the same
// file (a nonlinear run's reforms), so the file keeps one model's worth; a record of
// another shape, or a first one, goes to the end of the file. An element reads only a
// record of the current assembly.
void beginElementMatrixRecords(int32_t elementCount) {
    if (elementCount != offsetCount) {
        freeBlock(recordOffsets);
        freeBlock(stiffnessOffsets);
        freeBlock(recordPlaces);
        freeBlock(recordShapes);
        recordOffsets = static_cast<int64_t*>(allocateZeroedBlock(elementCount, sizeof(int64_t)));
        stiffnessOffsets = static_cast<int64_t*>(allocateZeroedBlock(elementCount, sizeof(int64_t)));
        recordPlaces = static_cast<int64_t*>(allocateZeroedBlock(elementCount, sizeof(int64_t)));
        recordShapes = static_cast<int64_t*>(allocateZeroedBlock(elementCount, sizeof(int64_t)));
        offsetCount = elementCount;
    } else if (elementCount > 0) {
        memset(recordOffsets, 0, (size_t)elementCount * sizeof(int64_t));
        memset(stiffnessOffsets, 0, (size_t)elementCount * sizeof(int64_t));
    }
    if (elementMatrixFile) fseeko(elementMatrixFile, 0, SEEK_END);
}

void writeElementMatrixRecord(int32_t element, int32_t recoveryCount, const double* recovery,
                              int32_t stiffnessCount, const double* stiffness) {
    if (!elementMatrixFile || !hasRecord(element)) return;
    int64_t shape = ((int64_t)recoveryCount << 32) | (uint32_t)stiffnessCount;
    bool inPlace = recordPlaces[element] > 0 && recordShapes[element] == shape;
    // A seek flushes the stream and asks the system where the end is: an assembly's
    // records follow one another, so the stream standing at the noted end stays there.
    int64_t end = getElementRecordFileEnd();
    if (inPlace) seekFile(elementMatrixFile, recordPlaces[element]);
    else if (end <= 0 || filePosition(elementMatrixFile) != end) fseeko(elementMatrixFile, 0, SEEK_END);
    recordOffsets[element] = recordPlaces[element] = filePosition(elementMatrixFile);
    recordShapes[element] = shape;
    saveScratchBlock(elementMatrixFile, &recoveryCount, sizeof recoveryCount);
    saveScratchBlock(elementMatrixFile, recovery, (int64_t)recoveryCount * 8);
    stiffnessOffsets[element] = filePosition(elementMatrixFile);
    saveScratchBlock(elementMatrixFile, &stiffnessCount, sizeof stiffnessCount);
    saveScratchBlock(elementMatrixFile, stiffness, (int64_t)stiffnessCount * 8);
    if (inPlace) fseeko(elementMatrixFile, 0, SEEK_END);
    noteElementRecordFileEnd(filePosition(elementMatrixFile));
}

int32_t readElementMatrixRecord(int32_t element) {
    if (!elementMatrixFile || !hasRecord(element) || recordOffsets[element] <= 0) return -1;
    seekFile(elementMatrixFile, recordOffsets[element]);
    int32_t count = 0;
    if (!readScratchBlock(elementMatrixFile, &count, sizeof count) || count < 0) return -1;
    if (count > recoveryWorkCapacity) {
        recoveryWorkArray = static_cast<double*>(reallocateBlock(recoveryWorkArray, count, sizeof(double)));
        recoveryWorkCapacity = count;
    }
    if (!readScratchBlock(elementMatrixFile, recoveryWorkArray, (int64_t)count * 8) && count > 0) return -1;
    return count;
}

void loadElementStiffness(int32_t element, double* stiffness) {
    if (elementMatrixFile && hasRecord(element) && stiffnessOffsets[element] > 0) {
        seekFile(elementMatrixFile, stiffnessOffsets[element]);
        int32_t count = 0;
        if (readScratchBlock(elementMatrixFile, &count, sizeof count) && count >= 0 &&
            (count == 0 || readScratchBlock(elementMatrixFile, stiffness, (int64_t)count * 8))) {
            fseeko(elementMatrixFile, 0, SEEK_END);
            return;
        }
    }
    equationModel.computeElementStiffness(element, 0, stiffness);
}

int64_t getElementRecordOffset(int32_t element) { return hasRecord(element) ? recordOffsets[element] : 0; }
int64_t getElementStiffnessOffset(int32_t element) { return hasRecord(element) ? stiffnessOffsets[element] : 0; }

void writeElementStiffnessBlock(int32_t element, const double* stiffness) {
    saveScratchBlock(elementMatrixFile, stiffness, (int64_t)elementStiffnessBlockCount(element) * 8);
}

void readElementStiffnessBlock(int32_t element, double* stiffness) {
    readScratchBlock(elementMatrixFile, stiffness, (int64_t)elementStiffnessBlockCount(element) * 8);
}

bool writeDecomposedMatrix() {
    if (!decomposedMatrixFile || !solveState.matrixEntries) return false;
    seekFile(decomposedMatrixFile, stampBytes);
    saveScratchBlock(decomposedMatrixFile, solveState.matrixEntries, solveState.matrixEntryCount * 8);
    fflush(decomposedMatrixFile);
    return solverRunStatus.diskWriteAllowed != 0;
}

bool readDecomposedMatrix() {
    if (!decomposedMatrixFile || !solveState.matrixEntries) return false;
    reportSolverPhase(4, 0);
    seekFile(decomposedMatrixFile, stampBytes);
    return readScratchBlock(decomposedMatrixFile, solveState.matrixEntries, solveState.matrixEntryCount * 8);
}

static int64_t frontalRowOffset(int64_t row, int32_t width) {
    return stampBytes + (int64_t)sizeof(FrontalFileHeader) + row * width * (int64_t)sizeof(double);
}

bool writeFrontalHeader(const FrontalFileHeader& header) {
    if (!decomposedMatrixFile) return false;
    seekFile(decomposedMatrixFile, stampBytes);
    saveScratchBlock(decomposedMatrixFile, &header, sizeof header);
    fflush(decomposedMatrixFile);
    return solverRunStatus.diskWriteAllowed != 0;
}

bool readFrontalHeader(FrontalFileHeader* header) {
    if (!decomposedMatrixFile) return false;
    seekFile(decomposedMatrixFile, stampBytes);
    return readScratchBlock(decomposedMatrixFile, header, sizeof *header);
}

bool writeFrontalRows(int64_t firstRow, const double* rows, int32_t rowCount, int32_t width) {
    if (!decomposedMatrixFile) return false;
    seekFile(decomposedMatrixFile, frontalRowOffset(firstRow, width));
    saveScratchBlock(decomposedMatrixFile, rows, (int64_t)rowCount * width * (int64_t)sizeof(double));
    return solverRunStatus.diskWriteAllowed != 0;
}

bool readFrontalRows(int64_t firstRow, double* rows, int32_t rowCount, int32_t width) {
    if (!decomposedMatrixFile) return false;
    seekFile(decomposedMatrixFile, frontalRowOffset(firstRow, width));
    return readScratchBlock(decomposedMatrixFile, rows, (int64_t)rowCount * width * (int64_t)sizeof(double));
}

int64_t getDecomposedMatrixFileBytes() {
    if (!decomposedMatrixFile) return 0;
    fflush(decomposedMatrixFile);
    int64_t here = filePosition(decomposedMatrixFile);
    fseeko(decomposedMatrixFile, 0, SEEK_END);
    int64_t end = filePosition(decomposedMatrixFile);
    seekFile(decomposedMatrixFile, here);
    return end;
}
