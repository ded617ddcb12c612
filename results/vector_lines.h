// Continuous lines of the vector view in plane models (results/vector_lines.cpp).
#pragma once

#include "results/flow_path.h"

#include <cstdint>
#include <vector>

// A traced line is a path of (x, y, value): the value the line's colour step is taken from.
using FlowLine = FlowPath;

// The serendipity value at the centre of an eight-node quadrilateral (corners first, then
// the side nodes, as the element lists them): -1/4 of each corner, 1/2 of each side node.
double serendipityCentreValue(const double nodeValues[8]);
// Stream lines of the nodal vectors (x, y, z per node in table order) from the boundary
// segments the field flows in through; each ends on the mesh boundary, at a corner or
// after entering a face twice.
std::vector<FlowLine> traceStreamLines(const std::vector<double>& nodeVectors);
// Trajectories of one principal family (0 or 1) from bounding curve to bounding curve;
// per node six values: the first family's unit direction and value, then the second's.
std::vector<FlowLine> tracePrincipalTrajectories(const std::vector<double>& nodeFamilies, int16_t family);
// Each segment coloured by the step of its end value against the maximum in the ramp
// (0 the first, 1 the second of the component colours); stream lines end with an arrow.
void drawFlowLines(const std::vector<FlowLine>& lines, double maximum, int32_t rampNumber, bool arrows);
