// Staged construction runs: the stages of the stage table solved one after the other
// over one growing solution. Each stage has its own model (the elements of its meshes
// and curves with a stiffness-bearing property in the stage, and their nodes); the
// stage's solution is its displacement change, added to the totals; the stresses of
// its elements add to those the stage before left; the elements the next stage no
// longer holds release their forces onto the nodes it keeps. At the end the model is
// as it was before the run.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct Node;
struct ElementNodeTable;
struct Stage;

// Whether the solve command has a driver for this staged model: structural, static,
// linear, elasto-plastic by plastic return, or geometric-nonlinear.
bool canRunStagedAnalysis();
// A staged run whose stages follow the displaced geometry (not elasto-plastic, which
// goes by plastic return on the initial geometry), and whether the stages go in load
// increments at all.
bool isGeometricNonlinearStagedRun();
bool isNonlinearStagedRun();
// The shape an element joined a geometric stage in is not kept with the stored stages: a
// later session cannot start past such a stage (the stage models built).
bool geometricSessionCannotStartAt(int16_t first);
// Of an element that joined a geometric stage after the run's first, the displacement
// from the initial geometry its nodes had then (three a node, in its node order), in
// which it is unstrained; null for the others and outside a staged run.
const double* geometricJoinShape(const Element* element);
// Whether the staged run carries every element of every stage from stage to stage; the
// structural sets are read from the second table while the field pass of a coupled model
// is current.
bool stagesCarryTheirElements(bool secondTable);
// The structural staged run over runRangeFirst to runRangeLast; its status is left in
// solutionState.
void runStagedStructuralAnalysis();
int16_t runStructuralStageLinear(int16_t stage);
// An elasto-plastic stage in load increments, its points and anchors starting from the
// states the stage before left (a geometric-nonlinear stage from the shape it left); an
// increment that fails stores the stage, coded failed, and sets incrementFailed, which
// ends the run there.
int16_t runStructuralStageNonlinear(int16_t stage);
// Zeroes the solution at every active DOF, keeping what restrained DOFs impose.
void clearFreeDofSolution();

// The stage models for the staged runs of other drivers, which keep their own state:
// the model set aside and every stage's element set built; entering a stage makes its
// elements the model's (the DOF layout stays the whole model's); closing puts the model back.
// A structural caller (a coupled run) keeps the stresses, reactions and released forces of
// its stages as the structural run does.
void openStageModels(bool structural = false);
void enterStageModel(int16_t stage);
// The stage's model in the tables again after a pass switch rebuilt them (nothing reset).
void reenterStageModel(int16_t stage);
// While on, a stage's structural solve is stored as the next entry of the stage catalogue
// (a sub-step of its stage, at elapsedTime) instead of the stage's own entry.
void storeStagesAsSubSteps(bool on);
// The time step of its stage that the next sub-step entry stores.
void setStageSubStepIndex(int32_t timeStep);
void closeStageModels();
bool stageHoldsElement(int16_t stage, const Element* element);
// Per element of the model tables, whether the stage holds it: as stageHoldsElement
// gives it for each, at once. False (marks not to be used) when the elements' indexes
// are not their places in the tables.
bool markStageElements(int16_t stage, std::vector<uint8_t>& marks);
// Nodes outside the stage keep no values: the solved load vector is zeroed at their DOFs.
void clearValuesOfNodesOutsideStage();
// A later session starts with the loads of the stages before it taken already.
void markLoadsOfEarlierStagesApplied(int16_t first);
// The nodal and member loads that a stored stage had taken by its end (the loads of its
// stage and the stages before on what it holds), as its member diagrams draw them.
void computeNodalLoadsOfStoredStage(int16_t stage);

// Stage models.
void buildStageElementSet(int16_t stage);
void activateStageModel(Stage* stage);
void resetNewlyActivatedParts(int16_t stage);
void freeStageElementLists(Stage* stage);
bool isAssumedInSituStage();
// The current stage stands for the in-situ field, whatever its method (also one that is solved).
bool isInSituFieldStage();

// The stage marks of the whole model: exactly the current stage's elements and their nodes.
void markNodesOfCurrentStage();

// Released forces: computed at a stage's end, applied by the next stage's load vector. A
// kept element whose property set the next stage changes, at a support the next stage
// frees, also lets go of the share (E_k - E_k+1) / E_k of its forces.
void computeStageExcavationForces(int16_t stage);
// Whether the node's own set of stage a holds DOF d and that of stage b, or none, leaves it free.
bool isDofReleasedBetweenStages(const Node* node, int16_t a, int16_t b, int16_t d);
// Adds the body forces of the sets that loaded the element up to stage k to its nodes' load slots.
void addCarriedBodyForces(Element* element, int16_t k);
// Adds the released forces not applied yet to the nodes' load slots (load mode 5).
void addExcavationForceIncrements();
// The same forces for a trial solve: nothing is marked as released.
void previewExcavationForceIncrements();
// At the start of a stage after the first: a trial solve of its loads, whose upward
// displacements set the unloading ratio of the Mohr-Coulomb and Drucker-Prager points.
void prepareStageUnloadingData(int16_t stage);
// The point's unloading flag of the current stage (1: the elastic tangent), or 0 in the
// first stage and outside staged runs.
uint8_t getIntegrationPointStageFlag(const Element* element, int16_t point);
// The element's point ratios for its stiffness, or null (first stage, none computed).
const float* getStageUnloadingRatios(const Element* element);

// Stress recovery of a stage: the stage's stress changes are added to the stresses the
// element carried, which are kept per point and per node for the stages after it.
// pointStates: the stresses are the points' own of an elasto-plastic stage, whole; the
// elements without such states (plates, shells) still give the stage's change.
bool isStagedStressAccumulation();
void accumulateStagedPointStresses(const Element* element, int16_t points, int16_t stride, double* stresses,
                                   bool pointStates);
// A member's end forces of the stage (12, member axes) become its totals so far; false,
// with the ends zeroed, for a member outside the stage. Outside a staged run, true.
bool accumulateStagedMemberEndForces(const Element* member, double ends[12]);
// The same for an anchor's axial force: its total so far, 0 outside the stage.
double accumulateStagedAnchorForce(const Element* anchor, double force);
// Whether the stage being solved holds the embedded member's curve; true outside staged
// solves.
bool isEmbeddedMemberInSolvedStage(const Element* member);
// The same for an embedded member's point forces (count values, whatever their layout).
bool accumulateStagedEmbeddedForces(const Element* member, double* forces, int32_t count);
// Iterated stages go on from the forces an embedded member ended the stages before with:
// its totals so far into forces (false, forces untouched, when it has none or the stage
// leaves it out, which also forgets them), and the forces it ends a stage with as its totals.
bool takeStagedEmbeddedForces(const Element* member, double* forces, int32_t count);
void keepStagedEmbeddedForces(const Element* member, const double* forces, int32_t count);
// The element's point stresses become these totals.
void keepStagedPointStresses(const Element* element, int16_t points, int16_t stride, const double* stresses);
void keepStagedNodalStresses(const Element* element, const ElementNodeTable& table, int32_t index, int16_t components);

// The state at the end of a stage, flattened for the end record of a session, and put
// back into a run over the same model; false when the values are of another model.
void saveStagedRunState(std::vector<double>* values);
bool restoreStagedRunState(const std::vector<double>& values);
