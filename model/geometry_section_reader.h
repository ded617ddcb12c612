// Readers of the node, element, point, curve, surface primitive, surface mesh and
// volume mesh sections and of the anchor links of the current model file layout.
// Each reads at the current position of the model-file read window and returns false
// when the section is short or inconsistent; references outside their tables are none.
#pragma once

#include <cstdint>

struct Element;
struct ForeignMesh;

// Typed reads through the read window, converted from the file's byte order.
bool readShorts(int16_t* values, int32_t n);
bool readLongs(int32_t* values, int32_t n);
// Words int16 in files before the wide-index version, int32 from it, read as int32.
bool readIndexWords(int32_t* values, int32_t n);
bool readWideLongs(int64_t* values, int32_t n);
bool readReals(double* values, int32_t n);
bool readRawBytes(void* bytes, int32_t n);
// A named record's name: int32 length + 1, then the bytes with their zero; false for a
// length the field cannot take.
bool readSetName(char* field, int32_t capacity);
// The name that begins an attribute set or stage: "No Label" in files before version 43.
bool readAttributeSetName(char* field, int32_t capacity);
// The fewest bytes that name takes: its length word and one byte, none before version 43.
int32_t leastSetNameBytes();
// True when count records of at least recordBytes each can still lie in the model data.
bool fitsInModelData(int64_t count, int64_t recordBytes);
// A zeroed block for count values sized by the file; false, never the fatal end of an
// exhausted memory, when it cannot be had: the file is then refused like a damaged one.
bool allocateReadBlock(void** out, int32_t count, int32_t size);
template <typename T>
inline bool allocateReadArray(T** out, int32_t count) {
    void* block;
    bool sound = allocateReadBlock(&block, count, (int32_t)sizeof(T));
    *out = static_cast<T*>(block);
    return sound;
}

// With plain, the coordinates go into it and no node record is made.
bool readNodeSection(int32_t count, ForeignMesh* plain = nullptr);
// elementSlots records: the first analysisCount become the element table, the others
// must be claimed by a curve, surface or volume mesh. With plain, the analysis elements'
// node positions, types and freedoms go into it and no element record is made; the
// section is still read and checked whole.
bool readElementSection(int32_t elementSlots, int32_t analysisCount, ForeignMesh* plain = nullptr);
bool readPointSection(int32_t count);
// The curve heads and empty surface meshes that the model header counts.
void createCurveAndSurfaceRecords(int32_t curves, int32_t surfaces);
bool readCurveSection();
bool readSurfacePrimitiveSection(int32_t count);
bool readSurfaceMeshSection();
bool readVolumeMeshSection(int32_t count);
// After the volumes: a surface read as a face that no volume lists becomes standalone.
void settleReadFaceMarks();
bool readAnchorLinks();
// Codes outside -2 to 2, positions past the elements read or out of order are refused.
bool readInPlaneAxisCodeSection();
// After every section: unclaimed mesh elements are freed and the element table keeps
// the analysis elements; false, with nothing freed, when an analysis element has no mesh
// or a curve or anchor links to an element that would be freed.
bool settleReadElements();
// Every element's nodes are in its mesh's or curve segment's node list: the nodes that
// no list names are not kept by a save.
bool elementNodesAreListedByOwners();

// The elements read so far, in file order; freed by discardReadElements after a
// failed read, forgotten after a successful one.
extern Element** readElementList;
extern int32_t readElementCount;
// The element read at a file position once a mesh or curve took it; null otherwise.
Element* claimedElementReadAt(int32_t position);
void discardReadElements();
// Anchors keep their attachment block where other elements keep a connectivity set.
void dropConnectivityOfAnchors();
void forgetReadElements();
// The notice of facet corners outside their surface's point list is shown once per run.
extern uint8_t corruptTrianglesReadReported;
