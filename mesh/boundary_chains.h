// The outline of a region as boundary chains: runs of corner nodes between nodes where
// curves branch or end; closed loops of chains, their orientation and containment
// tests, and the region polygon with the inner loops bridged into it.
#pragma once

#include <cstdint>
#include <vector>

struct BoundaryChain;
struct RegionCurve;
struct RegionNode;
struct RegionPolygon;

std::vector<BoundaryChain*> buildBoundaryChains(std::vector<RegionCurve>& curves);
BoundaryChain* reverseBoundaryChain(BoundaryChain* chain);
BoundaryChain* linkChains(BoundaryChain* a, BoundaryChain* b);
// The nodes of a chain from its start node to its end node.
std::vector<RegionNode*> collectChainNodes(const BoundaryChain* chain);
bool findClosedLoop(std::vector<BoundaryChain*>& chains, BoundaryChain* current, BoundaryChain* start);
// Heads of the loops found, in the array order of their first chains.
std::vector<BoundaryChain*> formClosedLoops(std::vector<BoundaryChain*>& chains);
BoundaryChain* findOuterLoop(const std::vector<RegionNode*>& boundaryNodes, const std::vector<BoundaryChain*>& loops);
void markLoopNodes(BoundaryChain* loop);
RegionPolygon* buildLoopPolygon(BoundaryChain* head);
bool hasNodeOutsideLoop(const std::vector<RegionNode*>& nodes, BoundaryChain* loop);
bool isLoopOrientedForRegion(const std::vector<BoundaryChain*>& chains, BoundaryChain* loop);
void reverseLoop(BoundaryChain* loop);
// The region polygons, normally one after bridging; sets multipleRegionsFlag when the
// chains enclose more than one region.
std::vector<RegionPolygon*> buildRegionPolygons(std::vector<BoundaryChain*>& chains);
