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
// A new chain through the nodes in order, the inner ones linked as its run.
BoundaryChain* chainOfNodes(const std::vector<RegionNode*>& nodes);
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
// chains enclose more than one region. Chains standing in the region (slits, dangling
// and free curves) are run along on both sides.
std::vector<RegionPolygon*> buildRegionPolygons(std::vector<BoundaryChain*>& chains);
// The same walks before they are bridged into one: the outer loop first, then each hole
// or free group, every one with the region on its left (a slit run out and back).
std::vector<RegionPolygon*> buildRegionFaceWalks(std::vector<BoundaryChain*>& chains);

// Open paths of the chains that are in no loop, by their first chains; a path's chains
// follow through nextChain and its last one has none.
std::vector<BoundaryChain*> formOpenPaths(std::vector<BoundaryChain*>& chains);
// The loops, then the open paths of the chains left over, in one list.
std::vector<BoundaryChain*> formLoopsAndOpenPaths(std::vector<BoundaryChain*>& chains);
// The wrap count, seam value and middle node of every loop and path head, on the
// cylinder (around u) and the torus (around v, then u) of currentSurfacePrimitive.
void classifyLoopWrapping(const std::vector<BoundaryChain*>& loops);
// axis 0 is u, 1 is v: the seam value and middle node, and one more wrap when the closed
// loop crosses the seam of that axis an odd number of times.
void measureLoopSeamCrossings(BoundaryChain* loop, int axis);
// The node whose coordinate axis lies nearest the middle of the polygon's range in it.
RegionNode* findLoopMiddleNode(const RegionPolygon* polygon, int axis);
void markChainNodes(BoundaryChain* chain);
// Clears junctionMark on every node of the run's node table, then marks the chains' nodes.
void markNodesOfChains(const std::vector<BoundaryChain*>& chains);
void clearChainVisitedFlags(const std::vector<BoundaryChain*>& chains);
// The node after the given one along the chain; null after the end node once started.
RegionNode* nextChainNode(const BoundaryChain* chain, RegionNode* node, int16_t* started);

// One chain of a region walk, run from its start node (forward) or from its end node.
struct ChainStep {
    BoundaryChain* chain;
    bool forward;
};
// The walk from the step until it comes back to it, turning at every junction to the
// chain of the largest angle from the incoming chain (mode 0: the outline around
// everything, dead ends left aside) or of the smallest (mode 1: the side of the region
// on the walk's left, out along every dead end and back). Empty when it does not close
// or an angle failed.
std::vector<ChainStep> traceLoopPath(const std::vector<BoundaryChain*>& chains, ChainStep first, int16_t mode);
// The polygon entries of a walk: every chain's nodes less its last.
int32_t countWalkNodes(const std::vector<ChainStep>& walk);
// Appends the walk's nodes at *index; false when the polygon has no room for them.
bool collectWalkNodes(const std::vector<ChainStep>& walk, RegionPolygon* polygon, int32_t* index);
// forward: the start node and the run; backward: the end node and the run in reverse.
bool copyChainNodes(const BoundaryChain* chain, RegionPolygon* polygon, int32_t* index, bool forward);
