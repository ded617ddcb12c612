// The sibling results turned into the program's own: point values reordered and carried to
// an element's nodes, principal directions from angles or vectors, member-end values.
#pragma once

#include <array>
#include <cstdint>

// Factor of the linear extrapolation from the outer two points of a five-point
// Gauss-Legendre rule to the member end, (1 - x2) / (x2 - x1) with x1 = 0.538469310105683 and
// x2 = 0.906179845938664 (0.2551469158 as often quoted is off in the seventh digit).
constexpr double siblingBeamEndFactor = 0.25514676605282377;
// The two member-end values of the five values along a member.
std::array<double, 2> extrapolateBeamEndValues(const double values[5]);

// Rows (cos a, sin a) and (-sin a, cos a) of an angle in degrees; a negative angle keeps its sign.
void computeDirectionFromAngle(double degrees, double direction[3][3]);
// Unit principal directions: in 2-D the second the first turned by a right angle; in 3-D a
// right-handed triad from the first two.
void normalizeImportedDirections(double direction[3][3], int16_t dimension);

// One element record's point values in the sibling's order carried to the element's nodes
// (out, one value per node): reordered into the program's point order and extrapolated with
// the stress recovery's tables, or taken as nodal values where the sibling gives them so; a
// point count no row lists gives every point the mean. False when the element's type has
// no rule here (nothing written).
bool mapSiblingPointValues(int16_t elementType, int16_t nodeCount, int32_t pointCount, const double* values,
                           double* out);

#include <string>
#include <vector>

#include "model/model_file_layout.h"
#include "model/result_groups.h"

// Every imported step keeps the run's tensor slots there; the components' slots stay below.
constexpr int16_t siblingTensorSlotGroup = resultTensorSlots;
// The import's own blocks stay below the reaction entry.
constexpr int16_t siblingFirstKeptGroup = resultGeotechnicalReactions;
static_assert(siblingTensorSlotGroup == resultDirectoryCapacity - 2, "the slot before the step's end");

// A member's imported record: rows the first end, the five points, the second end; ten
// columns of its quantities.
constexpr int32_t siblingLineRecordColumns = 10, siblingLineRecordSize = 7 * siblingLineRecordColumns;
// The five values of a line-element component at offset from the table's first such
// component go to their column (offsets above 5 nowhere), with the two end values.
void fillSiblingLineElementRecord(double* record, int32_t offset, const double values[5]);
// The element-node values of the active continuum elements averaged at each node, over
// the elements of the node's property set only when perMaterial; the slots are those of
// numberElementNodeSlots.
void averageImportedElementNodeValues(std::vector<double>& values, const std::vector<uint8_t>& active, bool perMaterial);

// The results of every stage from the extraction's files "PP_<code>.prn" in the folder,
// one per selected component, stored as the model's results: nodal vectors per node and
// point values (of principal components their values) at the element nodes, averaged at
// shared nodes; principal directions per group behind the components' slots; members'
// records in the first line-element component's slot. Every file is read and checked (opens, markers,
// counts, numbers within the model) before anything is stored; false leaves the model and
// its file as they were. With deleteResultFiles the files go afterwards.
bool prepareSiblingSolverData(const std::string& folder, bool deleteResultFiles);
