// Bond stresses of slip bars and slip frames. The bond element ties the bar's two end
// nodes (0, 1) to the solid nodes facing them (2, 3); its slip is the mean of the two
// pairs' relative displacements along the bar. The runs here keep total displacements,
// so each element keeps the bond stress and the nodal forces it had when the increment
// began and adds the increment's share to them in every iteration.
#include "analysis/recovery/slip_bar_forces.h"

#include "analysis/elements/element_axes.h"
#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/constitutive/yield_functions.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "geometry/frames_and_projections.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A block owned here: one bond stress per slip bar, in element table order. The offset is the
// block's place in the result file after a read, and 0 for values just published.
double* elementScalarResults = nullptr;
int32_t elementScalarResultCount = 0;
int64_t elementScalarResultsOffset = 0;

namespace {

// Values of a slip set's materialModel. The linear model has no stress limit.
enum BondModel : int16_t { bondLinear = 1, bondNonlinear = 2, bondFriction = 3 };

// The committed pair belongs to the start of the increment, the other to the latest iteration.
struct SlipBarRunState {
    double committedStress = 0.0, stress = 0.0;
    std::vector<double> committedForce, force;   // by local DOF
};
// Indexed by position in the element table, so other elements have an entry too, with empty force
// vectors.
std::vector<SlipBarRunState> slipBarStates;
// Runs that leave the slip elements elastic (visco-plastic, large displacements) keep
// no bond stresses.
bool slipBarsRecovered = false;

double lineLength(const LibraryElement* element, double axis[3]) {
    const double* a = element->nodes[0].coordinates;
    const double* b = element->nodes[1].coordinates;
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Coinciding nodes give a zero axis and length 0, which both callers test before dividing by
    // it or resolving a stress along it.
    for (int i = 0; i < 3; ++i) axis[i] = L > 0.0 ? d[i] / L : 0.0;
    return L;
}

// The compression the continuum around the bar presses on it: the mean stress of the
// points of the elements that share at least half the bar's nodes, on the plane normal
// to the bar (in three dimensions the mean over two normals). False without such points.
bool surroundingNormalStress(const LibraryElement* element, double* normalStress) {
    const Element* bar = element ? element->links : nullptr;
    if (!bar) return false;
    double axis[3];
    if (lineLength(element, axis) <= 0.0) return false;
    bool solid = analysisSettings.analysisDimension == 3;
    double sum[6] = {0, 0, 0, 0, 0, 0};
    int32_t points = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* other = modelTables.elementTable[e];
        if (!other || other == bar) continue;
        const PropertySet* set = getPropertySetInCurrentStage(other);
        // Only continuum elements of the analysis kind count, which leaves out other bars and
        // elements without a set in this stage.
        if (!set || set->elementType != analysisSettings.activeAnalysisKind) continue;
        int shared = 0;
        for (int i = 0; i < other->nodeCount; ++i)
            for (int j = 0; j < bar->nodeCount; ++j) shared += other->nodes[i] == bar->nodes[j] ? 1 : 0;
        // With the bar's four nodes, a neighbour must share two of them.
        if (shared < bar->nodeCount / 2) continue;
        double stress[6], yieldFactor;
        // The point index runs until the call returns false. Every point weighs the same, whatever
        // the size of its element.
        for (int16_t p = 0; getNonlinearPointStress(e, p, stress, &yieldFactor); ++p, ++points)
            for (int i = 0; i < 6; ++i) sum[i] += stress[i];
    }
    if (points == 0) return false;
    for (double& s : sum) s /= points;
    auto resolved = [&](const double n[3]) {
        // The plane vector is ordered x, y, xy and the solid one x, y, z, xy, yz, zx, so index 2
        // is a shear in one and a normal stress in the other.
        if (!solid) return sum[0] * n[0] * n[0] + sum[1] * n[1] * n[1] + 2 * sum[2] * n[0] * n[1];
        return sum[0] * n[0] * n[0] + sum[1] * n[1] * n[1] + sum[2] * n[2] * n[2] + 2 * sum[3] * n[0] * n[1] +
               2 * sum[4] * n[1] * n[2] + 2 * sum[5] * n[2] * n[0];
    };
    if (!solid) {
        // The axis turned by a right angle: a bar along x has the normal (0, 1), and the result is
        // the y stress.
        const double n[3] = {-axis[1], axis[0], 0.0};
        *normalStress = resolved(n);
        return true;
    }
    double frame[3][3];
    buildFrameAlongXAxis(axis, frame);
    *normalStress = 0.5 * (resolved(frame[1]) + resolved(frame[2]));
    return true;
}

}  // namespace

// This test fixes the numbering of slip bars. Counting, placing, publishing and reading all walk
// the table with it, so a change here shifts the stored values of the bars that follow.
bool isSlipBarElement(const Element* element) {
    const PropertySet* set = element && !element->destroyed ? getPropertySetInCurrentStage(element) : nullptr;
    return set && isSlipType((ElementTypeCode)set->elementType);
}

int32_t countSlipBarElements() {
    int32_t n = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) n += isSlipBarElement(modelTables.elementTable[e]) ? 1 : 0;
    return n;
}

// The index of the element's value in elementScalarResults, or -1 when it is no slip bar. Each
// call scans the table from its start.
int32_t slipBarElementPlace(const Element* element) {
    int32_t n = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* other = modelTables.elementTable[e];
        if (!isSlipBarElement(other)) continue;
        if (other == element) return n;
        ++n;
    }
    return -1;
}

double computeBondCapacity(const LibraryElement* element, const PropertySet* set) {
    // 1e29 stands for no limit, both here and for the models without a case below.
    if (!set) return 1e29;
    const PropertyParameters& p = set->parameters;
    double A = p.sectionArea[0];
    switch (set->materialModel) {
    // Bond acts on the bar's surface; perimeter over area turns it into an axial stress. With
    // strengths left unreduced, a bond strength of 2, a perimeter of 60 and an area of 300 give
    // 0.4.
    case bondNonlinear: return A > 0.0 ? applyStrengthReduction(p.bondStrength[0]) * p.bondingPerimeter[0] / A : 0.0;
    case bondFriction: {
        double normal = 0.0;
        // Compression is negative, so a bar under tension across it, or one without surrounding
        // points, has no friction capacity. With a yield stress of 1, a coefficient of 0.5 and a
        // normal stress of -4, the shear is 1 + 2 = 3 before the perimeter is applied.
        if (A <= 0.0 || !surroundingNormalStress(element, &normal) || normal >= 0.0) return 0.0;
        return (applyStrengthReduction(p.yieldStress[0]) + std::fabs(normal) * applyStrengthReduction(p.frictionCoefficient[0])) *
               p.bondingPerimeter[0] / A;
    }
    default: return 1e29;
    }
}

double limitBondStress(const LibraryElement* element, const PropertySet* set, double stress) {
    if (!set || set->materialModel == bondLinear) return stress;
    // The capacity carries the strength reduction already; the yield stress takes it here,
    // so that a safety-factor search reduces each strength once.
    double cap = std::min(computeBondCapacity(element, set), applyStrengthReduction(set->parameters.yieldStress[0]));
    // With a cap of 0.4 a stress of -0.9 becomes -0.4000004. A cap of 0, as friction gives without
    // compression, leaves no stress at all.
    if (stress > cap) return 1.000001 * cap;
    if (stress < -cap) return -1.000001 * cap;
    return stress;
}

namespace {

// A limited stress lies just beyond its limit, so that the next iteration still finds
// it past the limit. A limit of 0 or less is a value the set never took: no limit.
double capAbove(double t, double limit) { return limit > 0.0 && t > limit ? 1.000001 * limit : t; }
// The limit is passed as a positive size for the compression side too.
double capBelow(double t, double limit) { return limit > 0.0 && t < -limit ? -1.000001 * limit : t; }

double limitMemberStress(const PropertySet* set, double t) {
    double Y = applyStrengthReduction(set->parameters.yieldStress[0]);
    double T = applyStrengthReduction(set->parameters.tensileStrength[0]);
    switch (set->materialModel) {
    case materialVonMises: case materialMohrCoulomb: case materialTresca: case materialDruckerPrager:
        return capBelow(capAbove(t, Y), Y);
    case materialCompressionOnly:
        // The side the member cannot carry keeps a tiny stress of the same sign instead of zero.
        if (t > 0.0) t = 1e-6;
        return capBelow(t, Y);
    case materialTensionOnly:
        if (t < 0.0) t = -1e-6;
        // Both limits are applied in turn, so the lower one holds: 300 with T = 250 and Y = 200
        // becomes 250.00025, then 200.0002.
        return capAbove(capAbove(t, T), Y);
    case materialNonlinearElastic: case materialNonlinearTapered: return capBelow(capAbove(t, T), T);
    default: return t;
    }
}

// Spring models: 19 compression spring, 21 tension spring, 27 coupled spring.
double limitSpringStress(const PropertySet* set, double t) {
    // Springs take their limit from the tensile strength alone; the compression spring has none on
    // its compression side.
    double T = applyStrengthReduction(set->parameters.tensileStrength[0]);
    switch (set->materialModel) {
    case materialCompressionOnly: return t > 0.0 ? 1e-6 : t;
    case materialTensionOnly: return capAbove(t < 0.0 ? -1e-6 : t, T);
    case materialCoupledSpring: return capBelow(capAbove(t, T), T);
    default: return t;
    }
}

}  // namespace

// Returns the part of the change that may be taken, not the new stress. The limit applies to the
// total: base 90, change 30 and a yield stress of 100 give 100.0001 - 90 = 10.0001. A base already
// at its limit therefore takes next to nothing more.
double limitBarStress(const LibraryElement* element, const PropertySet* set, double base, double change) {
    if (std::fabs(change) < 1e-15) return 0.0;
    if (!set || set->materialModel == materialLinearElastic || set->materialModel == materialTaperedElastic)
        return change;
    double t = base + change;
    ElementTypeCode type = (ElementTypeCode)set->elementType;
    if (isTrussOrFrameType(type)) t = limitMemberStress(set, t);
    else if (isSlipType(type)) t = limitBondStress(element, set, t);
    else if (type == elementSpring) t = limitSpringStress(set, t);
    return t - base;
}

// Must run before the first recovery of a run: recoverSlipBarForces leaves out elements beyond the
// size set here.
void resetSlipBarRunStates() {
    slipBarStates.assign((size_t)std::max<int32_t>(modelTables.elementCount, 0), {});
    slipBarsRecovered = false;
}

// Belongs after an increment is accepted. Between iterations it would add the same increment's
// share twice, since the recovery measures displacements from the increment's start.
void commitSlipBarBondStresses() {
    for (SlipBarRunState& s : slipBarStates) s.committedStress = s.stress, s.committedForce = s.force;
}

void saveSlipBarStates(std::vector<double>* copy) {
    copy->clear();
    // Per element: two stresses, the force length n, then n committed and n current forces. One
    // length serves both because the two vectors are kept equally long. Eight DOFs take 19
    // numbers, an element not yet recovered takes 3.
    for (const SlipBarRunState& s : slipBarStates) {
        copy->push_back(s.committedStress);
        copy->push_back(s.stress);
        copy->push_back((double)s.force.size());
        copy->insert(copy->end(), s.committedForce.begin(), s.committedForce.end());
        copy->insert(copy->end(), s.force.begin(), s.force.end());
    }
}

void restoreSlipBarStates(const std::vector<double>& copy) {
    size_t at = 0;
    for (SlipBarRunState& s : slipBarStates) {
        // The copy must come from a table of the same order. One that ends early leaves the
        // remaining elements as they are.
        if (at + 3 > copy.size()) break;
        s.committedStress = copy[at], s.stress = copy[at + 1];
        size_t n = (size_t)copy[at + 2];
        at += 3;
        if (at + 2 * n > copy.size()) break;
        s.committedForce.assign(copy.begin() + (long)at, copy.begin() + (long)(at + n));
        s.force.assign(copy.begin() + (long)(at + n), copy.begin() + (long)(at + 2 * n));
        at += 2 * n;
    }
}

void recoverSlipBarForces(int32_t e, LibraryElement* view, const double* total, const double* incrementStart,
                          double* internal) {
    const PropertySet* set = view->propertySet;
    // Fills packedElementMatrix, which the force loop below reads, so no other element's matrices
    // may be computed in between.
    int16_t n = computeElementMatricesWithoutRecord(view);
    int32_t local = getElementLocalDofCount(e);
    // An element that fails a check adds nothing to internal and keeps its state.
    if (!set || n <= 0 || n != local || view->nodeCount != 4 || e < 0 || (size_t)e >= slipBarStates.size()) return;
    std::vector<int32_t> equations(local), positions(local);
    gatherElementDofs(e, equations.data(), positions.data());
    // Displacements since the increment began; a DOF without a position counts as zero.
    std::vector<double> u(local, 0.0);
    for (int32_t a = 0; a < local; ++a)
        if (positions[a] >= 0) u[a] = total[positions[a]] - incrementStart[positions[a]];
    double axis[3];
    double L = lineLength(view, axis);
    int16_t d = (int16_t)(local / 4);
    // Bar nodes minus the solid nodes facing them, averaged over both ends. Along x, bar
    // displacements of 0.3 and 0.1 against a resting solid give a slip of 0.2.
    double s = 0.0;
    for (int16_t k = 0; k < d && k < analysisSettings.analysisDimension && k < 3; ++k)
        s += axis[k] * 0.5 * ((u[k] + u[d + k]) - (u[2 * d + k] + u[3 * d + k]));
    SlipBarRunState& state = slipBarStates[(size_t)e];
    slipBarsRecovered = true;
    state.committedForce.resize((size_t)local, 0.0);
    // Without slip along the bar the bond takes its whole stiffness (the springs across
    // the bar still hold it).
    double ratio = 1.0;
    if (std::fabs(s) > 1e-35 && L > 0.0) {
        // Slip over length times the modulus: 0.2 * 1000 / 100 = 2. If the limit lets only half of
        // that be taken, ratio is 0.5 and the element's force increment is halved with it.
        double trial = s * set->parameters.modulusX[0] / L;
        double taken = limitBarStress(view, set, state.committedStress, trial);
        ratio = taken / trial;
        state.stress = state.committedStress + taken;
    } else {
        state.stress = state.committedStress;
    }
    // Starting from the committed forces makes each iteration replace the previous one's share
    // instead of piling onto it.
    state.force = state.committedForce;
    for (int32_t a = 0; a < local; ++a) {
        double sum = 0.0;
        for (int32_t b = 0; b < local; ++b) sum += packedElementMatrix[packedSymmetricIndex(a, b)] * u[b];
        state.force[(size_t)a] += ratio * sum;
    }
    for (int32_t a = 0; a < local; ++a)
        if (positions[a] >= 0) internal[positions[a]] += state.force[(size_t)a];
}

void freeElementScalarResults() {
    elementScalarResults = static_cast<double*>(releaseBlock(elementScalarResults));
    elementScalarResultCount = 0;
    elementScalarResultsOffset = 0;
}

void publishSlipBarBondStresses() {
    // Freed before the early return, so a run without bond stresses leaves no older ones behind.
    freeElementScalarResults();
    int32_t n = countSlipBarElements();
    if (n == 0 || !slipBarsRecovered) return;
    elementScalarResults = allocateArray<double>(n);
    elementScalarResultCount = n;
    int32_t k = 0;
    for (int32_t e = 0; e < modelTables.elementCount && k < n; ++e) {
        if (!isSlipBarElement(modelTables.elementTable[e])) continue;
        elementScalarResults[k++] = (size_t)e < slipBarStates.size() ? slipBarStates[(size_t)e].stress : 0.0;
    }
}

namespace {

// With one component and one value per item, index is the bar's place itself.
double scalarBlockValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = true;
    return elementScalarResults[index];
}

}  // namespace

bool writeElementScalarResults() {
    // Having nothing to write counts as success; false is left for a failed or stopped write.
    if (elementScalarResultCount <= 0 || !elementScalarResults || !isResultFileOpen()) return true;
    return writeResultGroupBlock(resultSlipBars, 1, elementScalarResultCount, 1, resultAtElements, true, false,
                                 scalarBlockValue, nullptr);
}

bool readElementScalarResults() {
    if (resultSlipBars >= resultArea.resultDirectorySize || resultArea.resultDirectory[resultSlipBars] <= 0) return false;
    int32_t n = countSlipBarElements(), count = 0;
    // The count must match the model's slip bars, or values would land on the wrong elements. The
    // present results are freed only after these checks, so a refused read keeps them.
    if (n == 0 || !loadResultComponent(resultSlipBars, 0, 1, evaluateStoredComponent, &count) || count != n) return false;
    freeElementScalarResults();
    elementScalarResults = allocateArray<double>(n);
    elementScalarResultCount = n;
    for (int32_t i = 0; i < n; ++i) elementScalarResults[i] = getResultValue(i);
    elementScalarResultsOffset = resultArea.resultDirectory[resultSlipBars];
    return true;
}
