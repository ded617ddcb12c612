// Heat and seepage load vectors. Nodes are marked free or prescribed through their
// boundary links for the time of a solve; the prescribed values themselves stay here,
// one per node. Sides under convection are gathered once per solve and feed both the
// element matrices and the load vector, over every node of the side (a quadratic side
// with its quadratic shape functions), so that a body at the ambient temperature stays there.
#include "analysis/drivers/field_loads.h"

#include "analysis/drivers/burnt_boundary.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/field_elements.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/elements/surface_frames.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Entry i belongs to the node whose index is i, so node indices must not change between
// prescribing a value and reading it back.
double* prescribedValueVector = nullptr;
int32_t prescribedValueCount = 0;
// The array is owned here, but each side only points to its model element, so it has to be
// gathered again when the elements change.
ConvectionSide* convectionSides = nullptr;
int32_t convectionSideCount = 0;

namespace {

// Every direction is held. A node is recognised as prescribed by the address of this one set, so
// another set with the same contents would not count.
BoundarySet prescribedDefault = [] {
    BoundarySet set{};
    for (int k = 0; k < boundaryDofLimit; ++k) set.dofFree[k] = 0;
    return set;
}();

// Pressure heads within this band count as zero for the open conditions.
constexpr double openHeadBand = 1e-6;

double distance(const double* a, const double* b) {
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

bool isAxisymmetricKind() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    return kind == elementAxisymmetricHeat || kind == elementAxisymmetricSeepage;
}

// Into the solve's load vector, or by node table index into perNode when one is given.
void addAt(const Node* node, double value, std::vector<double>* perNode = nullptr) {
    // The per-node path needs no load vector and no equation numbering, so the reports can use it
    // outside a solve. An index beyond the vector is dropped.
    if (perNode) {
        if (node->index >= 0 && (size_t)node->index < perNode->size()) (*perNode)[(size_t)node->index] += value;
        return;
    }
    // During a solve, nodes without unknowns or outside the numbered range are passed over without
    // an error.
    if (!solveState.loadVector || node->dofCount <= 0 || node->index < 0 || node->index >= equationModel.nodeCount) return;
    // Values are added and not assigned, so the shares of neighbouring segments, elements and
    // conditions pile up at a common node. The builders therefore have to clear the vector first.
    solveState.loadVector[solveState.nodeFirstDofPositions[node->index]] += value;
}

// A line of nodes carrying the flux q, segment by segment (radii first coordinates).
void addLineFlux(Node* const* nodes, int32_t count, double q, bool axisymmetric,
                 bool (*active)(const Node*, const FieldConditionSet*), const FieldConditionSet* set,
                 std::vector<double>* perNode = nullptr) {
    // Each pair of neighbouring nodes is a straight two-node segment; fewer than two nodes add
    // nothing.
    for (int32_t k = 0; k + 1 < count; ++k) {
        const Node* a = nodes[k];
        const Node* b = nodes[k + 1];
        // In a solve a segment with one end lacking unknowns is left out whole, not half loaded; a
        // report still counts it.
        if (!perNode && (a->dofCount <= 0 || b->dofCount <= 0)) continue;
        // Both ends must pass the test, so the flux stops at the last segment that lies wholly in
        // the active part.
        if (active && (!active(a, set) || !active(b, set))) continue;
        double L = distance(a->coordinates, b->coordinates);
        if (axisymmetric) {
            // This is the integral of q N 2 pi r along the segment, with r linear between the
            // ends. For q 1, L 3 and radii 1 and 4, c is pi and the ends take 6 pi and 9 pi; the
            // sum of 15 pi is the mean circumference 5 pi times the length 3.
            double c = q * L * piValue / 3.0, ra = a->coordinates[0], rb = b->coordinates[0];
            addAt(a, (2 * ra + rb) * c, perNode);
            addAt(b, (2 * rb + ra) * c, perNode);
        } else {
            addAt(a, q * L / 2.0, perNode);
            addAt(b, q * L / 2.0, perNode);
        }
    }
}

// The set of a curve's line entry: the curve's when it has the kind, else the entry's own.
const FieldConditionSet* entrySet(const Curve* curve, const Element* entry, bool (*fits)(int16_t)) {
    const FieldConditionSet* set = curve->fieldSetA;
    // A set of another kind on the curve does not hide the entry's own set. The empty test has to
    // come before kind is read.
    if (!isEmptyFieldConditionSet(set) && fits(set->kind)) return set;
    set = entry ? entry->fieldSetA : nullptr;
    return !isEmptyFieldConditionSet(set) && fits(set->kind) ? set : nullptr;
}

// Walks the chained segments of each curve, but hands the visitor the head of the chain, because
// entrySet takes the curve's set from there. Null entries are passed over.
template <typename Visit>
void forEachCurveEntry(Visit visit) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t e = 0; segment->lineElements && e < segment->lineElementCount; ++e)
                if (segment->lineElements[e]) visit(modelTables.curveTable[c], segment->lineElements[e]);
}

// The last argument of visit is 2 for surface mesh elements and 3 for volume ones. Visitors that
// load areas return at once for 3.
template <typename Visit>
void forEachMeshElement(Visit visit) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
            if (mesh->elements[e]) visit(mesh->fieldSetA, mesh->elements[e], 2);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e)
            if (mesh->elements[e]) visit(mesh->fieldSetA, mesh->elements[e], 3);
    }
}

// The set of a mesh element: the mesh's when it has the kind, else the element's own.
const FieldConditionSet* meshElementSet(const FieldConditionSet* meshSet, const Element* element,
                                        bool (*fits)(int16_t)) {
    if (!isEmptyFieldConditionSet(meshSet) && fits(meshSet->kind)) return meshSet;
    const FieldConditionSet* own = element->fieldSetA;
    return !isEmptyFieldConditionSet(own) && fits(own->kind) ? own : nullptr;
}

// The integral of q N over an element's own area (plane elements) or face (2-D faces
// of volume models), times 2 pi r in axisymmetric models.
void addAreaFlux(const Element* element, double q, bool axisymmetric,
                 bool (*active)(const Node*, const FieldConditionSet*), const FieldConditionSet* set,
                 std::vector<double>* perNode = nullptr) {
    int16_t n = element->nodeCount;
    // Nine nodes is the room of the local array below; an element outside 3 to 9 nodes adds no
    // load.
    if (n < 3 || n > 9) return;
    LibraryNode nodes[9] = {};
    for (int16_t k = 0; k < n; ++k)
        std::copy(element->nodes[k]->coordinates, element->nodes[k]->coordinates + 3, nodes[k].coordinates);
    // The table is shared by all elements, so it must be filled for this node count before the
    // loop reads its points, weights and shape functions.
    fillDefaultPlaneIntegrationTable(n);
    for (int16_t g = 0; g < integrationPointTable.rulePointCount; ++g) {
        double dA = 0.0;
        computeSurfaceAreaJacobian(n, nodes, g, &dA);
        dA *= integrationPointTable.weights[g];
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[g];
        double r = 0.0;
        // Entry 0 of each record is the shape function value, so this interpolates the radius at
        // the integration point from the first coordinates of the nodes.
        for (int16_t k = 0; k < n; ++k) r += record.entries[k][0] * nodes[k].coordinates[0];
        if (axisymmetric) dA *= twoPi * r;
        for (int16_t k = 0; k < n; ++k) {
            const Node* node = element->nodes[k];
            // Here an inactive node loses only its own share and the others keep theirs, unlike a
            // line segment, which is dropped whole.
            if (active && !active(node, set)) continue;
            addAt(node, q * record.entries[k][0] * dA, perNode);
        }
    }
    clearConstitutiveCache();
}

// The rainfall intensity of the step being solved: its curve's value at the step's end,
// linear between points and held beyond the ends; no curve, no rain.
double rainfallIntensity(const RainfallDefinition& r) {
    if (r.pairCount <= 0 || !r.pairs) return 0.0;
    // In a transient run elapsedTime does not yet hold the current step, so its increment is
    // added; a steady run reads the curve at elapsedTime itself.
    double t = elapsedTime + (analysisSettings.transient ? currentTimeIncrement : 0.0);
    if (t <= r.pairs[0][0]) return r.pairs[0][1];
    // The first point at or after t closes the interval, so the times must ascend. With points (0,
    // 0) and (10, 5), t = 4 gives w 0.4 and intensity 2. Where two points share one time, that
    // time itself takes the earlier point's value.
    for (int32_t k = 1; k < r.pairCount; ++k)
        if (t <= r.pairs[k][0]) {
            double span = r.pairs[k][0] - r.pairs[k - 1][0];
            double w = span > 0.0 ? (t - r.pairs[k - 1][0]) / span : 1.0;
            return r.pairs[k - 1][1] + w * (r.pairs[k][1] - r.pairs[k - 1][1]);
        }
    return r.pairs[r.pairCount - 1][1];
}

// The share of the rain a face of normal n takes: the intensity is per area across the
// rain's direction, so a face along the rain takes none.
double rainfallShare(const double* direction, const double* n) {
    double d = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    double m = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Without a direction, or for a face with no area, the cosine is undefined and the face takes
    // the full intensity.
    if (d <= 0.0 || m <= 0.0) return 1.0;
    // The absolute cosine makes the result independent of the node order that sets the normal's
    // sign. Rain along (0, -1, 0) on a face of normal (3, 4, 0) gives 4 / 5 = 0.8.
    return std::fabs(direction[0] * n[0] + direction[1] * n[1] + direction[2] * n[2]) / (d * m);
}

// The current rainfall record's inflow on its curves (planar models) or surface meshes.
void addRainfallFlux() {
    if (!waterTable.waterTableData.rainfallOn || !liveRainfall.defined) return;
    const RainfallDefinition& r = liveRainfall;
    double q = rainfallIntensity(r);
    if (q == 0.0) return;
    // The three components of the rain's direction start at the third value of the record.
    const double* direction = r.values + 2;
    for (int16_t c = 0; c < r.curveCount; ++c)
        for (Curve* segment = r.curves[c]; segment; segment = segment->next)
            for (int32_t e = 0; segment->lineElements && e < segment->lineElementCount; ++e) {
                Element* entry = segment->lineElements[e];
                if (!entry || entry->nodeCount < 2) continue;
                const PropertySet* property = getPropertySetInCurrentStage(entry);
                // The entry's own property decides whether it goes round the axis; the analysis
                // kind is asked only when the entry has none.
                bool ring = property ? property->elementType == elementAxisymmetricSeepage : isAxisymmetricKind();
                // Segments are loaded one at a time, because the share of the rain changes with
                // the slope of each.
                for (int32_t k = 0; k + 1 < entry->nodeCount; ++k) {
                    const double* a = entry->nodes[k]->coordinates;
                    const double* b = entry->nodes[k + 1]->coordinates;
                    // The segment turned by a quarter in the x-y plane. Its length does not
                    // matter, since rainfallShare divides by it.
                    const double n[3] = {a[1] - b[1], b[0] - a[0], 0.0};
                    addLineFlux(entry->nodes + k, 2, q * rainfallShare(direction, n), ring, nullptr, nullptr);
                }
            }
    for (int16_t m = 0; m < r.surfaceCount; ++m) {
        const SurfaceMesh* mesh = r.surfaces[m];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            if (!element || element->nodeCount < 3 || isElementDestroyed(element)) continue;
            const double* a = element->nodes[0]->coordinates;
            const double* b = element->nodes[1]->coordinates;
            const double* c = element->nodes[2]->coordinates;
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // The cross product of two edges from the first node. This one normal, taken from the
            // first three nodes, sets the share for the whole element, also where the face is
            // curved.
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            addAreaFlux(element, q * rainfallShare(direction, n), false, nullptr, nullptr);
        }
    }
}

// The transient term: capacity over the step times the values at the end of the previous step.
void addCapacityTerm(bool seepage) {
    // The step must be positive because the sums below are divided by it.
    if (!isTransientFieldAnalysis() || currentTimeIncrement <= 0.0) return;
    std::vector<double> packed;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (isElementDestroyed(element)) continue;
        if (seepage && isBarrierOrUnassignedProperty(element, 1)) continue;
        LibraryElement* view = getSolveElementView(e);
        if (!view) continue;
        int16_t n = element->nodeCount;
        // The symmetric matrix is kept as one triangle: 8 nodes need 36 entries. The buffer is
        // reused between elements and zeroed for each.
        packed.assign((size_t)n * (n + 1) / 2, 0.0);
        // A size other than the node count means the rows do not match the element's nodes, so the
        // element is left out.
        if (computeFieldCapacityMatrix(view, packed.data()) != n) continue;
        for (int16_t a = 0; a < n; ++a) {
            double sum = 0.0;
            for (int16_t b = 0; b < n; ++b) {
                const NodeFieldHistory* h = getNodeFieldHistory(element->nodes[b]);
                // A node without a history counts as having had the value 0.
                sum += packed[packedSymmetricIndex(a, b)] * (h ? h->previous : 0.0);
            }
            // For a matrix row (2, 1), previous values 10 and 20 and a step of 0.5, the node takes
            // (20 + 20) / 0.5 = 80.
            addAt(element->nodes[a], sum / currentTimeIncrement);
        }
    }
}

// These four tests are handed to entrySet and meshElementSet as the kinds a caller accepts, so
// their signature has to stay that of the fits argument.
bool isHeatFlux(int16_t kind) { return kind == heatFlux; }
bool isHeatConvection(int16_t kind) { return kind == heatConvection; }
bool isHeatSource(int16_t kind) { return kind == heatElementSource || kind == heatRegionSource; }
bool isSeepageFlux(int16_t kind) { return kind == seepageFlux || kind == seepageOpenFlux; }

void prescribeFromSet(Node* node, const FieldConditionSet* set) {
    // The first value given to a node stays: one already prescribed is passed over, which turns
    // the order of the calls in applyPrescribedFieldValues into a ranking.
    if (isEmptyFieldConditionSet(set) || isNodeValuePrescribed(node) || node->dofCount <= 0) return;
    // Prescribing replaces the node's boundary link, so orphan nodes have to be turned away before
    // that.
    if (node->boundarySet == orphanNodeBoundarySet) return;
    // Any other kind leaves the node free; fluxes and sources enter through the load vector
    // instead.
    if (set->kind == heatTemperature) prescribeNodeFieldValue(node, set->values[0]);
}

// Element positions of the nodes of a side; false when the element lacks one.
bool sidePositions(const Element* element, Node* const* nodes, int32_t count, int16_t* positions) {
    for (int32_t k = 0; k < count; ++k) {
        // Positions follow the order of the side's nodes, not the element's, so index k means the
        // same node in both lists. On a false return the array is only partly filled.
        positions[k] = -1;
        for (int16_t i = 0; i < element->nodeCount; ++i)
            if (element->nodes[i] == nodes[k]) positions[k] = i;
        if (positions[k] < 0) return false;
    }
    return true;
}

// A shell of a 3-D heat model: an element of a plane heat set.
bool isShellOfVolumeModel(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set && set->elementType == elementPlaneHeat;
}

// The sides along the given nodes; along a line in a 3-D model only shells take one,
// since there the line is an edge of theirs and of no brick face.
void recordSides(Node* const* nodes, int32_t count, const FieldConditionSet* set, std::vector<ConvectionSide>& out,
                 bool alongEdge = false) {
    // The upper limit matches the nine-node array into which buildHeatFluxVector gathers a side.
    if (count < 2 || count > 9) return;
    // Every element that holds all the given nodes gets its own record, so a line shared by two
    // elements gives two. Matrix and load both read these records and so stay matched.
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (alongEdge && !isShellOfVolumeModel(element)) continue;
        ConvectionSide side{};
        if (!sidePositions(element, nodes, count, side.positions)) continue;
        side.element = element;
        side.count = (int16_t)count;
        // The coefficient and the ambient value are copied, so a later change to the set has no
        // effect until the sides are collected again.
        side.h = set->values[0];
        side.ambient = set->values[1];
        side.alongEdge = alongEdge;
        out.push_back(side);
    }
}

}  // namespace

// Gives other files the address that marks a prescribed node.
BoundarySet* const prescribedValueNodeBoundarySet = &prescribedDefault;

void allocatePrescribedValues() {
    // Storage is replaced only when the node count has changed, but the values are zeroed on every
    // call. An empty model still gets one entry, so the pointer can be used.
    if (prescribedValueCount != modelTables.nodeCount) {
        freePrescribedValues();
        prescribedValueCount = modelTables.nodeCount;
        prescribedValueVector = allocateArray<double>(prescribedValueCount > 0 ? prescribedValueCount : 1);
    }
    std::fill(prescribedValueVector, prescribedValueVector + prescribedValueCount, 0.0);
}

void freePrescribedValues() {
    freeBlock(prescribedValueVector);
    // With the count at 0, prescribing a value does nothing and reading one gives 0 until the
    // storage is allocated again.
    prescribedValueVector = nullptr;
    prescribedValueCount = 0;
}

void markAllFieldNodesFree() {
    // This drops the prescribed marks of the previous solve. The defaults are attached afterwards,
    // since clearing last would wipe them out.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->boundarySet = nullptr;
    attachSolveDefaultsToNodes();
}

void prescribeNodeFieldValue(Node* node, double value) {
    // An index out of range changes neither value nor mark, so the node stays free. A valid call
    // overwrites an earlier value; the rule that the first one stays is kept by prescribeFromSet.
    if (node->index < 0 || node->index >= prescribedValueCount) return;
    prescribedValueVector[node->index] = value;
    node->boundarySet = prescribedValueNodeBoundarySet;
}

bool isNodeValuePrescribed(const Node* node) { return node->boundarySet == prescribedValueNodeBoundarySet; }

// A result of 0 can be a prescribed zero, a free node or an index out of range;
// isNodeValuePrescribed tells the first from the others.
double getPrescribedNodeValue(const Node* node) {
    return node->index >= 0 && node->index < prescribedValueCount ? prescribedValueVector[node->index] : 0.0;
}

void applyPrescribedFieldValues() {
    // The storage must fit the node count and the old marks must be gone before the first set is
    // read, or stale marks would block new values.
    allocatePrescribedValues();
    markAllFieldNodesFree();
    // Volume meshes come first, then surface meshes, curves and single nodes, and the earlier one
    // holds. A node on a surface mesh at 20 and on a curve at 50 is kept at 20.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t k = 0; mesh && k < mesh->nodeCount; ++k) prescribeFromSet(mesh->nodes[k], mesh->fieldSetA);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t k = 0; mesh && k < mesh->nodeCount; ++k) prescribeFromSet(mesh->nodes[k], mesh->fieldSetA);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        // The set of the curve's head counts for every segment chained to it.
        const FieldConditionSet* set = modelTables.curveTable[c]->fieldSetA;
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t k = 0; segment->nodes && k < segment->nodeCount; ++k) prescribeFromSet(segment->nodes[k], set);
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        prescribeFromSet(modelTables.nodeTable[i], modelTables.nodeTable[i]->fieldSetA);
    // The boundary a destruction opened holds the value the burnt one held.
    prescribeCarriedFieldValues();
}

void collectConvectionSides() {
    freeConvectionSides();
    std::vector<ConvectionSide> sides;
    // In plane and axisymmetric models the element sides are lines. In volume models they are the
    // faces under surface mesh elements, and curves serve only the edges of shells.
    if (analysisSettings.modelClass != modelVolume) {
        forEachCurveEntry([&](Curve* curve, Element* entry) {
            const FieldConditionSet* set = entrySet(curve, entry, isHeatConvection);
            if (set) recordSides(entry->nodes, entry->nodeCount, set, sides);
        });
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) {
                const FieldConditionSet* set = meshElementSet(mesh->fieldSetA, mesh->elements[e], isHeatConvection);
                if (set) recordSides(mesh->elements[e]->nodes, mesh->elements[e]->nodeCount, set, sides);
            }
        }
        forEachCurveEntry([&](Curve* curve, Element* entry) {
            const FieldConditionSet* set = entrySet(curve, entry, isHeatConvection);
            if (set) recordSides(entry->nodes, entry->nodeCount, set, sides, true);
        });
    }
    // When no side is found the pointer stays null and the count 0, so the loops over the sides do
    // nothing.
    convectionSideCount = (int32_t)sides.size();
    if (convectionSideCount > 0) {
        convectionSides = allocateArray<ConvectionSide>(convectionSideCount);
        std::copy(sides.begin(), sides.end(), convectionSides);
    }
    // Prescribed values and load positions are looked up by index, so it is set back to the node's
    // place in the table.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
}

void freeConvectionSides() {
    freeBlock(convectionSides);
    convectionSides = nullptr;
    convectionSideCount = 0;
}

void addElementConvectionSides(const LibraryElement* element) {
    for (int32_t s = 0; s < convectionSideCount; ++s)
        if (convectionSides[s].element == element->links)
            addConvectionMatrix(element, convectionSides[s].positions, convectionSides[s].count, convectionSides[s].h,
                                convectionSides[s].alongEdge);
}

namespace {

// The heat of the sets themselves: point, element and region sources, fluxes over lines
// and areas. The solve skips prescribed nodes' sources; the report lists every source.
void addHeatConditionLoads(bool ring, std::vector<double>* perNode) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        const FieldConditionSet* set = node->fieldSetA;
        // The empty test comes before kind is read. The prescribed test applies only when no
        // per-node vector is given.
        if ((!perNode && isNodeValuePrescribed(node)) || isEmptyFieldConditionSet(set) || set->kind != heatPointSource)
            continue;
        // In a ring model the source is given per length of circumference: a value of 5 at radius
        // 2 adds 20 pi, and at the axis nothing remains.
        addAt(node, ring ? set->values[0] * twoPi * node->coordinates[0] : set->values[0], perNode);
    }
    // Element and region sources, per unit area (plane and axisymmetric models).
    forEachMeshElement([&](const FieldConditionSet* meshSet, const Element* element, int dimension) {
        // Volume models are left out here; their surface elements are faces and can only take a
        // flux, which the last loop adds.
        if (dimension != 2 || analysisSettings.modelClass == modelVolume || isElementDestroyed(element)) return;
        const FieldConditionSet* set = meshElementSet(meshSet, element, isHeatSource);
        if (set) addAreaFlux(element, set->values[0], ring, nullptr, nullptr, perNode);
    });
    forEachCurveEntry([&](Curve* curve, Element* entry) {
        const FieldConditionSet* set = entrySet(curve, entry, isHeatFlux);
        if (set) addLineFlux(entry->nodes, entry->nodeCount, set->values[0], ring, nullptr, nullptr, perNode);
    });
    // Fluxes over surfaces: the faces of volume models, the area itself in plane models.
    forEachMeshElement([&](const FieldConditionSet* meshSet, const Element* element, int dimension) {
        if (dimension != 2 || isElementDestroyed(element)) return;
        const FieldConditionSet* set = meshElementSet(meshSet, element, isHeatFlux);
        if (set) addAreaFlux(element, set->values[0], ring, nullptr, nullptr, perNode);
    });
}

// The flow of the seepage sets: sources, fluxes over lines and areas. ring: every line
// flux taken round the axis, else as the line's own property says.
void addSeepageConditionLoads(bool ring, bool (*active)(const Node*, const FieldConditionSet*),
                              std::vector<double>* perNode) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        const FieldConditionSet* set = node->fieldSetA;
        if ((!perNode && isNodeValuePrescribed(node)) || isEmptyFieldConditionSet(set)) continue;
        // Open sources count like plain ones once the active test lets them through; with no test
        // given, every source counts.
        if ((set->kind == seepagePointSource || set->kind == seepageOpenSource) && (!active || active(node, set)))
            addAt(node, set->values[0], perNode);
    }
    forEachCurveEntry([&](Curve* curve, Element* entry) {
        const FieldConditionSet* set = entrySet(curve, entry, isSeepageFlux);
        const PropertySet* property = getPropertySetInCurrentStage(entry);
        // A caller can force the ring form for all lines. Otherwise each line's property decides,
        // and the analysis kind only where it has none.
        bool around = ring || (property ? property->elementType == elementAxisymmetricSeepage : isAxisymmetricKind());
        if (set) addLineFlux(entry->nodes, entry->nodeCount, set->values[0], around, active, set, perNode);
    });
    forEachMeshElement([&](const FieldConditionSet* meshSet, const Element* element, int dimension) {
        if (dimension != 2 || isElementDestroyed(element)) return;
        const FieldConditionSet* set = meshElementSet(meshSet, element, isSeepageFlux);
        if (set) addAreaFlux(element, set->values[0], false, active, set, perNode);
    });
}

// The loads that add puts in, by node table place (the nodes numbered by it first).
template <class Add>
std::vector<double> nodalLoadsBy(Add add) {
    // addAt writes by index, so each node needs its table place before add runs. The new indices
    // remain after the call.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    std::vector<double> loads((size_t)std::max<int32_t>(modelTables.nodeCount, 0), 0.0);
    add(&loads);
    return loads;
}

}  // namespace

void buildHeatFluxVector() {
    if (!solveState.loadVector) return;
    // The whole vector is cleared because everything below adds to it; without this a second call
    // would double the loads.
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    bool ring = isAxisymmetricKind();
    addHeatConditionLoads(ring, nullptr);
    // Relies on collectConvectionSides having run for this solve; with no sides collected,
    // convection adds nothing.
    for (int32_t s = 0; s < convectionSideCount; ++s) {
        const ConvectionSide& side = convectionSides[s];
        Node* nodes[9];
        // Positions within the element are turned back into nodes, in the order in which the side
        // was recorded.
        for (int16_t k = 0; k < side.count; ++k) nodes[k] = side.element->nodes[side.positions[k]];
        if (analysisSettings.modelClass == modelVolume && !side.alongEdge) {
            // A temporary element that borrows the local node array. Only the two fields that
            // addAreaFlux reads are filled, so it must not be kept or passed to code that needs
            // more.
            Element face{};
            face.nodes = nodes;
            face.nodeCount = (int8_t)side.count;
            // The ambient part of convection acts like a plain flux of h times ambient: 10 and 20
            // load the face with 200 per area.
            addAreaFlux(&face, side.h * side.ambient, false, nullptr, nullptr);
        } else if (side.count == 3) {
            const double* points[3] = {nodes[0]->coordinates, nodes[1]->coordinates, nodes[2]->coordinates};
            int16_t order[3];
            double products[3][3], integrals[3];
            orderQuadraticSide(points, order);
            // Only the integrals of the single shape functions are needed for the load; the
            // products are filled by the same call and not used here.
            integrateQuadraticSide(points, order, ring, products, integrals);
            for (int k = 0; k < 3; ++k)
                if (nodes[k]->dofCount > 0) addAt(nodes[k], side.h * side.ambient * integrals[k]);
        } else {
            addLineFlux(nodes, side.count, side.h * side.ambient, ring, nullptr, nullptr);
        }
    }
    addCapacityTerm(false);
    // Prescribed nodes take no load of their own: the solver imposes their value.
}

void buildSeepageFluxVector() {
    if (!solveState.loadVector) return;
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    // The first argument leaves the ring form to each line's property, and the test switches open
    // conditions by the pressure head at their nodes.
    addSeepageConditionLoads(false, isOpenFluxConditionActive, nullptr);
    addRainfallFlux();
    addCapacityTerm(true);
}

// The reports hold only what the condition sets put in: convection and the capacity term are left
// out, and nodes with a prescribed value keep their sources.
std::vector<double> computeEquivalentNodalHeatLoads() {
    return nodalLoadsBy([](std::vector<double>* loads) { addHeatConditionLoads(false, loads); });
}

// Unlike the plain variant, lines and areas are integrated round the axis and point sources
// multiplied by their circumference, whatever the current analysis kind is.
std::vector<double> computeEquivalentNodalHeatLoadsAxisymmetric() {
    return nodalLoadsBy([](std::vector<double>* loads) { addHeatConditionLoads(true, loads); });
}

// No active test is passed, so open fluxes and sources are listed in full whatever the pressure
// heads are.
std::vector<double> computeEquivalentNodalFlowLoads() {
    return nodalLoadsBy([](std::vector<double>* loads) { addSeepageConditionLoads(false, nullptr, loads); });
}

// Forces every line flux into the ring form, also for lines whose property is planar.
std::vector<double> computeEquivalentNodalFlowLoadsAxisymmetric() {
    return nodalLoadsBy([](std::vector<double>* loads) { addSeepageConditionLoads(true, nullptr, loads); });
}

bool isOpenFluxConditionActive(const Node* node, const FieldConditionSet* set) {
    // Only open conditions in a transient run depend on the head; everything else always acts.
    if (!isTransientFieldAnalysis() || (set->kind != seepageOpenFlux && set->kind != seepageOpenSource)) return true;
    double p = computeNodePressureHead(node), v = set->values[0];
    // A negative value acts while the pressure head is zero or above, a positive one while it is
    // zero or below. At head 0.5 a value of -2 acts and one of 3 does not; within the band around
    // zero both act. A value of zero is never active.
    return (p >= -openHeadBand && v < 0.0) || (p <= openHeadBand && v > 0.0);
}

double computeNodePressureHead(const Node* node) {
    const NodeFieldHistory* h = getNodeFieldHistory(node);
    // A missing history or an unset value counts as head 0, so the result then depends only on the
    // node's height.
    double head = h && !isUnsetFieldValue(h->current) ? h->current : 0.0;
    // The head is measured from the reference level, so that level is added before the node's
    // height is taken off: head 2, level 10 and height 9 give a pressure head of 3.
    return head + zeroHeadReferenceLevel - node->coordinates[verticalAxis];
}
