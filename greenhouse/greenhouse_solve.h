// The greenhouse Solve menu: the allowable stress, limit state and dynamic runs of the
// house's frame model, the "Solver Options" dialog they ask first, and the items whose
// analyses this edition does not build yet.
#pragma once

#include <cstdint>

#include "analysis/elements/joint_elements.h"
#include "platform/window_system.h"

constexpr uint16_t greenhouseSolverOptionsTemplate = 7037;
enum GreenhouseSolverOptionsItem : int16_t { greenhouseAdvancedSetting = 3 };
// The performance analysis's options: the methods to sweep, each one's solver options,
// and the sweep's design variables.
constexpr uint16_t performanceOptionsTemplate = 7050;
enum PerformanceOptionsItem : int16_t {
    performanceCriteriaGroup = 3, performanceAllowableCheck = 4, performanceLimitStateCheck = 5,
    performanceCombination = 7, performanceAllowableOptions = 8, performanceLimitStateOptions = 9
};

// The greenhouse run now going: 2 a plain analysis, 1 the performance analysis,
// 3 between runs (0 before the first).
enum GreenhouseRunKind : int16_t { greenhouseRunPerformance = 1, greenhouseRunPlain = 2, greenhouseRunDone = 3 };
extern int16_t greenhouseRunKind;
// "Wind Load" and "Sudden Gust" both checked in the load condition: the dynamic run's
// condition.
extern uint8_t windGustDynamicOn;
// A performance sweep is stored with the model: "Performance Analysis Results" opens.
// A new analysis writes the model afresh and drops it.
extern int16_t performanceResultsPresent;

// The house's "C Factor", "Fyp Factor" and "Fyp factor by displacement" on the clamps
// while it lives: a run's frame; what stood before comes back after it.
struct HouseClampFactors {
    ClampFactors kept;
    HouseClampFactors();
    ~HouseClampFactors();
    HouseClampFactors(const HouseClampFactors&) = delete;
    HouseClampFactors& operator=(const HouseClampFactors&) = delete;
};

// The menu command of the 1-based item position.
void solveGreenhouseModel(int16_t position);
// The options dialog of a run (the dynamic options while the dynamic switch is on);
// true on "O.K.".
bool askGreenhouseSolverOptions();
// The performance analysis's options dialog; true on "O.K.", the method switches put
// back otherwise.
bool askPerformanceAnalysisOptions();
// A command of that dialog: 1 "O.K.", -1 "Cancel", 0 stays open.
int16_t handlePerformanceAnalysisCommand(WindowRef dialog, int16_t control);
// The property check of the runs: every element carries its set; the notices otherwise.
bool greenhouseElementsAssigned();
// The options, then the run of the model as the switches stand.
void runGreenhouseAnalysis();
