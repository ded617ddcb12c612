// Element matrix dispatch by element type code. A call that computes nothing
// says so (a zero DOF count), so that no caller assembles the previous element's
// matrix again.
#include "analysis/elements/element_matrices.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/continuum_elements.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/joint_elements.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/axisymmetric_shell.h"
#include "analysis/elements/bar_anchor_elements.h"
#include "analysis/elements/field_elements.h"
#include "analysis/elements/interface_elements.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/plate_elements.h"
#include "analysis/elements/shell_elements.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/elements/element_record_buffer.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <cmath>

// Picks an element's matrix routine from the type code of its property set and leaves the result
// in a packed buffer owned by the calling thread. computeElementMatrices does the work; the other
// entries decide whether it has to run and set the recompute and store switches around it. The
// buffer, its DOF count and the switches are thread-local, so threads can form matrices side by
// side, while the degenerate element count is shared. A caller reads the DOF count first, since
// the buffer keeps old numbers after a call that computed nothing.
thread_local double* packedElementMatrix = nullptr;
thread_local int32_t packedElementMatrixCapacity = 0;
thread_local int16_t packedElementMatrixDofCount = 0;
thread_local uint8_t recomputeElementData = 1;
thread_local uint8_t storeElementRecords = 1;
thread_local const PropertySet* lastElementPropertySet = nullptr;
int32_t degenerateElementCount = 0;
uint8_t elementWorkOnThreads = 1;

namespace {

// Prescribed values at or below this count as zero.
constexpr double zeroPrescribedValue = 1e-40;

}  // namespace

// The buffer only grows here, to exactly the requested count, so a pointer taken before a larger
// request may be stale afterwards. New entries hold no defined value until zeroPackedElementMatrix
// or a routine writes them.
void reservePackedElementMatrix(int32_t count) {
    if (count <= packedElementMatrixCapacity) return;
    if (packedElementMatrixCapacity == 0) packedElementMatrix = allocateArray<double>(count);
    else packedElementMatrix = reallocateArray<double>(packedElementMatrix, count);
    packedElementMatrixCapacity = count;
}

void zeroPackedElementMatrix(int16_t n) {
    // A 24-DOF element takes 24 * 25 / 2 = 300 entries. The DOF count is not set here;
    // computeElementMatrices publishes it once the routine has returned.
    int32_t count = (int32_t)n * (n + 1) / 2;
    reservePackedElementMatrix(count);
    for (int32_t k = 0; k < count; ++k) packedElementMatrix[k] = 0.0;
}

bool hasElementRoutine(int16_t type) {
    if (isContinuumType(type) || isPlateOrShellType(type) || isHeatType(type) || isSeepageContinuumType(type) ||
        isSeepageInterfaceType(type) || isContinuumInterfaceType(type) || isSlipType(type) ||
        isTrussOrFrameType(type))
        return true;
    // Embedded members enter through their hosts, springs through their nodes, and the
    // barriers of seepage models carry no matrix by design.
    return type == elementAnchor || type == elementAxisymmetricShell || isEmbeddedType(type) || isSpringType(type) ||
           isBarrierType(type) || type == elementJoint || type == elementBeamInterface;
}

void resetDegenerateElementReport() { degenerateElementCount = 0; }

namespace {
thread_local bool degenerateReportsDeferred = false;
thread_local int32_t deferredDegenerateReports = 0;
}  // namespace

void reportDegenerateElement() {
    // A deferring thread touches only its own counter. degenerateElementCount is a plain shared
    // integer, so threads running side by side must defer first.
    if (degenerateReportsDeferred) {
        ++deferredDegenerateReports;
        return;
    }
    // The test sees the value before the increment, so only the first element after a reset gives
    // the notice while later ones are still counted.
    if (degenerateElementCount++ == 0) reportNotice("There is an bad element.");
}

// Switching in either direction clears the pending count, so takeDeferredDegenerateReports has to
// be called before deferral is turned off.
void deferDegenerateElementReports(bool defer) {
    degenerateReportsDeferred = defer;
    deferredDegenerateReports = 0;
}

int32_t takeDeferredDegenerateReports() {
    int32_t count = deferredDegenerateReports;
    deferredDegenerateReports = 0;
    return count;
}

void releaseElementWorkBuffersOfThisThread() {
    packedElementMatrix = static_cast<double*>(releaseBlock(packedElementMatrix));
    // The capacity must return to 0 together with the block, because reservePackedElementMatrix
    // chooses between allocating and reallocating by it.
    packedElementMatrixCapacity = 0;
    packedElementMatrixDofCount = 0;
    resetElementRecordBuffer();
    releaseSkewWorkMatrices();
}

int16_t computeElementMatrices(LibraryElement* element, int16_t mode) {
    // Cleared before anything can return, so an element without a set also reads as having no
    // matrix.
    packedElementMatrixDofCount = 0;
    const PropertySet* set = element->propertySet;
    if (!set) return 0;
    // Sets are compared by address. A change turns recomputation on, and nothing in this function
    // turns it off again.
    if (set != lastElementPropertySet) {
        recomputeElementData = 1;
        lastElementPropertySet = set;
    }
    // A structural set that follows the temperature of a coupled run scales its matrix
    // for this element only.
    const SetElasticMatrices* shared = element->elasticMatrices;
    SetElasticMatrices scaled;
    // Scaling comes before the constitutive preparation, so that the preparation works with the
    // matrix meant for this element.
    bool scaling = scaleFieldConductivityMatrix(element, set, &scaled) != 1.0;
    prepareElementConstitutiveData(element, mode, 1);
    int16_t n = 0;
    // The mode reaches only the continuum, plate and shell routines from here; the other routines
    // take the element alone. A type that falls to the default keeps n at 0.
    switch (set->elementType) {
    case elementPlaneStress: case elementPlaneStrain: n = computePlaneElementStiffness(element, mode); break;
    case elementAxisymmetric: n = computeAxisymmetricElementStiffness(element, mode); break;
    case elementSolid: n = computeSolidElementStiffness(element, mode); break;
    case elementPlate: n = computePlateElementMatrices(element, mode); break;
    case elementShell: n = computeShellElementMatrices(element, mode); break;
    case elementAxisymmetricShell: n = computeAxisymmetricShellStiffness(element, mode); break;
    case elementPlaneHeat: case elementVolumeHeat: n = computeHeatConductionMatrix(element); break;
    case elementAxisymmetricHeat: n = computeAxisymmetricHeatConductionMatrix(element); break;
    case elementLineHeat: n = computeLineHeatConductionMatrix(element); break;
    case elementPlaneSeepage: case elementVolumeSeepage: n = computeSeepageConductanceMatrix(element); break;
    case elementAxisymmetricSeepage: n = computeAxisymmetricSeepageConductanceMatrix(element); break;
    case elementSeepageInterface: case elementSeepageLineInterface: case elementSeepage3dInterface:
    case elementSeepageSurfaceInterface:
        n = computeSeepageInterfaceMatrix(element);
        break;
    case elementSurfaceInterface: case elementLineInterface: n = computeLineInterfaceStiffness(element); break;
    case elementVolumeInterface: case elementSurfaceInterface3d: n = computeSolidInterfaceStiffness(element); break;
    case elementSlipBar: case elementSlipFrame: n = computeSlipBarStiffness(element); break;
    case elementAnchor: n = computeAnchorStiffness(element); break;
    case elementJoint: n = computeJointInterfaceMatrices(element); break;
    case elementBeamInterface: n = computeBeamInterfaceMatrices(element); break;
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d:
        n = computeBeamElementMatrices(element);
        break;
    default: break;   // embedded members enter through their hosts, springs through their nodes
    }
    // The scaled matrices live in this stack frame, so the element gets its shared pointer back
    // before the return. The cache is cleared as well, or the next element could pick up data
    // derived from the scaled values.
    if (scaling) {
        element->elasticMatrices = shared;
        clearConstitutiveCache();
    }
    packedElementMatrixDofCount = n;
    return n;
}

int16_t computeElementMatricesForAssembly(LibraryElement* element, uint8_t prescribedValues,
                                          const double* displacementVector) {
    // Without reuse, the global matrix is being built and the element is needed in full. With
    // reuse, the checks below look for a reason to form it at all.
    if (!solveState.reuseDecomposedMatrix) return computeElementMatrices(element, 0);
    int16_t d = element->dofPerNodeExtra;
    bool needed = false;
    for (int16_t k = 0; k < element->nodeCount && !needed; ++k)
        needed = element->nodes[k].penaltySupport != 0;
    if (!needed && prescribedValues && displacementVector) {
        for (int16_t k = 0; k < element->nodeCount && !needed; ++k) {
            const LibraryNode& node = element->nodes[k];
            // A negative first DOF would index before the start of the displacement vector, so
            // such a node is passed over.
            if (node.firstDof < 0) continue;
            // Bit dof of the mask marks a restrained component: a mask of 5 (binary 101) tests
            // components 0 and 2. A restraint held at zero does not make the element needed.
            for (int16_t dof = 0; dof < d && dof < 8 && !needed; ++dof)
                needed = (node.restrainedMask >> dof & 1) &&
                         std::fabs(displacementVector[node.firstDof + dof]) > zeroPrescribedValue;
        }
    }
    if (!needed) {
        packedElementMatrixDofCount = 0;
        return 0;
    }
    // The caller's store switch is saved and put back, so that this recomputation leaves the
    // stored records alone and later elements keep their setting.
    uint8_t store = storeElementRecords;
    storeElementRecords = 0;
    int16_t n = computeElementMatrices(element, 0);
    storeElementRecords = store;
    return n;
}

int16_t computeElementMatricesWithoutRecord(LibraryElement* element) {
    // Both switches are saved because recomputation is forced on and storing forced off for this
    // one call.
    uint8_t recompute = recomputeElementData, store = storeElementRecords;
    recomputeElementData = 1;
    storeElementRecords = 0;
    int16_t n = computeElementMatrices(element, 0);
    recomputeElementData = recompute;
    storeElementRecords = store;
    return n;
}

int16_t loadElementMatrix(LibraryElement* element) {
    int32_t count = 0;
    if (readElementMatrixBlock(element, &count)) {
        // Inverts n(n+1)/2 to get the DOF count from the entry count. For 300 entries n stops at
        // 24, since 25 DOFs would need 325; a count of 0 gives 0.
        int16_t n = 0;
        while ((int32_t)(n + 1) * (n + 2) / 2 <= count) ++n;
        packedElementMatrixDofCount = n;
        return n;
    }
    // Cleared so that the recomputation does not start from constitutive data cached for earlier
    // work.
    clearConstitutiveCache();
    return computeElementMatricesWithoutRecord(element);
}
