// Growable lists beside the model tables: the meshers' work lists, the section and
// iso-surface mesh tables, the renderer's auxiliary tables, the shared result value
// buffer and the result step lists, with a few start-up helpers kept with them.
// Lists keep 50 spare entries and grow by whole steps; only an explicit free shrinks them.
#pragma once

#include <cstdint>

struct Node;
struct Element;
struct SurfaceEdge;
struct SeedPoint;
struct VolumeMesh;
struct SurfaceMesh;

constexpr int32_t workListSpare = 50;
constexpr int32_t workListStep = 200;
constexpr int32_t sectionNodeStep = 1000;
constexpr int32_t sectionFaceStep = 5000;
constexpr int32_t sectionNewNodeStep = 1000;

// Elements made by a mesher before they are committed.
extern Element** generatedElementList;
extern int32_t generatedElementCount, generatedElementCapacity;
// n < 0 frees every listed element and the list; 0 opens a list of 50 slots;
// n > 0 keeps room for n + 50.
void manageGeneratedElementList(int32_t n);

constexpr int32_t surfaceNodeStep = 1000;

// The one set of lists in which every mesher builds its result before the commit moves
// it into a surface or volume mesh. Between generations the counts are 0.
struct MeshWorkLists {
    Node** surfaceNodes;
    int32_t surfaceNodeCount, surfaceNodeCapacity;
    int32_t* nodeTags;                  // per entry of surfaceNodes, for the mapped meshers
    Element** surfaceElements;
    int32_t surfaceElementCount, surfaceElementCapacity;
    SurfaceEdge** edges;
    int32_t edgeCount, edgeCapacity;
    SeedPoint** facetPoints;
    int32_t facetPointCount;
    Node** volumeNodes;
    int32_t volumeNodeCount;
    int16_t boundingSurfaceCount;
    int16_t elementNodeCount;
    int16_t elementShapeCode;           // model/element_shapes.h codes of the panel's shape
    int32_t currentSurfaceIndex, currentVolumeIndex;
    int32_t firstNewNodeIndex;          // node count when Generate started; 0 outside one
};
extern MeshWorkLists meshWorkLists;
// Each keeps room for 50 more entries at its count.
void ensureSurfaceNodeListCapacity();
void ensureMesherElementListCapacity();
void ensureEdgeListCapacity();
// Frees the lists (not the records they list) and zeroes every count.
void freeMeshWorkLists();

// Work lists of the surface-mesh intersection and the carving. Each list owns its
// records but the reference list, whose entries belong to the other lists. Argument 0
// starts a list, n > 0 makes room for an append at count n, n < 0 releases it.
struct CutPoint {
    double coordinates[3];              // where the cut crosses the edge
    SurfaceEdge* edge;                  // the crossed edge
    double direction[3];                // unit direction along the edge
};
struct CutSegment {
    CutPoint* ends[2];
    CutSegment* next;                   // the following segment of its loop
};
struct CutLoop {
    CutSegment* firstSegment;
    int32_t segmentCount;
};
extern CutPoint** cutPointList;
extern int32_t cutPointCount, cutPointCapacity;
extern CutSegment** cutSegmentList;
extern int32_t cutSegmentCount, cutSegmentCapacity;
extern void** cutReferenceList;
extern int32_t cutReferenceCount, cutReferenceCapacity;
extern CutLoop** cutLoopList;
extern int32_t cutLoopCount, cutLoopCapacity;
constexpr int32_t cutPointListStart = 1000, cutPointListStep = 500;
constexpr int32_t cutSegmentListStart = 1000, cutSegmentListStep = 500;
constexpr int32_t cutReferenceListStart = 100, cutReferenceListStep = 50;
constexpr int32_t cutLoopListStart = 10, cutLoopListStep = 5;
// Points keep 10 spare slots, loops 5, segments and references 1.
void ensureCutPointListCapacity(int32_t n);
void ensureCutSegmentListCapacity(int32_t n);
// The start keeps a list already allocated (emptied); the release frees the list only.
void ensureReferenceListCapacity(int32_t n);
void ensureCutLoopListCapacity(int32_t n);
// A zeroed record appended at the list's count, room made first.
CutPoint* createCutPointRecord();
CutSegment* createCutSegmentRecord();
CutLoop* createCutLoopRecord();
// Releases all four; a new generation starts with them empty.
void releaseCutWorkLists();

// Section and iso-surface meshes: their nodes (the section vertices), elements and faces
// are owned here, with the nodes a split makes (midpoints, face centres, plane crossings).
struct SectionMeshTables {
    Node** nodes;
    int32_t nodeCount, nodeCapacity;
    int32_t firstVertexMark;    // the first vertex of the current cut; searches start there
    void** elements;            // section element records
    int32_t elementCount;
    void** faces;               // section face records
    int32_t faceCount, faceCapacity;
    Node** newNodes;
    int32_t newNodeCount, newNodeCapacity;
    int32_t* indexList;
    int32_t indexCount;
    double* extra;
    // The iso-surfaces' own surface records, one per surface; their faces link to them.
    SurfaceMesh** isoSurfaces;
    int32_t isoSurfaceCount;
};
extern SectionMeshTables sectionMeshTables;
// Room for one more entry: the capacity grows by its step while count + 50 is not below it.
void ensureSectionNodeTableCapacity();
void ensureSectionFaceTableCapacity();
void ensureSectionNewNodeListCapacity();
// A new node record with room kept for it; the caller stores it in the table.
Node* createSectionNode();
void freeSectionMeshTables();

// Volume meshes a cut replaced, kept with the elements it cut so that the pieces' parent
// links stay sound until the model is cleared.
void appendReplacedVolume(VolumeMesh* volume);
void freeReplacedVolumes();

// Auxiliary tables of the render face list: face records and node-sized records.
struct AuxiliaryMeshTables {
    void** faces;
    int32_t faceCount;
    Node** nodes;
    int32_t nodeCount;
    void* vertices;
    int32_t vertexCount;
};
extern AuxiliaryMeshTables auxiliaryMeshTables;
void freeAuxiliaryMeshTables();
void resetAuxiliaryVertexList();

// The shared buffer of result values: doubles when resultArea.resultValuesAsDoubles, else floats.
struct ResultValueBuffer {
    double* doubles;
    int32_t doubleCapacity;
    float* floats;
    int32_t floatCapacity;
    // Items of a vector per node or per element: three values an entry, entry i node i or
    // element i of the tables, the components past the analysis dimension 0.
    double* vectors;
    int32_t vectorCapacity;   // in entries
};
extern ResultValueBuffer resultValueBuffer;
// 0 frees both forms; otherwise the form in use grows to n values (never shrinks).
void reserveResultBuffer(int32_t n);
// n < 0 frees the vector entries; n > 0 makes room for more than n + 100 of them, in
// steps of 1000, keeping what they hold.
void reserveVectorValueArray(int32_t n);
void initialiseResultValueBuffer();

// Steps of one analysis kind whose results are stored.
struct ResultStepList {
    int64_t* offsets;           // file offset of each step's data
    int32_t count;
    int32_t position;           // steps whose results are stored
    int32_t* stepNumbers;
    int32_t spare;
    double* stepValues;
    double* increments;
    double* factors;
    int16_t* stepFlags;
    ResultStepList* nested;     // optional: count further lists
};
constexpr int32_t resultStepListCount = 7;
// The high byte of a step's status word (stepFlags) is its own; the low byte keeps the
// yield code of its kind. The one mark that a stored step did not converge.
constexpr int16_t stepNotConvergedMark = 0x100;
constexpr bool isStepMarkedNotConverged(int16_t flags) { return (flags & stepNotConvergedMark) != 0; }
void clearResultStepList(ResultStepList* list);
void resizeResultStepList(ResultStepList* list, int32_t n);
void copyResultStepList(const ResultStepList* source, ResultStepList* target);
// Fills entry at (which the list must hold) with a stored step's place and values.
void recordResultStep(ResultStepList* list, int32_t at, int64_t offset, int32_t number, double value, double increment,
                      double factor, int16_t flags);

// Start-up helpers.
extern int32_t doubleClickMilliseconds;    // system double-click time at start-up
extern int32_t startTicks;                 // tick count at start-up
void initialiseDoubleClickTiming();
void recordDoubleClickTime();              // the same, under the start-up sequence's name
void resetRenderVertexList();              // resetAuxiliaryVertexList under that name
void emptyModelHook();
