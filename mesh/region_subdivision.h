// Recursive subdivision of a region polygon: the narrowest admissible cut, graded nodes
// along it, the elements of terminal pieces, the quadrilateral quality measure, and the
// cut nodes and curve divisions that follow a background size field.
#pragma once

#include <cstdint>
#include <vector>

struct RegionNode;
struct RegionPolygon;
struct RegionElement;
struct Curve;

// Set while a remeshing takes its sizes from backgroundElements (region coordinates).
extern uint8_t backgroundRemeshFlag;
extern std::vector<RegionElement*> backgroundElements;

bool subdivideRegionPolygon(RegionPolygon* polygon);
bool splitRegionPolygon(RegionPolygon* polygon, RegionPolygon* halves[2]);
bool isCutAdmissible(const RegionPolygon* polygon, int32_t i, int32_t j);

// Nodes strictly between A and B, from A; maxDivisions < 0 sets no maximum; without
// create only divisionCount is written.
std::vector<RegionNode*> makeCutNodes(RegionNode* a, RegionNode* b, int32_t* divisionCount, int32_t maxDivisions,
                                      bool create);
std::vector<RegionNode*> makeGradedCutNodes(RegionNode* a, RegionNode* b, int32_t* divisionCount,
                                            int32_t maxDivisions, bool create);
std::vector<RegionNode*> makeCutNodesFromBackground(RegionNode* a, RegionNode* b, int32_t* divisionCount, bool create);
// Division parameters (N + 1 of them, 0 to 1) for samples at positions with sizes.
void placeGradedDivision(const std::vector<double>& positions, const std::vector<double>& sizes,
                         std::vector<double>* parameters, int32_t* divisionCount);
// The division of a chain for the size ratios its nodes want (a ratio of 0 counts as 1),
// placed by the same rule between the nodes' positions along the chain.
void gradeCurveChainDivision(const Curve* chain, std::vector<double>* parameters, int32_t* divisionCount);
// Size interpolated at a plane point inside a 3-, 4-, 6- or 8-node element; false outside.
bool interpolateBackgroundSpacing(const double* point, const RegionElement* element, double* spacing);

bool meshTerminalPolygon(RegionNode* const* nodes, int32_t count);
// -1 for an unacceptable quadrilateral, else up to 2 for a square.
double computeQuadQuality(RegionNode* const* nodes);
void splitQuadIntoTriangles(RegionNode* const* nodes, RegionElement* first, RegionElement* second);
bool splitHexagonIntoTwoQuads(RegionNode* const* nodes, bool recordEdge);
bool splitHexagonByBestPattern(RegionNode* const* nodes, bool recordEdges);
// The corner of a quadrilateral above 0.9 pi, or -1.
int32_t findObtuseQuadCorner(RegionNode* const* nodes);
