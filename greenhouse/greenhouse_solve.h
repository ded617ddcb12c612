// The greenhouse Solve menu: the allowable stress, limit state and dynamic runs of the
// house's frame model, the "Solver Options" dialog they ask first, and the items whose
// analyses this edition does not build yet.
#pragma once

#include <cstdint>

constexpr uint16_t greenhouseSolverOptionsTemplate = 7037;
enum GreenhouseSolverOptionsItem : int16_t { greenhouseAdvancedSetting = 3 };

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

// The menu command of the 1-based item position.
void solveGreenhouseModel(int16_t position);
// The options dialog of a run (the dynamic options while the dynamic switch is on);
// true on "O.K.".
bool askGreenhouseSolverOptions();
// The options, then the run of the model as the switches stand.
void runGreenhouseAnalysis();
