// Mesh > "Deform Mesh": the "Mesh Deformation" panel, its conditions (release, fix, move by
// a distance, move to a position per coordinate direction) on picked curves, surface meshes
// or nodes, and the spreading of the prescribed motions over the free nodes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/window_system.h"

struct BoundarySet;
struct Element;
struct Node;

enum DeformationMode : int16_t { deformRelease = 0, deformFix = 1, deformMoveBy = 2, deformMoveTo = 3 };
constexpr int16_t deformUnsetMode = -1, deformMixedMode = -2;
// Values below this are unset, at or above its opposite mixed.
constexpr double deformUnsetValue = -1e29, deformMixedValue = 1e29, deformValueBound = 1e28;

// A node's condition has the layout of a boundary set: per direction the free flag (1
// released), the value and the absolute flag (deformationDofFlag: 1 the value is a target
// position, 0 a distance). The node's own boundary set is its condition until replaced.
struct DeformationSettings {
    int16_t modes[3];
    double values[3];
    std::vector<BoundarySet*> conditions;   // made by Assign, owned here
    uint8_t checkShown;                     // the panel shows a Check's summary
    uint8_t method;                         // 0 by iteration, 1 by a finite-element analysis
    int32_t iterationCount;
};

struct MeshDeformationState {
    DeformationSettings settings;
    WindowRef panel;
    int16_t toolBefore;
    uint8_t prepared;
    // The conditions while the panel is open, beside the model so that nothing of them is
    // saved; and each node's condition before the last Assign.
    std::unordered_map<Node*, BoundarySet*> conditionOf;
    std::unordered_map<Node*, BoundarySet*> conditionBeforeAssign;
    uint8_t assignUndoable;
};
MeshDeformationState& meshDeformationState();

int32_t computeDefaultDeformationIterations(int32_t nodeCount);
// w[k] = (k + 1)^-1/8, k = 0 ... 127.
double deformationWeight(int32_t level);
// 2 in plane models, else 3.
int16_t deformationDimension();

// The elements the motion spreads through: line elements of the curves that bound no
// surface mesh, elements of the surface meshes that bound no volume mesh, every volume
// element; with dimensions, each element's own (1, 2, 3).
std::vector<Element*> collectDeformationElements(std::vector<int8_t>* dimensions = nullptr);

// Opens the conditions: every node's own boundary set becomes its condition.
void prepareModelForDeformation(bool prepare);
BoundarySet* deformationConditionOf(Node* node);
BoundarySet* createDeformationCondition();
// What the panel's commands act on: picked curves (with their chains), surface meshes or nodes.
constexpr int16_t deformPickCurves = 1, deformPickSurfaceMeshes = 2, deformPickNodes = 5;
std::vector<Node*> nodesOfDeformationSelection(int16_t selectionKind);
void assignDeformationCondition(int16_t selectionKind);
void undoLastDeformationAssignment();
void clearAllDeformationConditions();
// The summary of the selected nodes' conditions, stored as the panel's settings.
void checkDeformationConditions(int16_t selectionKind);
// The displacement a condition prescribes in direction i, or false when it is free there.
bool prescribedDeformation(const BoundarySet* condition, const Node* node, int i, double* value);

// Per direction: 0 on nodes not free, then one ring more each pass, 127 past 126 rings or
// when unreached; nodes in table order.
std::vector<std::vector<uint8_t>> computeConstraintLevels(const std::vector<std::vector<int32_t>>& neighbours);
void deformMeshByIteration(int32_t iterations);
// Solves the linear static problem of unit material with the motions prescribed; false
// (nothing moved) when the solve fails.
bool deformMeshByAnalysis();

// The panel.
void openMeshDeformationWindow();
void handleMeshDeformationCommand(int16_t item);
void closeMeshDeformationWindow(int16_t newCode);

// What the views draw while the panel is open: per node with a condition the motion, and
// whether an arrow is due (else a fixed marker).
struct DeformationMarker {
    const Node* node;
    double motion[3];
    bool arrow;
};
std::vector<DeformationMarker> deformationMarkers();
