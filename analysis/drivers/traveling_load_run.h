// The traveling-load run: one load case per position of the train along its path,
// every case the model's own loads plus the train placed as member loads, all solved
// against one factorisation; a visitor sees each case's member results in turn.
#pragma once

#include "analysis/elements/member_loads.h"
#include "attributes/records/loads.h"

#include <cstdint>
#include <functional>
#include <vector>

// Positions are path distances of the pattern's leading point (shift + reference
// offset), ascending. Counts are 32-bit: (2 + loads) x (elements x segments + 1)
// passes 32767 on ordinary girders.
struct TravelingPositions {
    std::vector<double> value;
    uint8_t valid;
    int16_t segmentsPerElement;      // step points per path element, 0 .. 1000
    int32_t lastCount;               // of the last computation, -1 before the first
    int32_t currentPosition;         // the case being processed or shown
    int32_t pathRevision;            // of the path the list was made for
};

constexpr int16_t travelingSegmentLimit = 1000;

struct TravelingLoadRun {
    TravelingPositions positions;
    LoadSet loadSet;                               // never listed among the model's sets
    std::function<void(int32_t)> eachCase;         // called with case c's results current
    int32_t solvedCaseCount;                       // of the last run, 0 when it failed
    // Every position solved as a load case of its own, not as a sum of the stations'
    // influences (the runs that cannot be summed always are).
    uint8_t solveEveryPosition;
    // Member load pieces of the model's own loads in the last static or time-step load
    // build; the train's follow them. -1 before any.
    int32_t ownPieceCount;
};
extern TravelingLoadRun travelingLoadRun;

// Positions invalid, 100 segments per element.
void initTravelingPositions();
// The positions that put each load, and each end of the uniform load, on every step
// point of the path (values closer than a tenth of a step merged); nothing when valid.
void prepareTravelingLoadPositions();
// The shift of position i: its value less the reference offset.
double travelingShiftOfPosition(int32_t i);
// The train at shift s as member loads on the path's elements (fixed-end forces, node
// load slots and member load pieces); loads off the path are left out.
void applyTravelingLoadsAsMemberLoads(double s);
// The train at shift s on one element, as the member load pieces its diagrams read
// (member axes, distances from its first node): a point force for each load on it, a
// distributed piece for the part of the uniform load over it. Nothing off the path.
void addTravelingLoadsToMemberLoadList(const Element* element, double s, std::vector<MemberLoadPiece>* list);
// A dynamic run's diagrams at a shown time: the train's pieces of the last load build
// give way to the train where its speed has taken it by that time.
void placeTravelingLoadPiecesAtTime(double time);
// Marks the entries the uniform load covers at shift s with their free fractions;
// false when it has no length.
bool computeUniformLoadCoverage(double s);
// A traveling load applies: the switch on, a path and loads, not a dynamic run.
bool isTravelingLoadRunDue();
// A dynamic structural run carries the traveling load: switched on, with a path and loads.
bool isTravelingLoadInDynamicRun();
// The same through the quick line-element solve; false when it did not solve.
bool solveTravelingLoadCases(const std::function<void(int32_t)>& eachCase);
