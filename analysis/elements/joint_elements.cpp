#include "analysis/elements/joint_elements.h"

#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/recovery/member_hinge_forces.h"
#include "analysis/solvers/equation_model.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <vector>

const Element* findJointParentElement(const Element* joint) {
    if (!joint || joint->nodeCount < 1) return nullptr;
    const Node* first = joint->nodes[0];
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                const Element* element = segment->lineElements[e];
                if (!element || element == joint) continue;
                for (int16_t k = 0; k < element->nodeCount; ++k)
                    if (element->nodes[k] == first) return element;
            }
    return nullptr;
}

void getJointSpringConstants(const PropertySet* set, double springs[6]) {
    for (int k = 0; k < 6; ++k) springs[k] = 0.0;
    if (!set) return;
    const PropertyParameters& p = set->parameters;
    bool plane = getModelDimension() == 2;
    if (set->choiceFlag) {
        // The eighteen spring values keep a plane joint's rotation sixth already.
        for (int k = 0; k < 6; ++k) springs[k] = p.springValues[k];
        if (plane) springs[2] = springs[3] = springs[4] = 0.0;
        return;
    }
    springs[0] = p.modulusX[0];
    springs[1] = p.modulusY[0];
    if (plane) {
        // The plane row of the rotation is the fourth of the list.
        springs[5] = p.rotationalSpringX[0];
        return;
    }
    springs[2] = p.modulusZ[0];
    springs[3] = p.rotationalSpringX[0];
    springs[4] = p.rotationalSpringY[0];
    springs[5] = p.rotationalSpringZ[0];
}

namespace {

// A joint's springs s (one per DOF of a node) and, for each DOF, the row of the parent's
// axes B it is turned by; a plane model's rotation is about z and is not turned. False,
// with the notice, without a parent or a set.
bool formJointSprings(const LibraryElement* element, double s[6], double B[6][6], int16_t* dofs) {
    const Element* model = element->links;
    const Element* parent = model ? findJointParentElement(model) : nullptr;
    if (!parent || !element->propertySet) {
        reportNotice("The parent element for the joint interface is missing");
        return false;
    }
    double axes[3][3], L = 0.0;
    if (!computeLineElementGeometry(parent, axes, &L)) {
        reportDegenerateElement();
        return false;
    }
    int16_t nG = element->dofPerNode;
    if (element->nodeCount != 2 || nG < 2 || nG > 6) return false;
    double all[6];
    getJointSpringConstants(element->propertySet, all);
    for (int i = 0; i < 6; ++i) {
        s[i] = 0.0;
        for (int j = 0; j < 6; ++j) B[i][j] = 0.0;
    }
    if (getModelDimension() == 2) {
        s[0] = all[0], s[1] = all[1];
        if (nG >= 3) s[2] = all[5];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) B[i][j] = axes[i][j];
        if (nG >= 3) B[2][2] = 1.0;
    } else {
        for (int k = 0; k < nG; ++k) s[k] = all[k];
        for (int block = 0; block < nG / 3; ++block)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) B[3 * block + i][3 * block + j] = axes[i][j];
    }
    *dofs = nG;
    return true;
}

// The place of an element of the type among those of the element table, -1 for any
// other element.
int32_t placeAmongType(const Element* element, int16_t type) {
    int32_t place = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* other = modelTables.elementTable[e];
        const PropertySet* set = other ? getPropertySetInCurrentStage(other) : nullptr;
        if (!set || set->elementType != type) continue;
        if (other == element) return place;
        ++place;
    }
    return -1;
}

int32_t countOfType(int16_t type) {
    int32_t count = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
        if (set && set->elementType == type) ++count;
    }
    return count;
}

// A joint of a material-nonlinear run: its end forces in the parent's axes, the forces
// the increment began with plus the springs times the change of the nodes' difference,
// kept as the joint's and added, turned back to the nodes' axes, to internal. A joint on
// a skewed node is left to the elastic sum (its DOFs are not the global ones).
bool recoverJointForces(int32_t e, LibraryElement* view, const double* total, const double* incrementStart,
                        double* internal) {
    LineElementResults& r = lineElementResults;
    int32_t j = view && view->propertySet && view->propertySet->elementType == elementJoint
                    ? placeAmongType(view->links, elementJoint)
                    : -1;
    if (j < 0 || j >= r.jointCount || !r.jointEndForces || !r.jointIncrementStartForces) return false;
    for (int16_t k = 0; k < view->nodeCount; ++k)
        if (view->nodes[k].skewTriad) return false;
    double s[6], B[6][6];
    int16_t nG = 0;
    if (!formJointSprings(view, s, B, &nG) || getElementLocalDofCount(e) != 2 * nG) return false;
    std::vector<int32_t> equations((size_t)(2 * nG)), positions((size_t)(2 * nG));
    gatherElementDofs(e, equations.data(), positions.data());
    double du[12] = {};
    for (int a = 0; a < 2 * nG; ++a)
        if (positions[(size_t)a] >= 0) du[a] = total[positions[(size_t)a]] - incrementStart[positions[(size_t)a]];
    double* ends = r.jointEndForces + (int64_t)j * 12;
    const double* start = r.jointIncrementStartForces + (int64_t)j * 12;
    for (int k = 0; k < nG; ++k) {
        double stretch = 0.0;
        for (int c = 0; c < nG; ++c) stretch += B[k][c] * (du[nG + c] - du[c]);
        ends[6 + k] = start[6 + k] + s[k] * stretch;
        ends[k] = -ends[6 + k];
    }
    for (int a = 0; a < 2 * nG; ++a) {
        if (positions[(size_t)a] < 0) continue;
        double sum = 0.0;
        for (int k = 0; k < nG; ++k) sum += B[k][a % nG] * ends[(a / nG) * 6 + k];
        internal[positions[(size_t)a]] += sum;
    }
    return true;
}

}  // namespace

int16_t computeJointInterfaceMatrices(LibraryElement* element) {
    double s[6], B[6][6];
    int16_t nG = 0;
    if (!formJointSprings(element, s, B, &nG)) return 0;
    // K of one node = B' diag(s) B; the element couples the two nodes by +K and -K.
    double K[6][6] = {};
    for (int i = 0; i < nG; ++i)
        for (int j = 0; j < nG; ++j) {
            double sum = 0.0;
            for (int k = 0; k < nG; ++k) sum += B[k][i] * s[k] * B[k][j];
            K[i][j] = sum;
        }
    int16_t N = (int16_t)(2 * nG);
    zeroPackedElementMatrix(N);
    for (int16_t I = 0; I < N; ++I)
        for (int16_t J = 0; J <= I; ++J) {
            double sign = I / nG == J / nG ? 1.0 : -1.0;
            packedElementMatrix[packedSymmetricIndex(I, J)] = sign * K[I % nG][J % nG];
        }
    packedElementMatrixDofCount = N;
    applyNodeSkewAxesToElement(element);
    if (recomputeElementData && storeElementRecords) writeElementMatrixRecord(element, 0, N * (N + 1) / 2);
    return N;
}

const Curve* findBeamInterfaceCurve(const Element* element) {
    if (!element) return nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            if (segment->lineElementCount == 1 && segment->lineElements[0] == element) return segment;
    return nullptr;
}

namespace {

bool unitVector(const double* from, const double* to, double out[3]) {
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (n <= 0.0) return false;
    for (int i = 0; i < 3; ++i) out[i] = d[i] / n;
    return true;
}

bool unitCross(const double* a, const double* b, double out[3]) {
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double n = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (n <= 0.0) return false;
    for (int i = 0; i < 3; ++i) out[i] = c[i] / n;
    return true;
}

bool hasNode(const Element* element, const Node* node) {
    for (int16_t k = 0; k < element->nodeCount; ++k)
        if (element->nodes[k] == node) return true;
    return false;
}

// The member element's node away from the interface.
const Node* farNode(const Element* member, const Element* interface) {
    return hasNode(interface, member->nodes[0]) ? member->nodes[1] : member->nodes[0];
}

}  // namespace

bool computeBeamInterfaceAxes(const Element* element, double axes[3][3]) {
    if (!element) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) axes[i][j] = i == j ? 1.0 : 0.0;
        return true;
    }
    const Curve* curve = findBeamInterfaceCurve(element);
    if (!curve) {
        reportNotice("The parent curve for the beam interface is missing.");
        return false;
    }
    Element* const* adjacent = curve->attachedElements;
    int32_t count = curve->attachedElementCount;
    // Without members on both sides the axes are not defined: the user is told.
    if (!adjacent || count < 2 || element->nodeCount < 2) {
        reportDegenerateElement();
        return false;
    }
    // The leading elements are beam 1's: they hold the interface node the first one holds.
    const Node* side = hasNode(adjacent[0], element->nodes[0]) ? element->nodes[0] : element->nodes[1];
    int32_t p = 0;
    while (p < count && hasNode(adjacent[p], side)) ++p;
    if (p == 0 || p >= count) {
        reportDegenerateElement();
        return false;
    }
    double row0[3], row1[3], row2[3];
    bool sound = p == 1 ? unitVector(adjacent[0]->nodes[0]->coordinates, adjacent[0]->nodes[1]->coordinates, row1)
                        : unitVector(farNode(adjacent[0], element)->coordinates,
                                     farNode(adjacent[1], element)->coordinates, row1);
    const double* reference = p == 1 ? nullptr : farNode(adjacent[0], element)->coordinates;
    if (count - p >= 2) {
        reference = farNode(adjacent[p], element)->coordinates;
        sound = sound && unitVector(reference, farNode(adjacent[p + 1], element)->coordinates, row2);
    } else {
        sound = sound && unitVector(adjacent[p]->nodes[1]->coordinates, adjacent[p]->nodes[0]->coordinates, row2);
    }
    if (sound && row2[2] < 0.0)
        for (double& v : row2) v = -v;
    if (!sound || !unitCross(row1, row2, row0)) {
        reportDegenerateElement();
        return false;
    }
    if (std::fabs(row0[1]) >= 1e-5) {
        if (row0[1] < 0.0)
            for (double& v : row0) v = -v;
    } else if (reference && row0[0] * reference[0] < 0.0) {
        for (double& v : row0) v = -v;
    }
    unitCross(row2, row0, row1);
    for (int j = 0; j < 3; ++j) {
        axes[0][j] = row0[j];
        axes[1][j] = row1[j];
        axes[2][j] = row2[j];
    }
    return true;
}

void getBeamInterfaceStiffnesses(const PropertySet* set, double k[6]) {
    for (int i = 0; i < 6; ++i) k[i] = 0.0;
    if (!set) return;
    const double* v = set->parameters.springValues;
    if (set->materialModel == materialNonlinearElastic) {
        const double factor = clampFactors().stiffness;
        for (int i = 0; i < 6; ++i) k[i] = i == 0 ? v[i] : v[i] * factor;
        return;
    }
    // The linear page's order by name: sliding 1, sliding 2, gapping, rotation 1,
    // rotation 2, twisting (a plane set holds sliding 1 and 2 and twisting).
    k[0] = v[2];
    k[1] = v[0];
    k[2] = v[1];
    k[3] = v[5];
    k[4] = v[3];
    k[5] = v[4];
}

void computeBeamInterfaceLocalStiffness(const double k[6], double K[12][12]) {
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) K[i][j] = 0.0;
    double c1 = std::sqrt(0.75 * k[1] * k[5]), c2 = std::sqrt(0.75 * k[2] * k[4]);
    // Per node three moves along and three turns about the rows of the axes.
    auto pair = [&](int a, int b, double value) { K[a][b] = K[b][a] = value; };
    for (int c = 0; c < 6; ++c) {
        K[c][c] = K[c + 6][c + 6] = k[c];
        pair(c, c + 6, c < 4 ? -k[c] : 0.5 * k[c]);
    }
    pair(1, 5, c1), pair(1, 11, c1), pair(7, 5, -c1), pair(7, 11, -c1);
    pair(2, 4, -c2), pair(2, 10, -c2), pair(8, 4, c2), pair(8, 10, c2);
}

namespace {

// The interface's local stiffness K and its turn T from the nodes' DOFs to the local
// ones (six per node: three moves along and three turns about the rows of the axes);
// N the element's DOF count. False when no matrix can be formed.
bool formBeamInterfaceTransform(LibraryElement* element, double K[12][12], double T[12][12], int* N) {
    const Element* model = element->links;
    if (!model || !element->propertySet) return false;
    double axes[3][3];
    if (!computeBeamInterfaceAxes(model, axes)) return false;
    int16_t nG = element->dofPerNode;
    if (element->nodeCount != 2 || (nG != 3 && nG != 6)) return false;
    double k[6];
    getBeamInterfaceStiffnesses(element->propertySet, k);
    computeBeamInterfaceLocalStiffness(k, K);
    // A plane node moves in x and y and turns about z; local move i takes row i's x and
    // y, local turn i row i's z.
    *N = 2 * nG;
    for (int a = 0; a < 12; ++a)
        for (int j = 0; j < 12; ++j) T[a][j] = 0.0;
    for (int node = 0; node < 2; ++node)
        for (int i = 0; i < 3; ++i) {
            int move = 6 * node + i, turn = 6 * node + 3 + i, g = nG * node;
            if (nG == 3) {
                T[move][g] = axes[i][0];
                T[move][g + 1] = axes[i][1];
                T[turn][g + 2] = axes[i][2];
            } else {
                for (int j = 0; j < 3; ++j) {
                    T[move][g + j] = axes[i][j];
                    T[turn][g + 3 + j] = axes[i][j];
                }
            }
        }
    return true;
}

// The place of a clamp (a beam interface of the clamp model) among the beam
// interfaces, -1 for any other element or when the run's arrays do not hold it.
int32_t clampPlace(const LibraryElement* view) {
    const PropertySet* set = view ? view->propertySet : nullptr;
    if (!set || set->elementType != elementBeamInterface || set->materialModel != materialNonlinearElastic) return -1;
    int32_t c = getBeamInterfaceIndex(view->links);
    return c >= 0 && c < lineElementResults.clampCount ? c : -1;
}

// The local end forces start + K T du of a clamp and its turn T; false when no matrix
// was formed or the element's DOFs are not its own.
bool formClampEndForces(int32_t e, LibraryElement* view, const double* change, const double* start, double ends[12],
                        double T[12][12], std::vector<int32_t>* positions) {
    double K[12][12];
    int N = 0;
    if (!formBeamInterfaceTransform(view, K, T, &N) || getElementLocalDofCount(e) != N) return false;
    std::vector<int32_t> equations((size_t)N);
    positions->assign((size_t)N, -1);
    gatherElementDofs(e, equations.data(), positions->data());
    double du[12] = {};
    for (int j = 0; j < N; ++j)
        if ((*positions)[(size_t)j] >= 0) du[j] = change[(*positions)[(size_t)j]];
    double local[12] = {};
    for (int a = 0; a < 12; ++a)
        for (int j = 0; j < N; ++j) local[a] += T[a][j] * du[j];
    for (int a = 0; a < 12; ++a) {
        double sum = start ? start[a] : 0.0;
        for (int b = 0; b < 12; ++b) sum += K[a][b] * local[b];
        ends[a] = sum;
    }
    return true;
}

}  // namespace

int16_t computeBeamInterfaceMatrices(LibraryElement* element) {
    double K[12][12], T[12][12];
    int N = 0;
    if (!formBeamInterfaceTransform(element, K, T, &N)) return 0;
    double M[12][12] = {};
    for (int a = 0; a < 12; ++a)
        for (int j = 0; j < N; ++j) {
            double sum = 0.0;
            for (int b = 0; b < 12; ++b) sum += K[a][b] * T[b][j];
            M[a][j] = sum;
        }
    zeroPackedElementMatrix((int16_t)N);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j <= i; ++j) {
            double sum = 0.0;
            for (int a = 0; a < 12; ++a) sum += T[a][i] * M[a][j];
            packedElementMatrix[packedSymmetricIndex((int16_t)i, (int16_t)j)] = sum;
        }
    packedElementMatrixDofCount = (int16_t)N;
    if (storeElementRecords) writeElementMatrixRecord(element, 0, N * (N + 1) / 2);
    return (int16_t)N;
}

bool isClampElement(const LibraryElement* element) { return clampPlace(element) >= 0; }

bool computeClampEndForces(int32_t e, LibraryElement* view, const double* displacement, int16_t increment) {
    if (clampPlace(view) < 0) return false;
    double ends[12], T[12][12];
    std::vector<int32_t> positions;
    if (!formClampEndForces(e, view, displacement, nullptr, ends, T, &positions)) return false;
    updateClampStatus(view->links, view->propertySet, ends, increment);
    return true;
}

bool recoverInterfaceElementForces(int32_t e, LibraryElement* view, const double* total, const double* incrementStart,
                                   double* internal, int16_t increment) {
    if (recoverJointForces(e, view, total, incrementStart, internal)) return true;
    LineElementResults& r = lineElementResults;
    int32_t c = clampPlace(view);
    if (c < 0 || !r.clampEndForces || !r.clampIncrementStartForces) return false;
    int32_t count = getElementLocalDofCount(e);
    if (count <= 0 || count > 12) return false;
    std::vector<int32_t> equations((size_t)count), positions((size_t)count);
    gatherElementDofs(e, equations.data(), positions.data());
    // The change since the increment began, at the run's DOF positions.
    int32_t highest = -1;
    for (int32_t p : positions) highest = std::max(highest, p);
    std::vector<double> change((size_t)(highest + 1), 0.0);
    for (int32_t p : positions)
        if (p >= 0) change[(size_t)p] = total[p] - incrementStart[p];
    double* ends = r.clampEndForces + (int64_t)c * 12;
    double T[12][12];
    if (!formClampEndForces(e, view, change.data(), r.clampIncrementStartForces + (int64_t)c * 12, ends, T, &positions))
        return false;
    updateClampStatus(view->links, view->propertySet, ends, increment);
    // The held forces turned back to the nodes' axes.
    for (size_t g = 0; g < positions.size(); ++g) {
        if (positions[g] < 0) continue;
        double sum = 0.0;
        for (int a = 0; a < 12; ++a) sum += T[a][g] * ends[a];
        internal[positions[g]] += sum;
    }
    return true;
}

double computeJointFixityStiffness(uint8_t ratioForm, double m) {
    if (!ratioForm) return m;
    if (m <= 0.0) return 0.0;
    if (m > 0.9999999) return 1e7;
    return m / (1.0 - m);
}

ClampFactors& clampFactors() {
    static ClampFactors record;
    return record;
}

void getClampCapacities(const PropertySet* set, ClampCapacity capacities[6]) {
    const ClampFactors& f = clampFactors();
    const double yield = f.yield * (f.yieldByStiffness ? f.stiffness : 1.0);
    for (int k = 0; k < 6; ++k) {
        const double* v = set ? set->parameters.springValues : nullptr;
        // The gapping's stiffness is the contact's own.
        const double stiffness = k == 0 ? 1.0 : f.stiffness;
        capacities[k] = v ? ClampCapacity{v[k] * stiffness, v[6 + k] * stiffness, v[12 + k] * yield}
                          : ClampCapacity{0.0, 0.0, 0.0};
    }
}

int32_t getBeamInterfaceIndex(const Element* element) { return placeAmongType(element, elementBeamInterface); }

int32_t countBeamInterfaceElements() { return countOfType(elementBeamInterface); }

int32_t getJointIndex(const Element* element) { return placeAmongType(element, elementJoint); }

int32_t countJointElements() { return countOfType(elementJoint); }

void updateClampStatus(const Element* element, const PropertySet* set, double f[12], int16_t increment) {
    LineElementResults& r = lineElementResults;
    int32_t c = getBeamInterfaceIndex(element);
    if (c < 0 || c >= r.clampCount || !r.clampStatus) {
        reportNotice("Incompatible number of clamps");
        return;
    }
    int16_t* status = r.clampStatus + (int64_t)c * 6;
    ClampCapacity capacities[6];
    getClampCapacities(set, capacities);
    // An opened clamp no longer holds its gapping.
    if (f[6] < 0.0) status[0] = -1;
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k < 6; ++k) {
            if (k == 0 && status[0] == -1) continue;
            double& value = f[end * 6 + k];
            if (std::fabs(value) <= capacities[k].yieldLimit) continue;
            status[k] = (int16_t)(increment + 1);
            double d = computeLimitExcess(capacities[k].yieldLimit, value);
            if (std::fabs(d) > 1e-15) value += d;
        }
}
