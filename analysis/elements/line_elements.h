// Line-element analysis: numbering, geometry and stiffness of trusses and frames,
// the in-memory member results (end forces, fixed-end forces, reactions) and the
// quick solve that result displays start when no solution exists.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct LibraryElement;
struct Node;

// Member results. Nodal values: 6 per numbered node; end forces: 12 per line element
// (end 0 components 0-5, then end 1), in member axes, the forces the nodes exert on
// the member ends; memberForceMatrix: 12 x 12 per element (local end DOF by global
// element DOF), the stiffness turned by the member's axes, kept by the assembly.
struct LineElementResults {
    double* nodalReactions;
    double* nodalDisplacements;   // solved displacements, node DOF order, global axes
    double* memberEndForces;
    double* fixedEndForces;
    double* memberForceMatrix;
    int32_t nodeCount;          // N and E of the allocation
    int32_t elementCount;
    uint8_t allocated;
    // Multi-case runs (load combinations): per case, arrays laid out like the ones above.
    int16_t caseCount;
    double** caseNodalReactions;
    double** caseNodalDisplacements;
    double** caseMemberEndForces;
    double** caseFixedEndForces;
    // Material-nonlinear static runs, per line element like memberEndForces: the end
    // forces an increment began with (its share of the fixed-end forces included), their
    // share from the deformation alone, and that share now.
    double* incrementStartEndForces;
    double* incrementStartDeformationForces;
    double* deformationEndForces;
    uint8_t nonlinearArrays;
    // Per numbered node: the 1-based increment at which a plastic hinge formed there
    // (0 none), and the marks as they stood when the last attempt was abandoned.
    int16_t* nodeHingeStep;
    int16_t* failedAttemptHingeStep;
    // Six status words per beam interface (clamp), in element-table order.
    int16_t* clampStatus;
    int32_t clampCount;
    // Material-nonlinear static runs, twelve per beam interface like clampStatus: the
    // end forces (the interface's own axes) reached, and those the increment began with.
    double* clampEndForces;
    double* clampIncrementStartForces;
    // Material-nonlinear static runs, twelve per joint in element-table order: the end
    // forces in the parent member's axes reached, and those the increment began with.
    double* jointEndForces;
    double* jointIncrementStartForces;
    int32_t jointCount;
    // While set, memberEndForces hold the forces a nonlinear run reached: the results
    // take them as they stand instead of recovering them from the displacements.
    uint8_t runForcesStand;
    // Geometric-nonlinear static runs, nine per line element: the rows of the axes of
    // its displaced chord, in which its standing end forces act.
    double* chordAxes;
    // The anchors and embedded members that self-straining loads of the last load build
    // reach, each with the axial force it holds them in while their ends are held (tension
    // positive), which their stiffness times their stretch leaves out.
    const Element** prescribedAxialMembers;
    double* prescribedAxialForces;
    int32_t prescribedAxialForceCount, prescribedAxialForceRoom;
    // Runs of several load cases: every case's held forces, each entry tagged with its
    // case, kept as the cases are built and made the current ones as each is stored.
    const Element** caseHeldMembers;
    double* caseHeldForces;
    int16_t* caseHeldCases;
    int32_t caseHeldCount, caseHeldRoom;
};
extern LineElementResults lineElementResults;
// Counts of the last numbering.
extern int32_t numberedNodeCount;
extern int32_t lineElementCount;
// The elements by lineElementNumber, and the numbered nodes by numberedNodeIndex.
extern Element** numberedLineElements;
extern Node** numberedNodes;

inline double* memberEndForcesOf(int32_t e) { return lineElementResults.memberEndForces + (int64_t)e * 12; }
inline double* fixedEndForcesOf(int32_t e) { return lineElementResults.fixedEndForces + (int64_t)e * 12; }
inline double* nodalReactionsOf(int32_t n) { return lineElementResults.nodalReactions + (int64_t)n * 6; }
inline double* nodalDisplacementsOf(int32_t n) { return lineElementResults.nodalDisplacements + (int64_t)n * 6; }

inline double* incrementStartEndForcesOf(int32_t e) { return lineElementResults.incrementStartEndForces + (int64_t)e * 12; }
inline double* incrementStartDeformationForcesOf(int32_t e) {
    return lineElementResults.incrementStartDeformationForces + (int64_t)e * 12;
}
inline double* deformationEndForcesOf(int32_t e) { return lineElementResults.deformationEndForces + (int64_t)e * 12; }

// numberLineElementsAndNodes (analysis_control.h) gives trusses and frames
// lineElementNumber 0..E-1 in table order, their nodes numberedNodeIndex 0..N-1, and
// every other element and node -1.
bool isNumberedLineElement(const Element* element);

// Length and axes (rows local x, y, z in global components) of a member from its end
// nodes through the one default line triad. False without a property set in the
// current stage or for a zero length.
bool computeLineElementGeometry(const Element* element, double axes[3][3], double* length);
// The pinned ends of a frame member from its connectivity set; none without a set.
void getMemberEndReleases(const Element* member, uint8_t* releaseStart, uint8_t* releaseEnd);
// Sum of the distances between consecutive nodes; 0 for fewer than two.
double computeElementPolylineLength(const Element* element);

void initFrameAnalysisArrays();
// Sized for the current numbering; an unchanged numbering keeps arrays and contents.
void allocateLineElementResultArrays();
void freeLineElementResultArrays();
// The line-element and shell result arrays with the offset they were read from, taken
// out of the way for a load conversion over another element list than the solved one;
// put back, they replace and free what was made meanwhile.
struct SetAsideLineResults {
    LineElementResults arrays;
    int32_t offset;
    double* shellResults;
    double* shellDisplacements;
    int32_t shellCount;
};
SetAsideLineResults setAsideLineElementResults();
void putBackLineElementResults(const SetAsideLineResults& kept);
// The load build of case c keeps its fixed-end forces (multi-case runs).
void keepCaseFixedEndForces(int16_t c);
// The static state a time history holds at every step: the fixed-end forces and the
// applied nodal loads of the static sets, kept from their load build before the steps
// (whose own load builds leave the static sets out) and added to every step's member
// results until forgotten at the end of the run.
void keepStaticLineElementState();
void forgetStaticLineElementState();
// End forces and reactions zeroed (fixed-end forces belong to the load build); in a
// material-nonlinear run also the increment-start and deformation forces and the hinge marks.
void clearLineElementResultArrays();
// Nonlinear runs, at the start of each load increment of factor change dLambda: the
// increment starts from the end forces reached plus its share of the fixed-end forces.
void beginMemberForceIncrement(double dLambda);
// Geometric-nonlinear runs: a numbered member's end forces (six per end) in the axes of
// its displaced chord, kept with those axes, its fixed-end forces at the load factor
// added as the linear recovery adds them.
void keepChordEndForces(const Element* member, const double local[12], const double axes[3][3], double factor);
// The hinge marks of the block of slot 36 in the step's directory (0 without one).
bool writeHingeStepResults();
bool readHingeStepResults();
// The clamps' status words of the block of slot 37 (all 0 without one).
bool writeClampStatusResults();
bool readClampStatusResults();
void clearFixedEndForces();
// The held axial force of an anchor or embedded member: added to by the load build
// (clearFixedEndForces zeroes it), 0 for a member without one.
void addPrescribedAxialForce(const Element* member, double force);
double prescribedAxialForceOf(const Element* member);
// The held forces of the cases of a run of several: none kept, the current ones kept
// as case c's, and case c's made the current ones.
void clearCasePrescribedAxialForces();
void keepCasePrescribedAxialForces(int16_t c);
void useCasePrescribedAxialForces(int16_t c);

// Section values of a prismatic member.
struct MemberSection {
    double E, A, Iz, Iy, J, nu;
};
// The section and element type of a member's property set in the current stage; false
// without one.
bool getMemberSection(const Element* member, MemberSection* section, int16_t* elementType);
// The local stiffness (row by row, 12 x 12, zero-filled) of a truss (2 x 2), a 2-D
// frame (6 x 6) or a 3-D frame (12 x 12) with its end moment releases.
void computePrismaticBeamStiffness(int16_t elementType, const MemberSection& section, double length,
                                   uint8_t releaseStart, uint8_t releaseEnd, double K[144]);
// The DOFs a node the run gives a member of the type, and where each stands among the
// type's own global DOFs a node (-1: held, the type has no such quantity).
int16_t memberRunDofs(const Element* member, int16_t type, int8_t map[6]);
// Element routine of trusses and frames: the global matrix into packedElementMatrix
// (turned into nodes' skew axes) and, for a numbered member, its memberForceMatrix.
// Returns the DOF count, 0 when nothing was computed.
int16_t computeBeamElementMatrices(LibraryElement* element);
// Local DOFs per node of a member (1 truss, 3 2-D frame, 6 3-D frame), the global
// DOFs per node, and the block sizes the axes turn (local, global).
void getMemberDofLayout(int16_t elementType, int16_t* local, int16_t* global, int16_t* localBlock,
                        int16_t* globalBlock);

// From the solved displacements (the load vector of the run): every numbered
// member's end forces (fixed-end forces added) and the nodal reactions (summed end
// forces minus the applied nodal loads). In a multi-case run, of the case
// currentCombinationIndex, kept in its case arrays.
void computeLineElementResults();
// The part of every numbered member's end forces that the solved displacements (the
// load vector) give, fixed-end forces left out, twelve a member as memberEndForces
// holds them; counted gets each member's local DOFs per end, 0 for those the results
// leave alone (no property or geometry). Not for runs whose forces stand or are staged
// totals.
void computeMemberDisplacementEndForces(double* out, std::vector<uint8_t>* counted);
// Every counted member's end forces: its part of displacement (as above, summed over
// cases by the caller) plus the current fixed-end forces, as computeLineElementResults
// gives them; reactions and displacements are left as they stand.
void setMemberEndForcesFromDisplacementPart(const double* part, const std::vector<uint8_t>& counted);
// A numbered member's end forces (member axes, end 0 then end 1, six each) turned into
// global forces and added to the reactions of its two nodes.
void addEndForcesToNodalReactions(const Element* element, int16_t elementType, const double axes[3][3],
                                  const double* ends);
// The quick in-memory linear run: nothing written to the model's result file; the
// member results stay in lineElementResults. A model whose elements carry no property
// gets a notice and no run.
void solveLineElementModel();
// A result display asks for results: the model has line elements and no solution.
bool needsLineElementSolve();

// The line-element block of a result step: the reactions (K per numbered node), then
// the end forces (K per end) of every member, each case's in turn in multi-case runs,
// then the locations of the point force and moment load sets; K = maxNodeDofCount.
// Written into the step's directory by the Solve command's post-solution step.
bool writeLineElementResults();
// Fills the arrays from the block of the result step in the directory, with the member
// loads converted again and the displacements from the step's nodal block (in a
// multi-case run, every case's from its combination step, and the single arrays hold
// the shown step's case). False when the step has no block or it does not fit the
// model (the arrays stay, unless they no longer fit the numbering: then they are freed).
bool readLineElementResults();
// The member loads of the load sets as they now stand, converted again for the values
// along the members (each case's tagged with its case in multi-case runs).
void convertMemberLoadsAgain();
// The offset of the block in the current step's directory, 0 for none.
int32_t storedLineElementBlockOffset();
// The directory offset of the block the arrays stand for: a shown step whose block
// lies elsewhere is read before the diagrams are drawn.
extern int32_t lineElementResultsOffset;

// Axisymmetric shell results: per shell element (table order) 8 doubles, the pairs of
// meridional force, hoop force, meridional moment and hoop moment per unit length, each
// at the element's start then its end; null and 0 when none.
extern double* axisymmetricShellResults;
extern int32_t axisymmetricShellResultCount;
// Per shell element 6 doubles: the global displacements (x, y, rotation) of its start
// node, then of its end node; allocated with the results.
extern double* axisymmetricShellDisplacements;
// The shell elements in table order, the order of their results.
int32_t countAxisymmetricShellElements();
bool isAxisymmetricShellElement(const Element* element);
// From the solved displacements of the run, for every shell element; none in a model
// without them.
void computeAxisymmetricShellResultsOfModel();
// The shell block of a result step (8 doubles per shell element), written by the Solve
// command's post-solution step, and read back for the step in the directory in force,
// with the displacements from its nodal block: false when the step has none or it does
// not fit the model (the arrays stay then).
bool writeAxisymmetricShellResults();
bool readAxisymmetricShellResults();
void freeAxisymmetricShellResults();

void initBucklingSettings();
