// Tapered frame members: subdivision into prismatic sub-elements, static condensation of
// their inner nodes, and member loads through a temporary subdivided copy.
#include "geometry/tapered_members.h"

#include "analysis/elements/frame_members.h"
#include "analysis/elements/line_elements.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_chains.h"
#include "geometry/dense_linear_algebra.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The two material model codes for which member positions are set or reset; for other codes those
// functions return without touching the element.
constexpr int16_t taperedModelA = 25, taperedModelB = 26;

bool isTaperedModel(int16_t code) { return code == taperedModelA || code == taperedModelB; }

// A matrix with no rows is null, and one with no columns has null row pointers. The second case
// arises for a member with a single sub-element, whose coupling and transfer have no columns.
double** allocateRows(int32_t rows, int32_t columns) {
    if (rows <= 0) return nullptr;
    double** matrix = allocateArray<double*>(rows);
    for (int32_t i = 0; i < rows; ++i) matrix[i] = columns > 0 ? allocateArray<double>(columns) : nullptr;
    return matrix;
}

// The row count must be the one given to allocateRows, since the matrix does not carry its size. A
// null matrix is ignored, which lets a record be released twice.
void freeRows(double** matrix, int32_t rows) {
    if (!matrix) return;
    for (int32_t i = 0; i < rows; ++i) freeBlock(matrix[i]);
    freeBlock(matrix);
}

// The centre of sub-element k of n, the division taken in single precision as stored.
double subElementCentre(int16_t k, int16_t n) { return (double)((float)(2 * k + 1) / (float)n) * 0.5; }

double memberPosition(const Element* element, double c) {
    return c * element->memberPositions[1] + (1.0 - c) * element->memberPositions[0];
}

// Width and height factors at the member position s.
void factorsAt(const PropertySet* set, double s, double* w, double* h) {
    const double* f = set->taperingFactors;   // width left, height left, width right, height right
    *w = s * f[2] + (1.0 - s) * f[0];
    *h = s * f[3] + (1.0 - s) * f[1];
}

// Visits run segment by segment in chain order. The running length in
// computeTaperedMemberPositions and the node offset in condenseChainLoadBack both depend on that
// order staying fixed. A null chain visits nothing.
template <typename Visit>
void forEachChainElement(const Curve* chain, Visit visit) {
    for (const Curve* s = chain; s; s = s->next)
        for (int32_t e = 0; e < s->lineElementCount; ++e) visit(s->lineElements[e]);
}

Node* newNodeAt(const double* at) {
    Node* node = createNodeRecord();
    for (int k = 0; k < 3; ++k) node->coordinates[k] = at[k];
    return node;
}

// The sub-elements of one element appended to the temporary curve's lists.
void appendSubElements(Element* element, std::vector<Node*>& nodes, std::vector<Element*>& elements) {
    // Each element adds n + 1 nodes and n sub-elements, and it starts with a node of its own even
    // where it touches the element before it. Elements of 5 and 3 sub-elements thus give runs of 6
    // and 4 nodes, which condenseChainLoadBack steps through.
    int16_t n = countTaperedSubElements(element);
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[element->nodeCount - 1]->coordinates;
    Node* previous = newNodeAt(a);
    nodes.push_back(previous);
    for (int16_t i = 0; i < n; ++i) {
        // The points lie on the straight line between the element's end nodes, any nodes between
        // them being ignored. The last step has t = 1, so the run ends exactly on the end node's
        // coordinates.
        double t = (double)(i + 1) / n, at[3];
        for (int k = 0; k < 3; ++k) at[k] = (1.0 - t) * a[k] + t * b[k];
        Node* next = newNodeAt(at);
        Element* sub = createElementRecord(2, 1);
        // Numbers the sub-element by its place in the temporary list, so it must be read before
        // the push below. Over a chain the numbers run on from one element to the next.
        sub->lineElementNumber = (int32_t)elements.size();
        sub->propertySet = element->propertySet;
        if (sub->stagePropertySets && element->stagePropertySets)
            for (int32_t s = 0; s < stageTables.stageCount; ++s)
                sub->stagePropertySets[s] = element->stagePropertySets[s];
        // The sub-element's own member positions are not set here; taperedSubElementArea goes
        // through this link to find the span and the number of sub-elements.
        sub->parentElement = element;
        sub->nodes[0] = previous;
        sub->nodes[1] = next;
        nodes.push_back(next);
        elements.push_back(sub);
        previous = next;
    }
}

// The curve takes over the nodes and elements in the lists, and freeTemporaryCurve releases them
// with it. The kind also settles there whether the end points belong to the curve.
Curve* temporaryCurve(int16_t kind, std::vector<Node*>& nodes, std::vector<Element*>& elements) {
    Curve* curve = createCurveRecord();
    curve->kind = kind;
    curve->nodeCount = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>((int32_t)nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
    curve->lineElementCount = (int16_t)elements.size();
    curve->lineElements = allocateArray<Element*>((int32_t)elements.size());
    for (size_t i = 0; i < elements.size(); ++i) curve->lineElements[i] = elements[i];
    return curve;
}

ModelPoint* unlistedPointAt(const double* at) {
    ModelPoint* point = createModelPointRecord();
    for (int k = 0; k < 3; ++k) point->coordinates[k] = at[k];
    return point;
}

// The copy has the load's definition but a list of exactly one object, the temporary curve, so
// applying it loads the sub-elements and not the original objects.
LoadSet* copyTargeting(const LoadSet* condition, Curve* curve) {
    LoadSet* copy = allocateArray<LoadSet>(1);
    copyLoadDefinition(condition, copy);
    copy->objects = allocateArray<void*>(1);
    copy->objects[0] = curve;
    copy->objectCount = copy->objectCapacity = 1;
    if (isGreenhouseVariant()) copy->objectNumbers = allocateArray<int16_t>(1);
    return copy;
}

// Releases the copy and its lists but not the curve it points to, which the callers free
// separately.
void freeCopy(LoadSet* copy) {
    if (!copy) return;
    freeBlock(copy->objects);
    freeBlock(copy->objectNumbers);
    freeBlock(copy);
}

// Moves the loads of one element's run of sub-element nodes onto its end nodes.
void condenseRun(Element* element, Node* const* runNodes, int32_t runNodeCount) {
    // A return of 0 means the element has no property set in the current stage; nothing has been
    // allocated then, so there is nothing to free.
    TaperedCondensation record{};
    int16_t n = buildTaperedCondensation(element, &record);
    if (n == 0) return;
    int32_t d = record.endCount / 2, ne = record.endCount, ni = record.innerCount;
    // A run must hold the start node, the n - 1 inner nodes and the end node. For any other length
    // the loads are left where they are.
    if (runNodeCount != n + 1) {
        freeTaperedCondensation(&record);
        return;
    }
    double axes[3][3], length;
    computeLineElementGeometry(element, axes, &length);
    // fe gathers the loads of the two end nodes, start first, and fi those of the inner nodes in
    // order along the element. Static condensation then leaves fe minus transfer times fi on the
    // ends.
    std::vector<double> fe((size_t)ne), fi((size_t)ni);
    for (int32_t j = 0; j < d; ++j) {
        fe[(size_t)j] = runNodes[0]->loadSlots[j];
        fe[(size_t)(d + j)] = runNodes[n]->loadSlots[j];
    }
    for (int32_t node = 1; node < n; ++node)
        for (int32_t j = 0; j < d; ++j) fi[(size_t)((node - 1) * d + j)] = runNodes[node]->loadSlots[j];
    // The transfer turned into global axes group by group of three.
    for (int32_t j = 0; j < ne; ++j) {
        // The transfer matrix is in element axes while the nodal loads are global, so each 3 by 3
        // block is multiplied by the axes on both sides. For j = 7 and k = 4 that is the block at
        // rows 6 to 8 and columns 3 to 5.
        double sum = 0.0;
        for (int32_t k = 0; k < ni; ++k) {
            double g = 0.0;
            for (int l = 0; l < 3; ++l)
                for (int m = 0; m < 3; ++m)
                    g += axes[l][j % 3] * record.transfer[3 * (j / 3) + l][3 * (k / 3) + m] * axes[m][k % 3];
            sum += g * fi[(size_t)k];
        }
        fe[(size_t)j] -= sum;
    }
    Node* start = element->nodes[0];
    Node* end = element->nodes[element->nodeCount - 1];
    for (int32_t j = 0; j < d; ++j) {
        // Added, not assigned, because an end node may already carry loads, for instance from the
        // neighbouring element of the same chain.
        start->loadSlots[j] += fe[(size_t)j];
        end->loadSlots[j] += fe[(size_t)(d + j)];
    }
    int32_t index = element->lineElementNumber;
    // The fixed-end forces are corrected only when the result table exists and the element's
    // number lies inside it; the nodal loads above are moved in either case.
    if (lineElementResults.fixedEndForces && index >= 0 && index < lineElementResults.elementCount) {
        double* forces = fixedEndForcesOf(index);
        for (int32_t j = 0; j < d; ++j) {
            double startPart = 0.0, endPart = 0.0;
            // Turns the condensed loads back into element axes within the same group of three: for
            // j = 4 the sum runs over k = 3 to 5, cut off at d.
            for (int32_t k = 3 * (j / 3); k < 3 * (j / 3) + 3 && k < d; ++k) {
                startPart += axes[j % 3][k % 3] * fe[(size_t)k];
                endPart += axes[j % 3][k % 3] * fe[(size_t)(d + k)];
            }
            // The end node's forces begin at slot 6 whatever the number of degrees of freedom per
            // node, so the offset is not d.
            forces[j] -= startPart;
            forces[6 + j] -= endPart;
        }
    }
    freeTaperedCondensation(&record);
}

}  // namespace

// One sub-element for each twentieth of the member that the element spans, at least 1 and at most
// the limit. The 0.001 keeps rounding from losing one: a span of 0.25 gives 5.02, cut to 5.
// Subdivision, condensation and area lookup all call this, so the positions must not change
// between subdividing and condensing back.
int16_t countTaperedSubElements(const Element* element) {
    int32_t n = (int32_t)((std::fabs(element->memberPositions[1] - element->memberPositions[0]) + 0.001) * 20.0);
    if (n < 1) n = 1;
    if (n > taperedSubElementLimit) n = taperedSubElementLimit;
    return (int16_t)n;
}

// Gives each element its share of the chain by length: lengths 2, 3 and 5 yield 0 to 0.2, 0.2 to
// 0.5 and 0.5 to 1. A chain without length keeps its old positions, which avoids a division by
// zero.
void computeTaperedMemberPositions(Curve* curve, int16_t materialModel) {
    if (!isTaperedModel(materialModel)) return;
    double total = 0.0;
    forEachChainElement(curve, [&](Element* e) { total += computeElementPolylineLength(e); });
    if (total <= 0.0) return;
    double along = 0.0;
    forEachChainElement(curve, [&](Element* e) {
        e->memberPositions[0] = along / total;
        along += computeElementPolylineLength(e);
        e->memberPositions[1] = along / total;
    });
}

// The element then runs through the complete taper by itself, from the left factors to the right
// ones.
void resetTaperedElementPositions(Element* element, int16_t materialModel) {
    if (!isTaperedModel(materialModel)) return;
    element->memberPositions[0] = 0.0;
    element->memberPositions[1] = 1.0;
}

// Only chains whose first element uses this set are changed. If all elements of the chain share
// the set, the taper runs once over the chain; with mixed sets it is repeated in each element.
void updateTaperedMemberPositions(const PropertySet* set, int16_t materialModel) {
    if (!isTaperedPropertySet(set)) return;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* chain = modelTables.curveTable[c];
        const Element* first = nullptr;
        for (const Curve* s = chain; s && !first; s = s->next)
            if (s->lineElementCount > 0) first = s->lineElements[0];
        if (!first || getPropertySetOfObject(first) != set) continue;
        bool whole = true;
        forEachChainElement(chain, [&](Element* e) { whole = whole && getPropertySetOfObject(e) == set; });
        if (whole) computeTaperedMemberPositions(chain, materialModel);
        else forEachChainElement(chain, [&](Element* e) { resetTaperedElementPositions(e, materialModel); });
    }
}

// x is the fraction along this element, not along the member; the factors at its ends are
// therefore those at its two member positions.
void interpolateTaperedFactors(const Element* element, const PropertySet* set, double x, double* w, double* h) {
    double s = (1.0 - x) * element->memberPositions[0] + x * element->memberPositions[1];
    factorsAt(set, s, w, h);
}

// k is the place of the sub-element within its parent, from 0 to n - 1. An element without a
// parent is treated as the parent itself. The factors come from the same centre as in
// buildTaperedCondensation, so both see the same taper.
double taperedSubElementArea(const PropertySet* set, const Element* subElement, int16_t k) {
    const Element* parent = subElement->parentElement ? subElement->parentElement : subElement;
    int16_t n = countTaperedSubElements(parent);
    double w, h;
    factorsAt(set, memberPosition(parent, subElementCentre(k, n)), &w, &h);
    return set->parameters.sectionArea[0] * h * w;
}

// Assembles the prismatic sub-elements into one stiffness in element axes, then splits it into end
// and inner parts. With n = 5 and d = 6 there are 36 degrees of freedom, 12 at the ends and 24
// inside. On success the caller must release the record with freeTaperedCondensation.
int16_t buildTaperedCondensation(const Element* element, TaperedCondensation* record) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    int16_t n = countTaperedSubElements(element);
    int32_t d = frameDofPerNode(set->elementType), ne = 2 * d, ni = (n - 1) * d, total = ni + ne;
    double length = computeDistance(element->nodes[0]->coordinates, element->nodes[element->nodeCount - 1]->coordinates);
    std::vector<double> k((size_t)total * total, 0.0), sub((size_t)ne * ne);
    FrameMemberSection base = frameMemberSectionOf(set);
    const ConnectivitySet* own = element->connectivitySet;
    for (int16_t s = 0; s < n; ++s) {
        double w, h;
        factorsAt(set, memberPosition(element, subElementCentre(s, n)), &w, &h);
        FrameMemberSection piece = base;
        // The powers follow a rectangle whose width and height are scaled separately. With w = 2
        // and h = 1 the area doubles, inertia1 grows 8 times, inertia2 2 times and torsion 4
        // times.
        piece.area = base.area * w * h;
        piece.inertia1 = base.inertia1 * w * w * w * h;
        piece.inertia2 = base.inertia2 * w * h * h * h;
        piece.torsion = base.torsion * w * w * h * h;
        // Only the first sub-element carries the start release and only the last the end release.
        ConnectivitySet releases{};
        if (own && s == 0) releases.endRelease[startReleased] = own->endRelease[startReleased];
        if (own && s == n - 1) releases.endRelease[endReleased] = own->endRelease[endReleased];
        computeFrameElementStiffness(&piece, &releases, length / n, sub.data());
        // Sub-element s fills the rows and columns from s * d on, so its second node overlaps the
        // first node of the next one and their stiffnesses add up there.
        for (int32_t i = 0; i < ne; ++i)
            for (int32_t j = 0; j < ne; ++j) k[(size_t)(s * d + i) * total + s * d + j] += sub[(size_t)i * ne + j];
    }
    // End degrees of freedom: the start node's, then the end node's.
    auto endIndex = [&](int32_t i) { return i < d ? i : n * d + (i - d); };
    record->innerCount = (int16_t)ni;
    record->endCount = (int16_t)ne;
    record->endStiffness = allocateRows(ne, ne);
    record->coupling = allocateRows(ne, ni);
    record->transfer = allocateRows(ne, ni);
    for (int32_t i = 0; i < ne; ++i) {
        for (int32_t j = 0; j < ne; ++j) record->endStiffness[i][j] = k[(size_t)endIndex(i) * total + endIndex(j)];
        for (int32_t j = 0; j < ni; ++j) record->coupling[i][j] = k[(size_t)endIndex(i) * total + d + j];
    }
    // The inner degrees of freedom lie in one block starting at d. A single sub-element has none,
    // so nothing is inverted and the end stiffness is already the final one.
    if (ni > 0) {
        double** inner = allocateRows(ni, ni);
        double** inverse = allocateRows(ni, ni);
        for (int32_t i = 0; i < ni; ++i)
            for (int32_t j = 0; j < ni; ++j) inner[i][j] = k[(size_t)(d + i) * total + d + j];
        invertRowMatrix(inner, inverse, ni);
        for (int32_t i = 0; i < ne; ++i)
            for (int32_t j = 0; j < ni; ++j) {
                // Transfer is coupling times the inverse of the inner stiffness. Keeping the
                // product lets the stiffness and the loads be condensed without inverting again.
                double sum = 0.0;
                for (int32_t m = 0; m < ni; ++m) sum += record->coupling[i][m] * inverse[m][j];
                record->transfer[i][j] = sum;
            }
        freeRows(inner, ni);
        freeRows(inverse, ni);
    }
    return n;
}

// Relies on endCount still being the value set when the rows were allocated. The pointers are
// cleared, so a second call does nothing.
void freeTaperedCondensation(TaperedCondensation* record) {
    freeRows(record->endStiffness, record->endCount);
    freeRows(record->coupling, record->endCount);
    freeRows(record->transfer, record->endCount);
    record->endStiffness = record->coupling = record->transfer = nullptr;
}

// Writes the ne by ne matrix row by row into the caller's array, in element axes. Since the
// stiffness is symmetric, coupling[j][m] also serves as the inner-to-end term.
void condensedTaperedStiffness(const TaperedCondensation* record, double* stiffness) {
    int32_t ne = record->endCount, ni = record->innerCount;
    for (int32_t i = 0; i < ne; ++i)
        for (int32_t j = 0; j < ne; ++j) {
            double sum = record->endStiffness[i][j];
            for (int32_t m = 0; m < ni; ++m) sum -= record->transfer[i][m] * record->coupling[j][m];
            stiffness[i * ne + j] = sum;
        }
}

// The object list is not assigned here; copyTargeting gives the target its own.
void copyLoadDefinition(const LoadSet* source, LoadSet* target) {
    initLoadCondition(source, target);
    target->objectKind = source->objectKind;
    target->locationMode = source->locationMode;
    target->loadClass = source->loadClass;
    target->stageIndex = source->stageIndex;
    target->projectedArea = source->projectedArea;
    target->arrowTowardObject = source->arrowTowardObject;
    std::memcpy(target->harmonicAmplitudes, source->harmonicAmplitudes, sizeof target->harmonicAmplitudes);
    std::memcpy(target->pointLoadDirection, source->pointLoadDirection, sizeof target->pointLoadDirection);
}

// The copy and the curve both pass to the caller. Once the copy's loads are on the temporary
// nodes, condenseElementLoadBack moves them to the element and frees both.
void subdivideTaperedElementForLoad(const LoadSet* condition, Element* element, LoadSet** copy, Curve** curve) {
    std::vector<Node*> nodes;
    std::vector<Element*> elements;
    appendSubElements(element, nodes, elements);
    *curve = temporaryCurve(curveStraightLine, nodes, elements);
    (*curve)->endPoints[0] = unlistedPointAt(element->nodes[0]->coordinates);
    (*curve)->endPoints[1] = unlistedPointAt(element->nodes[element->nodeCount - 1]->coordinates);
    *copy = copyTargeting(condition, *curve);
}

void subdivideTaperedChainForLoad(const LoadSet* condition, const Curve* chain, LoadSet** copy, Curve** curve) {
    std::vector<Node*> nodes;
    std::vector<Element*> elements;
    forEachChainElement(chain, [&](Element* e) { appendSubElements(e, nodes, elements); });
    *curve = temporaryCurve(curveSegmented, nodes, elements);
    // Neighbouring segments share their joint node, so a node equal to the last one kept is
    // skipped. Only direct repeats are dropped; a closed chain still ends with its first node.
    std::vector<const Node*> distinct;
    for (const Curve* s = chain; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (distinct.empty() || distinct.back() != s->nodes[i]) distinct.push_back(s->nodes[i]);
    resizeCurveControlPoints(*curve, (int32_t)distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i)
        for (int k = 0; k < 3; ++k) (*curve)->controlPoints[i][k] = distinct[i]->coordinates[k];
    (*curve)->endPoints[0] = chain->endPoints[0];
    (*curve)->endPoints[1] = getCurveChainEndPoint(chain);
    *copy = copyTargeting(condition, *curve);
}

// The order matters: the loads are read from the temporary nodes and the direction from the copy
// before either is freed.
void condenseElementLoadBack(LoadSet* condition, Element* element, LoadSet* copy, Curve* curve) {
    condenseRun(element, curve->nodes, curve->nodeCount);
    std::memcpy(condition->pointLoadDirection, copy->pointLoadDirection, sizeof condition->pointLoadDirection);
    freeCopy(copy);
    freeTemporaryCurve(curve);
}

void condenseChainLoadBack(LoadSet* condition, const Curve* chain, LoadSet* copy, Curve* curve) {
    int32_t first = 0;
    forEachChainElement(chain, [&](Element* e) {
        // The run length is worked out again from the element and must match what
        // appendSubElements added. With 5 and 3 sub-elements the runs start at 0 and 6.
        int32_t run = countTaperedSubElements(e) + 1;
        if (first + run <= curve->nodeCount) condenseRun(e, curve->nodes + first, run);
        first += run;
    });
    std::memcpy(condition->pointLoadDirection, copy->pointLoadDirection, sizeof condition->pointLoadDirection);
    freeCopy(copy);
    freeTemporaryCurve(curve);
}

void freeTemporaryCurve(Curve* curve) {
    if (!curve) return;
    freeBlock(curve->controlPoints);
    // Adjoining sub-elements share a node, but it stands in the curve's list once, so freeing
    // through the list releases each node a single time.
    for (int32_t i = 0; i < curve->nodeCount; ++i) freeNodeRecord(curve->nodes[i]);
    freeBlock(curve->nodes);
    for (int32_t e = 0; e < curve->lineElementCount; ++e) freeElementRecord(curve->lineElements[e]);
    freeBlock(curve->lineElements);
    // The element version made its own end points; a chain's are the model's.
    if (curve->kind == curveStraightLine) {
        freeBlock(curve->endPoints[0]);
        freeBlock(curve->endPoints[1]);
    }
    freeBlock(curve);
}
