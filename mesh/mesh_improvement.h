// Improvement passes over a generated mesh: weighted smoothing, the ordered ring of a
// node, splitting and reshaping of obtuse quadrilaterals, removal of badly connected
// interior nodes and the clean-up of quadrilateral meshes by node valence.
#pragma once

#include <cstdint>
#include <vector>

struct RegionNode;
struct RegionElement;

void smoothMeshNodes();
// Nodes around centre in order; mode 1 side neighbours only, 0 also the corner opposite
// the centre in quadrilaterals. Rings grow as needed, so no fixed capacity is overrun.
std::vector<RegionNode*> orderNodeRing(const std::vector<RegionElement*>& elements, const RegionNode* centre,
                                       uint8_t mode);
void splitObtuseQuads();
void reshapeObtuseQuads(double atLeast = 0.0);
// No quad the mesher commits has a corner of flatQuadCornerLimit or more (a zero or
// negative Jacobian there): reshaped with a neighbour where that keeps quads, else cut
// into two triangles from that corner.
constexpr double flatQuadCornerLimit = 175.0 * 3.14159265358979323846 / 180.0;
void repairFlatCornerQuads();
bool removeIrregularInteriorNodes();
void cleanUpQuadValences(RegionNode* const* keptNodes, int32_t keptCount);
// Moves the free corners of quads with a corner more than deviationLimit from a right
// angle so that the worst corner of the quads round each comes nearer a right angle,
// while no side grows past sideRatioLimit times the shortest of its quad (or past the
// ratio the quads had already).
void improveWorstQuadAngles(double deviationLimit, double sideRatioLimit);
// The corner of a quad on the fixed boundary (its two neighbours fixed too, neither side
// shared) that is straight, turns against the others, or is sharper than about 26 or
// blunter than about 154 degrees; -1 when there is none.
int32_t findBadBoundaryCorner(const RegionElement* quad);
// Each such corner takes a neighbour's node across one of its inner sides (or the inner
// corner collapses onto it); 1 when something changed, 0 when not, -1 with "Number of
// adjacent elements exceeds the limit." when the patch to re-mesh would pass ten elements.
int32_t repairBadBoundaryCorners();
// The improvement sequence after a successful subdivision; flat: the outline lay in its plane.
void improveGeneratedMesh(bool flat);
