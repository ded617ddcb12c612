// Element matrix records in the ".mtx" scratch file. Positions are 64-bit: the
// file passes 2 GB for large three-dimensional models.
#include "analysis/element_matrix_file.h"

#include "analysis/element_matrices.h"
#include "analysis/element_record_buffer.h"
#include "analysis/library_element.h"

FILE* elementMatrixFile = nullptr;

namespace {

// Records start behind this header, so that position 0 means "no record".
const char fileStamp[8] = {'Q', 'M', 'T', 'X', 1, 0, 0, 0};

bool seekTo(int64_t position) { return fseeko(elementMatrixFile, (off_t)position, SEEK_SET) == 0; }

}  // namespace

bool openElementMatrixFile(const char* path) {
    closeElementMatrixFile();
    elementMatrixFile = fopen(path, "w+b");
    if (!elementMatrixFile) return false;
    fwrite(fileStamp, 1, sizeof fileStamp, elementMatrixFile);
    return true;
}

void closeElementMatrixFile() {
    if (elementMatrixFile) fclose(elementMatrixFile);
    elementMatrixFile = nullptr;
}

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
    *pointValueCount = 0;
    if (!elementMatrixFile || element->pointDataPosition <= 0 || !seekTo(element->pointDataPosition)) return false;
    int32_t count = 0;
    if (!readScratchBytes(elementMatrixFile, &count, sizeof count) || count <= 0) return false;
    reserveElementRecordBuffer(count);
    if (!readScratchBytes(elementMatrixFile, elementRecordBuffer, (int64_t)count * (int64_t)sizeof(double)))
        return false;
    *pointValueCount = count;
    return true;
}

bool readElementMatrixBlock(const LibraryElement* element, int32_t* packedCount) {
    *packedCount = 0;
    if (!elementMatrixFile || element->matrixPosition <= 0 || !seekTo(element->matrixPosition)) return false;
    int32_t count = 0;
    if (!readScratchBytes(elementMatrixFile, &count, sizeof count) || count <= 0) return false;
    reservePackedElementMatrix(count);
    if (!readScratchBytes(elementMatrixFile, packedElementMatrix, (int64_t)count * (int64_t)sizeof(double)))
        return false;
    *packedCount = count;
    return true;
}
