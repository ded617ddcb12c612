// The unsaturated-flow solver's result file "project1.ot1": per output step a line per
// node and an entry per element written to the input file, read with the failures the
// run reports; and the element-node velocities, their norms and directions, that the
// result views show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* unsaturatedResultFileName = "project1.ot1";

struct UnsaturatedResultStep {
    std::vector<std::array<double, 3>> nodeValues;   // first value, nodal flux, water content
    std::vector<std::array<double, 3>> velocities;   // per element of the table; 0 for one not written
};

// Reads stepCount steps; false for a short node section, a first step of fewer than ten
// bytes, or a value that does not read as a number.
bool parseUnsaturatedResults(const std::string& text, size_t nodeCount, const std::vector<uint8_t>& writtenElements,
                             int16_t dimension, int32_t stepCount, std::vector<UnsaturatedResultStep>& steps);

// Hydraulic head of a first value: divided by the unit weight of the fluid, after adding
// the vertical coordinate unless the flow is in a horizontal plane.
double hydraulicHeadOf(double firstValue, double vertical, bool horizontalPlaneFlow, double fluidUnitWeight);

// Per element-node entry (elements in table order, their nodes in order): the mean of
// the velocities of the written elements at its node, its norm and its direction. Entries
// of elements not written are 0; a zero velocity has direction 0.
struct ElementNodeVelocities {
    std::vector<std::array<double, 3>> velocity;
    std::vector<double> norm;
    std::vector<std::array<double, 3>> direction;
};
ElementNodeVelocities averageElementNodeVelocities(const std::vector<std::vector<int32_t>>& elementNodes,
                                                   const std::vector<uint8_t>& writtenElements,
                                                   const std::vector<std::array<double, 3>>& velocities, size_t nodeCount,
                                                   int16_t dimension);
