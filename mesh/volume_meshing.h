// Volume meshing: the tetrahedral meshing of picked closed surfaces through the mesh
// generator, the remeshing of a cavity the same way, the checks that the surfaces
// close one volume, and the options of "Auto Mesh(Volume)".
#pragma once

#include <cstdint>
#include <vector>

struct Node;
struct Element;
struct Curve;
struct SurfaceEdge;
struct SurfaceMesh;
struct VolumeMesh;

// While set, a press in the view window draws the advancing-front volume
// mesher's next state instead of acting as a tool.
extern uint8_t stepVolumeMesherDisplay;

// What the meshing hands to the mesh generator and gets back from it.
struct GeneratorExchange {
    SurfaceMesh** surfaces;             // picking order
    int32_t surfaceCount;
    Element** triangles;                // surface by surface
    int32_t triangleCount;
    Node** nodes;                       // position i is point i of the generator
    int32_t nodeCount;
    Element** tetrahedra;
    int32_t tetrahedronCount;
    SurfaceEdge** openEdges;            // edge records fewer than two element sides use
    int32_t openEdgeCount;
};
extern GeneratorExchange generatorExchange;

// Options of dialog 604 "Volume Auto Mesh Options".
enum : int16_t { delaunayVolumeMeshing = 0, advancingFrontVolumeMeshing = 1, recursiveSubdivisionVolumeMeshing = 2 };
enum : int16_t { smallElementSize = 0, mediumElementSize = 1, largeElementSize = 2 };
extern int16_t volumeMeshAlgorithm;
extern int16_t sizeVariation;
extern int16_t smoothingLevel;
extern uint8_t checkInterference, checkAspectRatio, visualizeProcess;

// Per-run switches of the volume meshers.
extern uint8_t meshDiagnosticMode, meshDiagnosticPreference, meshRunAborted;

// The question asked when the surfaces are open (OK meshes them anyway); the
// program's OK/Cancel box unless a test puts its own answer here.
extern bool (*askMeshOpenSurfaces)(const char* text);

// 1 when the run reached the generator, -1 when a check refused the picked surfaces.
int32_t meshVolumeWithGenerator();
// The same with the advancing front (mesh/advancing_front.h): 1 made, 0 gave up (recursive
// subdivision may try), -1 refused or kept for inspection.
int32_t meshVolumeByAdvancingFront();
// The same by recursive subdivision (mesh/recursive_subdivision.h): false when the picked
// surfaces are refused; true once they close, also when the subdivision then failed
// (reported). The 2-D mesher's element shape is as before afterwards.
bool meshVolumeRecursively();
// The generator run over the triangulated faces as they stand, with the options in force,
// committing nothing: the new 4-node tetrahedra and the generator's points (the faces'
// corner nodes, then the nodes it added at the end of the node table), both the caller's.
// False, with nothing made, when a face holds other elements than triangles or the run
// gave no tetrahedra.
bool generateTetrahedraOverFaces(SurfaceMesh* const* faces, int32_t count, std::vector<Element*>* tetrahedra,
                                 std::vector<Node*>* points);
int32_t checkSurfaceGroupVolume();
bool checkSurfacesClosed();
// 0 one volume, 1 several (or a curve of more than two surfaces), -1 (strict) an open curve.
int32_t checkSingleVolume(bool strict);
bool surfacesShareCurve(const SurfaceMesh* a, const SurfaceMesh* b);
bool isSeamCurveOfSurface(const Curve* curve, const SurfaceMesh* surface);

// One region of a cut tetrahedral volume to be filled again. The caller fills the
// surfaces, the boundary triangles and the kept and removed tetrahedra (lists from
// allocateZeroedBlock); the record owns those lists and the new faces it makes, never
// the tetrahedra, triangles and surfaces they list.
struct RemeshRegion {
    SurfaceMesh** regionSurfaces;       // bound the region
    SurfaceMesh** otherSurfaces;        // inside it; the remeshed volume must hold them
    Element** boundaryTriangles;        // every element of the operand's bounding surfaces
    Element** keptTetrahedra;           // stay as they are
    Element** removedTetrahedra;        // taken out and replaced
    Element** cutTriangles;             // bound the cavity: the new faces first, then surface triangles
    Element** allTetrahedra;            // after remeshing: the new tetrahedra, then the kept ones
    int32_t allTetrahedronCount;
    int32_t boundaryTriangleCount;
    int32_t keptCount;
    int32_t removedCount;
    int32_t cutTriangleCount;
    int32_t newFaceCount;               // the leading new faces of cutTriangles
    int16_t regionSurfaceCount;
    int16_t otherSurfaceCount;
    uint8_t isActive;                   // takes part in the current operation
};
bool remeshRegionWithGenerator(RemeshRegion* region);
bool collectRemeshInput();
int32_t meshRegionWithNeighbours(RemeshRegion* region);

// The regions of one mesh operation or carving and the part of the progress bar the
// current step may use: a step that did the fraction f of its work shows
// (progressOffset + f * progressScale) * 100000.
constexpr int32_t maxRemeshRegions = 100;
struct RemeshingRun {
    RemeshRegion remeshRegions[maxRemeshRegions];
    double progressOffset = 0, progressScale = 1;
};
RemeshingRun& remeshingRun();
// Frees the region's lists and the new faces it made and clears it.
void releaseRemeshRegion(RemeshRegion* region);

// Curves and bounding surfaces that lie inside an operand instead of on its boundary.
bool isCurveInteriorToSurface(SurfaceMesh* surface, const Curve* curve);
void dropInteriorBoundaryCurves(SurfaceMesh* surface);
bool isSurfaceInteriorToVolume(const VolumeMesh* volume, const SurfaceMesh* surface);
void dropInteriorBoundingSurfaces(VolumeMesh* volume);

// The plane test of point location: s = n . p - d per plane; a plane with |s| <= 1e-6
// holds the point and is ignored; inside when the rest share one sign (also when none is left).
bool isPointInsideFacePlanes(const double* point, const double (*normals)[3], const double* offsets);
// containing[i] becomes the first tetrahedron of the volume, in list order, that holds
// nodes[i]; entries already set are never changed.
void locateNodesInVolume(const VolumeMesh* volume, Node* const* nodes, int32_t count, Element** containing);
// Whether the surface piece lies inside the volume: containing and onCutLines run beside
// the surface's node list (onCutLines may be null: no node lies on the cut lines).
bool isSurfaceInsideOtherVolume(const SurfaceMesh* surface, const VolumeMesh* volume, Element* const* containing,
                                const uint8_t* onCutLines);

// The triangles bounding the cavity of an active region: the faces between kept and
// removed tetrahedra (new triangles), then the region-surface triangles no kept
// tetrahedron covers. 4- and 10-node tetrahedra.
void buildCavityBoundary(RemeshRegion* region);
// Turns the old triangles that touch the new faces, directly or through each other, to
// agree with them; the leading newFaceCount triangles are the new faces.
void orientCavityTriangles(Element** triangles, int32_t count, int32_t newFaceCount);
// Meshes the cavity and fills allTetrahedra (volume meshes parked by Undo must have been
// purged before the operands left the volume table: a purge then would compact the nodes
// away that only the operands use); false, with the meshers' notices and the
// progress panel closed, when no mesher fills it: the model is then as it was.
bool remeshRegionCavity(RemeshRegion* region);
// New volume meshes, one per face-connected group of the regions' tetrahedra, bounded by
// the regions' surfaces that not two of them share; the regions are released. second
// and third may be null.
void assembleRegionVolumes(RemeshRegion* first, RemeshRegion* second, RemeshRegion* third);
// Consistent orientation of a surface's elements across shared edges from its first element.
void orientSurfaceMeshElements(SurfaceMesh* surface);
// The bounding surfaces of the volume meshes first to last, each consistent and facing
// out of the first of those volumes it bounds.
void orientResultSurfaces(int32_t first, int32_t last);
// A staged model of one stage lists all volume meshes (level 3), surface meshes (2 and 3)
// and curves (1 to 3) in that stage.
void refreshStageObjectLists(int32_t level);
