// The input of the unsaturated-flow solver, "project1.dat": the boundary groups collected
// from the model's field-condition sets, the initial pressure heads, and the text itself,
// written from a plain description of the model so that each piece can be checked alone.
#pragma once

#include "model/element_type_codes.h"
#include "model/unsaturated_flow_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* unsaturatedInputFileName = "project1.dat";
// The solver's lists of fluctuating water levels, seepage faces, outflow-forbidden
// boundaries and flux boundaries.
constexpr size_t unsaturatedGroupLimit = 50;

struct KnownHeadEntry {
    int32_t node = 0;   // 1-based
    double head = 0.0;
};
struct FluctuatingWaterLevelGroup {
    std::vector<int32_t> nodes;
    std::vector<double> times, levels;
};
struct SeepageFaceGroup {
    std::vector<int32_t> nodes;
    double parameter = 0.0;
};
struct OutflowForbiddenGroup {
    std::vector<int32_t> nodes;
    std::vector<double> values;
};
struct ElementFaceSeries {
    std::vector<int32_t> elements;   // written-element numbers; 0 for an entry not filled
    std::vector<int16_t> faces;
    std::vector<double> times, values;
};
struct PointSourceEntry {
    int32_t node = 0;
    std::vector<double> times, values;
};

// A boundary field-condition set as the collection reads it.
struct UnsaturatedBoundarySet {
    int16_t kind = 0;   // distributorKnownHead ... distributorFluctuatingWaterLevel
    double value = 0.0;
    std::vector<double> times, values;
};

// A curve chain (its segments' node lists in chain order, its line elements) or a
// surface or volume mesh (one node list, its elements). Nodes are 0-based table indices.
struct UnsaturatedCarrier {
    int32_t set = -1;                            // boundary set, -1 none
    std::vector<std::vector<int32_t>> segments;  // a mesh: one list of its nodes
    std::vector<std::vector<int32_t>> elements;  // nodes of each element, program order
    // The objects that bound this mesh: a surface mesh's curves, a volume mesh's surface
    // meshes (indices into the model's lists). Only an object that bounds one mesh lies on
    // the model's outside and can be its ground.
    std::vector<int32_t> bounds;
    bool groundSurface = false;
};

struct UnsaturatedElement {
    int16_t elementType = elementPlaneSeepage;      // 13 plane, 14 axisymmetric, 15 3-D seepage
    std::vector<int32_t> nodes;     // 0-based, program order
    int32_t propertySet = 0;        // index into the model's property sets
};

struct UnsaturatedProperty {
    bool cutoff = false;
    double permeability[3] = {0, 0, 0};
    double residualWaterContent = 0.0, saturatedWaterContent = 0.0, specificStorage = 0.0;
    bool tableInput = false;
    std::vector<std::array<double, 2>> conductivityFunction, waterContentFunction;
    double conductivityParameters[2] = {0, 0};
};

// The water table: off, a horizontal level, or curves (plane) or surface meshes (3-D).
struct UnsaturatedWaterTable {
    bool on = false;
    bool horizontal = false;
    double level = 0.0;
    std::vector<UnsaturatedCarrier> objects;
};

struct UnsaturatedRainfall {
    std::vector<int32_t> carriers;   // curves (plane) or surface meshes (3-D) that take it
    double direction[3] = {0, 0, 0};
    std::vector<double> times, intensities;
};

struct UnsaturatedModel {
    int16_t fieldKind = elementPlaneSeepage;         // 13 plane, 14 axisymmetric, 15 3-D flow
    bool horizontalPlaneFlow = false;
    bool transient = false;
    int16_t verticalAxis = 1;
    int32_t stageField = 1;
    int32_t fieldMaxIterations = 50;
    std::vector<std::array<double, 3>> nodes;
    std::vector<int32_t> nodeSets;   // per node its own boundary set, -1 none
    std::vector<UnsaturatedBoundarySet> sets;
    std::vector<UnsaturatedCarrier> curves, surfaces, volumes;
    std::vector<UnsaturatedElement> elements;
    std::vector<UnsaturatedProperty> properties;
    UnsaturatedWaterTable waterTable;
    UnsaturatedRainfall rainfall;
    std::vector<int32_t> historyNodes;   // 1-based, mode 1's selected nodes
    bool threeD() const { return fieldKind == elementVolumeSeepage; }
    int16_t dimension() const { return threeD() ? 3 : 2; }
};

// Solver shape code and node order of an element type and node count.
int16_t unsaturatedShapeCode(int16_t elementType, size_t nodeCount);
std::vector<int32_t> solverNodeOrder(int16_t elementType, size_t nodeCount);
// The first face (1-based, solver numbering) of a written element whose corners are all
// marked; 0 when none is.
int16_t findMarkedElementFace(const UnsaturatedElement& element, bool threeD, const std::vector<uint8_t>& marks);

// The boundary groups; the grouped collections return false after their notice when the
// 51st group would be formed.
std::vector<KnownHeadEntry> collectKnownHeadNodes(const UnsaturatedModel& model);
bool collectFluctuatingWaterLevels(const UnsaturatedModel& model, std::vector<FluctuatingWaterLevelGroup>& groups);
bool collectSeepageFaces(const UnsaturatedModel& model, std::vector<SeepageFaceGroup>& groups);
bool collectOutflowForbiddenBoundaries(const UnsaturatedModel& model, std::vector<OutflowForbiddenGroup>& groups);
// The faces of the written elements under the carriers of one flux set.
ElementFaceSeries collectFluxBoundaryFaces(const UnsaturatedModel& model, int32_t set);
ElementFaceSeries collectRainfallFaces(const UnsaturatedModel& model);
PointSourceEntry fillPointSourceRecord(const UnsaturatedModel& model, int32_t node, int32_t set);

// The initial pressure head of every node from the head boundaries, seepage faces, water
// table and profile; -1e29 where none of them reaches.
constexpr double noInitialHead = -1e29;
std::vector<double> computeInitialPressureHeads(const UnsaturatedModel& model, const InitialPressureProfile& profile);

// The whole text; false with the notice shown when a group limit stopped it. A steady run
// sets the options' mass flag to consistent, as the solver takes no other.
bool formatUnsaturatedInput(const UnsaturatedModel& model, UnsaturatedRunOptions& options,
                            const InitialPressureProfile& profile, std::string& text);
