// Interface geometry and stiffness. The record holds B (stress rows by the element's
// DOFs, row by row), the stiffness factor and one reserved value. An interface whose
// neighbours cannot be found takes the normal of its own face: the stiffness does not
// depend on which side the normal points to.
#include "analysis/elements/interface_elements.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/property_set_records.h"
#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Layer thickness of a gap narrower than this, and of "No compression slip"
// interfaces: a thousandth of the interface's length.
constexpr double narrowestGap = 1e-6, gapOfLength = 0.001;
// Values compared with the property set's materialModel. Models 2 and 3 mirror each other in
// recoverInterfacePointForces: model 2 limits the normal stress from above at the tensile
// strength, model 3 from below.
constexpr int16_t noTensionSlip = 2, noCompressionSlip = 3;
// An open interface keeps this share of its stiffness; the rest of its forces are released.
constexpr double releasedShare = 0.9995;
// Unlike models 2 and 3, this one switches on the accumulated normal strain instead of on a stress
// limit.
constexpr int16_t elasticGap = 4;
// Stress changes smaller than this are not scaled back, and what an elastic gap keeps
// of a change.
constexpr double smallestChange = 1e-6, gapKeptShare = 0.0001;

// What an interface carries in a nonlinear static run.
struct InterfaceRunState {
    // committed is the stress at the start of the increment and stress the latest trial. Recovery
    // reads the first and writes the second, so repeated trials within one increment do not build
    // on each other.
    double committed[3], stress[3];
    double committedGap, gap;   // the normal strain an elastic gap has taken
    // live becomes 1 at the first recovery after a reset; until then getInterfaceRunStress reports
    // nothing.
    uint8_t open, live;
};
// Indexed by element number and sized by resetInterfaceRunStates. An index past its end is ignored
// by recovery and refused by the stress query.
std::vector<InterfaceRunState> interfaceRunStates;

double length3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A zero vector is left at zero instead of being divided, so callers that need a direction must
// test the length themselves.
void unitOf(double v[3]) {
    double l = length3(v);
    if (l > 0.0)
        for (int i = 0; i < 3; ++i) v[i] /= l;
}

// out must not be the same array as a or b, because its first components are written before the
// later ones are read.
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The plain mean of the node coordinates, not a centroid weighted by area or volume. It only has
// to tell on which side of the interface an element lies.
void centroidOf(const Element* element, double c[3]) {
    c[0] = c[1] = c[2] = 0.0;
    for (int32_t k = 0; k < element->nodeCount; ++k)
        for (int i = 0; i < 3; ++i) c[i] += element->nodes[k]->coordinates[i] / element->nodeCount;
}

// Nodes are compared by pointer, so two nodes at the same place on opposite faces count as
// different.
bool holds(const Element* element, const Node* node) {
    for (int32_t k = 0; k < element->nodeCount; ++k)
        if (element->nodes[k] == node) return true;
    return false;
}

bool holdsAll(const Element* element, Node* const* nodes, int32_t count) {
    for (int32_t k = 0; k < count; ++k)
        if (!holds(element, nodes[k])) return false;
    return true;
}

// The two elements on the faces of an interface.
void findFaceElements(const Element* interface, Element** a, Element** b) {
    *a = *b = nullptr;
    // The first half of the node list is one face and the second half the other; a takes the first
    // and b the second.
    int32_t half = interface->nodeCount / 2;
    // The search ends once both are found, and for each face the first match in table order is
    // kept. Either pointer may stay null.
    for (int32_t e = 0; e < modelTables.elementCount && !(*a && *b); ++e) {
        Element* element = modelTables.elementTable[e];
        if (!element || element == interface) continue;
        if (!*a && holdsAll(element, interface->nodes, half)) *a = element;
        if (!*b && holdsAll(element, interface->nodes + half, half)) *b = element;
    }
}

// The view stands for a model element whose nodes the neighbour searches can compare.
bool hasModelNodes(const LibraryElement* element) {
    // Without this test the searches could dereference missing links or compare faces with another
    // node count.
    return element->links && element->links->nodes && element->links->nodeCount == element->nodeCount;
}

// The result divides the strains and multiplies the volume, so it must not be zero. A gap of 0 on
// a length of 2 gives 0.002, while a gap of 0.01 is used as it is.
double layerThickness(const PropertySet* set, double length) {
    if (set->materialModel == noCompressionSlip) return gapOfLength * length;
    double gap = set->parameters.gapWidth[0];
    return gap < narrowestGap ? gapOfLength * length : gap;
}

// The stiffness f B' D B of the stored rows, with D the point's interface matrix.
void formInterfaceStiffness(const LibraryElement* element, int16_t rows, int32_t N) {
    // B and the factor must already be in elementRecordBuffer. The material matrix is refreshed
    // first, because both the open reduction and the product work on it.
    updatePointConstitutiveMatrix(element, 0);
    // All terms of D shrink to 0.0005 of their value, so an open interface still gives its DOFs a
    // little stiffness instead of none.
    if (element->interfaceOpen)
        for (auto& row : pointTangentMatrix)
            for (double& d : row) d *= 1.0 - releasedShare;
    zeroPackedElementMatrix((int16_t)N);
    // The factor lies directly behind the rows of B: with 2 rows and N = 8 it is entry 16.
    addCongruenceProduct(elementRecordBuffer, rows, N, &pointTangentMatrix[0][0], elementRecordBuffer[rows * N], nullptr);
}

}  // namespace

// Only the two end nodes of each face are compared, so midside nodes need not match: with 6 nodes
// these are 0, 1 and 3, 4. When the result is false, one of the two pointers may still be set, and
// computeLineInterfaceStiffness uses that single neighbour.
bool findLineInterfaceNeighbours(const Element* interface, Element* const* table, int32_t count, Element** a,
                                 Element** b) {
    *a = *b = nullptr;
    int32_t half = interface->nodeCount / 2;
    for (int32_t e = 0; e < count && !(*a && *b); ++e) {
        Element* element = table[e];
        if (!element || element == interface) continue;
        if (!*a && holds(element, interface->nodes[0]) && holds(element, interface->nodes[1])) *a = element;
        if (!*b && holds(element, interface->nodes[half]) && holds(element, interface->nodes[half + 1])) *b = element;
    }
    return *a && *b;
}

// Fills the frame rows with the normal, the direction from node 0 to node 1, and the axis
// perpendicular to both. On false the frame is untouched, though one entry of pair may be set.
bool findInterfaceNeighbours(const Element* interface, Element* pair[2], double frame[3][3]) {
    findFaceElements(interface, &pair[0], &pair[1]);
    if (!pair[0] || !pair[1] || interface->nodeCount < 4) return false;
    double ca[3], cb[3], d[3], r1[3], r2[3], r0[3];
    centroidOf(pair[0], ca);
    centroidOf(pair[1], cb);
    for (int i = 0; i < 3; ++i) {
        r1[i] = interface->nodes[1]->coordinates[i] - interface->nodes[0]->coordinates[i];
        d[i] = cb[i] - ca[i];
    }
    unitOf(r1);
    // The double product r1 x (d x r1) leaves the part of d perpendicular to r1, so the normal
    // points from pair[0] to pair[1]. With d = (0,1,0) and r1 = (1,0,0), r2 is (0,0,-1) and r0 is
    // (0,1,0).
    cross(d, r1, r2);
    unitOf(r2);
    cross(r1, r2, r0);
    unitOf(r0);
    for (int i = 0; i < 3; ++i) frame[0][i] = r0[i], frame[1][i] = r1[i], frame[2][i] = r2[i];
    return true;
}

// Measures the first face only, by splitting it into flat triangles. The node order must run round
// the perimeter, with midside nodes between their corners.
double computeInterfaceFaceArea(const LibraryElement* element) {
    int16_t m = element->nodeCount / 2;
    // The modulo closes the perimeter: on an 8-node face, node 8 is node 0 again.
    auto x = [&](int16_t k) { return element->nodes[k % m].coordinates; };
    auto area = [&](const double* a, const double* b, const double* c) {
        double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]}, n[3];
        cross(u, v, n);
        return 0.5 * length3(n);
    };
    switch (m) {
    case 3: return area(x(0), x(1), x(2));
    case 4: return area(x(0), x(1), x(3)) + area(x(1), x(2), x(3));
    // Corners are 0, 2 and 4. Three corner triangles and the middle one 1-3-5 follow the midside
    // nodes, so bent edges count.
    case 6: return area(x(0), x(1), x(5)) + area(x(1), x(2), x(3)) + area(x(3), x(4), x(5)) + area(x(1), x(3), x(5));
    // A fan of eight triangles around the mean of the nodes.
    case 8: {
        double c[3] = {0, 0, 0};
        for (int16_t k = 0; k < 8; ++k)
            for (int i = 0; i < 3; ++i) c[i] += 0.125 * x(k)[i];
        double sum = 0.0;
        for (int16_t k = 0; k < 8; ++k) sum += area(x(k), x((int16_t)(k + 1)), c);
        return sum;
    }
    default: return 0.0;
    }
}

// Returns the number of DOFs, or 0 when the element does not fit or is degenerate. Geometry goes
// into the record only when it has to be computed; the stiffness is formed from the record on
// every call, so it follows the current open state.
int16_t computeLineInterfaceStiffness(LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    int16_t n = element->nodeCount;
    if (!set || (n != 4 && n != 6) || element->dofPerNode != 2) return 0;
    // Two rows of B, the factor and the reserved value: 4 nodes give N = 8 and 18 entries.
    int32_t N = 2 * n, count = 2 * N + 2;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    if (compute) {
        const double* p0 = element->nodes[0].coordinates;
        const double* p1 = element->nodes[1].coordinates;
        double t[3] = {p1[0] - p0[0], p1[1] - p0[1], 0.0};
        double L = length3(t);
        // Both the tangent and the strain entries divide by L, so coinciding end nodes must stop
        // here.
        if (L <= 0.0) {
            reportDegenerateElement();
            return 0;
        }
        unitOf(t);
        Element *a = nullptr, *b = nullptr;
        if (hasModelNodes(element))
            findLineInterfaceNeighbours(element->links, modelTables.elementTable, modelTables.elementCount, &a, &b);
        double v[3] = {-t[1], t[0], 0.0};   // without neighbours, the face's own normal
        // v runs from the first face's side to the second's. With only one neighbour, the midpoint
        // of the face stands in for the missing centroid, which keeps the same sense.
        if (a || b) {
            double ca[3], cb[3], m[3] = {0.5 * (p0[0] + p1[0]), 0.5 * (p0[1] + p1[1]), 0.0};
            if (a) centroidOf(a, ca);
            if (b) centroidOf(b, cb);
            for (int i = 0; i < 2; ++i) v[i] = a && b ? cb[i] - ca[i] : a ? m[i] - ca[i] : cb[i] - m[i];
            v[2] = 0.0;
        }
        // The part of v normal to the interface.
        double along = v[0] * t[0] + v[1] * t[1];
        // Removing the part along t makes the normal exactly perpendicular even when the
        // neighbours' centroids are offset sideways.
        double normal[3] = {v[0] - along * t[0], v[1] - along * t[1], 0.0};
        // If v was zero or lay along the face, nothing is left to normalise, so the face's own
        // normal is taken.
        if (length3(normal) == 0.0) normal[0] = -t[1], normal[1] = t[0];
        unitOf(normal);
        int16_t kind = analysisSettings.activeAnalysisKind;
        double width = kind == elementPlaneStrain || kind == elementAxisymmetric ? 1.0 : set->parameters.thickness[0];
        double hL = layerThickness(set, L);
        double* B = elementRecordBuffer;
        std::memset(B, 0, sizeof(double) * count);
        for (int16_t i = 0; i < n; ++i) {
            // The faces enter with opposite signs, so moving both by the same amount gives no
            // normal strain. Moving the second face along the normal gives a positive one, which
            // is opening.
            double sign = i < n / 2 ? 1.0 : -1.0;
            // Local (normal, tangential) strain entries of the node, then turned by its block [n; t].
            double g0n = -0.5 / hL * sign, g1n = 0.5 / L * sign, g1t = 0.5 / hL * sign;
            for (int j = 0; j < 2; ++j) {
                B[0 * N + 2 * i + j] = g0n * normal[j];
                B[1 * N + 2 * i + j] = g1n * normal[j] + g1t * t[j];
            }
        }
        double factor = L * hL * width;
        // The layer is swept round the axis at the mean of the end nodes' x: for x = 1 and x = 3
        // the circumference is 2 pi times 2.
        if (kind == elementAxisymmetric) factor = L * hL * twoPi * 0.5 * (p0[0] + p1[0]);
        B[2 * N] = factor;
        B[2 * N + 1] = 0.0;
    }
    formInterfaceStiffness(element, 2, N);
    applyNodeSkewAxesToElement(element);
    finishElementRecord(element, count, (int16_t)N);
    return (int16_t)N;
}

// Same course as the line version, with three strain rows. The accepted node counts give faces of
// 3, 4, 6 or 8 nodes, the ones computeInterfaceFaceArea can measure.
int16_t computeSolidInterfaceStiffness(LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    int16_t n = element->nodeCount, half = (int16_t)(n / 2);
    if (!set || (n != 6 && n != 8 && n != 12 && n != 16) || element->dofPerNode != 3) return 0;
    int32_t N = 3 * n, count = 3 * N + 2;
    bool compute;
    if (!obtainElementPointData(element, count, &compute)) return 0;
    if (compute) {
        double Lmax = 0.0, e[3] = {1, 0, 0};
        // The longest distance between two nodes of the first face serves as the length for the
        // layer thickness, and its direction e orients the shear axes.
        for (int16_t i = 0; i < half; ++i)
            for (int16_t j = (int16_t)(i + 1); j < half; ++j) {
                const double* a = element->nodes[i].coordinates;
                const double* b = element->nodes[j].coordinates;
                double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                if (length3(d) > Lmax) Lmax = length3(d), std::memcpy(e, d, sizeof d);
            }
        if (Lmax <= 0.0) {
            reportDegenerateElement();
            return 0;
        }
        double Z[3] = {0, 0, 0};
        Element *a = nullptr, *b = nullptr;
        if (hasModelNodes(element)) findFaceElements(element->links, &a, &b);
        // Both neighbours are needed here; with one alone the normal comes from the face.
        if (a && b) {
            double ca[3], cb[3];
            centroidOf(a, ca);
            centroidOf(b, cb);
            for (int i = 0; i < 3; ++i) Z[i] = cb[i] - ca[i];
        } else {
            // The face's own normal (Newell's sum over its perimeter).
            for (int16_t k = 0; k < half; ++k) {
                // The sum has twice the face's area as its length, and its sense follows the node
                // order. A unit square numbered anticlockwise in the xy plane gives (0, 0, 2).
                const double* p = element->nodes[k].coordinates;
                const double* q = element->nodes[(k + 1) % half].coordinates;
                Z[0] += (p[1] - q[1]) * (p[2] + q[2]);
                Z[1] += (p[2] - q[2]) * (p[0] + q[0]);
                Z[2] += (p[0] - q[0]) * (p[1] + q[1]);
            }
        }
        unitOf(Z);
        double X[3], Y[3];
        // X is perpendicular to e and Z, and Y = Z x X is then the part of e perpendicular to Z,
        // so the three axes are orthonormal even when Z leans towards e.
        cross(e, Z, X);
        unitOf(X);
        cross(Z, X, Y);
        unitOf(Y);
        double hL = layerThickness(set, Lmax);
        double* B = elementRecordBuffer;
        std::memset(B, 0, sizeof(double) * count);
        const double* axes[3] = {Z, Y, X};   // rows: normal, then the two shears
        // The strains of the mean opening and slip of the faces over the layer, whatever
        // the faces' node count; the stiffness over the layer's volume.
        double mean = 1.0 / (half * hL);
        for (int16_t i = 0; i < n; ++i) {
            double sign = i < half ? 1.0 : -1.0;
            // Normal strain is second face minus first, the shears first minus second. With 4
            // nodes per face and hL = 0.001 mean is 250, so an opening of 0.001 at all four nodes
            // gives 4 * 250 * 0.001 = 1.
            double g[3] = {-mean * sign, mean * sign, mean * sign};
            for (int r = 0; r < 3; ++r)
                for (int j = 0; j < 3; ++j) B[r * N + 3 * i + j] = g[r] * axes[r][j];
        }
        B[3 * N] = computeInterfaceFaceArea(element) * hL;
        B[3 * N + 1] = 0.0;
    }
    formInterfaceStiffness(element, 3, N);
    applyNodeSkewAxesToElement(element);
    finishElementRecord(element, count, (int16_t)N);
    return (int16_t)N;
}

bool isNoTensionSlipInterface(const LibraryElement* element) {
    const PropertySet* set = element ? element->propertySet : nullptr;
    return set && set->materialModel == noTensionSlip && isContinuumInterfaceType(set->elementType);
}

bool hasNoTensionSlipInterfaces() {
    for (int32_t e = 0; e < getSolveElementViewCount(); ++e)
        if (isNoTensionSlipInterface(getSolveElementView(e))) return true;
    return false;
}

// Gives the stress the interface would have if closed, with tension positive. It overwrites
// elementRecordBuffer and pointTangentMatrix, and returns 0 when the matrices cannot be formed or
// their size differs from the solver's DOF count.
double computeInterfaceNormalStress(LibraryElement* element, const double* displacement, int32_t solveElement) {
    uint8_t open = element->interfaceOpen;
    // The flag is cleared because an open interface's D is scaled down, which would hide the
    // stress to be tested. It is restored before any return.
    element->interfaceOpen = 0;
    int16_t N = computeElementMatricesWithoutRecord(element);
    element->interfaceOpen = open;
    if (N <= 0 || N != getElementLocalDofCount(solveElement)) return 0.0;
    std::vector<int32_t> equations(N), positions(N);
    gatherElementDofs(solveElement, equations.data(), positions.data());
    // Row 0 of B is the normal strain; D's first entry turns it into the stress.
    double strain = 0.0;
    for (int16_t j = 0; j < N; ++j) strain += elementRecordBuffer[j] * displacement[positions[j]];
    return pointTangentMatrix[0][0] * strain;
}

// One limit decides both ways, since the stress is computed as if closed whatever the present
// state. A stress equal to the tensile strength counts as closed.
bool hasInterfaceOpeningChanged(LibraryElement* element, const double* displacement, int32_t solveElement) {
    if (!isNoTensionSlipInterface(element)) return false;
    bool open = computeInterfaceNormalStress(element, displacement, solveElement) >
                element->propertySet->parameters.tensileStrength[0];
    return open != (element->interfaceOpen != 0);
}

// Switches each interface whose state no longer fits the displacements and tells whether any did.
// releaseForces may be null; otherwise it is cleared first and holds only the forces of this call.
bool updateInterfaceOpenings(const double* displacement, double* releaseForces) {
    if (releaseForces) std::fill(releaseForces, releaseForces + solveState.systemVectorLength, 0.0);
    bool changed = false;
    for (int32_t e = 0; e < getSolveElementViewCount(); ++e) {
        LibraryElement* element = getSolveElementView(e);
        if (!element || !hasInterfaceOpeningChanged(element, displacement, e)) continue;
        changed = true;
        element->interfaceOpen = !element->interfaceOpen;
        // Its stored matrix is that of the other state: the next assembly computes it.
        element->matrixPosition = 0;
        // Closing releases nothing, so only a newly opened interface goes on to the force
        // computation.
        if (!element->interfaceOpen || !releaseForces) continue;
        // The forces the closed interface carried, K u, leave it as it opens.
        uint8_t open = element->interfaceOpen;
        // The element is already marked open here. The closed matrix is needed, because that is
        // the one that carried the forces.
        element->interfaceOpen = 0;
        int16_t N = computeElementMatricesWithoutRecord(element);
        element->interfaceOpen = open;
        if (N <= 0 || N != getElementLocalDofCount(e)) continue;
        std::vector<int32_t> equations(N), positions(N);
        gatherElementDofs(e, equations.data(), positions.data());
        int16_t perNode = element->dofPerNode, dimension = equationModel.spatialDimension;
        for (int16_t j = 0; j < N; ++j) {
            // DOFs without an equation and those beyond the spatial dimension are left out, as row
            // and as column: with 3 DOFs per node in a 2-dimensional model, j = 2 and 5 are
            // skipped.
            if (equations[j] < 0 || j % perNode >= dimension) continue;
            for (int16_t m = 0; m < N; ++m) {
                if (equations[m] < 0 || m % perNode >= dimension) continue;
                // The share 0.9995 matches the reduction in formInterfaceStiffness: the remaining
                // 0.0005 is still carried by the open element.
                releaseForces[positions[j]] +=
                    packedElementMatrix[packedSymmetricIndex(j, m)] * displacement[positions[m]] * releasedShare;
            }
        }
    }
    return changed;
}

// Every model element gets an entry, interface or not, so that element numbers index the list
// directly. All stresses, gaps and flags start at zero.
void resetInterfaceRunStates() {
    interfaceRunStates.assign((size_t)std::max<int32_t>(modelTables.elementCount, 0), InterfaceRunState{});
}

// Makes the last trial the starting point of the next increment. It belongs after an increment is
// accepted; calling it between trials would count the same strain change twice.
void commitInterfaceRunStates() {
    for (InterfaceRunState& s : interfaceRunStates) {
        std::copy(s.stress, s.stress + 3, s.committed);
        s.committedGap = s.gap;
    }
}

// Ten numbers per state, the flags stored as doubles. The order must stay the same as in
// restoreInterfaceRunStates.
void saveInterfaceRunStates(std::vector<double>* copy) {
    copy->clear();
    for (const InterfaceRunState& s : interfaceRunStates) {
        copy->insert(copy->end(), s.committed, s.committed + 3);
        copy->insert(copy->end(), s.stress, s.stress + 3);
        copy->push_back(s.committedGap);
        copy->push_back(s.gap);
        copy->push_back(s.open);
        copy->push_back(s.live);
    }
}

void restoreInterfaceRunStates(const std::vector<double>& copy) {
    constexpr size_t each = 10;
    // Only complete groups of ten are read, and states beyond the copy keep their values: 25
    // numbers restore the first two states.
    for (size_t k = 0; k < interfaceRunStates.size() && (k + 1) * each <= copy.size(); ++k) {
        InterfaceRunState& s = interfaceRunStates[k];
        const double* v = copy.data() + k * each;
        std::copy(v, v + 3, s.committed);
        std::copy(v + 3, v + 6, s.stress);
        s.committedGap = v[6], s.gap = v[7];
        s.open = (uint8_t)v[8], s.live = (uint8_t)v[9];
    }
}

namespace {

// Scales every component of the change so that the normal stress ends at the limit.
void scaleChangeToNormalLimit(const double* start, double* change, int16_t rows, double limit) {
    // From a start of 2 with a change of 6 and a limit of 5, r is 0.5: the normal stress ends at 5
    // and the shear changes are halved too. A normal change below the threshold would make the
    // division useless, so the whole change is dropped.
    double r = std::fabs(change[0]) >= smallestChange ? (limit - start[0]) / change[0] : 0.0;
    for (int16_t k = 0; k < rows; ++k) change[k] *= r;
}

// The resultant shear held to the friction of the normal stress plus the cohesion,
// kept in its direction: a limit on each shear apart would depend on the face's axes.
void limitShearChanges(const PropertySet* set, const double* start, double* change, int16_t rows, double normal) {
    // A normal stress of -10 with friction 0.3 and cohesion 1 allows a shear of 4.
    double most = std::fabs(normal) * set->parameters.frictionCoefficient[0] + set->parameters.yieldStress[0];
    double tau[2] = {}, size = 0.0, moved = 0.0;
    for (int16_t k = 1; k < rows; ++k) {
        tau[k - 1] = start[k] + change[k];
        size += tau[k - 1] * tau[k - 1];
        moved += change[k] * change[k];
    }
    size = std::sqrt(size);
    if (size <= most) return;
    // The new total shear is tau scaled to the limit, and subtracting start turns it back into a
    // change. Shears (3, 4) with a limit of 2.5 end at (1.5, 2). When the shear hardly moved, the
    // start value is kept.
    for (int16_t k = 1; k < rows; ++k)
        change[k] = std::sqrt(moved) < smallestChange ? 0.0 : tau[k - 1] * most / size - start[k];
}

}  // namespace

// Computes a trial stress from the committed stress and the displacement change since the
// increment's start, corrects it by the material model, and adds the resulting nodal forces to
// internal. The committed values are only read, so it can run once per iteration.
void recoverInterfacePointForces(int32_t e, LibraryElement* view, const double* total, const double* incrementStart,
                                 double* internal) {
    const PropertySet* set = view->propertySet;
    if (!set || e < 0 || (size_t)e >= interfaceRunStates.size()) return;
    // The closed layer's matrices: its stress follows the law below, not the open stiffness.
    uint8_t open = view->interfaceOpen;
    view->interfaceOpen = 0;
    int16_t N = computeElementMatricesWithoutRecord(view);
    view->interfaceOpen = open;
    if (N <= 0 || N != getElementLocalDofCount(e)) return;
    // Must agree with the row count the stiffness functions used, since it also locates the factor
    // behind B.
    int16_t rows = isFacedInterfaceType((ElementTypeCode)set->elementType) ? 3 : 2;
    const double* B = elementRecordBuffer;
    double factor = B[rows * N];
    std::vector<int32_t> equations(N), positions(N);
    gatherElementDofs(e, equations.data(), positions.data());
    double strain[3] = {}, change[3] = {};
    for (int16_t r = 0; r < rows; ++r)
        for (int16_t j = 0; j < N; ++j)
            if (positions[j] >= 0) strain[r] += B[r * N + j] * (total[positions[j]] - incrementStart[positions[j]]);
    for (int16_t r = 0; r < rows; ++r)
        for (int16_t c = 0; c < rows; ++c) change[r] += pointTangentMatrix[r][c] * strain[c];
    InterfaceRunState& state = interfaceRunStates[(size_t)e];
    const double* start = state.committed;
    double T = set->parameters.tensileStrength[0], normal = start[0] + change[0];
    // Each trial starts from the committed gap, so iterations do not add up their strains.
    state.gap = state.committedGap;
    switch (set->materialModel) {
    case noTensionSlip:
        // A normal stress from 0 up to T passes unchanged, and the open flag keeps its earlier
        // value.
        if (normal > T) {
            scaleChangeToNormalLimit(start, change, rows, T);
            state.open = 1;
        } else if (normal < 0.0) {
            limitShearChanges(set, start, change, rows, normal);
            state.open = 0;
        }
        break;
    case noCompressionSlip:
        // Here a normal stress at or below T is brought back to T and counts as open; above T, a
        // positive one has its shear limited by friction.
        if (normal <= T) {
            scaleChangeToNormalLimit(start, change, rows, T);
            state.open = 1;
        } else if (normal > 0.0) {
            limitShearChanges(set, start, change, rows, normal);
            state.open = 0;
        }
        break;
    case elasticGap:
        // A strain of -1 means the faces have approached by the full layer thickness. From a
        // committed -0.7, a further -0.2 gives -0.9 and stays open; -0.4 gives -1.1, which is
        // closed and takes the whole stress change.
        state.gap = state.committedGap + strain[0];
        state.open = state.gap >= -1.0 ? 1 : 0;
        if (state.open)
            for (int16_t r = 0; r < rows; ++r) change[r] *= gapKeptShare;
        break;
    // Other models stay linear: the trial stress is kept as computed.
    default: state.open = 0; break;
    }
    for (int16_t r = 0; r < rows; ++r) state.stress[r] = start[r] + change[r];
    state.live = 1;
    for (int16_t j = 0; j < N; ++j) {
        if (positions[j] < 0) continue;
        double f = 0.0;
        // The transpose of B turns stresses into nodal forces, and the factor, the layer's volume,
        // integrates them over the element.
        for (int16_t r = 0; r < rows; ++r) f += B[r * N + j] * state.stress[r];
        internal[positions[j]] += factor * f;
    }
}

// Returns false with both outputs untouched when the element has no state or has not been
// recovered since the reset. The stress is the latest trial, not the committed one; for line
// interfaces the third component stays 0.
bool getInterfaceRunStress(int32_t e, double stress[3], bool* open) {
    if (e < 0 || (size_t)e >= interfaceRunStates.size() || !interfaceRunStates[(size_t)e].live) return false;
    const InterfaceRunState& s = interfaceRunStates[(size_t)e];
    std::copy(s.stress, s.stress + 3, stress);
    *open = s.open != 0;
    return true;
}
