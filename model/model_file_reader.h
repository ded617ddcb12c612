// The reader of the model file: byte-order detection, header and section directory,
// version dispatch, the section driver of the current layout, the model header and
// the analysis settings sections, and the checks after reading. A file that is short
// or inconsistent anywhere is refused and the model that was open stays as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Reads the whole model from modelFileHandle; true when the model is in. Shows its
// own messages; false without a message (modelReadNoticeShown clear) means the file
// is not a model file of any known layout.
bool readModelFile();
// Reads modelFileHandle as readModelFile does, then puts the open model back as it was:
// true when the file reads as a model, false with the reader's notice (or none) otherwise.
bool checkModelFile();
extern bool modelReadNoticeShown;
extern char modelFilePath[1024];      // the file last read, for the result readers

bool readModelFileHeader();
// The header and section directory of the model's file as another run rewrote it, and
// the start of its result area; false, with nothing changed, when the file is not the
// open model's (another kind or node count) or cannot be read.
// summary, when given, takes the file's first modelSummaryWords header words (its analysis
// switches among them) once the file passes the check. With anyMesh the node count may differ.
bool readDirectoryOfRewrittenFile(FILE* file, bool seepageOfSameMesh = false, int32_t* summary = nullptr,
                                  bool anyMesh = false);
// Reads one section of the model file at path with read, leaving the open model's file
// state as it was; false when the file is no current model file or lacks the section.
bool readOneSectionOfFile(const char* path, int16_t slot, bool (*read)());
// The element types of the property sets of another model file (the first table, then
// the second field's), read far enough to know them and in order; the open model stays as
// it is. False, with none, for a file that is no current model file or is cut or damaged
// inside its sets.
bool skimForeignPropertySets(FILE* file, std::vector<int16_t>* elementTypes);
// Another model file's nodes and analysis elements alone, as plain data in its table order.
struct ForeignMesh {
    std::vector<double> coordinates;            // three per node
    std::vector<int32_t> elementStart;          // each element's first entry of elementNodes, then the end
    std::vector<int32_t> elementNodes;          // node positions, each element's in its own order
    std::vector<int16_t> elementTypes;          // element type of the element's property set, -1 none
    std::vector<int16_t> elementDofsPerNode;    // degrees of freedom per node that set gives, 0 none
    bool staged = false;
    int32_t nodeCount() const { return (int32_t)(coordinates.size() / 3); }
    int32_t elementCount() const { return (int32_t)elementTypes.size(); }
};
// Reads them from another current model file; the open model stays as it is. False, with
// none, for a file that is no current model file or is cut or damaged up to its elements.
bool skimForeignMesh(FILE* file, ForeignMesh* mesh);
// The size the reader checks offsets against, kept and put back around a look into
// another file.
// The open model file's size in bytes; result files pass 2 GiB.
int64_t getModelFileSize();
void setModelFileSize(int64_t size);
bool readHeaderAndDirectory();
bool readCurrentModelFile();
// The units record the writer puts out: the model's units now and a spare word.
void composeUnitCodes(int16_t codes[6]);
// Puts the model in the units of a record's first five words.
void applyUnitCodes(const int16_t codes[5]);
// Files of versions 5 to 24, behind the pre-magic header: the header section and the
// one body of records; false, after its notice where it has one, for a damaged file.
bool readOldModelVersion();
// The volume meshes' node lists cut to the nodes of their elements, as the current layout
// reads them: a list an old file stored may name more.
void deriveVolumeNodeLists();
// The notice of a file the reader refuses, shown once.
void readerNotice(const char* text);
// The bodies up to version 21 lie in little-endian order whatever the file's mark says;
// while one is read, a block that follows the mark is read inside one of these.
bool isRawOldBody();
struct MarkedByteOrder {
    bool kept;
    MarkedByteOrder();
    ~MarkedByteOrder();
};
bool readModelSections();

bool readModelHeader();
// The 30-word header of files before version 44, in the places of the current one.
bool readOldModelHeader();
// False for a coupled file whose second result area (word 28 of the first area's header)
// lies outside the file or holds no result header.
bool settleAnalysisPasses();
bool readUnitsRecord();
bool readIntegrationScheme();
bool readAnalysisOptions();
bool readOptionWords();
// Files before version 31: the option switches in place of the analysis options.
bool readOptionSwitches();
bool readDynamicSettings();
bool readLoadSymbolScales();
bool readSeepageOptions();
bool readHeatOptions();
bool readTransientOptions();
int32_t countFlaggedNodes();
// The notice of invalid coordinates after a read; true when any were found.
bool reportInvalidObjects();
