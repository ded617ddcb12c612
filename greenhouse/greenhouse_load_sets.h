// The load sets of the greenhouse, made from its definition: dead weight, wind per zone
// and frame group, snow per frame group, the ground's weight, and behind them the user's
// own sets. The wind and snow pressures and the tributary widths of the frames.
#pragma once

#include <cstdint>

struct LoadSet;

// Generated sets carry their class.
enum GreenhouseLoadClass : int16_t {
    loadClassDeadWeight = 1, loadClassWind = 2, loadClassSnow = 3, loadClassGround = 4, loadClassExternal = 5
};

// Roof slope of the house in degrees, from the eave and crest heights and the crest width.
double greenhouseRoofSlope();
// Velocity pressures c V^2, the front one by cos and the side one by sin of the wind
// direction, and the snow load; both in force per area of the frame length unit.
double computeFrontWindPressure();
double computeSideWindPressure();
double computeSnowLoad();
// The snow reduction for a roof slope (degrees), piecewise linear over the six factors.
double snowReductionFactor(double slope);

// The frames' tributary widths grouped: frames whose widths differ by less than 1e-6
// share a group. Filled by computeGreenhouseLoadSets.
constexpr int16_t greenhouseFrameGroupCapacity = 64;
struct GreenhouseFrameGroups {
    int16_t groupCount;
    double widths[greenhouseFrameGroupCapacity];
    int16_t frameCounts[greenhouseFrameGroupCapacity];
};
// The groups of the current frames; false when they do not fit.
bool groupGreenhouseFrames(GreenhouseFrameGroups* groups, int16_t* frameGroups, int16_t frameCapacity);

// Empties the load-set table and fills it again from the definition; the user's own sets
// follow the generated ones. A house of more than one span gets the multi-span wind and
// snow cases (quarter or non-uniform division of the roofs); cases on inner roof lists
// the build has not filled get no members.
void computeGreenhouseLoadSets();
// The load settings of a new house: no sets, the wind alone from the front, the default
// factors, speed and depth 1, the site at 37 N 127 E, then the first subzone's loads.
void resetGreenhouseLoadSettings();
// Deletes the user's own load sets, saying so when there were any.
void deleteGreenhouseLoadSets();
// The user's sets on curves or nodes carry their objects also as numbers (positions in
// the curve or node table), so that they find their members again when the house is made
// anew: index stores the numbers, resolve takes the objects at them, dropping a number
// past its table.
void indexGreenhouseLoadSetObjects();
void resolveGreenhouseLoadSetObjects();
// Before the model's tables are emptied for a house made anew: the user's sets are
// numbered and taken out of the load-set table, so that they outlive it and come back
// behind the generated sets.
void holdUserLoadSetsThroughRebuild();

// A wind case of a generator: its letter, load kind, coefficient (1-based), the part of
// the member curve it covers (start ratio from the start, end ratio from the end) and the
// member list: 0 to 3 the wall and roof lists, 10 + k the inner lists F + k, 20 + k the
// lists F + 2j + k of every inner column line j.
struct GreenhouseWindCase {
    char letter;
    int16_t loadKind, coefficient;
    double startRatio, endRatio;
    int16_t list;
};
constexpr int16_t innerListBase = 10, perColumnListBase = 20;
extern const GreenhouseWindCase singleSpanWindCases[6];
extern const GreenhouseWindCase uniformWindCases[14];
extern const GreenhouseWindCase nonUniformWindCases[17];
