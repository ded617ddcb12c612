// The text form of a DXF drawing read into world coordinates: group-code pairs, the
// HEADER variables, the entities of BLOCKS and ENTITIES, block insertions. Uses only the
// standard library, so the fuzz target builds it alone; dxf_import.h builds the model.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using DxfVector = std::array<double, 3>;

// One group-code pair as read; a code line holding no number is code 0 with the line as value.
struct DxfGroupPair {
    int32_t code = 0;
    int32_t integerValue = 0;
    double realValue = 0;
    std::string valueText;
    int32_t line = 0;           // 1-based line of the code
};

// A curve in world coordinates. kind is a curve kind of geometry/geometry_kinds.h.
struct DxfCurve {
    int16_t kind = 0;
    std::vector<DxfVector> points;   // line: its two ends; polyline and spline: the vertices in order
    DxfVector centre{}, start{}, end{}, normal{0, 0, 1};
    double radius = 0, sweep = 0;    // arcs and circles; ellipses keep the swept parameter in sweep
    double majorRadius = 0, minorRadius = 0;
    DxfVector majorAxis{};           // ellipse: centre to the end of the major axis
    double startParameter = 0;
    int32_t block = -1;              // block definition it belongs to, -1 none
};

// A 3- or 4-node face; nodes index DxfDrawing::nodes.
struct DxfFace {
    int32_t nodes[4] = {0, 0, 0, 0};
    int8_t nodeCount = 0;
    int32_t block = -1;
};

// An 8-node solid made of a polygon mesh's vertices.
struct DxfSolid {
    int32_t nodes[8] = {};
    int32_t block = -1;
};

struct DxfBlock {
    std::string name;
    DxfVector base{};
};

struct DxfDrawing {
    std::string versionLabel = "(No version number)";
    int32_t drawingUnits = 0;
    std::vector<DxfCurve> curves;
    std::vector<DxfVector> nodes;    // corners of faces and solids
    std::vector<DxfFace> faces;
    std::vector<DxfSolid> solids;
    std::vector<DxfBlock> blocks;
    int32_t skippedFaces = 0;        // polyface faces of fewer than three distinct vertices
    std::string refusal;             // why the file was refused; empty when it was read
};

// Label of an $ACADVER value: the release's name, or the text itself when unknown.
std::string dxfVersionLabelOf(const std::string& version);
// The arbitrary-axis frame of an extrusion direction: columns x, y and the unit normal.
void buildDxfObjectFrame(const DxfVector& extrusion, double frame[3][3]);
// Reads the drawing from the file's bytes. False with drawing.refusal set when the file is
// damaged (a number group holding no number, a face vertex outside its mesh); the curves of
// block definitions are dropped, their insertions kept.
bool parseDxfText(const char* data, size_t size, DxfDrawing& drawing);
