// The two pictures of a destruction step: the destruction isotherm as polylines through
// the mesh (points on the crossed element edges, shared by the elements meeting there)
// and the boundary loops of the mesh that stands. The tables grow as the step needs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Node;

struct IsothermPoint {
    double coordinates[3];
    double value;             // the destruction temperature it was found for
    double meanEdgeLength;    // of the polygon it was first found in
    Node* edgeNodes[2];       // the crossed edge, which identifies the point
    int16_t mark;             // work mark of the reshaping
};

// A closed polyline or loop repeats its first entry at its end.
struct IsothermPolyline {
    std::vector<IsothermPoint*> points;
};
struct BoundaryLoop {
    std::vector<Node*> nodes;
    int16_t polyline = -1;    // the polyline the reshaping gives it, -1 none
};

struct DestructionPictures {
    std::vector<IsothermPoint*> points;                   // owned
    std::vector<std::array<IsothermPoint*, 2>> segments;
    std::vector<IsothermPolyline> polylines;
    std::vector<BoundaryLoop> loops;
    std::vector<uint8_t> elementCrossed;                  // per element of the table
};

// Adds the segment the isotherm value cuts through the polygon (node temperatures by
// node->index); true when one was added.
bool addIsothermSegmentOfPolygon(DestructionPictures* pictures, Node* const* nodes, int32_t count,
                                 const double* nodeValues, double value);
// The isotherm of every standing element at its material's durable temperature, chained
// into polylines and pruned of pieces shorter than 0.3 of their mean spacing.
void traceDestructionIsotherm(DestructionPictures* pictures, const double* nodeValues);
// The edges that one standing element alone uses, chained into loops.
void collectBoundaryLoops(DestructionPictures* pictures);
void freeDestructionPictures(DestructionPictures* pictures);

// What a step found, drawn in the view as it is found (the next full redraw replaces it).
// The view side installs the routines at start-up; with none installed nothing is drawn.
struct DestructionDrawingHooks {
    void (*isotherm)(const DestructionPictures& pictures);          // after the tracing
    void (*loopNodes)(const DestructionPictures& pictures);         // before the relaxation
    void (*frontProgress)(const DestructionPictures& pictures);     // after the front entered
    // Before a step's loads under elimination: the convection sides of the step before (their
    // first two nodes) and the nodes no standing element uses.
    void (*exposedEdges)(const std::vector<std::array<const Node*, 2>>& sides, const std::vector<const Node*>& orphans);
    // Partial remeshing, once the burnt zone is bounded: the edges it shares with the
    // elements that stay, and the cold outer edges it keeps as its own boundary.
    void (*zoneBoundary)(const std::vector<std::array<const Node*, 2>>& seams,
                         const std::vector<std::array<const Node*, 2>>& coldSides);
    // Partial remeshing, once the zone's isotherms are traced: the curves it meshes to.
    void (*zoneIsotherms)(const DestructionPictures& pictures);
    // Partial remeshing: the isotherm curves made, once their conditions are carried over
    // (each curve's nodes in order), and every curve handed to the mesher, just before it meshes.
    void (*newCurves)(const std::vector<std::vector<const Node*>>& curves);
    void (*pickedCurves)(const std::vector<std::vector<const Node*>>& curves);
};
// Whether partial remeshing shows its zone and curves as it works: on from the start and
// again after every model reset.
bool showsRemeshingProgress();
void setShowsRemeshingProgress(bool on);
// Installs the hooks (null for none); answers the ones installed before.
const DestructionDrawingHooks* installDestructionDrawingHooks(const DestructionDrawingHooks* hooks);
const DestructionDrawingHooks* destructionDrawingHooks();
