// The writer of the model file: header, section directory, model summary and model
// header record, the save sequence with its numbering pass, and the sections that are
// not geometry or results. Every write is checked: a save that did not reach the
// disk whole reports failure.
#pragma once

#include <cstdint>
#include <vector>

struct Element;

// What the model holds that the writer has no section for yet ("stages", ...), or
// null: a save that would drop it must not replace a model file.
const char* unwritableModelData();
// The notice of a save refused for such data; false.
bool refuseSaveOfUnwritableData(const char* what);

// Writes the whole model into modelFileHandle from offset 0; false when any write or
// the flush failed (the file is then incomplete and must not replace a model file).
bool writeModelFile(bool collectElements);
// The first pass: header and directory placeholders and the sections up to the step data.
bool writeModelSections(bool collectElements);
void numberModelRecords();
// The 30 header words (main model only) and the directory, at the current position.
bool writeModelFileHeader();
// Seeks to slot 0 and writes the 100 summary words.
bool writeModelSummary();
bool writeUnitCodes();
void initSectionDirectory();
void clearFileDirectories();
// n int32 values as int64, through the write buffer or straight to the file.
bool bufferOffsetsAsInt64(const int32_t* table, int32_t n);
bool writeOffsetsAsInt64(const int64_t* table, int32_t n);
// Stores the current logical write position in a directory slot.
void recordSectionOffset(int16_t slot);

// The elements written by the save in progress: analysis elements first, then the
// other mesh elements in volume, surface, curve order.
extern std::vector<Element*> writtenElements;
extern int32_t writtenAnalysisElementCount;
// Edge records written by the surface-mesh section (model summary word 19).
extern int32_t writtenEdgeCount;
extern int32_t writtenSurfaceMeshCount, writtenVolumeMeshCount;

// Typed writers through the write buffer; false when a piece could not be written.
bool writeShorts(const int16_t* values, int32_t n);
bool writeLongs(const int32_t* values, int32_t n);
// Words int16 in files before the wide-index version, int32 from it.
bool writeIndexWords(const int32_t* values, int32_t n);
bool writeDoubles(const double* values, int32_t n);
bool writeBytes(const void* bytes, int32_t n);
bool writeShort(int32_t value);
bool writeLong(int32_t value);
// A named record's name: int32 length + 1, then the name and its zero byte.
bool writeSetName(const char* name, int32_t capacity);
