// Spring generation: the direction of each spring from the set's direction code and
// the geometry around its node, reuse of springs already there, the far node and the
// curve of a new spring, and its tributary length (along curves) or area (on surfaces).
#include "attributes/records/spring_generation.h"

#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_tangents.h"
#include "geometry/element_normals.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "geometry/usage_marks.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The tributary measure is kept in the last geometry value of the spring curve.
constexpr int tributarySlot = 2;
// The vectors of a spring curve: the direction it acts along, the tangent of the curve
// it was made on, and the direction it was made along.
constexpr int actsAlong = 0, madeOnTangent = 1, madeAlong = 2;

bool isSpringCurve(const Curve* curve) {
    if (!curve || curve->lineElementCount <= 0 || !curve->lineElements || !curve->lineElements[0]) return false;
    const PropertySet* set = getPropertySetOfObject(curve->lineElements[0]);
    return set && isSpringType((ElementTypeCode)set->elementType);
}

// Direction code (normal, tangent, X, Y, Z) to the axis kind of the chain axes.
int16_t axisKindOf(uint16_t code) {
    static const int16_t kinds[5] = {lineAxisInPlaneNormal, lineAxisTangent, lineAxisX, lineAxisY, lineAxisZ};
    return code < 5 ? kinds[code] : (int16_t)lineAxisX;
}

double springLength() { return currentPropertySet->parameters.sectionArea[0]; }

void farPointOf(const Node* node, const double d[3], double out[3]) {
    double L = springLength();
    for (int i = 0; i < 3; ++i) out[i] = node->coordinates[i] + (i < analysisSetup.CoordinateCount ? L * d[i] : 0.0);
}

struct SpringList {
    Element** elements = nullptr;
    int32_t count = 0;
    SpringList() { elements = collectSpringElements(&count); }
    ~SpringList() { freeBlock(elements); }
    SpringList(const SpringList&) = delete;
    SpringList& operator=(const SpringList&) = delete;

    // A spring whose line element starts at the node.
    Element* startingAt(const Node* node) const {
        for (int32_t i = 0; i < count; ++i)
            if (elements[i]->nodes[0] == node) return elements[i];
        return nullptr;
    }
    // A spring between the node and the far point, either way round.
    Element* between(const Node* node, const double far[3]) const {
        double tolerance = GeometryTolerance.absolute;
        for (int32_t i = 0; i < count; ++i) {
            Node* a = elements[i]->nodes[0];
            Node* b = elements[i]->nodes[1];
            if ((a == node && isSamePoint(b->coordinates, far, tolerance)) ||
                (b == node && isSamePoint(a->coordinates, far, tolerance)))
                return elements[i];
        }
        return nullptr;
    }
};

// A new spring from the node to the far point: its far node, curve and line element.
Curve* makeSpring(Node* node, const double d[3], const double far[3]) {
    Node* farNode = addNodeAt(far);
    Curve* curve = createLineCurveBetween(node, farNode);
    appendCurve(curve);
    for (int i = 0; i < 3; ++i) curve->geometry[actsAlong][i] = d[i];
    // The direction it was made along, for a later turn back from an axis.
    for (int i = 0; i < 3; ++i) curve->geometry[madeAlong][i] = d[i];
    assignCurrentPropertySet(curve->lineElements[0]);
    return curve;
}

// The node's position in the segment's node list, -1 when absent.
int32_t positionIn(const Curve* segment, const Node* node) {
    for (int32_t i = 0; i < segment->nodeCount; ++i)
        if (segment->nodes[i] == node) return i;
    return -1;
}

// Normal or tangent at a node of a plane model from the curves through it: one curve
// with neighbours on both sides decides; at the end of two curves, the mean of both.
bool chainAxisAtNode(const Node* node, int16_t kind, double d[3]) {
    bool found = false;
    double first[3] = {0, 0, 0};
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (isSpringCurve(curve)) continue;
        for (Curve* segment = curve; segment; segment = segment->next) {
            int32_t at = positionIn(segment, node);
            if (at < 0) continue;
            const Node* previous = at > 0 ? segment->nodes[at - 1] : nullptr;
            const Node* next = getNextNodeOnCurveChain(segment, at);
            double axis[3] = {0, 0, 0};
            computeLineElementAxis(segment, previous ? previous : node, next ? next : node, node, kind, axis);
            if (previous && next) {
                for (int i = 0; i < 3; ++i) d[i] = axis[i];
                return true;
            }
            if (found) {
                for (int i = 0; i < 3; ++i) d[i] = 0.5 * (first[i] + axis[i]);
                normalizeVector(d);
                return true;
            }
            for (int i = 0; i < 3; ++i) first[i] = axis[i];
            found = true;
        }
    }
    if (found)
        for (int i = 0; i < 3; ++i) d[i] = first[i];
    return found;
}

bool surfaceNormalAtNode(const Node* node, double d[3]) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t i = 0; i < surface->nodeCount; ++i)
            if (surface->nodes[i] == node) {
                computeNodeNormal(surface, nullptr, node, d);
                return true;
            }
    }
    return false;
}

void setUnitAxis(int16_t kind, double d[3]) {
    d[0] = d[1] = d[2] = 0.0;
    d[kind] = 1.0;
}

}  // namespace

int32_t deleteSpringsOfSet(const PropertySet* set) {
    if (!set || !isSpringType(set->elementType)) return 0;
    std::vector<Node*> farNodes;
    std::vector<ModelPoint*> springPoints;
    int32_t removed = 0;
    for (int32_t c = modelTables.curveCount - 1; c >= 0; --c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->lineElementCount <= 0 || !curve->lineElements || !curve->lineElements[0]) continue;
        Element* element = curve->lineElements[0];
        if (element->propertySet != set && getPropertySetOfObject(element) != set) continue;
        if (element->nodeCount > 1) farNodes.push_back(element->nodes[1]);
        for (ModelPoint* point : curve->endPoints)
            if (point) springPoints.push_back(point);
        for (int32_t k = c; k < modelTables.curveCount - 1; ++k) modelTables.curveTable[k] = modelTables.curveTable[k + 1];
        modelTables.curveTable[--modelTables.curveCount] = nullptr;
        destroyCurve(curve);
        ++removed;
    }
    if (removed == 0) return 0;
    // A far node or point that something else took up stays.
    countNodeUsers();
    for (Node* node : farNodes) {
        if (node->useCount > 0) continue;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            if (modelTables.nodeTable[i] != node) continue;
            removeNodeFromLoadSets(node);
            for (int32_t k = i; k < modelTables.nodeCount - 1; ++k) {
                modelTables.nodeTable[k] = modelTables.nodeTable[k + 1];
                modelTables.nodeTable[k]->index = k;
            }
            modelTables.nodeTable[--modelTables.nodeCount] = nullptr;
            freeNodeRecord(node);
            break;
        }
    }
    // The points the springs' curves were given, unless a curve left uses them.
    std::sort(springPoints.begin(), springPoints.end());
    springPoints.erase(std::unique(springPoints.begin(), springPoints.end()), springPoints.end());
    markUsedModelPoints();
    for (ModelPoint* point : springPoints)
        for (int32_t i = modelTables.pointCount - 1; i >= 0; --i)
            if (modelTables.pointTable[i] == point && point->inUse == 0) {
                deletePointAt(i);
                break;
            }
    return removed;
}

double getSpringTributaryMeasure(const Curve* curve) { return curve ? curve->geometryValues[tributarySlot] : 0.0; }

Element** collectSpringElements(int32_t* count) {
    int32_t n = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) n += isSpringCurve(modelTables.curveTable[c]) ? 1 : 0;
    *count = n;
    if (n == 0) return nullptr;
    Element** list = static_cast<Element**>(allocateZeroedBlock(n, (int32_t)sizeof(Element*)));
    if (!list) {
        *count = 0;
        return nullptr;
    }
    int32_t k = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (isSpringCurve(modelTables.curveTable[c])) list[k++] = modelTables.curveTable[c]->lineElements[0];
    return list;
}

bool createSpringsAtSelectedNodes() {
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    int16_t kind = axisKindOf(set->directionCode);
    SpringList springs;
    // A single node stands for no length or area.
    set->drainageFlag = 0;
    bool done = false, reported = false;
    int32_t count = modelTables.nodeCount;
    for (int32_t i = 0; i < count; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!node->selected) continue;
        if (Element* existing = springs.startingAt(node)) {
            assignCurrentPropertySet(existing);
            done = true;
            continue;
        }
        double d[3] = {0, 0, 0};
        bool found = true;
        if (kind <= lineAxisZ) setUnitAxis(kind, d);
        else if (getModelDimension() == 2) found = chainAxisAtNode(node, kind, d);
        else found = surfaceNormalAtNode(node, d);
        if (!found) {
            if (!reported)
                reportNotice(kind == lineAxisInPlaneNormal ? "The normal direction cannot be determined."
                                                         : "The tangent direction cannot be determined.");
            reported = true;
            continue;
        }
        double far[3];
        farPointOf(node, d, far);
        makeSpring(node, d, far);
        done = true;
    }
    return done;
}

bool createSpringsAlongSelectedCurves() {
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    int16_t kind = axisKindOf(set->directionCode);
    SpringList springs;
    bool done = false;
    // The table grows with the springs made: only the curves there before are walked.
    int32_t count = modelTables.curveCount;
    for (int32_t c = 0; c < count; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve->selected) continue;
        Node* previous = nullptr;
        for (Curve* segment = curve; segment; segment = segment->next)
            for (int32_t i = 0; i < segment->nodeCount; ++i) {
                Node* node = segment->nodes[i];
                if (node == previous) continue;
                Node* next = getNextNodeOnCurveChain(segment, i);
                double d[3] = {0, 0, 0};
                computeLineElementAxis(segment, previous ? previous : node, next ? next : node, node, kind, d);
                double far[3];
                farPointOf(node, d, far);
                if (Element* existing = springs.between(node, far)) {
                    assignCurrentPropertySet(existing);
                } else {
                    Curve* spring = makeSpring(node, d, far);
                    computeCurveTangentAtElement(segment, previous ? previous : node, next ? next : node,
                                                 node->coordinates, spring->geometry[madeOnTangent]);
                    double measure = 0.0;
                    if (previous && previous != node) measure += computeDistance(previous->coordinates, node->coordinates);
                    if (next && next != node) measure += computeDistance(node->coordinates, next->coordinates);
                    spring->geometryValues[tributarySlot] = 0.5 * measure;
                }
                done = true;
                previous = node;
            }
    }
    return done;
}

bool createSpringsOnSelectedSurfaces() {
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    if (set->directionCode == springAlongTangent) {
        reportNotice("The tangent direction is not uniquely defined.");
        return false;
    }
    int16_t kind = axisKindOf(set->directionCode);
    SpringList springs;
    bool done = false;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->selected) continue;
        // Each element gives each corner the triangles between its centre and the two
        // edges at that corner, halved.
        for (int32_t i = 0; i < surface->nodeCount; ++i) surface->nodes[i]->workValue = 0.0;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            int32_t n = element->nodeCount;
            if (n <= 0) continue;
            double centre[3] = {0, 0, 0};
            for (int32_t k = 0; k < n; ++k)
                for (int i = 0; i < 3; ++i) centre[i] += element->nodes[k]->coordinates[i] / n;
            for (int32_t k = 0; k < n; ++k) {
                Node* a = element->nodes[k];
                Node* b = element->nodes[(k + 1) % n];
                double half = 0.5 * computeTriangleArea(centre, a->coordinates, b->coordinates);
                a->workValue += half;
                b->workValue += half;
            }
        }
        for (int32_t i = 0; i < surface->nodeCount; ++i) {
            Node* node = surface->nodes[i];
            double d[3] = {0, 0, 0};
            if (kind == lineAxisInPlaneNormal) computeNodeNormal(surface, nullptr, node, d);
            else setUnitAxis(kind, d);
            double far[3];
            farPointOf(node, d, far);
            if (Element* existing = springs.between(node, far)) {
                assignCurrentPropertySet(existing);
            } else {
                Curve* spring = makeSpring(node, d, far);
                spring->geometryValues[tributarySlot] = node->workValue;
            }
            done = true;
        }
    }
    return done;
}

void reorientSpringsOfCurrentSet() {
    const PropertySet* set = currentPropertySet;
    if (!set || set->directionCode > 4) return;
    double L = set->parameters.sectionArea[0];
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->lineElementCount <= 0 || !curve->lineElements || !curve->lineElements[0]) continue;
        Element* element = curve->lineElements[0];
        if (getPropertySetOfObject(element) != set || element->nodeCount < 2) continue;
        double axis[3] = {0, 0, 0};
        if (set->directionCode >= 2) setUnitAxis((int16_t)(set->directionCode - 2), axis);
        else
            for (int i = 0; i < 3; ++i) axis[i] = curve->geometry[set->directionCode == 0 ? madeAlong : madeOnTangent][i];
        // A spring made at a single node has no tangent: it stays as it is.
        if (std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) < 1e-12) continue;
        // The spring acts along where its far node now lies, not where it was made.
        for (int i = 0; i < 3; ++i) curve->geometry[actsAlong][i] = axis[i];
        const Node* near = element->nodes[0];
        Node* far = element->nodes[1];
        for (int i = 0; i < 3; ++i)
            far->coordinates[i] = near->coordinates[i] + (i < analysisSetup.CoordinateCount ? L * axis[i] : 0.0);
        if (curve->controlPoints && curve->controlPointCount > 0)
            for (int i = 0; i < 3; ++i) curve->controlPoints[curve->controlPointCount - 1][i] = far->coordinates[i];
    }
}
