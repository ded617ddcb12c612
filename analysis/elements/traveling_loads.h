// The traveling load: a train of point loads, with an optional partial uniform load,
// at fixed offsets from a reference point, and the path of line elements it runs along.
// The model holds one of each; positions along the path count from its start node.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct Node;

constexpr int16_t travelingPointLoadLimit = 30;

struct TravelingLoadPattern {
    int16_t pointLoadCount;                         // 0 .. travelingPointLoadLimit
    double position[travelingPointLoadLimit];       // offsets from the reference point along the path
    double magnitude[travelingPointLoadLimit];      // signed along the global load direction
    int16_t loadDirection;                          // global axis: 0 X, 1 Y, 2 Z
    uint8_t uniformLoadOn;
    double uniformIntensity;                        // force per length, signed like the magnitudes
    double uniformStart;                            // offset of its start from the reference point
    double uniformLength;
    double fileUniformValues[2];
    double speed;                                   // distance per time unit in dynamic runs
    uint8_t applyTravelingLoad;                     // "Apply traveling load"
    uint8_t showResultant;
    double loadDisplayFactor;
    double symbolScaleRatio;
};

// The path's line elements in path order. direction is +1 when the element's first
// node comes first along the path; length is its length when it was put on the path.
// Per entry the uniform load's coverage at the shift last placed: covered, and the
// fractions it leaves free at the element's first node and at its second.
struct TravelingPath {
    int32_t elementCount;
    std::vector<Element*> element;
    std::vector<int32_t> direction;
    std::vector<double> length;
    std::vector<uint8_t> covered;
    std::vector<double> startFraction;
    std::vector<double> endFraction;
    Node* startNode;
    Node* endNode;
    int32_t savedCount;                             // the path the last Unassign removed
    Node* savedStart;
    Node* savedEnd;
    int32_t revision;                               // counts the path's changes
};

// A named load train of the load library; the last entry of the library is
// "User Defined", which keeps the user's own pattern while a library train is chosen.
struct TravelingLoadLibraryEntry {
    char name[256];
    int16_t count;
    int16_t uniformOn;
    double position[travelingPointLoadLimit];
    double magnitude[travelingPointLoadLimit];
    double uniformValues[2];
};
struct TravelingLoadLibrary {
    std::vector<TravelingLoadLibraryEntry> entries;   // entryCount library trains, then "User Defined"
    int16_t selected;
};

// The model's one traveling load, its path and the library the panel offers.
struct TravelingLoad {
    TravelingLoadPattern pattern;
    TravelingPath path;
    TravelingLoadLibrary library;
};
extern TravelingLoad travelingLoad;

// Start-up and new model: two loads of -1 at 0 and 1 along Y, no uniform load, the
// path empty and freed, the switch off.
void initTravelingLoads();
// The same without touching the library: what a model read from a file starts from.
void setNewModelTravelingLoad();
// n > 0: the tables take n entries, keeping theirs; 0: the path empty, tables kept;
// -1: the tables freed, then the path empty.
void resizeTravelingPath(int32_t n);
void releaseEmptyTravelingPath();
// Appends an element to the path's end (direction +1 or -1), its length measured now;
// the path's ends follow.
void appendTravelingPathElement(Element* element, int32_t direction);
// Forms or extends the path from the selected curves: their line elements chained
// through shared end nodes, each curve forward or reversed; springs are left out and
// a slip curve gives the curve it is linked to. False, with a notice, when the curves
// do not chain onto the path; false without one when no curve is a candidate.
bool assignTravelingPath();
// Unassign: the path emptied, its count and ends kept for the undo that restores them.
void unassignTravelingPath();
void restoreTravelingPath();
// The element record is going: a path through it is dropped and the switch turned off.
void dropTravelingPathOfElement(const Element* element);

// The path's length before entry i (stored lengths).
double travelingPathDistanceBefore(int32_t i);
// Entry and fraction (from the element's first node) of path distance shift + offset;
// a distance on a joint belongs to the earlier entry; -1 off the path.
int32_t locateOnTravelingPath(double offset, double shift, double* fraction);
// The leading offset: position[0], or the uniform load's start when it leads.
double getTravelingReferenceOffset();
struct TravelingResultant {
    double resultant;
    double offset;         // from the reference point; not finite when the loads sum to zero
    double symbolValue;    // what the resultant's symbol draws: R capped at 1.5 x the largest load
};
TravelingResultant computeTravelingLoadResultant();
bool hasTravelingLoads();
// The panel's edits of the point-load table. Mirror: with a the last load's position,
// every position becomes a - position and the table is reversed, so the train runs the
// other way; the uniform load stays. Negate: every magnitude times -1.
void mirrorTravelingPointLoads();
void negateTravelingPointLoads();
// A copy of load `row` inserted after it (a load of -1 at 0 into an empty table); the
// new row, or -1 when the table is full or the row is not one.
int16_t insertTravelingPointLoad(int16_t row);
// Removes load `row`; the row selected after it: the same, else the last, -1 when empty.
int16_t deleteTravelingPointLoad(int16_t row);
// The switch is on and the run is not a dynamic structural one.
bool isTravelingLoadAnalysis();
double travelingPositionAtTime(double t);
