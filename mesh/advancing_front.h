// The advancing-front tetrahedral mesher: the volume a closed front encloses is filled
// one tetrahedron at a time, on the smallest face that admits one, after closing the
// sharp edges. Front door of the mesher for "Auto Mesh(Volume)" and for the commands
// that fill a cavity of a cut volume (they give their own surfaces and take the
// tetrahedra). The front itself is mesh/volume_front.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Element;
struct Node;
struct SurfaceMesh;
struct VolumeFrontFace;
struct VolumeFrontEdge;

// The values of one run. The entries reset what a run changes; the limits and the
// visualisation switches stay as the caller set them.
struct AdvancingFrontRun {
    std::vector<Element*> elements;        // the tetrahedra made, the caller's after a run
    int32_t elementLimit = 10000000;       // a run stops when it has made as many
    int32_t visualizeFromElement = -1;     // with "Visualize process": wait per element from this count
    int32_t waitFromElement = 1000000;     // what "Auto Mesh(Volume)" sets it to
    uint8_t waitingForClick = 0;
    bool clicked = false;
    uint8_t visualizationStarted = 0;
    uint8_t lastPassOfFront = 0;
    double minimumCandidateRating = 1e-4;
    // Set on the pass over the faces made when none admitted a tetrahedron: edges close
    // wider and a pocket takes the best sound node near the face.
    uint8_t lastResortPass = 0;
    double frontBoxVolume = 0, meshedVolume = 0;
    double layerBase = 0, layerSpan = 1;
    int32_t progressShown = 0;
    int32_t cycles = 0;                    // components meshed in the last run
    // Waits for one click of the user per element while visualizing; the command's
    // nested event loop unless a test puts its own here.
    void (*waitForStepClick)() = nullptr;
    // Asked after each drawing of the front while visualizing.
    void (*drawFront)() = nullptr;
};
// The one run record.
AdvancingFrontRun& frontRun();

// "Auto Mesh(Volume)" with "Modified advancing front" is meshVolumeByAdvancingFront
// (mesh/volume_meshing.h).
// The core over the given closed surfaces: true when the front was used up (or had no
// face); the tetrahedra are in frontRun().elements, the new nodes in the node
// table. Nothing is committed.
bool advanceVolumeFront(SurfaceMesh* const* surfaces, int32_t count);

// One tetrahedron on the face at that position of the front; false when it admits none now.
bool buildTetraOnFace(int32_t index);
// 1 for a regular tetrahedron, 0 for a flat one.
double computeTetraShapeQuality(Node* const nodes[4]);
// The size key of a face from the front as it stood at the start of the cycle.
void interpolateFaceSize(VolumeFrontFace* face);
bool closeSharpFrontEdges();
// A small closed pocket of the front filled from one new inner point that sees every face
// of it; false when none of the pockets allows it.
bool fillFrontPocket();
bool rateEdgeClosing(VolumeFrontEdge* edge, double* rating);
bool closeFrontEdge(VolumeFrontEdge* edge);
bool addFrontFace(Node* const nodes[3], Node* opposite, bool apexExists);
bool attachFaceToEdge(VolumeFrontFace* face, Node* a, Node* b);
bool repairFrontEdge(VolumeFrontEdge* edge);
bool isFaceInsideEdgeWedge(VolumeFrontFace* face, VolumeFrontEdge* edge);
// The faces joined to the first edge's stay; the others wait for the next cycle.
bool splitOffFrontComponent();
bool restoreSetAsideFront();
// "tempFile" in the settings folder: the front's nodes, then its faces and edges by node position.
std::string frontDumpPath();
void dumpVolumeFront();

// A left press in the main view while the front mesher owns it: the click a visualized
// run waits for, or the peeling of a front kept for inspection. False: not taken.
bool takeViewPressForFront(int32_t x, int32_t y);

// The peeling of a front kept for inspection: a click takes off the nearest face under
// the pointer (screen coordinates as projected), a rectangle of direction 1 the faces
// with all corners inside, of direction 2 those with one corner inside. The edges no
// face holds go too. The nodes' screen positions are those of the last drawing. The
// number of faces taken off.
int32_t peelFrontFacesAt(int32_t x, int32_t y);
int32_t peelFrontFacesInRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int direction);
