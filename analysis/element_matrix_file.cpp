// Element matrix records in the ".mtx" scratch file. Positions are 64-bit: the
// file passes 2 GB for large three-dimensional models.
#include "analysis/element_matrix_file.h"

#include "analysis/element_matrices.h"
#include "analysis/element_record_buffer.h"
#include "analysis/library_element.h"

namespace {

bool seekTo(int64_t position) { return fseeko(elementMatrixFile, (off_t)position, SEEK_SET) == 0; }

// Reads the block at a position: its count, then that many doubles into the buffer
// that reserve makes room in.
bool readBlock(int64_t position, int32_t* count, double* (*reserve)(int32_t)) {
    *count = 0;
    if (!elementMatrixFile || position <= 0 || !seekTo(position)) return false;
    int32_t n = 0;
    if (!readScratchBytes(elementMatrixFile, &n, sizeof n) || n <= 0) return false;
    double* buffer = reserve(n);
    if (!readScratchBytes(elementMatrixFile, buffer, (int64_t)n * (int64_t)sizeof(double))) return false;
    *count = n;
    return true;
}

double* reserveRecordBuffer(int32_t n) {
    reserveElementRecordBuffer(n);
    return elementRecordBuffer;
}

double* reserveMatrix(int32_t n) {
    reservePackedElementMatrix(n);
    return packedElementMatrix;
}

}  // namespace

void writeElementMatrixRecord(LibraryElement* element, int32_t pointValueCount, int32_t packedCount) {
    if (!elementMatrixFile) return;
    fseeko(elementMatrixFile, 0, SEEK_END);
    element->pointDataPosition = (int64_t)ftello(elementMatrixFile);
    writeScratchBytes(elementMatrixFile, &pointValueCount, sizeof pointValueCount);
    writeScratchBytes(elementMatrixFile, elementRecordBuffer, (int64_t)pointValueCount * (int64_t)sizeof(double));
    element->matrixPosition = (int64_t)ftello(elementMatrixFile);
    writeScratchBytes(elementMatrixFile, &packedCount, sizeof packedCount);
    writeScratchBytes(elementMatrixFile, packedElementMatrix, (int64_t)packedCount * (int64_t)sizeof(double));
}

bool readElementMatrixRecord(const LibraryElement* element, int32_t* pointValueCount) {
    return readBlock(element->pointDataPosition, pointValueCount, reserveRecordBuffer);
}

bool readElementMatrixBlock(const LibraryElement* element, int32_t* packedCount) {
    return readBlock(element->matrixPosition, packedCount, reserveMatrix);
}
