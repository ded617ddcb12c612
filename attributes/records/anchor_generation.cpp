// Making anchors on the selected curves.
#include "attributes/records/anchor_generation.h"

#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "geometry/geometry_kinds.h"
#include "geometry/point_location.h"
#include "mesh/curve_division.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"

#include <vector>

namespace {

// Turns the selected curves into anchors, each with one line element and a record of its curve and
// end hosts. The assignment checks all picked curves before changing one, divides those without an
// element, then builds each anchor and gives it the current set. Building looks for a host at each
// end by comparing node pointers first and positions second, then has the element's node list
// refilled from the record. Releasing reverses this by clearing the hosts, refilling the list and
// freeing the record.
bool listsNode(Node* const* nodes, int32_t count, const Node* node) {
    for (int32_t k = 0; k < count; ++k)
        if (nodes[k] == node) return true;
    return false;
}

// An end joined to the mesh or to a member through its own node needs no host.
bool isMeshOrMemberNode(const Node* node, const Curve* anchor) {
    // Nodes are matched by pointer, not position: a separate node at the same coordinates does not
    // count as joined.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (listsNode(modelTables.volumeMeshTable[v]->nodes, modelTables.volumeMeshTable[v]->nodeCount, node)) return true;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (listsNode(modelTables.surfaceMeshTable[s]->nodes, modelTables.surfaceMeshTable[s]->nodeCount, node)) return true;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        // The anchor's own element holds its end nodes, so without this skip a curve that still
        // carried a truss or frame set would match itself. The comparison is with the table entry,
        // which leaves out its whole chain.
        if (curve == anchor) continue;
        for (const Curve* s = curve; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e) {
                const Element* element = s->lineElements[e];
                if (isTrussOrFramePropertySet(getPropertySetInCurrentStage(element)) &&
                    listsNode(element->nodes, element->nodeCount, node))
                    return true;
            }
    }
    return false;
}

// The first element holding the end's position: of the volumes in a solid model, else of
// the surfaces; null when none does.
Element* findHostElement(const Node* node) {
    // Filled by the point search but not used further; only whether the point lies inside matters
    // here.
    double natural[3];
    if (getModelDimension() == 3) {
        // The first match wins, so a point on a face shared by two elements goes to the one listed
        // earlier.
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            for (int32_t e = 0; e < volume->elementCount; ++e)
                if (locatePointInElementByModelCoordinates(volume->elements[e], node->coordinates, natural)) return volume->elements[e];
        }
        return nullptr;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if (locatePointInElementByModelCoordinates(surface->elements[e], node->coordinates, natural)) return surface->elements[e];
    }
    return nullptr;
}

Element* hostOfEnd(const Node* node, const Curve* anchor) {
    // The node test has to come first: a mesh node also lies in an element by position and would
    // otherwise be given a host.
    return isMeshOrMemberNode(node, anchor) ? nullptr : findHostElement(node);
}

// Returns the notice text, or null when the curve may become an anchor. A curve with no line
// element yet passes, as does an element without a set.
const char* refusal(const Curve* curve) {
    if (curve->kind != curveStraightLine) return "A non-straight line cannot be used as an anchor.";
    if (curve->next) return "A Linked curve cannot be used as an anchor.";
    if (curve->lineElementCount > 1) return "A multiply divided curve cannot be used as an anchor.";
    for (int16_t e = 0; e < curve->lineElementCount; ++e) {
        const PropertySet* set = curve->lineElements[e]->propertySet;
        if (set && set->elementType != elementAnchor) return "Non-anchor property is already assigned.";
    }
    return nullptr;
}

}  // namespace

// Does nothing once isAnchorElement is false, so it must be called while the element still counts
// as an anchor.
void releaseAnchorAttachment(Element* element) {
    if (!element || !isAnchorElement(element) || !element->anchorAttachment) return;
    // The element goes back to the curve's own end nodes before its record goes.
    AnchorAttachment* record = element->anchorAttachment;
    record->hosts[0] = record->hosts[1] = nullptr;
    fillAnchorNodeList(element);
    freeBlock(element->anchorAttachment);
    element->anchorAttachment = nullptr;
}

// The curve must already have a line element. An anchor that has its record keeps it, so a
// repeated call just finds the hosts anew.
void buildAnchorElement(Curve* curve) {
    Element* element = curve->lineElements[0];
    if (!isAnchorElement(element) || !element->anchorAttachment) {
        if (!isAnchorElement(element)) element->connectivitySet = nullptr;
        element->anchorAttachment = allocateArray<AnchorAttachment>(1);
    }
    AnchorAttachment* record = element->anchorAttachment;
    record->curve = curve;
    // The ends are the curve's own nodes: the element's may already be a host's.
    record->hosts[0] = hostOfEnd(curve->nodes[0], curve);
    // The far end is the last node: of three nodes it is index 2, and the middle one gets no host.
    record->hosts[1] = hostOfEnd(curve->nodes[curve->nodeCount - 1], curve);
    fillAnchorNodeList(element);
}

bool assignAnchorProperty() {
    std::vector<Curve*> picked;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) picked.push_back(modelTables.curveTable[c]);
    // Nothing selected returns false without a notice, unlike a refused curve.
    if (picked.empty()) return false;
    // All curves are checked before the first is divided, so one refusal leaves the whole
    // selection unchanged.
    for (const Curve* curve : picked)
        if (const char* text = refusal(curve)) {
            showNotice(text);
            return false;
        }
    // An undivided curve becomes one piece between its ends.
    for (Curve* curve : picked) {
        if (curve->lineElementCount > 0) continue;
        if (!divideCurveChain(curve, 1, 1.0)) return false;
        setCurveChainDivision(curve, 1.0, 1.0);
    }
    // Runs after all divisions have succeeded, since buildAnchorElement reads lineElements[0].
    for (Curve* curve : picked) {
        buildAnchorElement(curve);
        assignCurrentPropertySet(curve->lineElements[0]);
        analysisSetup.anchorsPresent = 1;
    }
    return true;
}
