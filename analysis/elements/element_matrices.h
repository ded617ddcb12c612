// The one entry through which every consumer obtains an element's matrices, the
// packed element matrix it leaves behind and the run switches of the element
// routines.
#pragma once

#include "analysis/solvers/solution_storage.h"   // reuseDecomposedMatrix, packedSymmetricIndex

#include <cstdint>

struct LibraryElement;
struct PropertySet;

// The current element's symmetric matrix, lower triangle by rows: (i, j), j <= i,
// at i(i+1)/2 + j.
extern thread_local double* packedElementMatrix;
extern thread_local int32_t packedElementMatrixCapacity;
// DOF count of the matrix packedElementMatrix holds; 0 when the last call left none.
extern thread_local int16_t packedElementMatrixDofCount;

// Run switches: evaluate point data from the geometry (on) or read them back from
// the element's record (off); write the record after the matrix; the decomposed
// global matrix of the previous solve is reused.
extern thread_local uint8_t recomputeElementData;
extern thread_local uint8_t storeElementRecords;
extern thread_local const PropertySet* lastElementPropertySet;
// Element matrices and stresses of the runs that allow it are formed on worker
// threads (1) or all on the calling thread (0); the results are the same bits.
extern uint8_t elementWorkOnThreads;

void reservePackedElementMatrix(int32_t count);
// Reserves and zeroes the n(n+1)/2 entries of an n-DOF element.
void zeroPackedElementMatrix(int16_t n);

// The element library has what the element type needs: a routine for its matrix, or
// none by design (embedded members, springs, barriers).
bool hasElementRoutine(int16_t elementType);

// The element's matrix by its set of the current stage. Returns the DOF count of
// the matrix left in packedElementMatrix, or 0 when none was computed (no set, a
// type whose routine does not exist, a degenerate element): callers must not
// assemble a matrix then.
int16_t computeElementMatrices(LibraryElement* element, int16_t mode);
// The assemblies' entry: with reuseDecomposedMatrix on, only elements whose
// matrices are needed (penalty supports, or non-zero prescribed values when the
// flag is set) are recomputed, without writing new records. 0 for a skipped element.
int16_t computeElementMatricesForAssembly(LibraryElement* element, uint8_t prescribedValues,
                                          const double* displacementVector);
// The element's matrices and point data evaluated from its geometry, without
// writing a record (elementRecordBuffer then holds the point data).
int16_t computeElementMatricesWithoutRecord(LibraryElement* element);
// The finished matrix of an element: from its record when the file holds one,
// else recomputed without writing a record.
int16_t loadElementMatrix(LibraryElement* element);

// Degenerate elements met since the last preparation of a solution; the first is
// reported with a notice.
extern int32_t degenerateElementCount;
void resetDegenerateElementReport();
void reportDegenerateElement();

// A worker thread computing element matrices counts its degenerate elements instead
// of reporting them; the assembly reports them in element order.
void deferDegenerateElementReports(bool defer);
int32_t takeDeferredDegenerateReports();
// Frees the element routines' work buffers of the calling thread (a worker ending).
void releaseElementWorkBuffersOfThisThread();
