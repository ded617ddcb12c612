// The curve graph a region build searches: candidate curves chained end to end through
// every point where exactly two curve ends meet, the joints where chain ends meet, and
// the loop search that walks the joints, always taking the tightest turn in one sense,
// to find the minimal closed loops, each accepted by a ray crossing test.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;

// A candidate curve of a build: its display points from its start point to the end of
// its chain of linked segments. Points are identities: model points, or for a curve read
// from nodes without point records, its end nodes.
struct RegionCandidate {
    Curve* curve;
    const void* from;
    const void* to;
    std::vector<std::vector<double>> points;
};

struct ChainJoint;

struct RegionChain {
    std::vector<int32_t> curves;              // candidate positions, in chain order
    std::vector<RegionChain*> leftPartners;   // chains meeting the start point
    std::vector<RegionChain*> rightPartners;  // chains meeting the end point
    std::vector<ChainJoint*> leftJoints;
    std::vector<ChainJoint*> rightJoints;
    const void* startPoint;
    const void* endPoint;
    std::vector<uint8_t> leftEndFlags;        // 1: the partner's start point is at the joint
    std::vector<uint8_t> rightEndFlags;
    uint8_t lastCurveForward;
    double startTangent[3];                   // into the chain
    double endTangent[3];                     // back into the chain from its end
    int16_t number;
    int16_t closed;                           // a region of its own; also a nesting mark
    int16_t regionUses;
};

struct ChainJoint {
    RegionChain* chainA;
    RegionChain* chainB;
    const void* point;
    double turningAngle;                      // pi for a straight continuation
    double turningNormal[3];                  // A's tangent x B's tangent, unit
    uint8_t endFlagA;
    uint8_t endFlagB;
    uint8_t visited;
    uint8_t used;
};

extern std::vector<RegionCandidate> regionCandidateCurves;
extern std::vector<RegionChain*> meshRegionChainList;
extern std::vector<ChainJoint*> chainJointList;

void buildRegionChains();
void buildChainJoints();
void addChainJoint(RegionChain* a, RegionChain* b, uint8_t flagA, uint8_t flagB);
bool isSameChainJoint(const ChainJoint* joint, const RegionChain* a, const RegionChain* b, uint8_t flagA, uint8_t flagB);
void computeChainStartTangent(const RegionChain* chain, double* tangent);
void computeChainEndTangent(const RegionChain* chain, double* tangent);
bool pruneDanglingChains();
bool mergeChainsAtTwoWayPoints();
void deleteRegionChain(RegionChain* chain);
void replaceRegionChain(RegionChain* oldChain, RegionChain* newChain);
void freeRegionChains();
void freeChainJoints();

// A loop the search accepted: its chains in loop order; the loop leaves the first chain
// at its end point.
extern std::vector<std::vector<RegionChain*>> acceptedRegionLoops;

// Searches the loops from the chain, left at its end point (flag 1) or start point (0).
bool searchRegionLoop(RegionChain* chain, uint8_t leaveAtEnd, int32_t depth, const double* incomingNormal);
// Straight test of a line segment (a, b) in ray plane values against the positive x axis:
// 1 crossing, 0 none, -1 degenerate (parallel, or through a segment end).
int32_t testRayCrossing(const double* a, const double* b);
bool isStraightJointAngle(double angle);
bool isTurningJointAngle(double angle);
