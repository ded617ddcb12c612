// The frontal form of the system equations view: elements assembled one by one into a
// small front, each node's equations taken out, eliminated and stored as soon as its
// last element is in, step by step, played, replayed backward and run to the end.
#pragma once

#include <cstdint>
#include <vector>

// Work area of the front: cell (row, column) with `rows` rows of n entries. The front
// lies in the lower triangle of rows 0 to maxFront - 1 (slots s, t at (max, min)), the
// stored rows in the last maxFront rows, one picture row per eliminated equation.
struct FrontalDemonstration {
    int32_t maxFront, frontRowCount, rows;
    int32_t frontLength, maxFrontLength;    // highest slot in use, most slots used (-1 none)
    int32_t storeColumn;                    // picture row of the next stored row
    int32_t currentStep, targetStep;
    int32_t markedFrontNode;
    int32_t frontSlot;                      // slot of the equation being eliminated
    uint8_t illConditioned;
    std::vector<double> cells;
    std::vector<uint8_t> filled;
    std::vector<int32_t> firstEquation, secondEquation;   // the pair a cell stands for, -1 none
    std::vector<uint8_t> marks;                           // bit 1 first half, bit 2 second half
    std::vector<int32_t> slotEquation;                    // natural equation of each slot, -1 free
    std::vector<int32_t> storedEquation, storedSlot;      // per picture row
    std::vector<double> prescribedValues;                 // 0 on free DOFs
    std::vector<uint8_t> supportPending;                  // per node
    std::vector<uint8_t> elementAssembled;
};

extern FrontalDemonstration frontal;

// Step codes: element x 1000 + DOF x 10 + phase (0 assemble, 1 take out, 2 eliminate,
// 3 store); the end is 10000000, before the start -1.
constexpr int32_t frontalEndCode = 10000000;
int32_t makeFrontalStepCode(int32_t element, int32_t dof, int32_t phase);
int32_t nextFrontalStepCode(int32_t code);
int32_t previousFrontalStepCode(int32_t code);
int32_t lastFrontalStepCode();

// Kinds of run: 1 play, 2 silent replay, 3 single step, 4 silent run to the end.
constexpr int16_t frontalRunPlay = 1, frontalRunReplay = 2, frontalRunSingleStep = 3, frontalRunToEnd = 4;
bool runFrontalSteps(int32_t from, int32_t to, int16_t kind);
void resetFrontalDemonstration();
void initialiseFrontSize();
void playFrontalSteps();
void stepFrontalForward();
void stepFrontalBack();
void runFrontalToEnd();
void backSubstituteFrontal();
void releaseFrontalDemonstration();
// The work area fitted to the front used so far (maxFrontLength); the stored rows move with it.
void shrinkFrontArea();
// Manual assembly in the frontal form: an empty front, the elements taken in the user's
// order; each one's equations that it completes are eliminated and stored at once.
void resetFrontalStepAssembly();
// False, with the notice, when the element is in already, the front cannot hold it or an
// elimination meets a pivot that is not positive.
bool addElementToFront(int32_t element);
struct ValueFlight;
// The flights of the element's entries into its front cells (after it has its slots).
std::vector<ValueFlight> planFrontMatrixFlight(int32_t element);
// Mark code of a work cell (0 none, 1 first half, 2 second half marked) and its two
// natural equations; -1 when the cell stands for nothing.
constexpr int16_t frontCellUnmarked = 0, frontCellFirstHalf = 1, frontCellSecondHalf = 2, frontCellNothing = -1;
int16_t decodeFrontCell(int32_t row, int32_t column, int32_t* first, int32_t* second);
