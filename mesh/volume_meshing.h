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

// One cavity of a cut volume to be filled again; the caller owns both lists.
struct RemeshRegion {
    Element** keptTetrahedra;
    int32_t keptCount;
    Element** allTetrahedra;            // set here: the new tetrahedra, then the kept ones
    int32_t allCount;
};
bool remeshRegionWithGenerator(RemeshRegion* region);
bool collectRemeshInput();
int32_t meshRegionWithNeighbours(RemeshRegion* region);
