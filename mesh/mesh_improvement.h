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
// corner collapses onto it); where neither neighbour may give one, the patch of elements
// round the inner corner is filled again without it. 1 when something changed, 0 when not,
// -1 with "Number of adjacent elements exceeds the limit." when that patch would pass ten.
int32_t repairBadBoundaryCorners();

// The clean-up of a paved quadrilateral mesh before it is committed.
// Every element node's workCount := the number of elements that use it.
void countNodeValences();
// Repeated while it removes something: the later of two elements on the same nodes, an
// element hanging on a free node no other element uses, and one of the two quads of a free
// node they alone share (the other takes its place across the node); unused free nodes go.
void removeRedundantElements();
// Each free node to the mean of its side neighbours over its elements, all nodes moving
// together at the end of each iteration; the fixed marks are then the boundary's again.
void smoothQuadMesh(int32_t iterations);
// A corner b of the quad whose two sides point back on each other (directions' dot product
// below -0.98) with nodes b and b + 2 closer than 0.05 of the longest side.
bool findFoldedCorner(const RegionElement* quad, int32_t* corner);
// The same, else the one positive turn of a quad with fewer than two, or the first
// negative turn of one with two or more (a reflex corner).
bool findFoldedOrInvertedCorner(const RegionElement* quad, int32_t* corner);
// The quads the test names a corner of go, their nodes b and b + 2 merged: at the midpoint
// when both are free, at the fixed one when one is, not at all when both are.
void removeFoldedElements();
void removeFoldedOrInvertedElements();
// Whether another element has one of the quad's two sides at the corner, the other way round.
bool isCornerEdgeShared(const RegionElement* quad, int32_t corner);
// By the valences countNodeValences left: the first w whose nodes w and w + 1 are free
// and of three elements each.
bool findAdjacentValence3Pair(const RegionElement* quad, int32_t* position);
// 1 when nodes 0 and 2 are free and of three elements each, 2 when nodes 1 and 3 are, else 0.
int32_t findOppositeValence3Pair(const RegionElement* quad);
// A corner of a hexagon (angles its interior ones) may be a quad's corner unless it is
// flatter than 170 degrees between three fixed nodes.
bool isUsableHexagonCorner(RegionNode* const nodes[6], const double angles[6], int32_t k);
// The split along start to start + 3 leaves every corner of the two quads usable.
bool isHexagonSplitValid(RegionNode* const nodes[6], const double angles[6], int32_t start);
// Two quads over a hexagon (count 6) along the shortest diagonal of a valid split (the
// first position when there is none).
void splitHexagonIntoQuads(RegionNode* const nodes[6], const double angles[6], int32_t count);
// Up to three passes of the bad boundary corners and of the pairs of three-element nodes
// (adjacent ones: their four quads become two; opposite ones: merged at their midpoint).
// 1 changed, 0 unchanged, -1 when a corner's patch passes ten elements.
int32_t repairQuadTopology();
// Up to eleven passes of redundant elements, smoothing and topology repair, stopping when
// the repair changes nothing; false when the repair gave up.
bool cleanUpQuadMesh();

// The improvement sequence after a successful subdivision; flat: the outline lay in its plane.
void improveGeneratedMesh(bool flat);
