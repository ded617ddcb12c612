// Stress recovery and smoothing of a structural step. Linear runs form each point's
// stress from its mechanical strain (total less thermal) with the elastic matrix;
// every point quantity is extrapolated to the element's nodes and then averaged
// between elements. The state of nonlinear, staged and dynamic runs is not kept here:
// a staged run's driver keeps the stresses each stage's change adds to.
#include "analysis/recovery/stress_recovery.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/drivers/in_situ_field.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/energy_error_estimate.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/constitutive/material_presence.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/recovery/point_recovery.h"
#include "analysis/recovery/pore_pressure_recovery.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/recovery/principal_values.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/worker_tasks.h"
#include "analysis/drivers/staged_construction.h"
#include "analysis/recovery/stress_result_blocks.h"
#include "analysis/recovery/surface_shear_recovery.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/processor_threads.h"
#include "platform/reporting.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

// Turns the solution of a structural step into strains, stresses and derived quantities at the
// element nodes and hands them on to be written. recoverAndSmoothStresses numbers the element-node
// slots, allocates the tables that the output and the run kind call for, runs recoverElement over
// the elements, then averages between elements and writes. recoverElement works in a buffer of its
// own thread and fills the element's own slots of the shared tables. Nodal averaging weights are
// shared between elements, so a threaded run keeps them aside and adds them once its threads have
// joined. largestPlasticStrain must be set before the first element is worked.
uint8_t stressesRecoveredOnThreads = 0;
uint8_t plasticYieldingPresent = 0;
bool stressRecoveryStoppedForDisk = false;

namespace {

// The largest effective plastic strain of the points of the step being recovered.
double largestPlasticStrain = 0.0;

// The work rows and the per-point arrays of recoverElement are sized by this, which is why that
// function cuts its point count down to it.
constexpr int32_t pointRoom = integrationRuleRoom;
// Workers add the reports they held back here. recoverOnWorkers empties it with an exchange after
// the joins, so the next recovery starts from zero.
std::atomic<int32_t> degenerateReportsOnWorkers{0};

// Work rows of the element in hand: ten doubles per point.
struct PointRows {
    double strain[pointRoom * pointValueStride];
    double thermal[pointRoom * pointValueStride];
    double stress[pointRoom * pointValueStride];
    double principal[pointRoom * pointValueStride];
    double scalar[pointRoom * pointValueStride];
    double plastic[pointRoom * pointValueStride];
    double camClay[pointRoom * pointValueStride];     // void ratio, minus the preconsolidation
};
// One buffer per thread, so elements worked side by side do not overwrite each other's points. It
// holds a single element at a time and is reused for the next one.
thread_local PointRows rows;

// The continua and most plates and shells recover stresses here. Interfaces, the other
// special elements and the plates and shells isRecoveredSurfaceElement leaves out are
// not recovered yet, and must leave no blocks that read as results.
bool isSkippedElement(const Element* element, const PropertySet* set) {
    // The set is tested for null here because the lines below read its element type.
    if (isElementDestroyed(element) || isUnassignedProperty(element, 1) || !set) return true;
    if (isContinuumType(set->elementType)) return false;
    return !isRecoveredSurfaceElement(set, element->nodeCount);
}

// Carries count quantities of the point rows to the nodes, quantity k going to table component
// first + k. Components beyond the table's own count are dropped, so a caller may offer more than
// the table was allocated for, as recoverElement can with the extra plane strain component.
void extrapolateInto(ElementNodeTable& table, int32_t element, int16_t first, int16_t count, const double* values,
                     int16_t nodes) {
    for (int16_t k = 0; k < count && first + k < table.componentCount; ++k)
        extrapolatePointValuesToNodes(nodes, k, values, elementNodeValues(table, (int16_t)(first + k), element));
}

void freeTables(StressRecoveryTables& t) {
    freeElementNodeTable(&t.strain);
    freeElementNodeTable(&t.stress);
    freeElementNodeTable(&t.principalStrain);
    freeElementNodeTable(&t.principalStress);
    freeElementNodeTable(&t.equivalentStress);
    freeElementNodeTable(&t.yieldFactor);
    freeElementNodeTable(&t.plasticStrain);
    freeElementNodeTable(&t.preconsolidation);
    freeElementNodeTable(&t.voidRatio);
    freeElementNodeTable(&t.shearMoments);
    t.pointStresses = static_cast<double*>(releaseBlock(t.pointStresses));
    t.pointStart = static_cast<int32_t*>(releaseBlock(t.pointStart));
}

// True when the element reached its nodes: its averaging weights are then added.
bool recoverElement(StressRecoveryTables& t, int32_t e, LibraryElement* view) {
    Element* element = modelTables.elementTable[e];
    const PropertySet* set = view->propertySet;
    int16_t c = getStressComponentCount(set);
    int16_t vector = getPointVectorComponentCount(view);
    // Plane strain elements of a material-nonlinear run carry one stress component more than the
    // set's own count. cs is therefore the width used wherever stresses are extrapolated, kept or
    // stored, while c stays the plain count.
    int16_t cs = (set->elementType == elementPlaneStrain && isMaterialNonlinearStatic()) ? (int16_t)(c + 1) : c;
    int16_t m = getNodalComponentCount(set);
    int16_t nodes = element->nodeCount;
    prepareElementConstitutiveData(view, 1, 1);
    double condensed[60];
    const double* centre = computeCondensedDofValues(view, condensed) > 0 ? condensed : nullptr;
    int16_t points = integrationPointTable.rulePointCount;
    // Without integration points nothing reaches the nodes. The false result keeps the element out
    // of the averaging weights, although the caller still counts it as recovered.
    if (points <= 0) return false;
    if (points > pointRoom) points = pointRoom;
    // The buffer still holds the previous element of this thread. Components that the calls below
    // leave unwritten must read as zero, not as that element's values.
    std::memset(&rows, 0, sizeof rows);
    double second[pointValueStride];
    for (int16_t p = 0; p < points; ++p)
        recoverPointStressAndStrain(view, p, rows.strain + p * pointValueStride, second, rows.thermal + p * pointValueStride,
                                    centre);
    double pointPlasticStrain[pointRoom] = {};
    // The elastic matrix of the element's wet or dry state, the one its stiffness took.
    double averagePressure;
    int16_t valueSet = computeElementAveragePorePressure(view, &averagePressure);
    bool pointStates = false;
    for (int16_t p = 0; p < points; ++p) {
        double mechanical[pointValueStride];
        // Thermal strain is taken off before the elastic matrix is applied, so a bar free to
        // expand, with total and thermal strain both 0.001, gets a mechanical strain of 0 and no
        // stress. rows.strain itself keeps the total strain, which is what goes to the strain
        // table.
        for (int16_t k = 0; k < vector; ++k)
            mechanical[k] = rows.strain[p * pointValueStride + k] - rows.thermal[p * pointValueStride + k];
        double* stress = rows.stress + p * pointValueStride;
        double yieldFactor = 0.0;
        // A nonlinear run keeps the stresses its points reached.
        if (getNonlinearPointStress(e, p, stress, &yieldFactor, &pointPlasticStrain[p])) {
            // Column 1 of the scalar row holds the yield factor until the equivalent stress block
            // further down picks it up. Column 0 is left for the equivalent stress.
            rows.scalar[p * pointValueStride + 1] = yieldFactor;
            pointStates = true;
            continue;
        }
        computeElasticPointStress(view, valueSet, mechanical, stress);
    }
    // A dynamic run's response adds to the ground's initial stresses; the points of a
    // nonlinear run began from them already.
    if (!pointStates) addInitialStressAtPoints(view, cs, points, rows.stress);
    // A stage's solution is its displacement change: its stresses add to the stage before's.
    bool staged = isStagedStressAccumulation();
    // pointStates tells the accumulation whether the rows came from the nonlinear run's own point
    // states or were formed here from this stage's strains.
    if (staged) accumulateStagedPointStresses(element, points, pointValueStride, rows.stress, pointStates);
    // A stage standing for the in-situ field: its points carry that field, over, added to
    // or rescaling what the stages so far left, by the field's method.
    if (staged && isInSituFieldStage() && !isMaterialNonlinearStatic()) {
        // The in-situ stresses replace the rows after the accumulation above, so they have to be
        // kept a second time. Otherwise the next stage would add its change to the accumulated
        // values and not to the in-situ field.
        for (int16_t p = 0; p < points; ++p) computeInSituPointStress(view, p, rows.stress + p * pointValueStride);
        keepStagedPointStresses(element, points, pointValueStride, rows.stress);
    }
    extrapolateInto(t.stress, e, 0, cs, rows.stress, nodes);
    if (staged) keepStagedNodalStresses(element, t.stress, e, cs);
    if (t.shearMoments.components) {
        extrapolateInto(t.shearMoments, e, 0, cs, rows.stress, nodes);
        if (isPlateOrShellType(set->elementType) && isCompositeThinForm(set, nodes)) {
            // The three moment components start at 0 for a plate and at 5 for a shell. They
            // overwrite what the plain extrapolation just above put there, so the two steps cannot
            // change places; the other components keep the plain values.
            int16_t a = set->elementType == elementPlate ? 0 : 5;
            if (a + 2 < t.shearMoments.componentCount) {
                double* out[3] = {elementNodeValues(t.shearMoments, a, e), elementNodeValues(t.shearMoments, (int16_t)(a + 1), e),
                                  elementNodeValues(t.shearMoments, (int16_t)(a + 2), e)};
                extrapolateCompositeMomentsToNodes(nodes, rows.stress, a, out);
            }
        }
    }
    extrapolateInto(t.strain, e, 0, cs, rows.strain, nodes);

    if (t.principalStrain.components) {
        // rows.principal serves the strains first and the stresses after them. The strain values
        // must reach their table before the next loop overwrites the rows.
        for (int16_t p = 0; p < points; ++p)
            computePrincipalValues(set, rows.strain + p * pointValueStride, rows.principal + p * pointValueStride,
                                   principalOfStrain);
        extrapolateInto(t.principalStrain, e, 0, (int16_t)(m + 1), rows.principal, nodes);
    }
    for (int16_t p = 0; p < points; ++p)
        computePrincipalValues(set, rows.stress + p * pointValueStride, rows.principal + p * pointValueStride,
                               principalOfStress);
    extrapolateInto(t.principalStress, e, 0, (int16_t)(m + 1), rows.principal, nodes);

    if (t.equivalentStress.components || t.yieldFactor.components) {
        double factor[pointRoom];
        for (int16_t p = 0; p < points; ++p) {
            double* row = rows.scalar + p * pointValueStride;
            // The yield factor is copied out before the rows are reused, because the loop after
            // the equivalent stress extrapolation writes both columns anew.
            factor[p] = row[1];
            row[0] = computeEquivalentStress(set, rows.stress + p * pointValueStride);
        }
        // This must come before the next loop, which in a plastic run replaces the equivalent
        // stress in column 0 with the yield factor.
        if (t.equivalentStress.components) extrapolateInto(t.equivalentStress, e, 0, 1, rows.scalar, nodes);
        // The yield factor first, then its companion: the distance from the yield surface at
        // elastic points, minus the plastic strain over the run's largest at plastic ones.
        bool plastic = isMaterialNonlinearStatic();
        for (int16_t p = 0; p < points; ++p) {
            double* row = rows.scalar + p * pointValueStride;
            if (plastic) row[0] = factor[p];
            double k = pointPlasticStrain[p];
            // The test against zero protects the division below, and strains up to 1e-6 count as
            // elastic. In a plastic run an elastic point with factor 0.8 gets the companion 1 -
            // 0.8 = 0.2, while a yielded point with plastic strain 0.002, where the run's largest
            // is 0.008, gets -0.25. The sign thus tells the two apart. Cam-clay points take the
            // elastic form even when they have yielded.
            bool yielded = plastic && !isCamClayMaterial(set) && k > 1e-6 && largestPlasticStrain > 0.0;
            row[1] = yielded ? -k / largestPlasticStrain : 1.0 - row[0];
        }
        if (t.yieldFactor.components) extrapolateInto(t.yieldFactor, e, 0, 2, rows.scalar, nodes);
    }
    if (t.plasticStrain.components) {
        for (int16_t p = 0; p < points; ++p) rows.plastic[p * pointValueStride] = pointPlasticStrain[p];
        extrapolateInto(t.plasticStrain, e, 0, 1, rows.plastic, nodes);
    }
    if (t.voidRatio.components) {
        // One point without a Cam-clay state ends the loop, and the element then fills neither
        // table. A mixture of real states and zero rows would otherwise be extrapolated to the
        // nodes.
        bool held = true;
        for (int16_t p = 0; p < points && held; ++p) {
            double* row = rows.camClay + p * pointValueStride;
            held = getNonlinearPointCamClayState(e, p, &row[0], &row[1]);
        }
        if (held) {
            extrapolateInto(t.voidRatio, e, 0, 1, rows.camClay, nodes);
            // Starting one double later makes column 1 of each row look like column 0, so the
            // preconsolidation goes out as a single component with the same row stride.
            double* minusPressure = rows.camClay + 1;
            extrapolateInto(t.preconsolidation, e, 0, 1, minusPressure, nodes);
        }
    }
    if (t.pointStresses) {
        // Values lie component by component, then by the element's first point. With 40 points in
        // all, component 2 of point 3 in an element starting at 8 goes to 2 * 40 + 8 + 3 = 91. The
        // limit own stops an element with more points here than were counted for it from writing
        // into the next element's range.
        int32_t first = t.pointStart[e], own = t.pointStart[e + 1] - first;
        for (int16_t k = 0; k < t.Ss && k < cs; ++k)
            for (int16_t p = 0; p < points && p < own; ++p)
                t.pointStresses[(int64_t)k * t.pointTotal + first + p] = rows.stress[p * pointValueStride + k];
    }
    return true;
}

bool isRecoveredElement(int32_t e, LibraryElement* view) {
    return view && !isSkippedElement(modelTables.elementTable[e], view->propertySet);
}

// Linear runs of continua, plates and shells whose records are all in memory recover
// on worker threads: every element writes its own slots of the tables, and the nodal
// weights, which elements share, are added afterwards in element order.
int32_t recoveryWorkerCount() {
    int32_t elements = modelTables.elementCount;
    // A result of 0 means the caller works all elements on its own thread. That holds for small
    // models, records partly in the file, and nonlinear or staged runs, whose point states and
    // kept stresses are used while an element is recovered.
    if (!elementWorkOnThreads || memoryMode != 0 || elements < 2 || getElementRecordBlockCounts().inFile > 0) return 0;
    if (!isElementWorkForThreads(estimateModelElementWork())) return 0;
    if (!isStructuralAnalysis() || isMaterialNonlinearStatic() || isStagedStressAccumulation() || isStageExclusionOn())
        return 0;
    for (int32_t e = 0; e < elements; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!isRecoveredElement(e, view)) continue;
        int16_t type = view->propertySet->elementType;
        // One embedded element, or one of another type among those to be recovered, keeps the
        // whole model on a single thread.
        if ((!isContinuumType(type) && !isPlateOrShellType(type)) || view->embedded) return 0;
    }
    int32_t cores = usableProcessorCount();   // its affinity mask, not the machine
    // The calling thread works too, so one processor is left for it. With 4 processors and 100
    // elements this gives 3 workers, with 12 it gives 8, and with a single processor 0, which
    // selects the serial path.
    return std::max(0, std::min({cores - 1, 8, elements - 1}));
}

// Per element: 1 recovered, 2 recovered with its nodes' weights to add, whose shares
// (one per element node, from the start in first) are kept in shares.
struct RecoveredElements {
    std::vector<uint8_t> reached;
    std::vector<int64_t> first;
    std::vector<double> shares;
};

void recoverElementsOf(StressRecoveryTables& t, std::atomic<int32_t>& next, RecoveredElements& done,
                       bool reportsProgress) {
    clearConstitutiveCache();
    int32_t elements = modelTables.elementCount;
    // The shared counter hands an element to exactly one thread. Which thread gets it, and in what
    // order elements finish, is not fixed, so the weights go into done and are not added to the
    // nodes here.
    for (int32_t e = next.fetch_add(1); e < elements; e = next.fetch_add(1)) {
        LibraryElement* view = getSolveElementView(e);
        if (!isRecoveredElement(e, view)) continue;
        bool weighted = recoverElement(t, e, view);
        if (weighted) computeNodalTypeShares(modelTables.elementTable[e], &done.shares[done.first[e]]);
        done.reached[e] = weighted ? 2 : 1;
        if (reportsProgress && isProgressStep(e + 1)) reportProgressPosition(e);
    }
}

// False when the work stays on this thread.
bool recoverOnWorkers(StressRecoveryTables& t, RecoveredElements& done) {
    int32_t workers = recoveryWorkerCount();
    if (workers == 0) return false;
    int32_t elements = modelTables.elementCount;
    done.reached.assign(elements, 0);
    done.first.assign(elements + 1, 0);
    // Running sums of the node counts: elements with 8, 6 and 8 nodes start at 0, 8 and 14, and
    // the last entry, 22, is the size of shares. All three arrays get their full size before a
    // thread starts, since the threads write into them without a lock and a resize would move
    // them.
    for (int32_t e = 0; e < elements; ++e) done.first[e + 1] = done.first[e] + modelTables.elementTable[e]->nodeCount;
    done.shares.assign(done.first[elements], 0.0);
    std::atomic<int32_t> next{0};
    std::vector<std::thread> threads;
    try {
        for (int32_t k = 0; k < workers; ++k)
            threads.emplace_back([&] {
                // Degenerate elements are only counted on a worker. The reports themselves are
                // made by the calling thread after the joins.
                deferDegenerateElementReports(true);
                recoverElementsOf(t, next, done, false);
                int32_t reports = takeDeferredDegenerateReports();
                deferDegenerateElementReports(false);
                degenerateReportsOnWorkers += reports;
                releaseElementWorkBuffersOfThisThread();
            });
    } catch (const std::system_error&) {
        // The threads made, and this one, share the elements.
    }
    // The calling thread takes elements from the same counter, so the work gets done even when no
    // thread could be made. It is also the one thread that reports progress.
    recoverElementsOf(t, next, done, true);
    // The threads hold references to next, done and t, so they must end before this function
    // returns and before the caller reads the shares.
    for (std::thread& thread : threads) thread.join();
    for (int32_t k = degenerateReportsOnWorkers.exchange(0); k > 0; --k) reportDegenerateElement();
    stressesRecoveredOnThreads = threads.empty() ? 0 : 1;
    return true;
}

}  // namespace

double computeEquivalentStress(const PropertySet* set, const double* stress) {
    // Mean stress, deviator and second invariant are formed in turn. In a solid under a uniaxial
    // stress of 100 the mean is 33.3, the deviator is 66.7, -33.3, -33.3, J2 is 3333 and the
    // result is 100. Where the mean comes back as the sentinel, the result is 0 and the sentinel
    // never enters the root.
    double mean = computeMeanStress(set, stress);
    if (mean == invariantSentinel) return 0.0;
    double deviator[6] = {};
    computeDeviatoricStress(set, mean, stress, deviator);
    return std::sqrt(3.0 * computeSecondDeviatoricInvariant(set, deviator));
}

void recoverAndSmoothStresses() {
    stressRecoveryStoppedForDisk = false;
    reportProgressText("Allocating memory for stress recovery.", currentStepIndex, currentIterationIndex);
    // The principal directions count as a stress output here because they are computed from the
    // nodal stresses, which are smoothed only when this is true.
    bool stressWanted = isOutputItemOn(outputNormalStress) || isOutputItemOn(outputPrincipalStress) ||
                        isOutputItemOn(outputEquivalentStress) || isOutputItemOn(outputPrincipalStressDirection);
    detectShellsInSolidModel();
    StressRecoveryTables t = {};
    getDefaultComponentCounts(&t.S, &t.N);
    t.Ss = getStoredStressComponentCount();
    t.P = (int16_t)(t.N + 1);
    t.D = (int16_t)(analysisSettings.analysisDimension + 1);
    logMemoryStatus("Before Smoothing :");
    resultArea.resultValuesAsDoubles = resultPrecisionOption;

    // The slot numbering must exist before the tables, which hold one value per slot and
    // component. It is released at both exits, after the tables.
    numberElementNodeSlots();
    t.strain = allocateElementNodeTable(t.Ss);
    t.stress = allocateElementNodeTable(t.Ss);
    if (isOutputItemOn(outputPrincipalStrain)) t.principalStrain = allocateElementNodeTable(t.P);
    t.principalStress = allocateElementNodeTable(t.P);
    if (isOutputItemOn(outputEquivalentStress)) t.equivalentStress = allocateElementNodeTable(1);
    if (isOutputItemOn(outputYieldFactor)) t.yieldFactor = allocateElementNodeTable(2);
    if (isMaterialNonlinearStatic() && isOutputItemOn(outputEffectivePlasticStrain))
        t.plasticStrain = allocateElementNodeTable(1);
    if (camClayElementsPresent && isMaterialNonlinearStatic()) {
        t.preconsolidation = allocateElementNodeTable(1);
        t.voidRatio = allocateElementNodeTable(1);
    }
    // The loop ends at the first composite thin plate or shell, since one such element is enough
    // to need the table.
    for (int32_t e = 0; e < modelTables.elementCount && !t.shearMoments.components; ++e) {
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (set && isPlateOrShellType(set->elementType) && isCompositeThinForm(set, element->nodeCount))
            t.shearMoments = allocateElementNodeTable(t.Ss);
    }
    if (keepsIntegrationPointStresses()) {
        t.pointStart = allocateArray<int32_t>(modelTables.elementCount + 1);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            Element* element = modelTables.elementTable[e];
            element->integrationPointCount = getElementIntegrationScheme(element, element->nodeCount);
            // Running sums again: elements with 4 and 9 points begin at 0 and 4, and the total is
            // 13. recoverElement and the point block both rely on these starts.
            t.pointStart[e + 1] = t.pointStart[e] + element->integrationPointCount;
        }
        t.pointTotal = t.pointStart[modelTables.elementCount];
        t.pointStresses = allocateArray<double>(t.pointTotal * t.Ss + 1);
    }

    reportProgressText("Stress recovery and smoothing.", currentStepIndex, currentIterationIndex);
    // The extra quarter stands for the work after the elements. With 1000 elements the range is
    // 1250; recovery runs up to about 1000, averaging reports 1050 and 1100, and the end of
    // writing 1250.
    int32_t total = (int32_t)(1.25 * modelTables.elementCount);
    reportProgressRange(total);
    reportProgressPosition(0);
    plasticYieldingPresent = 0;
    // Read once before the elements, because yielded points are scaled by the largest value of the
    // whole run and not of their own element.
    largestPlasticStrain = isMaterialNonlinearStatic() ? largestPointPlasticStrain() : 0.0;
    clearConstitutiveCache();

    int32_t recovered = 0;
    stressesRecoveredOnThreads = 0;
    RecoveredElements done;
    if (recoverOnWorkers(t, done)) {
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            // Adding in element order gives the same sums whichever thread finished first.
            // Elements marked 1 gave nothing to the nodes and so add no weight.
            if (done.reached[e] == 2) addNodalAveragingWeights(modelTables.elementTable[e], &done.shares[done.first[e]]);
            if (done.reached[e]) ++recovered;
        }
    } else {
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            LibraryElement* view = getSolveElementView(e);
            if (!isRecoveredElement(e, view)) continue;
            if (recoverElement(t, e, view)) accumulateNodalAveragingWeights(modelTables.elementTable[e]);
            ++recovered;
            if (isProgressStep(e + 1)) reportProgressPosition(e);
        }
    }
    // With no element recovered there is nothing to average, so the tables are given back and no
    // block is written. The disk flag stays false.
    if (recovered == 0) {
        freeTables(t);
        freeElementNodeSlots();
        return;
    }

    // Every solution of an adaptive run carries its error, from the strains before averaging.
    ElementNodeTable energyError = {};
    if (analysisSettings.adaptiveAnalysis && isStructuralAnalysis()) {
        energyError = allocateElementNodeTable(2);
        estimateEnergyNormError(t.strain, t.Ss, &energyError);
    }
    // Averaging overwrites the tables in place, which is why the energy error above had to be
    // estimated first.
    averageNodalValuesByElementType(&t.strain, t.S);
    if (stressWanted) smoothNodalValuesByGroup(&t.stress, t.Ss);
    if (stressWanted && t.shearMoments.components) smoothNodalValuesByGroup(&t.shearMoments, t.Ss);
    if (t.equivalentStress.components) smoothNodalValuesByGroup(&t.equivalentStress, 1);
    if (t.yieldFactor.components) smoothNodalValuesByGroup(&t.yieldFactor, 2);
    if (t.plasticStrain.components) smoothNodalValuesByGroup(&t.plasticStrain, 1);
    if (t.voidRatio.components) {
        smoothNodalValuesByGroup(&t.preconsolidation, 1);
        smoothNodalValuesByGroup(&t.voidRatio, 1);
    }
    reportProgressPosition((int32_t)(1.05 * modelTables.elementCount));
    if (t.principalStrain.components) averageNodalValuesByElementType(&t.principalStrain, t.P);
    smoothNodalValuesByGroup(&t.principalStress, t.P);
    reportProgressPosition((int32_t)(1.10 * modelTables.elementCount));

    // The calls are chained, so the first failure skips those after it. The transverse shear is
    // differentiated from the separate moment table when composite thin elements gave one,
    // otherwise from the smoothed stresses; both have been smoothed by now whenever stressWanted
    // holds.
    if (!writeStructuralResultBlocks(t) || (stressWanted && !recoverTransverseShearFromMomentGradients(t.shearMoments.components ? t.shearMoments : t.stress)) ||
        !recoverPorePressures(t.principalStress))
        stressRecoveryStoppedForDisk = true;
    if (energyError.components && !stressRecoveryStoppedForDisk && !writeEnergyErrorBlock(energyError))
        stressRecoveryStoppedForDisk = true;
    freeElementNodeTable(&energyError);
    reportProgressPosition(total);
    freeTables(t);
    freeElementNodeSlots();
}
