// The commands of the Solve menu that belong to the analysis: the pre-run checks and
// the Solve item (checks, options dialog, solve command), "Analysis Output Items...",
// "Analysis Info", "Register Process..." and "Auto Solve" of line models.
#pragma once

#include <cstdint>
#include <vector>

struct Element;

// Solve menu positions (1-based, separators counted).
enum SolveMenuPosition : int16_t {
    solveOptimizeNodes = 1, solveOptimizeElements = 2, solveIntegrationScheme = 4, solveOutputItems = 5,
    solveCheckConnectivity = 6, solveAnalysisInfo = 7, solveFemSimulation = 9, solveRegisterProcess = 11,
    solveExternalProcess = 12, solveAutoSolve = 13, solveSolve = 14
};

// The geotechnical variant's shorter Solve menu; "External Process" comes after "Solve".
enum GeotechnicalSolveMenuPosition : int16_t {
    geotechnicalOptimizeElements = 1, geotechnicalOutputItems = 2, geotechnicalCheckConnectivity = 3,
    geotechnicalAnalysisInfo = 4, geotechnicalSolve = 5, geotechnicalExternalProcess = 6
};

// Runs the Solve menu item at the position; false when the position is not one of these.
bool runSolveMenuPosition(int16_t position);
bool runGeotechnicalSolveMenuPosition(int16_t position);
// Bubble functions: position 1 without, 2 with.
void chooseBubbleFunctions(int16_t position);

// Which elements carry a property set: none, all, or some (then the first stage that is
// incomplete in a staged model, else -1, and the elements to highlight).
struct PropertyCoverage {
    bool anyAssigned;
    bool allAssigned;
    int16_t incompleteStage;
};
PropertyCoverage checkPropertyAssignmentCoverage();
// The elements the last check found without a property set, shown highlighted.
extern std::vector<Element*> highlightedUnassignedElements;
// The checks before a run; false (after its notice or the declined question) stops it.
bool checkModelBeforeSolve();
// Checks, the options dialog, then the solve command.
void solveFromSolveMenu();
// The options dialog and the solve command of a model that passed the checks.
void solveCheckedModel();
// The restart confirmation of a staged model and the options dialog; false when either
// was declined. A reanalysis chosen there takes the kept matrix.
bool chooseRunOptions();
// Field kinds need no load sets; dynamic runs count their dynamic loading.
bool hasLoadingForAnalysis();
