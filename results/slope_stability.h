// Slope stability by slices: slip circles about the centres of a grid, or one drawn
// curve, traced through the surface meshes, cut into one slice per element, and their
// factor of safety by Fellenius, simplified Bishop or simplified Janbu. The per-centre
// least factors, the least circle and the sets live in one unit, `SlopeStability`.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct Node;

// The factor of a centre where no admissible circle exists; every reader treats a
// negative factor as undefined.
constexpr double undefinedSafetyFactor = -100.0;
constexpr int16_t slipGridDivisionLimit = 100;

enum SlipSurfaceStyle : int16_t { slipSurfaceCircleGrid = 1, slipSurfaceCurve = 3 };
enum SafetyFactorMethod : int16_t {
    safetyFactorBishop = 0, safetyFactorFellenius = 1, safetyFactorJanbu = 2, safetyFactorFem = 3
};

struct SlipPoint {
    double x, y, z;
};

// One named slip-surface definition with its results.
struct SlipSurfaceSet {
    uint8_t defined;                    // a rectangle or a curve has been picked
    uint8_t computed;                   // holds the results of the last computation
    uint8_t keepMark;
    char name[255];
    int16_t style;                      // SlipSurfaceStyle
    int16_t method;                     // SafetyFactorMethod
    int16_t listIndex;
    int16_t minimumCentre;              // -1 when none
    int16_t divisionsA, divisionsB;     // along the sides first-second and first-fourth corner
    int16_t trialRadiusCount;
    int16_t minimumSlipLayers;          // mesh-edge steps the smallest circle reaches beyond the nearest node
    double trialRadius;                 // radius being evaluated
    double entryKey, exitKey;           // order keys of the first and last crossing last accepted
    double minimumFactor;               // least factor of the set (a curve: its factor)
    double maximumFactor;               // largest per-centre factor of a grid
    double rectangleRotation;           // degrees, about the rectangle's own centre
    SlipPoint rectangleCorners[4];
    std::vector<SlipPoint> curvePoints;
    std::vector<SlipPoint> centres;
    // One entry per centre: the radius, keys and factor of its least circle.
    std::vector<double> bestRadius, bestEntryKey, bestExitKey, centreFactor;
};

// A crossing of the slip surface with a mesh edge; secondNode null when it lies at firstNode.
struct SlipCrossing {
    Node* firstNode;
    Node* secondNode;
    double point[3];
    double edgeParameter;               // along the edge from its first node, 0 to 1
    double orderKey;                    // position along the slip surface
};

// One slice: the element the surface crosses between two crossings, and its quantities.
struct SlipSlice {
    Element* element;
    int32_t first, second;              // crossings, in surface order
    double porePressure, weight, poreForce;
    double cohesion, cohesionForce;
    double baseLength, height, width;
    double frictionAngle;               // degrees
    double cosAlpha, sinAlpha, tanAlpha, tanPhi;
    double verticalLoad, horizontalLoad;
    uint8_t valid;
};

// The mesh as a search sees it: edges, elements in order, the adjacency the tracing
// needs and the x columns the weight and ground searches scan.
struct SlipSearchMesh {
    const void* builtFor;               // node table the lists were made for
    int32_t builtNodeCount, builtElementCount;
    std::vector<Node*> edges;           // two nodes per edge record, surface meshes in order
    std::vector<Element*> elements;     // elements of the surface meshes in order
    std::vector<std::vector<int32_t>> nodeElements;   // per node index: element positions, ascending
    std::vector<std::vector<int32_t>> nodeEdges;      // per node index: edge positions
    std::vector<int8_t> restrained;     // per node index: on a curve with a restrained degree of freedom
    std::vector<uint8_t> meshNode;      // per node index: a node of a surface mesh
    std::vector<int32_t> seenStamp;     // per node index: duplicate test of one trace
    int32_t stamp;
    double columnOrigin, columnWidth;
    std::vector<std::vector<int32_t>> columnElements;  // elements whose x-range meets the column
    std::vector<std::vector<int32_t>> columnGround;    // boundary edges whose x-range meets the column
};

struct SlopeStability {
    std::vector<SlipSurfaceSet> sets;
    int32_t currentSet;                 // -1 none
    double horizontalSeismicCoefficient, verticalSeismicCoefficient;
    uint8_t loadsPresent;               // nodal loads enter the slices
    uint8_t selfStrainingLoadsPresent;
    std::vector<SlipCrossing> crossings;
    std::vector<SlipSlice> slices;
    SlipSearchMesh mesh;
    // Per node index sx, sy, txy: the mean of its elements' element-node stresses of the
    // shown step, which the finite-element method samples.
    std::vector<double> nodalStress;
};
SlopeStability& slopeStability();
void resetSlopeStability();

// The four factor methods over slices [0, count); -1 when the result is unusable.
double computeFelleniusFactor(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle);
double computeBishopFactor(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle);
double computeJanbuFactor(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle);
double computeFemSafetyFactor(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle);
// Averages the element-node stresses of the shown step at the nodes; zeros without results.
void prepareSlipNodalStresses();
// From the first slice's first crossing to the last one's second, x and y both rise or both fall.
bool getSlipDirectionFlag(const SlipSlice* slices, int32_t count);
void computeSliceQuantities(SlipSlice& slice, const double* centre, double radius, bool circle, bool direction);

// Lays the grid of centres over the rectangle (rotated about its centre) and makes the
// per-centre blocks anew; the results are cleared.
void setUpSlipGrid(SlipSurfaceSet& set);
// The factor of the current set's surface: the circle of its trialRadius about the centre,
// or its curve; false when the surface yields no factor.
bool traceSlipSurface(SlipSurfaceSet& set, int32_t centreIndex);
bool searchSlipCircleAtCentre(SlipSurfaceSet& set, int32_t centreIndex);
// The position of the least defined (positive) factor, the first of equal ones; -1 when
// none is defined.
int32_t leastSafetyFactorIndex(const double* factors, int32_t count);
bool computeSlipCurveFactor(SlipSurfaceSet& set);
// The Compute command for the current set, with its notices.
void computeSafetyFactor();
// The mesh lists of the search, made again when the model changed; run before tracing.
void prepareSlipSearchMesh();
void forgetSlipSearchMesh();
