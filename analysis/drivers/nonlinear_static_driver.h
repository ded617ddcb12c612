// The material-nonlinear static analysis: the loads in increments, each brought into
// equilibrium by Newton-Raphson iteration on the out-of-balance forces, with the
// failure load factor or the safety factor by strength reduction searched afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Element;
struct PropertySet;
struct LibraryElement;

extern double loadFactorIncrement;
extern double reachedLoadFactor;
extern uint8_t incrementFailed;
extern uint8_t fullLoadCarried;
extern uint8_t capacityNoticeShown;
extern uint8_t tangentStiffnessAssembly;
extern uint8_t strengthLimitNoticeShown;
extern int16_t initialPlasticIncrement, lastConvergedIncrement;
extern int32_t totalIterations, maxIterationsUsed;
// Decompositions of the global stiffness in the latest run.
extern int32_t stiffnessDecompositionCount;
// The safety factor the latest strength-reduction search settled on; 0 when none ran.
// Above the search's limit it stays at the limit and safetyFactorAboveLimit is set.
extern double searchedSafetyFactor;
extern uint8_t safetyFactorAboveLimit;

void runMaterialNonlinearStaticAnalysis();
// While on, the run writes the results of its last stored increment as one block at the
// write position and enters no increment in the nonlinear step list: a coupled run's
// time step takes the block as its own.
extern uint8_t nonlinearResultsAsCallersStep;
// The same increments and iteration with the stiffness assembled on the displaced
// geometry and the loads converted on it at each increment's start; the continua
// answer with total-Lagrangian forces. The nodes end at their initial coordinates.
void runGeometricNonlinearAnalysis();
// The shells such a run follows by their element axes: thin ones of 4 nodes.
bool followsShellCorners(const PropertySet* set, int16_t nodes);
// The moves of such a shell during or after a geometric run with its rigid turn taken
// out, 6 a node in the model axes over its initial shape: its strains and stresses, in its
// own turned axes, are those of these moves. False for other elements and runs.
bool getLargeDisplacementShellMoves(const LibraryElement* element, double* moves);

// The point states of a nonlinear dynamic run, over the DOF positions of the run's
// numbering (the solve view and the vectors stand): unstressed, or at their in-situ
// stresses, until the displacement moves them.
void beginNonlinearPointStates();
// The displacement change of an iteration stands in loadVector: the points follow it and
// internal (one value per DOF position) receives the internal forces of the displacement
// reached. False when a point could not be brought back to its yield surface.
bool followDisplacementChange(bool firstIteration, double* internal);
// As followDisplacementChange, with the change of restrained positions taken as well:
// supports moved during a dynamic run strain the elements they hold.
bool followWholeDisplacementChange(bool firstIteration, double* internal);
// The states where a time step began, kept and put back; a finished step makes its own
// states the start of the next.
void keepPointStatesOfStep();
void restorePointStatesOfStep();
void commitPointStatesOfStep();
bool hasAnyPointYielded();
// The point states of the run as they stand, flattened for an end record, and put back
// into a run begun over the same model; false when the values are of another model.
void saveNonlinearRunState(std::vector<double>* values);
bool restoreNonlinearRunState(const std::vector<double>& values);
void endNonlinearPointStates();

// Staged runs. One stage's increments over the stage's model, the solve view, the
// vectors and the stage's load vector at factor 1 standing: its points start from the
// states the stages before left them (the first stage from the in-situ stresses), and
// the loads those stages applied stay balanced by them. At the end the stage's
// displacement change stands in the load vector and resultCode is 2 (an increment
// failed), 1 (a point yielded) or 0; the run stays live, its stresses serving the
// stage's results, until endStagedNonlinearStage. With carried (a geometric-nonlinear
// stage), the displacement the stages before left over the stage's DOF positions: the
// stage goes on from that shape, its stiffness on the displaced geometry and its continua
// with total-Lagrangian forces; the load vector still gets the stage's change.
int16_t runStagedNonlinearIncrements(bool firstStage, int16_t* done, int16_t* resultCode,
                                     const double* carried = nullptr);
// The change the stage brought to the forces of its held DOFs (internal less applied),
// into reactions (one value per DOF position); while the stage's run is live.
void collectStagedReactionChange(double* reactions);
// Keeps the point states the stage reached for the stages after it (keep), and ends the run.
void endStagedNonlinearStage(bool keep);
// An element that a stage adds anew, or whose stresses it clears, starts unstressed.
// Whether earlier stages left point states, and the unloading flag of each kept point
// of element e under the trial solution standing in the load vector: 1 where a point at
// its strength would fall inside it. False (flags empty) when e keeps no states.
bool hasStagedPointStates();
bool computeStagedUnloadingFlags(int32_t e, std::vector<uint8_t>* flags);
void forgetStagedPointStates(const Element* element);
void clearStagedPointStates();
// The kept point states, appended to an end record over the element table (nothing when
// none are kept), and taken back from at; false when they are not of this model.
void appendStagedPointStates(std::vector<double>* values);
bool takeStagedPointStates(const std::vector<double>& values, size_t* at);

// While a nonlinear run lives: the tangent of a continuum point into tangent (row
// stride 6); false when the point has no state of the run (the caller keeps the
// elastic matrix).
bool computeNonlinearPointTangent(const LibraryElement* element, int16_t point, int16_t n, double* tangent);
// While a nonlinear run lives: the stress of an element's point and its yield factor;
// false when the run keeps no state for it.
bool getNonlinearPointStress(int32_t element, int16_t point, double* stress, double* yieldFactor,
                             double* plasticStrain = nullptr);
// While a nonlinear run lives: a Cam-clay point's void ratio and minus its preconsolidation
// pressure; false for other points.
bool getNonlinearPointCamClayState(int32_t element, int16_t point, double* voidRatio, double* minusPreconsolidation);
// The largest effective plastic strain of the run's points; 0 without a live run.
double largestPointPlasticStrain();
// While a nonlinear run lives: one of the element's points has yielded or failed.
bool hasNonlinearElementYielded(int32_t element);
// While a geometric-nonlinear run lives: the nodal forces a continuum's points exert at
// the displacement reached (up to 20 nodes, its translations), from the shape it is
// unstrained in; false for other elements.
bool largeDisplacementNodalForces(const Element* element, double forces[20][10]);
// While a geometric-nonlinear run assembles its stiffness: the Cauchy stress of a
// continuum point, for the stiffness of the stress; false otherwise.
bool getLargeDisplacementPointStress(const LibraryElement* element, int16_t point, double* stress);
// While a nonlinear run re-forms its stiffness: from its points' state, or elastic
// after a failed tangent; the element matrices stored on file stand for neither.
bool isTangentStiffnessAssembly();
// While a nonlinear run lives: the node's translations of the run so far into u
// (3 values, zeros past the node's DOFs); false otherwise.
bool getNonlinearNodeDisplacement(int32_t node, double u[3]);
