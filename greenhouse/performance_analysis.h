// The performance sweep of the house: for every rafter count of the table's axis (the
// house length held) and every rafter section (with its purlin), the house is built and
// solved and its index stored per design method; the tables go with the model file.
#pragma once

#include <cstdint>

struct Element;

// The design methods in the order of their stored tables.
enum PerformanceMethod : int16_t { allowableStressMethod = 0, ultimateStrengthMethod = 1, loadResistanceFactorMethod = 2 };
constexpr int16_t performanceMethodCount = 3;

// The member's combined stress over its allowable stress, from one end's axial force and
// two bending moments: (|N/A| + |My c/Iy| + |Mz c/Iz|) / allowable, c the outer radius of
// its pipe in the frame unit. 0 without a property set or section.
double computeMemberStressRatio(const Element* element, double axialForce, double momentY, double momentZ);
// The largest ratio over both ends of every numbered member of the last solve.
double findMaxMemberStressRatio();
// The index of a point from its largest ratio: 1 / ratio; NaN (no value, drawn as a gap)
// for a ratio of 0 or one that is not finite.
double performanceIndexOfRatio(double ratio);
// The progress bar's step over M x N points: about twenty moves, at least 1.
int32_t sweepProgressStep(int32_t rows, int32_t columns);

// The sweeps of the chosen methods over the table's axes. The house's rafter count,
// interval and sections are kept and put back, its members rebuilt and the restored
// sections given to the member sets. False when the table has an empty axis. Each point
// is solved by solvePoint (the model built, the point's sections in its member sets),
// which gives its index; by default each method's own point solve. With the "Solution
// Status" window open, each point's line is shown in it and its bar moves with the points;
// its Stop ends the sweep, false, with the tables as they were before it.
bool runPerformanceSweeps(double (*solvePoint)() = nullptr);
// The allowable stress and LRFD point: the linear solve, the index of its largest ratio;
// NaN when the solve failed. Within a prepared row it solves the row's numbered system
// again with the sections now in the member sets; otherwise the whole solve command runs.
double solveAllowableStressPoint();
// A row of the sweep: the model's elements collected, and for a linear row (true) its
// equations numbered, its profile made and its matrix stored once for all its points.
// False when a linear row's system cannot be had (its points then solve the whole way).
// The release gives the row's system back.
bool prepareSweepRow(bool linear);
void releaseSweepRow();
// The increments of the limit state point's elasto-plastic run, and its most load steps.
constexpr int16_t ultimateStrengthIncrements = 20;
constexpr int16_t ultimateStrengthStepLimit = 200;
// The limit state point: the elasto-plastic run in twenty equal increments, the load then
// raised until an increment fails or the run has taken 200 steps; the last load factor
// carried is its index (NaN when none was carried or the solve failed), so a house still
// standing at the limit gets 200/20 = 10. The analysis switches and load steps are put back.
double solveUltimateStrengthPoint();
// The sweep's line in item 3 of the "Solution Status" window: the label with " M=%d, N=%d"
// for the point of row and column (from 1), or with " in progress" for a row below 0.
// Nothing without the window.
void showSweepProgress(const char* label, int32_t row, int32_t column);
// Which methods the sweep runs; the allowable stress design alone at first.
uint8_t* performanceMethodSwitches();
// True keeps the method switches aside, false puts the kept ones back.
void keepMethodSwitches(bool save);
// Each method's table is stored (the model file section of region_table.h holds them).
bool greenhousePerformanceStored();
