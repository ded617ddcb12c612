// Slip bars and slip frames in material-nonlinear static runs: the bond stress each one
// carries, held to its bond law, the share of its stiffness the limit leaves in the
// nodal forces, and the bond stresses of a step kept in the result file (slot 19).
// LEAST: geometric-nonlinear runs take continua only, so no slip bars.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct LibraryElement;
struct PropertySet;

// The bond stresses of the step shown or last solved: one per slip bar or slip frame
// element, in element table order; null and 0 when none.
extern double* elementScalarResults;
extern int32_t elementScalarResultCount;
// The directory offset of the block the array was read from (0: the run's own).
extern int64_t elementScalarResultsOffset;

// A slip bar or slip frame element (its set in the current stage).
bool isSlipBarElement(const Element* element);
int32_t countSlipBarElements();
// The place of an element among the slip elements of the table, -1 for any other.
int32_t slipBarElementPlace(const Element* element);

// The bond limit of a set: 1e29 for "Linear elastic", the bond strength times the
// perimeter over the area for "Nonlinear bonding", and for "Friction bonding" the
// cohesion plus the friction coefficient times the compression that the continuum
// around the bar presses on it (times the perimeter over the area; 0 without compression).
double computeBondCapacity(const LibraryElement* element, const PropertySet* set);
// A stress beyond the bond limit (the lesser of the capacity and the yield stress) comes
// back at 1.000001 times the limit with its sign; "Linear elastic" bonds keep any stress.
double limitBondStress(const LibraryElement* element, const PropertySet* set, double stress);
// The stress change a bar may take from the base stress: all of it in linear elastic
// sets (0 below 1e-15); for trusses and frames what their yield stress, their one-sided
// model or their tensile strength leaves, for slip bars their bond limit, for springs
// their one-sided or coupled model.
double limitBarStress(const LibraryElement* element, const PropertySet* set, double base, double change);

// Every slip element's bond stress and forces back to zero, one state per element of the
// table: the start of a run.
void resetSlipBarRunStates();
// The stresses and forces reached become the start of the next increment.
void commitSlipBarBondStresses();
// The states of a run, kept beside the other states of an increment and put back when
// it is tried again.
void saveSlipBarStates(std::vector<double>* copy);
void restoreSlipBarStates(const std::vector<double>& copy);
// One iteration of a slip element: the slip of the bar against the solid along the bar
// since the increment began (the mean of its two node pairs), the bond stress change
// s E / L held to the bond law, and the element's nodal forces, its committed ones plus
// its stiffness times the displacement change scaled by the share the limit left, added
// to internal (by DOF position). Displacements by DOF position, as the run holds them.
void recoverSlipBarForces(int32_t element, LibraryElement* view, const double* total, const double* incrementStart,
                          double* internal);
// The run's bond stresses into elementScalarResults (a run without slip elements leaves none).
void publishSlipBarBondStresses();

// The block of slot 19: the bond stresses of the step, written by the post-solution step
// when the array holds them, and read back for the step in the directory in force; false
// when the step has none or it does not fit the model (the array stays then).
bool writeElementScalarResults();
bool readElementScalarResults();
void freeElementScalarResults();
