// The triangle front mesher: triangles laid from every loop of a plane region's boundary
// inwards, one cycle of front steps at a time (a new node in front of flat edges, one
// triangle over sharp corners, or two over a new node where a widening row's closing
// side would be long, a node and two triangles over corners up to 135 degrees,
// bridges between loops), the last small loops filled by templates, then smoothing and
// valence clean-up. Region coordinates (x, y); triangles counter-clockwise.
#pragma once

#include "mesh/spacing_grid.h"

#include <cstdint>
#include <vector>

struct RegionNode;
struct RegionElement;

// One directed edge of the triangle front, the unmeshed region on its left.
struct TriaFrontEdge {
    RegionNode* start;
    RegionNode* end;
    TriaFrontEdge* next;        // the next edge of its loop
    TriaFrontEdge* previous;
    double length;
    double size;                // wanted element size along it
    double angle;               // region angle at its end node, 0 to 2 pi
    double startAngle;          // the angles at both ends as the cycle began
    double endAngle;
    int32_t loop;               // loop number, set by numberFrontLoops
    int32_t stamp;              // scratch of the grid searches
    uint8_t deleted, processed;
    uint8_t splitMark;          // its corner is closed by two triangles over a new node
};

// The state of one run, reset at its start. The limits are scaled by the two factors:
// a cycle without change loosens them, so the longer the front stalls the more it accepts.
struct TriangleFrontRun {
    std::vector<TriaFrontEdge*> frontEdges;
    std::vector<TriaFrontEdge*> ownedEdges;     // every edge made, freed at the end
    std::vector<RegionElement*> triangles;      // the run's work list
    std::vector<RegionNode*> madeNodes;         // nodes the run added
    std::vector<RegionNode*> sizeNodes;         // the boundary nodes the size field follows
    double uniformSize = 0;                     // their common size when they all have one, else 0
    uint8_t useSizeGrid = 1;
    MeshSizeGrid sizeGrid;                      // their sizes spread inside; empty: inverse-square weights
    uint8_t frontChanged = 0;
    uint8_t frontRelaxed = 0;                   // relaxes sizes only: the crossing tests stay on
    double growFactor = 1, shrinkFactor = 1;
    int32_t cycles = 0;
    int32_t cycleLimit = 0;                     // 0: 100 and four a boundary edge
    int32_t growingCycles = 0;
    int32_t cycleSplitNodes = 0;                // nodes put into long closing sides this cycle
    int32_t growingCycleLimit = 4;              // so many growing cycles in a row fail the run
    uint8_t cycleLimitReached = 0;
    // Scratch grid of the front's edges, rebuilt each cycle.
    double gridOrigin[2] = {0, 0};
    double gridCell = 1;
    int32_t gridColumns = 0, gridRows = 0;
    std::vector<std::vector<TriaFrontEdge*>> gridCells;
    int32_t stampCounter = 0;
};
TriangleFrontRun& triangleFrontRun();

// Limits of the steps (radians and ratios of the target size).
constexpr double triaRightAngle = 1.5708;
constexpr double triaWideAngle = 2.35619;       // corners up to it get a node and two triangles
constexpr double triaFlatAngle = 2.0944;        // both ends above it: a new node in front of the edge
constexpr double triaApexHeight = 0.866;        // equilateral triangle height over its side
constexpr double triaSplitSideRatio = 1.15;     // a corner closing side above it may get a node in its middle
constexpr double triaLongSideRatio = 1.45;      // one above it always does
constexpr double triaReachRatio = 1.5;          // loops within it are bridged or split
constexpr double triaWideCornerLimit = 2.356194490192345;   // obtuse angles above it are swapped

// Meshes the region of the loops (the outer one counter-clockwise first, the holes
// clockwise; an interior line runs out and back along the loop). The triangles go to
// regionMeshLists.elements and the new nodes to its node table; false, with nothing
// added, when the front does not close.
bool meshRegionWithTriangles(const std::vector<std::vector<RegionNode*>>& loops);

// The run over the loops: cycles, small-loop filling, smoothing and improvement. The
// triangles and the nodes made stay in the run record; false on stagnation or the cycle limit.
bool runTriangleFrontCycles(const std::vector<std::vector<RegionNode*>>& loops);
void advanceTriangleFront();
bool fillClosableFrontLoops();
int32_t countFrontLoopEdges(const TriaFrontEdge* edge);
int32_t removeDeletedFrontEdges();
// Drops the run's edges, triangles and nodes.
void releaseTriangleFront();

// The target size at a plane point: read off the run's size grid, or without one the
// boundary sizes weighted by inverse square distance.
double triangleFrontSizeAt(const double* point);
// The node in front of the edge: 0.866 of the size at its middle along the inward normal
// (the size taken again part way out, at most half as much again).
void computeTriangleApex(const TriaFrontEdge* edge, double* apex);
// The node that closes the wide corner between the edge and the next: on the bisector at
// 2 cos(angle / 2) times the mean size of the two outer nodes from the corner.
void computeWideAngleNode(const RegionNode* a, const RegionNode* b, const RegionNode* c, double angle, double* p);

// Fills the polygon of 2 to 6 nodes (counter-clockwise) by its template; false for other counts.
bool fillSmallPolygon(RegionNode* const* nodes, int32_t count);

// The improvement of the run's triangles (fixedMark nodes never move or go).
void smoothTriangleMesh();
bool removeLowValenceNodes();
bool reduceHighValenceNodes();
void swapObtuseTriangleDiagonals();
// Swaps the diagonal of a pair of triangles where that brings its four nodes' triangle
// counts nearer their angles' share of 60 degrees (6 inside) and keeps 0.7 of the pair's
// smallest angle, or, at equal counts, where it raises that angle. Sides between two
// fixed nodes stay. The number of swaps made.
int32_t swapTowardRegularValences();
// Moves every free node toward the mean of the apexes of equilateral triangles on the far
// sides of its triangles, where that does not lower the smallest angle round it.
void smoothTowardEquilateral(int32_t rounds);
void improveTriangleMesh();
