// Load sets on model objects: assignment of the current set to the selection or a
// clicked object, the refusals, point loads one set per object, the pick tool that
// suits a set, removal, deletion, condensation, Check, and their Undo and Redo.
// Removed objects and deleted sets are parked behind the live ones until the next
// assignment or removal, so that Undo can bring them back.
#include "analysis/options/results_discard.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/load_corner_points.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "graphics/views/selection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/interface_language.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/selection_state.h"
#include "session/tool_state.h"

#include <cmath>
#include <initializer_list>

namespace {

// Number of live sets before the last assignment. Undo lowers loadSetCount to it, which leaves
// appended sets in their slots but out of use.
int16_t assignmentUndoCount = 0;
// The set that was current before the last assignment, deletion or condensation. Undo and Redo of
// an assignment do nothing while it is null.
LoadSet* assignmentUndoSet = nullptr;
// Table index that Check found last, or -1 before the first find; a repeated Check goes on from
// the next one.
int16_t lastCheckedIndex = -1;

void redrawLoads() { redrawLoadSymbols(); }
void noteChange() { noteLoadChange(); }

void refreshAfterTableChange() {
    fillSetNumberCombo(attributeSetTables.loadSetCount, findLoadSetIndex(attributeSetTables.currentLoadSet));
    refreshLoadConditionWindow();
    refreshStageWindow();
}

// Judged by the property set of the current stage, so the answer for one element can change with
// the stage. An element without a property set is no spring.
bool isSpringElement(const Element* element) {
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
    return set && isSpringType(set->elementType);
}

bool isSlipElement(const Element* element) {
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
    return set && isSlipType(set->elementType);
}

// A slip bar or frame pairs its curve (and each element) with a partner that takes
// its loads; null for other members or an unpaired one.
Curve* slipPartnerOf(const Curve* curve) {
    // The curve is judged by its first element; an empty curve has no partner.
    return curve->lineElementCount > 0 && isSlipElement(curve->lineElements[0]) ? curve->linkedCurve : nullptr;
}
// The partner element sits at the same position in the linked curve. If that curve is shorter
// there is none, and the element then takes the load itself.
Element* slipPartnerOf(const Curve* segment, int16_t position) {
    const Curve* other = segment->linkedCurve;
    if (!other || !isSlipElement(segment->lineElements[position]) || position >= other->lineElementCount) return nullptr;
    return other->lineElements[position];
}

// Compares pointers with the surfaces' own curve lists, so callers pass the curve as it stands in
// the curve table, not a later segment.
bool isCurveSurfaceEdge(const Curve* chain) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int16_t c = 0; c < surface->curveCount; ++c)
            if (surface->curves[c] == chain) return true;
    }
    return false;
}

// Every selected curve, and every curve with a selected line element, bounds a surface.
bool areSelectedCurvesSurfaceEdges() {
    // Looks for a counterexample: the first chosen chain that bounds no surface gives false. With
    // nothing chosen the answer is true.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* chain = modelTables.curveTable[c];
        bool chosen = pickState.highlightKind == loadObjectCurves && chain->selected;
        for (const Curve* segment = chain; segment && !chosen; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount && !chosen; ++e)
                chosen = pickState.highlightKind == loadObjectLineElements && segment->lineElements[e]->selected;
        if (chosen && !isCurveSurfaceEdge(chain)) return false;
    }
    return true;
}

// The kind decides the cast, so it must be the kind the pointer was stored under. Kinds without a
// selection flag give false.
bool isObjectSelected(int16_t kind, const void* object) {
    switch (kind) {
    case loadObjectCurves: return static_cast<const Curve*>(object)->selected != 0;
    case loadObjectSurfaces: return static_cast<const SurfaceMesh*>(object)->selected != 0;
    case loadObjectVolumes: return static_cast<const VolumeMesh*>(object)->selected != 0;
    case loadObjectNodes: return static_cast<const Node*>(object)->selected != 0;
    case loadObjectLineElements: case loadObjectSurfaceElements: case loadObjectVolumeElements:
        return static_cast<const Element*>(object)->selected != 0;
    default: return false;
    }
}

// Every selected object of the selection kind, in table order.
template <typename Visit>
void forEachSelectedObject(int16_t kind, Visit visit) {
    // The visitor does not always get the object that is selected: springs are passed over and
    // slip members hand over their partner. Counting and assigning both use this walk, so the
    // count agrees with what is then appended.
    ModelTables& t = modelTables;
    switch (kind) {
    case loadObjectCurves:
        for (int32_t c = 0; c < t.curveCount; ++c) {
            Curve* curve = t.curveTable[c];
            if (!curve->selected) continue;
            bool spring = curve->lineElementCount > 0 && isSpringElement(curve->lineElements[0]);
            if (spring) continue;
            // If the partner is selected too, it is left to its own turn in the table, so that it
            // is not visited twice.
            Curve* partner = slipPartnerOf(curve);
            if (!partner) visit(curve);
            else if (!partner->selected) visit(partner);
        }
        break;
    case loadObjectSurfaces:
        for (int32_t s = 0; s < t.surfaceMeshCount; ++s)
            if (t.surfaceMeshTable[s]->selected) visit(t.surfaceMeshTable[s]);
        break;
    case loadObjectVolumes:
        for (int32_t v = 0; v < t.volumeMeshCount; ++v)
            if (t.volumeMeshTable[v]->selected) visit(t.volumeMeshTable[v]);
        break;
    case loadObjectNodes:
        for (int32_t n = 0; n < t.nodeCount; ++n)
            if (t.nodeTable[n]->selected) visit(t.nodeTable[n]);
        break;
    case loadObjectLineElements:
        for (int32_t c = 0; c < t.curveCount; ++c)
            for (Curve* segment = t.curveTable[c]; segment; segment = segment->next) {
                bool stop = false;
                for (int16_t e = 0; e < segment->lineElementCount && !stop; ++e) {
                    Element* element = segment->lineElements[e];
                    // A spring ends the scan of its chain.
                    if (isSpringElement(element)) {
                        stop = true;
                    } else if (element->selected) {
                        // Same rule as for whole curves, applied position by position.
                        Element* partner = slipPartnerOf(segment, e);
                        if (!partner) visit(element);
                        else if (!partner->selected) visit(partner);
                    }
                }
                // Leaves the segment loop too, so elements in later segments of that chain are not
                // visited either.
                if (stop) break;
            }
        break;
    case loadObjectSurfaceElements:
        for (int32_t s = 0; s < t.surfaceMeshCount; ++s)
            for (int32_t e = 0; e < t.surfaceMeshTable[s]->elementCount; ++e)
                if (t.surfaceMeshTable[s]->elements[e]->selected) visit(t.surfaceMeshTable[s]->elements[e]);
        break;
    case loadObjectVolumeElements:
        for (int32_t v = 0; v < t.volumeMeshCount; ++v)
            for (int32_t e = 0; e < t.volumeMeshTable[v]->elementCount; ++e)
                if (t.volumeMeshTable[v]->elements[e]->selected) visit(t.volumeMeshTable[v]->elements[e]);
        break;
    default: break;
    }
}

bool modelHasLineMembers() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            if (segment->lineElementCount > 0) return true;
    return false;
}

// The flag only ever goes from false to true, so one shell element anywhere is enough. The walk
// runs over all elements whatever it finds.
bool modelHasShellElements() {
    bool shells = false;
    forEachAttributeElement([&shells](Element* element) {
        const PropertySet* set = getPropertySetInCurrentStage(element);
        shells = shells || (set && set->elementType == elementShell);
    });
    return shells;
}

bool kindIn(int16_t kind, std::initializer_list<int16_t> kinds) {
    for (int16_t k : kinds)
        if (k == kind) return true;
    return false;
}

void showIncompatibleLoadNotice() { showNotice("Incompatible load assignment!"); }

// Whether the current set's kind can go on objects of the selection kind; a refusal shows
// its notice. Bilinear loads on surfaces also need their corner points.
bool isLoadKindAllowedForSelection() {
    // Expects a current set. The lists below hold loadKind codes, and the rules depend on the
    // selection kind and the model, not on the single objects selected.
    const LoadSet* set = attributeSetTables.currentLoadSet;
    int16_t selection = pickState.highlightKind;
    int16_t kind = set->loadKind;
    bool accepted = false;
    switch (selection) {
    case loadObjectCurves:
        // Body force depends on the model having a line element somewhere; the selected curves
        // themselves are not examined.
        accepted = kindIn(kind, {1, 2, 3, 4, 6, 7, 9, 10, 12, 13, 14, 15, 16, 17}) ||
                   (kind == loadBodyForce && modelHasLineMembers());
        break;
    case loadObjectSurfaces:
        // Body force on a surface is refused just when the model is a volume model without shell
        // elements.
        accepted = kindIn(kind, {2, 3, 4, 5, 12, 13, 14, 16, 17}) ||
                   (kind == loadBodyForce && !(analysisSettings.modelClass == modelVolume && !modelHasShellElements()));
        break;
    case loadObjectVolumes: accepted = kindIn(kind, {11, 16}); break;
    case loadObjectNodes: accepted = kindIn(kind, {0, 8, 11, 16}); break;
    case loadObjectLineElements: accepted = kindIn(kind, {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17}); break;
    case loadObjectSurfaceElements: accepted = kindIn(kind, {2, 3, 4, 5, 11, 12, 13, 14, 16, 17}); break;
    case loadObjectVolumeElements:
        // Volume elements have their own notices for some kinds, so this case returns before the
        // general notice below could appear as a second one.
        accepted = kindIn(kind, {11, 16});
        if (!accepted) {
            if (kindIn(kind, {2, 3, 4, 5, 12, 13, 14}))
                showNotice("Distributed force can be assigned only to surface elements or line elements.");
            else if (kind == loadUniformPart) showNotice("Uniform force (part) can be assigned only to frame elements.");
            else if (kind == loadLinearPart) showNotice("Linear force (part) can be assigned only to frame elements.");
            else showIncompatibleLoadNotice();
            return false;
        }
        break;
    default: return false;
    }
    if (!accepted) {
        showIncompatibleLoadNotice();
        return false;
    }
    // The corner points are looked at last and for bilinear loads on surfaces or their elements
    // alone; other accepted kinds pass without that test.
    return !(kind == loadBilinear && (selection == loadObjectSurfaces || selection == loadObjectSurfaceElements) &&
             !areCornersSufficient(set));
}

int32_t countAssignableObjects() {
    // Zero means either a refused kind, with its notice already shown, or a selection without a
    // usable object.
    if (!isLoadKindAllowedForSelection()) return 0;
    int32_t count = 0;
    forEachSelectedObject(pickState.highlightKind, [&count](void*) { ++count; });
    return count;
}

// Gathers at most one notice and shows it at the end; no notice means the direction is accepted.
// The surface edge rule comes first, and a selection that satisfies it still goes through the
// tests for the model class.
bool isDirectionAllowedForSelection() {
    int16_t direction = attributeSetTables.currentLoadSet->direction;
    int16_t selection = pickState.highlightKind;
    const char* notice = nullptr;
    if (isGeotechnicalVariant() && (selection == loadObjectCurves || selection == loadObjectLineElements) &&
        !areSelectedCurvesSurfaceEdges()) {
        notice = "Distributed forces can be applied only to surface edges.";
    } else if (analysisSettings.modelClass == modelLineElements) {
        if (direction == loadTangentToCurve && selection != loadObjectCurves && selection != loadObjectLineElements)
            notice = "Tangent load can be applied only to elements or curves";
    } else {
        switch (direction) {
        case loadNormalToCurve:
            if (selection == loadObjectSurfaces) notice = "Set the direction to 'Surface Normal'";
            else if (selection == loadObjectVolumes) notice = "Normal load cannot be applied to volumes.";
            else if (selection == loadObjectNodes) notice = "Normal load cannot be applied to nodes.";
            break;
        case loadTangentToCurve:
            if (kindIn(selection, {loadObjectSurfaces, loadObjectVolumes, loadObjectNodes, loadObjectSurfaceElements,
                                   loadObjectVolumeElements}))
                notice = "Tangent load can be applied only to curves.";
            break;
        case loadNormalToSurface:
            if (selection == loadObjectCurves) notice = "Surface normal load cannot be applied to curves.";
            else if (selection == loadObjectVolumes) notice = "Surface normal load cannot be applied to volumes.";
            break;
        case loadSurfaceTangentX: case loadSurfaceTangentY: case loadSurfaceTangentZ:
            if (selection == loadObjectCurves) notice = "Surface tangent load cannot be applied to curves.";
            else if (selection == loadObjectVolumes) notice = "Surface tangent load cannot be applied to volumes.";
            break;
        default: break;
        }
    }
    if (notice) showNotice(notice);
    return !notice;
}

int16_t currentStageNumber() {
    // Outside a staged model, or without a current stage, the number is -1.
    return isStagedModel() && stageTables.currentStage ? stageTables.currentStageIndex : -1;
}

// Identical sets already carry one of the objects the test names.
template <typename Carries>
bool isIdenticalLoadOn(Carries carries) {
    LoadSet* current = attributeSetTables.currentLoadSet;
    // Changes the current set: one without objects takes the current stage first, because the
    // comparison below also looks at the stage index.
    if (isStagedModel() && current->objectCount <= 0) current->stageIndex = currentStageNumber();
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        // The kind must match before the object pointers are handed to the test, which may cast
        // them by the selection kind. The current set is among those compared and equals itself,
        // so putting it on the same object twice is caught here.
        if (set->objectKind != pickState.highlightKind || !isIdenticalLoadCondition(set, current)) continue;
        for (int32_t i = 0; i < set->objectCount; ++i)
            if (carries(set->objects[i])) return true;
    }
    return false;
}


// Makes sure the current set is empty and ready for n objects. A set that already carries some is
// left as it is: the current one becomes the last set in the table if that is empty and of the
// same kind, otherwise a new one. Callers must therefore read currentLoadSet again afterwards.
void prepareSetForAssignment(int32_t n) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (set->objectCount > 0) {
        LoadSet* last = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1];
        if (last->objectCount > 0 || last->loadKind != set->loadKind) last = appendLoadSet();
        attributeSetTables.currentLoadSet = last;
        set = last;
    }
    set->objectCount = 0;
    set->objectKind = pickState.highlightKind;
    set->inLastAssignment = 1;
    // Prescribed strains take their location mode from a separate window setting.
    set->locationMode = set->loadKind == loadSelfStraining ? windowStrainMode : windowLocationMode;
    // Noted before any object is appended. Redo reads it to bring the objects back after Undo has
    // set objectCount to 0.
    set->savedObjectCount = n;
}

// Undo empties a set only if its flag is on, so old flags must go before a new assignment sets its
// own.
void clearLastAssignmentFlags() {
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        attributeSetTables.loadSetTable[i]->inLastAssignment = 0;
}

// Must run before sets are moved, since restoreLoadSetOrder sorts by these numbers.
void numberTablePositions() {
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) attributeSetTables.loadSetTable[i]->tableIndex = i;
}

// Counts up to the first null slot and so includes the parked sets behind loadSetCount. This needs
// the filled slots to lie without gaps from the start of the table.
int16_t countFilledSlots() {
    int16_t count = 0;
    while (attributeSetTables.loadSetTable && count < attributeSetTables.loadSetCapacity &&
           attributeSetTables.loadSetTable[count])
        ++count;
    return count;
}

// Keeps the selection near where it was: after the last of four sets is deleted, position 3
// becomes 2.
void makeCurrentAtPosition(int32_t position) {
    if (attributeSetTables.loadSetCount <= 0) return;
    if (position >= attributeSetTables.loadSetCount) position = attributeSetTables.loadSetCount - 1;
    if (position < 0) position = 0;
    attributeSetTables.currentLoadSet = attributeSetTables.loadSetTable[position];
}

// Moves the set at `from` to `to`, the sets between shift by one, columns with them.
void moveLoadSet(int16_t from, int16_t to, int16_t total) {
    // With A B C D, moving 1 to 3 gives A C D B. The combination columns must make the same move,
    // or the factors would end up with other sets.
    if (from == to) return;
    LoadSet* moving = attributeSetTables.loadSetTable[from];
    int16_t step = from < to ? 1 : -1;
    for (int16_t k = from; k != to; k = (int16_t)(k + step))
        attributeSetTables.loadSetTable[k] = attributeSetTables.loadSetTable[k + step];
    attributeSetTables.loadSetTable[to] = moving;
    moveLoadCombinationColumn(from, to, total);
}

// Brings parked sets back to life, puts them in their numbered order and restores their object
// counts. Slots before j are already final, so the search for number j starts at j.
void restoreLoadSetOrder() {
    int16_t total = countFilledSlots();
    attributeSetTables.loadSetCount = total;
    for (int16_t j = 0; j < total; ++j) {
        for (int16_t k = j; k < total; ++k) {
            if (attributeSetTables.loadSetTable[k]->tableIndex != j) continue;
            moveLoadSet(k, j, total);
            break;
        }
        // Resetting the count is enough to regain removed objects, because they were kept in the
        // array behind the live ones.
        attributeSetTables.loadSetTable[j]->objectCount = attributeSetTables.loadSetTable[j]->savedObjectCount;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

bool isIdenticalLoadCondition(const LoadSet* a, const LoadSet* b) {
    // The same set is identical to itself whatever it holds, and two null pointers count as equal
    // as well. A single null pointer does not.
    if (a == b) return true;
    if (!a || !b) return false;
    // Equal loads in different stages are different conditions.
    if (isStagedModel() && stageTables.currentStage && a->stageIndex != b->stageIndex) return false;
    if (a->loadKind != b->loadKind || a->direction != b->direction) return false;
    bool line = a->objectKind == loadObjectCurves || a->objectKind == loadObjectLineElements;
    // The number of values that matter depends on the kind and on whether the load sits on lines,
    // judged by the first set's object kind.
    int16_t n = getLoadValueCount(a->loadKind, line);
    for (int16_t k = 0; k < n; ++k) {
        // The partial uniform load keeps its gaps in values 2 and 3 and does not use value 1, so k
        // = 1 reads index 2 and k = 2 reads index 3.
        int16_t index = a->loadKind == loadUniformPart && k > 0 ? (int16_t)(k + 1) : k;
        // The tolerance is so small that for ordinary values this amounts to asking for equality.
        if (std::fabs(a->values[index] - b->values[index]) >= 1e-35) return false;
    }
    if (a->loadKind == loadBilinear) {
        // If either set lacks corner points, the two match just when both lack them.
        if (!a->cornerPoints || !b->cornerPoints) return a->cornerPoints == b->cornerPoints;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                if (a->cornerPoints->points[i][k] != b->cornerPoints->points[i][k]) return false;
    }
    return true;
}

// Makes removals final: the saved count drops to the live one, after which Undo can no longer
// bring the removed objects back. Sets whose counts agree are left alone.
void commitLoadSetChanges() {
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (set->objectCount == set->savedObjectCount) continue;
        set->savedObjectCount = set->objectCount;
        releaseUnusedObjectArrays(set);
    }
}

void assignLoadSetWithConfirmation() {
    if (!confirmDiscardResults(0, "Assigning a load condition set", 0)) return;
    assignLoadSetToSelection();
}

void assignLoadSetToSelection() {
    if (!attributeSetTables.currentLoadSet ||
        isGeneratedGreenhouseSet(findLoadSetIndex(attributeSetTables.currentLoadSet)))
        return;
    // The direction and duplicate tests come before anything is committed or released, so a
    // refusal there keeps the earlier Undo intact.
    if (!isDirectionAllowedForSelection()) return;
    if (isIdenticalLoadOn([](void* object) { return isObjectSelected(pickState.highlightKind, object); })) {
        showNotice("The identical load set has already been assigned to the selected object(s).");
        return;
    }
    // Taken before prepareSetForAssignment can append sets, so that Undo knows how far to cut the
    // table back.
    assignmentUndoCount = attributeSetTables.loadSetCount;
    commitLoadSetChanges();
    freeParkedLoadSets();
    assignmentUndoSet = attributeSetTables.currentLoadSet;
    clearLastAssignmentFlags();
    // The total is needed ahead of the appends because the set's saved count is written first.
    // This call also shows the notice if the kind is refused.
    int32_t n = countAssignableObjects();
    if (n < 1) return;
    bool pointLoad = attributeSetTables.currentLoadSet->loadKind == loadPointForce ||
                     attributeSetTables.currentLoadSet->loadKind == loadPointMoment;
    // Other kinds share one set for all objects. Point loads get one each, since a set stores a
    // single point load direction.
    if (!pointLoad) prepareSetForAssignment(n);
    forEachSelectedObject(pickState.highlightKind, [pointLoad](void* object) {
        // The first object uses the current set if it is empty; each further one finds it filled
        // and moves on. Three objects on an empty set thus fill it and two more.
        if (pointLoad) prepareSetForAssignment(1);
        appendLoadSetObject(attributeSetTables.currentLoadSet, object);
    });
    selectionState.undoAvailable = 1;
    toolState[wordLastAction] = actionAttributeAssigned;
    noteChange();
    if (loadConditionPanel) refreshAfterTableChange();
    stampLoadSetStage(attributeSetTables.currentLoadSet);
    redrawLoads();
}

void assignLoadSetAtCursor() {
    bool picked = false;
    // Uses the same walk as the assignment, so a spring alone under the cursor counts as nothing
    // picked and no confirmation is asked for.
    forEachSelectedObject(pickState.highlightKind, [&picked](void*) { picked = true; });
    if (picked) {
        assignLoadSetWithConfirmation();
        // Clears the selection, so the next click does not assign to the same objects again.
        clearSelectionOfHighlightKind();
        redrawSelectionHighlight();
    }
    checkAttributeMenuForActiveWindow(false);
}

bool assignLoadSetToObject(void* object, int16_t objectKind) {
    if (!attributeSetTables.currentLoadSet || !object ||
        isGeneratedGreenhouseSet(findLoadSetIndex(attributeSetTables.currentLoadSet)))
        return false;
    int16_t kind = pickState.highlightKind;
    // The tests below read the selection kind from pickState, so it is switched to the clicked
    // object's kind for their duration. Every path from here must reach the line that puts it
    // back.
    pickState.highlightKind = objectKind;
    bool taken = false;
    // A click takes only what the Assign button would: a kind the object cannot carry
    // would sit on it and never reach the nodes.
    if (isDirectionAllowedForSelection() && isLoadKindAllowedForSelection()) {
        if (isIdenticalLoadOn([object](void* carried) { return carried == object; })) {
            showNotice("The identical load set has already been assigned to the selected object(s).");
        } else {
            freeParkedLoadSets();
            clearLastAssignmentFlags();
            LoadSet* set = attributeSetTables.currentLoadSet;
            // Cases in which the current set cannot simply take one more object: point loads,
            // directions in this range, and a filled set from another stage. The range test
            // depends on the order of the direction codes.
            bool fresh = set->loadKind == loadPointForce || set->loadKind == loadPointMoment ||
                         (set->direction >= loadNormalToCurve && set->direction <= loadNoDirection) ||
                         (isStagedModel() && set->objectCount > 0 && set->stageIndex != currentStageNumber());
            // A filled set of another object kind is not extended either, since one objectKind
            // describes all its pointers.
            if (fresh || (set->objectCount > 0 && set->objectKind != objectKind)) {
                assignmentUndoCount = attributeSetTables.loadSetCount;
                assignmentUndoSet = set;
                prepareSetForAssignment(1);
            } else {
                if (set->objectCount <= 0) set->objectKind = objectKind;
                set->inLastAssignment = 1;
                set->locationMode = set->loadKind == loadSelfStraining ? windowStrainMode : windowLocationMode;
            }
            appendLoadSetObject(attributeSetTables.currentLoadSet, object);
            // Keeps both counts equal, so commitLoadSetChanges does not take the click for a
            // pending removal.
            attributeSetTables.currentLoadSet->savedObjectCount = attributeSetTables.currentLoadSet->objectCount;
            stampLoadSetStage(attributeSetTables.currentLoadSet);
            // A click is not offered for Undo; in the branch that extends a set, the undo count
            // and set were not noted.
            selectionState.undoAvailable = 0;
            noteChange();
            if (loadConditionPanel) refreshAfterTableChange();
            redrawLoads();
            taken = true;
        }
    }
    pickState.highlightKind = kind;
    return taken;
}

// A set that carries objects gets the tool for their kind. An empty one is judged by its load kind
// together with the active analysis and the model class, with the curve tool as the fallback.
void startPickToolForLoadSet() {
    const LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set) return;
    int16_t tool = toolSelectCurve;
    auto byObjectKind = [](int16_t objectKind) -> int16_t {
        switch (objectKind) {
        case loadObjectSurfaces: return toolSelectSurfaceMesh;
        case loadObjectVolumes: return toolSelectVolumeMesh;
        case loadObjectNodes: return toolSelectNode;
        case loadObjectLineElements: return toolSelectLineElement;
        case loadObjectSurfaceElements: return toolSelectSurfaceElement;
        case loadObjectVolumeElements: return toolSelectVolumeElement;
        default: return toolSelectCurve;
        }
    };
    if (set->objectCount > 0) {
        tool = byObjectKind(set->objectKind);
    } else {
        int16_t a = analysisSettings.activeAnalysisKind;
        // Relies on the line, surface and volume element kinds being numbered in a row.
        bool elementKind = set->objectKind >= loadObjectLineElements && set->objectKind <= loadObjectVolumeElements;
        bool frames = (a >= 6 && a <= 9) || a == 22;
        switch (set->loadKind) {
        case loadNodalForce: case loadNodalMoment: tool = toolSelectNode; break;
        case loadPointForce: case loadUniform: case loadUniformPart: case loadLinearPart: case loadHydrostaticX:
        case loadHydrostaticY: case loadHydrostaticZ: case loadSelfStraining:
            // For example, with a = 4 an empty uniform load marked for surfaces gets the surface
            // tool, and with a = 7 one marked for line elements gets the line element tool.
            if (a >= 3 && a <= 5)
                tool = elementKind ? byObjectKind(set->objectKind)
                       : set->objectKind == loadObjectCurves ? toolSelectCurve : toolSelectSurfaceMesh;
            else if (frames) tool = elementKind ? toolSelectLineElement : toolSelectCurve;
            else tool = toolSelectCurve;
            break;
        case loadLinear: case loadParabolic:
            tool = frames && elementKind ? toolSelectLineElement : toolSelectCurve;
            break;
        case loadBilinear: tool = toolSelectSurfaceMesh; break;
        case loadPointMoment: case loadUniformMoment: tool = elementKind ? toolSelectLineElement : toolSelectCurve; break;
        case loadBodyForce: case loadCentrifugal:
            tool = analysisSettings.modelClass == modelLineElements ? toolSelectCurve
                   : analysisSettings.modelClass == modelVolume    ? toolSelectVolumeMesh
                                                                   : toolSelectSurfaceMesh;
            break;
        case loadThermal:
            tool = a <= 4 ? toolSelectSurfaceMesh : a == 5 ? toolSelectVolumeMesh
                   : elementKind ? toolSelectLineElement : toolSelectCurve;
            break;
        default: break;
        }
    }
    // Selects the tool only when it differs from the one in use.
    if (toolState[wordCurrentTool] != tool) selectTool(tool);
    redrawSelectionHighlight();
}

// Nothing is freed: sets beyond the old count stay in their slots, where Redo finds them.
void undoLoadAssignment() {
    if (!assignmentUndoSet) return;
    attributeSetTables.loadSetCount = assignmentUndoCount;
    attributeSetTables.currentLoadSet = assignmentUndoSet;
    // The flag tells whether the old set itself took the objects. If it already carried three and
    // the assignment went to an appended set, its flag is off and it keeps its three.
    if (attributeSetTables.currentLoadSet->inLastAssignment) attributeSetTables.currentLoadSet->objectCount = 0;
    refreshAfterTableChange();
    noteChange();
    redrawLoads();
}

// Counts the parked sets in again and makes the last one current. If the old set had been emptied,
// its saved count brings its objects back; otherwise both counts already agree.
void redoLoadAssignment() {
    if (!assignmentUndoSet) return;
    attributeSetTables.loadSetCount = countFilledSlots();
    attributeSetTables.currentLoadSet = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1];
    assignmentUndoSet->objectCount = assignmentUndoSet->savedObjectCount;
    refreshAfterTableChange();
    noteChange();
    redrawLoads();
}

// ---------------------------------------------------------------------------
// Removal and deletion

void removeLoadsFromSelection() {
    if (!confirmDiscardResults(0, "Deleting a load condition", 0)) return;
    // Earlier removals become final and parked sets go before the positions are numbered, so the
    // state that Undo can return to is the one right before this removal.
    commitLoadSetChanges();
    freeParkedLoadSets();
    numberTablePositions();
    bool refused = false;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        // Runs backwards because a removal shifts the later objects down, and those have already
        // been tested.
        for (int32_t i = set->objectCount - 1; i >= 0; --i) {
            if (!isObjectSelected(set->objectKind, set->objects[i])) continue;
            if (isGeneratedGreenhouseSet(s)) {
                refused = true;
                continue;
            }
            void* removed = set->objects[i];
            // Closes the gap and puts the removed object just behind the live ones: A B C without
            // B becomes A C with B behind. savedObjectCount stays 3, which is what Undo goes back
            // to.
            for (int32_t k = i; k < set->objectCount - 1; ++k) set->objects[k] = set->objects[k + 1];
            --set->objectCount;
            set->objects[set->objectCount] = removed;
        }
        if (set->objectCount == 0) set->inLastAssignment = 0;
    }
    // One notice for the whole run, however many objects were refused; the others have been
    // removed all the same.
    if (refused)
        showNotice(greenhouseKoreanTexts ? "풍하중이나 적설하중은 삭제할 수 없습니다." : "Wind or snow load cannot be deleted.");
    selectionState.undoAvailable = 1;
    noteChange();
    redrawLoads();
}

// Parks each set whose keepInTable is off behind the live ones. With A B C D and A and C kept, D
// stays in place, then B moves to slot 2, giving A C with B D behind. Going backwards, the shifts
// touch only slots already dealt with.
void compactLoadSets() {
    int16_t total = countFilledSlots();
    for (int16_t i = (int16_t)(attributeSetTables.loadSetCount - 1); i >= 0; --i) {
        if (attributeSetTables.loadSetTable[i]->keepInTable) continue;
        moveLoadSet(i, (int16_t)(attributeSetTables.loadSetCount - 1), total);
        --attributeSetTables.loadSetCount;
    }
}

void deleteCurrentLoadSet() {
    numberTablePositions();
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set) return;
    // The saved count is left alone, so restoring the order later also gives the set its objects
    // back.
    set->objectCount = 0;
    set->inLastAssignment = 0;
    int16_t position = findLoadSetIndex(set);
    assignmentUndoSet = set;
    // The last remaining set is emptied but stays in the table, so there is still one to be
    // current.
    if (attributeSetTables.loadSetCount > 1) {
        // Sets parked earlier are released first, so that afterwards the deleted set is the one
        // parked.
        freeParkedLoadSets();
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
            attributeSetTables.loadSetTable[i]->keepInTable = attributeSetTables.loadSetTable[i] != set;
        compactLoadSets();
        // The set that moved into the freed place becomes current, or the new last one if the
        // deleted set stood at the end.
        makeCurrentAtPosition(position);
    }
    refreshAfterTableChange();
    noteChange();
    redrawLoads();
    selectionState.undoAvailable = 1;
}

void condenseLoadSets() {
    if (attributeSetTables.loadSetCount <= 1) return;
    numberTablePositions();
    assignmentUndoSet = attributeSetTables.currentLoadSet;
    int16_t position = findLoadSetIndex(attributeSetTables.currentLoadSet);
    // Keeps sets that carry objects, and generated ones even when they are empty.
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        attributeSetTables.loadSetTable[i]->keepInTable =
            attributeSetTables.loadSetTable[i]->objectCount > 0 || isGeneratedGreenhouseSet(i);
    compactLoadSets();
    // If every set was empty, the first is taken back into use, so the table never ends up with no
    // live set.
    if (attributeSetTables.loadSetCount == 0) {
        attributeSetTables.loadSetCount = 1;
        attributeSetTables.loadSetTable[0]->keepInTable = 1;
    }
    // The current set may itself have been parked; its old position then picks a live one.
    if (findLoadSetIndex(attributeSetTables.currentLoadSet) < 0) makeCurrentAtPosition(position);
    refreshAfterTableChange();
    redrawLoads();
    selectionState.undoAvailable = 1;
}

// The order is restored first, because that also brings the parked sets back under loadSetCount,
// and the old current set can be found again afterwards.
void undoLoadSetDeletion() {
    restoreLoadSetOrder();
    if (findLoadSetIndex(assignmentUndoSet) >= 0) attributeSetTables.currentLoadSet = assignmentUndoSet;
    refreshAfterTableChange();
    noteChange();
    redrawLoads();
}

void findLoadSetOnSelection() {
    bool again = toolState[wordLastAction] == actionAttributeChecked;
    // A repeated Check starts behind the last find and wraps round: with four sets and a last find
    // at 1, the order is 2, 3, 0, 1. After any other action it starts at 0.
    int16_t start = again && lastCheckedIndex >= 0 ? (int16_t)(lastCheckedIndex + 1) : 0;
    int16_t selection = pickState.highlightKind;
    for (int16_t k = 0; k < attributeSetTables.loadSetCount; ++k) {
        int16_t i = (int16_t)((start + k) % attributeSetTables.loadSetCount);
        LoadSet* set = attributeSetTables.loadSetTable[i];
        // A set marked as picked matches without looking at its objects; otherwise its kind must
        // be the selection kind and one of its objects selected.
        bool on = set->picked != 0;
        for (int32_t o = 0; !on && set->objectKind == selection && o < set->objectCount; ++o)
            on = isObjectSelected(selection, set->objects[o]);
        if (!on) continue;
        attributeSetTables.currentLoadSet = set;
        lastCheckedIndex = i;
        break;
    }
    // Without a match, the current set and the last checked index stay as they were.
    refreshAfterTableChange();
    redrawLoads();
}
