// The post-solution step that every driver hands its solver status to: a solved step
// writes its results behind the model (a result directory, then the result blocks)
// and runs the recovery; a failed one tells the user why. Also the result-step
// catalogue backup around a run.
#pragma once

#include <cstdint>
#include <vector>

// Where the current step's results begin (its directory) and where they ended.
extern int64_t resultWritePosition;
extern int64_t resultStepEndPosition;
extern int64_t resultEndPosition;
// Precision of the optional-precision blocks: 1 doubles, 0 single.
extern uint8_t resultPrecisionOption;
extern int16_t resultGroupCode;            // the group being written
// The local time of a stop by the user, "%c", at most 30 characters.
extern char stopTimeText[32];

void finishSolutionStep(int16_t status);
// The catalogue of the current analysis kind (-1 when the kind keeps none), and its
// copy taken before a run and put back when the run ends without a solution.
int16_t selectResultStepCatalogue();
bool backupResultStepCatalogue();
bool restoreResultStepCatalogue();

// Blocks are written only while a result file is open for the step.
bool isResultFileOpen();
// A value of a block: component, index within the component (item times values per
// item plus value); clear *widens to keep it out of the component's range.
typedef double (*ResultValueSource)(int32_t component, int32_t index, bool* widens, void* context);
// One block into the result file at its position, recorded in the step's directory
// under the group: header, initial ranges, values, final ranges. unitRange gives every
// component the range 1 to -1 whatever the values. False when the user stopped for
// lack of disk space (nothing written) or a write failed.
bool writeResultGroupBlock(int16_t group, int32_t componentCount, int32_t itemCount, int32_t valuesPerItem,
                           int32_t location, bool doubles, bool unitRange, ResultValueSource source, void* context);
// A block of doubles kept component after component, itemCount values per component,
// every value widening its component's range; extremes, when given, are the block's
// pairs from findComponentExtremes, and spare the writer the looking.
bool writeComponentMajorBlock(int16_t group, int32_t componentCount, int32_t itemCount, int32_t location,
                              const std::vector<double>& values, const double* extremes = nullptr);
// Each component's highest and lowest value (a pair a component in extremes) as the
// writers take them into its range, found on worker threads: a NaN takes neither side,
// and the pair -1e29, 1e29 stands for a component without a value.
void findComponentExtremes(const double* values, int32_t components, int64_t perComponent, double* extremes);
// A block laid out as the source of writeResultGroupBlock would give its values, every
// value widening its component's range; written as doubles or floats.
bool writeLaidOutResultBlock(int16_t group, int32_t components, int32_t items, int32_t valuesPerItem,
                             int32_t location, bool doubles, const std::vector<double>& values);
// The same, the values taken on worker threads while elementWorkOnThreads is on: the
// source may only read; the block is that of the serial write to the bit.
bool writeResultGroupBlockOnThreads(int16_t group, int32_t componentCount, int32_t itemCount, int32_t valuesPerItem,
                                    int32_t location, bool doubles, bool unitRange, ResultValueSource source,
                                    void* context);
// The last block of writeResultGroupBlockOnThreads was filled on more than one thread.
extern uint8_t resultBlockFilledOnThreads;
bool writeReactionResults();
bool writeDisplacementResults();
// While set, the displacement block takes this vector (one value per DOF position)
// instead of the solution: the total displacements of a staged run.
extern const double* displacementOutputOverride;
// The velocities and accelerations of a dynamic step, as their output items ask.
bool writeVelocityAndAccelerationResults();
// Mode superposition: each mode's acceleration, velocity and displacement of the step,
// three doubles a mode in mode order.
bool writeModeRecords();
// A step whose results a program outside solved: its directory, the blocks writeBlocks
// writes through writeResultGroupBlock, its directory again, the file ending with it.
// False, the step keeping no directory, when a write failed.
bool writeOutsideSolvedStep(bool (*writeBlocks)(void* context), void* context);
// The temperatures or heads of a heat or seepage step, one per node.
bool writeFieldValueResults();
