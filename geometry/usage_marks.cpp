// Usage marks and the curve consistency check. Every pass recomputes its marks from
// scratch; none is updated incrementally.
#include "geometry/usage_marks.h"

#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_layer_table.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/element_picking.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/views/view_projection.h"
#include "model/model_change_record.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/analysis_kind.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/cursors.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "results/member_diagrams.h"
#include "session/selection_state.h"
#include "shell/view_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

void markPoint(ModelPoint* point) {
    if (point) point->inUse = 1;
}

template <typename Visit>
void forEachLiveSegment(Visit visit) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) visit(s, modelTables.curveTable[c]);
}

void setChainInUse(Curve* curve) {
    for (Curve* s = curve; s; s = s->next) s->inUse = 1;
}

void markMeshBoundaries(bool currentStageOnly) {
    bool staged = currentStageOnly && analysisSettings.staged && stageTables.currentStage;
    int32_t count = staged ? stageTables.currentStage->surfaceMeshCount : modelTables.surfaceMeshCount;
    for (int32_t m = 0; m < count; ++m) {
        SurfaceMesh* surface = staged ? stageTables.currentStage->surfaceMeshes[m] : modelTables.surfaceMeshTable[m];
        if (!surface) continue;
        for (int16_t c = 0; c < surface->curveCount; ++c) setChainInUse(surface->curves[c]);
    }
}

void markPartners(Curve* curve) {
    if (!curve->linkedCurve) return;
    curve->inUse = 1;
    curve->linkedCurve->inUse = 1;
}

bool isMeshBoundary(const Curve* curve) {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int16_t c = 0; c < surface->curveCount; ++c)
            if (surface->curves[c] == curve) return true;
    }
    return false;
}

// A stage's list entries naming from name to instead, or leave when to is null or the
// list holds it already: a live entry when the live part does, a parked one (which the
// stage's Undo brings back) when any part does.
void redirectStageCurveEntries(Stage* stage, const Curve* from, Curve* to) {
    bool held = false, holdsTo = false, listsTo = false;
    for (int32_t i = 0; i < stage->curveCapacity; ++i) held |= stage->curves[i] == from;
    if (!held) return;
    for (int32_t i = 0; i < stage->curveCapacity; ++i)
        if (to && stage->curves[i] == to) (i < stage->curveCount ? holdsTo : listsTo) = true;
    listsTo |= holdsTo;
    if (isRecordingModelChange()) {
        recordBytesBefore(stage->curves, sizeof(Curve*) * (size_t)stage->curveCapacity);
        recordBytesBefore(&stage->curveCount, sizeof stage->curveCount);
        recordBytesBefore(&stage->savedCurveCount, sizeof stage->savedCurveCount);
    }
    int32_t kept = 0, count = stage->curveCount, saved = stage->savedCurveCount;
    for (int32_t i = 0; i < stage->curveCapacity; ++i) {
        Curve* entry = stage->curves[i];
        if (entry == from && i < stage->curveCount && to && !holdsTo) {
            entry = to;
            holdsTo = listsTo = true;
        } else if (entry == from && i >= stage->curveCount && to && !listsTo) {
            entry = to;
            listsTo = true;
        } else if (entry == from) {
            if (i < stage->curveCount) --count;
            if (i < stage->savedCurveCount) --saved;
            continue;
        }
        stage->curves[kept++] = entry;
    }
    for (int32_t i = kept; i < stage->curveCapacity; ++i) stage->curves[i] = nullptr;
    stage->curveCount = count;
    stage->savedCurveCount = saved;
}

// Every record that names the chain from (or one of its line elements) names to instead,
// or, with to null, forgets it; recorded while a change is, so that Undo gives each
// reference back. A boundary set made for the curve has nothing to follow when to is null:
// it stays, and the removal frees it as before.
void redirectCurveReferences(Curve* from, Curve* to) {
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        redirectListEntries(primitive->boundaryCurves, primitive->boundaryCurveCount, from, to);
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        // A mesh keeps its boundary chain in its own place: a second entry of to is kept.
        for (int16_t c = 0; to && c < surface->curveCount; ++c)
            if (surface->curves[c] == from) setRecorded(surface->curves[c], to);
        redirectListEntries(surface->curves, surface->curveCount, from, static_cast<Curve*>(nullptr));
    }
    // Partners: whoever was paired with from is paired with to, and to takes from's
    // partner when it has none.
    if (to && !to->linkedCurve && from->linkedCurve && from->linkedCurve != to)
        setRecorded(to->linkedCurve, from->linkedCurve);
    // A line drawn the other way round holds its elements in the opposite order: each
    // element goes to the one of the kept line on the same stretch.
    const bool reversed = to && !to->next && !from->next && from->endPoints[0] && from->endPoints[0] != from->endPoints[1] &&
                          from->endPoints[0] == to->endPoints[1] && from->endPoints[1] == to->endPoints[0];
    auto fromElement = [&](const Element* element, Element** replacement) {
        int32_t position = 0;
        for (const Curve* s = from; s; s = s->next)
            for (int32_t e = 0; e < s->lineElementCount; ++e, ++position)
                if (s->lineElements[e] == element) {
                    bool fits = to && !to->next && to->lineElementCount > position;
                    *replacement = fits ? to->lineElements[reversed ? to->lineElementCount - 1 - position : position] : nullptr;
                    return true;
                }
        return false;
    };
    forEachLiveSegment([&](Curve* s, Curve*) {
        for (const Curve* gone = from; gone; gone = gone->next)
            if (s->linkedCurve == gone) setRecorded(s->linkedCurve, s == to ? static_cast<Curve*>(nullptr) : to);
        // A beam interface beside the line's members lists the kept line's members instead.
        for (int32_t k = s->attachedElementCount - 1; s->attachedElements && k >= 0; --k) {
            Element* replacement = nullptr;
            if (k < s->attachedElementCount && fromElement(s->attachedElements[k], &replacement))
                redirectListEntries(s->attachedElements, s->attachedElementCount, s->attachedElements[k], replacement);
        }
        for (int32_t i = 0; i < s->lineElementCount; ++i) {
            Element* element = s->lineElements[i];
            if (!element || !isAnchorElement(element) || !element->anchorAttachment) continue;
            AnchorAttachment* anchor = element->anchorAttachment;
            if (anchor->curve == from) setRecorded(anchor->curve, to);
            for (Element*& host : anchor->hosts) {
                Element* replacement = nullptr;
                if (host && fromElement(host, &replacement)) setRecorded(host, replacement);
            }
        }
    });
    redirectLoadSetTargets(loadObjectCurves, from, to);
    for (const Curve* s = from; s; s = s->next)
        for (int32_t e = 0; e < s->lineElementCount; ++e) {
            Element* replacement = nullptr;
            fromElement(s->lineElements[e], &replacement);
            redirectLoadSetTargets(loadObjectLineElements, s->lineElements[e], replacement);
            // An embedded member's bar runs on in the kept line's element, or leaves it;
            // so does a host it names there.
            for (int32_t r = 0; r < embeddedMemberCount; ++r) {
                redirectListEntries(embeddedMemberTable[r]->barElements, embeddedMemberTable[r]->barElementCount,
                                    s->lineElements[e], replacement);
                redirectListEntries(embeddedMemberTable[r]->hosts, embeddedMemberTable[r]->hostCount,
                                    s->lineElements[e], replacement);
            }
        }
    // The pieces cut from the line's embedded elements are built again from the live curves.
    bool cutPieces = false;
    for (int32_t k = 0; k < embeddedBarCount && !cutPieces; ++k)
        for (const Curve* s = from; s && !cutPieces; s = s->next) {
            cutPieces = embeddedBars[k]->curve == s;
            for (int32_t e = 0; e < s->lineElementCount && !cutPieces; ++e)
                cutPieces = embeddedBars[k]->barElement == s->lineElements[e];
        }
    if (cutPieces) discardAllEmbeddedBars();
    // The boundary condition of a line drawn twice stays on the line that is kept.
    if (to && !to->boundarySet && from->boundarySet) setRecorded(to->boundarySet, from->boundarySet);
    for (int32_t b = 0; to && b < attributeSetTables.boundarySetCount; ++b)
        if (attributeSetTables.boundarySetTable[b]->tangentCurve == from)
            setRecorded(attributeSetTables.boundarySetTable[b]->tangentCurve, to);
    redirectListEntries(waterTableObjects.curves, waterTableObjects.curveCount, from, to);
    for (int32_t i = 0; i < waterTable.waterTableData.waterTableCount; ++i)
        redirectListEntries(waterTable.waterTableData.waterTables[i].curves,
                            waterTable.waterTableData.waterTables[i].curveCount, from, to);
    for (int32_t i = 0; i < waterTable.waterTableData.rainfallCount; ++i)
        redirectListEntries(waterTable.waterTableData.rainfalls[i].curves,
                            waterTable.waterTableData.rainfalls[i].curveCount, from, to);
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; ++k) {
        PropertyLayer* layer = attributeSetTables.propertyLayerTable[k];
        redirectListEntries(layer->boundaryCurves, layer->boundaryCount, from, to);
    }
    for (int32_t s = 0; s < stageSlotCount && stageTables.stageTable[s]; ++s)
        if (stageTables.stageTable[s]->curves) redirectStageCurveEntries(stageTables.stageTable[s], from, to);
}

// Room made in primitive boundary lists before a change began: a list that moved while
// the change was recorded could not be written back.
std::vector<std::pair<const Curve* const*, int32_t>> reservedBoundaryRoom;
// Copies of boundary sets that the reserved changes may append, added up.
int32_t reservedSetCopies = 0;

template <typename T, typename C>
bool listsCurve(T* const* list, C count, const Curve* curve) {
    for (int32_t i = 0; list && i < (int32_t)count; ++i)
        if (list[i] == curve) return true;
    return false;
}

int32_t reservedRoomOf(const Curve* const* list, int32_t count) {
    for (const auto& [reserved, room] : reservedBoundaryRoom)
        if (reserved == list) return room;
    return count;
}

// Behind the entry naming from, the sides after the first that the list lacks, as far as
// room allows; the caller then redirects from itself to the first side.
template <typename T, typename C>
void insertFollowingSides(T* list, C& count, int32_t room, const Curve* from, Curve* const* sides, int32_t n) {
    int32_t at = -1;
    for (int32_t i = 0; list && i < (int32_t)count && at < 0; ++i)
        if (list[i] == from) at = i;
    if (at < 0) return;
    std::vector<Curve*> missing;
    for (int32_t k = 1; k < n; ++k) {
        bool listed = false;
        for (int32_t i = 0; i < (int32_t)count && !listed; ++i) listed = list[i] == sides[k];
        if (!listed) missing.push_back(sides[k]);
    }
    int32_t made = std::min<int32_t>((int32_t)missing.size(), room - (int32_t)count);
    if (made <= 0) return;
    if (isRecordingModelChange()) {
        recordBytesBefore(list, sizeof(T) * (size_t)(count + made));
        recordBytesBefore(&count, sizeof count);
    }
    for (int32_t i = (int32_t)count - 1; i > at; --i) list[i + made] = list[i];
    for (int32_t k = 0; k < made; ++k) list[at + 1 + k] = missing[(size_t)k];
    count = static_cast<C>(count + made);
}

// Entries in use of a stage's curve list: the live part and the parked one behind it.
int32_t stageCurveEntriesInUse(const Stage* stage) {
    int32_t used = 0;
    while (used < stage->curveCapacity && stage->curves[used]) ++used;
    return used;
}

// An entry of from is followed by the sides after the first: a live entry by those the
// live part lacks, a parked one by those the list lacks, so that the stage's Undo brings
// back all four where it would have brought back the rectangle. The entries behind move up.
void insertFollowingSidesInStage(Stage* stage, const Curve* from, Curve* const* sides, int32_t n) {
    int32_t used = stageCurveEntriesInUse(stage);
    int32_t at = -1;
    for (int32_t i = 0; i < used && at < 0; ++i)
        if (stage->curves[i] == from) at = i;
    if (at < 0) return;
    bool live = at < stage->curveCount;
    std::vector<Curve*> missing;
    for (int32_t k = 1; k < n; ++k)
        if (!listsCurve(stage->curves, live ? stage->curveCount : used, sides[k])) missing.push_back(sides[k]);
    int32_t made = std::min<int32_t>((int32_t)missing.size(), stage->curveCapacity - used);
    if (made <= 0) return;
    if (isRecordingModelChange()) {
        recordBytesBefore(stage->curves, sizeof(Curve*) * (size_t)(used + made));
        recordBytesBefore(&stage->curveCount, sizeof stage->curveCount);
        recordBytesBefore(&stage->savedCurveCount, sizeof stage->savedCurveCount);
    }
    for (int32_t i = used - 1; i > at; --i) stage->curves[i + made] = stage->curves[i];
    for (int32_t k = 0; k < made; ++k) stage->curves[at + 1 + k] = missing[(size_t)k];
    if (live) stage->curveCount += made;
    if (at < stage->savedCurveCount) stage->savedCurveCount += made;
}

// A new record's own copy of the per-stage links of the record it stands in for.
template <typename T>
void copyStageLinks(T* const* from, T**& to) {
    if (!from || stageTables.stageCount <= 0 || to) return;
    to = allocateArray<T*>(stageTables.stageCount);
    std::copy(from, from + stageTables.stageCount, to);
}

// A load set's entry of from is followed by the other sides, each with the entry's
// companions (stored number, stage state, applied flag).
void insertFollowingSidesInLoadSets(const Curve* from, Curve* const* sides, int32_t n) {
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (set->objectKind != loadObjectCurves) continue;
        int32_t at = -1;
        for (int32_t k = 0; k < set->objectCount && at < 0; ++k)
            if (set->objects[k] == from) at = k;
        if (at < 0) continue;
        std::vector<Curve*> missing;
        for (int32_t k = 1; k < n; ++k) {
            bool listed = false;
            for (int32_t e = 0; e < set->objectCount && !listed; ++e) listed = set->objects[e] == sides[k];
            if (!listed) missing.push_back(sides[k]);
        }
        int32_t made = std::min<int32_t>((int32_t)missing.size(), set->objectCapacity - set->objectCount);
        if (made <= 0) continue;
        size_t total = (size_t)(set->objectCount + made);
        if (isRecordingModelChange()) {
            recordBytesBefore(set->objects, total * sizeof *set->objects);
            if (set->objectNumbers) recordBytesBefore(set->objectNumbers, total * sizeof *set->objectNumbers);
            if (set->objectStageStates) recordBytesBefore(set->objectStageStates, total * sizeof *set->objectStageStates);
            if (set->objectAppliedFlags) recordBytesBefore(set->objectAppliedFlags, total * sizeof *set->objectAppliedFlags);
            recordBytesBefore(&set->objectCount, sizeof set->objectCount);
        }
        for (int32_t k = set->objectCount - 1; k > at; --k) {
            set->objects[k + made] = set->objects[k];
            if (set->objectNumbers) set->objectNumbers[k + made] = set->objectNumbers[k];
            if (set->objectStageStates) set->objectStageStates[k + made] = set->objectStageStates[k];
            if (set->objectAppliedFlags) set->objectAppliedFlags[k + made] = set->objectAppliedFlags[k];
        }
        for (int32_t k = 0; k < made; ++k) {
            int32_t to = at + 1 + k;
            set->objects[to] = missing[(size_t)k];
            if (set->objectNumbers) set->objectNumbers[to] = set->objectNumbers[at];
            if (set->objectStageStates) set->objectStageStates[to] = set->objectStageStates[at];
            if (set->objectAppliedFlags) set->objectAppliedFlags[to] = set->objectAppliedFlags[at];
        }
        set->objectCount += made;
    }
}

// Takes the chain (or the one segment) out of the model while a change is recorded:
// its line elements leave the element table and the records are kept for Undo. False
// when something still names it; the caller then frees it as before.
bool keepRemovedChain(Curve* curve, bool wholeChain) {
    if (!isRecordingModelChange() || isCurveHeldOutsideTables(curve)) return false;
    takeLineElementsOutOfTable(curve, wholeChain);
    return wholeChain ? keepRemovedCurve(curve) : keepRemovedSegment(curve);
}

// The polyline length of a chain's display points.
double chainDisplayLength(const Curve* curve) {
    double length = 0.0;
    for (const Curve* s = curve; s; s = s->next) {
        CurvePointBuffer.pointCount = 0;
        tessellateCurve(s);
        for (int32_t i = 1; i < CurvePointBuffer.pointCount; ++i)
            length += computeDistance(CurvePointBuffer.points[i - 1], CurvePointBuffer.points[i]);
    }
    return length;
}

double mergeTolerance() {
    double extent = 0.0;
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        double low = 0.0, high = 0.0;
        for (int32_t i = 0; i < modelTables.pointCount; ++i) {
            double x = modelTables.pointTable[i]->coordinates[k];
            if (i == 0 || x < low) low = x;
            if (i == 0 || x > high) high = x;
        }
        if (high - low > extent) extent = high - low;
    }
    double tolerance = extent * 1e-15;
    double shortest = searchNone;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve->kind == curvePoint) continue;
        double length = chainDisplayLength(curve);
        if (length < shortest) shortest = length;
    }
    if (shortest < searchNone && shortest * 1e-6 > tolerance) tolerance = shortest * 1e-6;
    return tolerance;
}

int32_t mergeCoincidentPoints(double tolerance) {
    int32_t merged = 0;
    for (int32_t i = modelTables.pointCount - 2; i >= 0; --i)
        for (int32_t j = modelTables.pointCount - 1; j > i; --j) {
            ModelPoint* keep = modelTables.pointTable[i];
            ModelPoint* gone = modelTables.pointTable[j];
            if (!isSamePoint(keep->coordinates, gone->coordinates, tolerance)) continue;
            replacePointReferences(gone, keep);
            deletePointAt(j);
            ++merged;
        }
    return merged;
}

// Degenerate segments leave their chains; a head is replaced by its successor.
int32_t removeDegenerateSegments() {
    int32_t invalid = 0;
    for (int32_t c = modelTables.curveCount - 1; c >= 0; --c) {
        Curve* head = modelTables.curveTable[c];
        bool lost = false;
        while (head && isDegenerateCurveSegment(head) && head->next) {
            // The head's record takes its successor's shape and the successor's record
            // the head's: both are remembered whole, and the successor leaves the chain.
            if (!isRecordingModelChange()) {
                absorbNextSegment(head);
                lost = true;
                continue;
            }
            recordBytesBefore(head, sizeof *head);
            recordBytesBefore(head->next, sizeof *head->next);
            Curve* gone = detachAbsorbedSegment(head);
            // A partner of the successor's shape finds it in the head's record now.
            forEachLiveSegment([&](Curve* s, Curve*) {
                if (s->linkedCurve == gone) setRecorded(s->linkedCurve, s == head ? static_cast<Curve*>(nullptr) : head);
            });
            if (!head->linkedCurve && gone->linkedCurve != head) setRecorded(head->linkedCurve, gone->linkedCurve);
            redirectCurveReferences(gone, nullptr);
            if (!keepRemovedChain(gone, false)) {
                markModelChangeNotUndoable();
                destroyCurveSegment(gone);
            }
            lost = true;
        }
        if (head && isDegenerateCurveSegment(head)) {
            ++invalid;
            redirectCurveReferences(head, nullptr);
            // A set whose directions follow a curve of no extent goes with it, as the
            // removal frees it; recorded, Undo brings both back.
            takeOutBoundarySetsFollowingRecorded(head);
            destroyCurveInTable(head);
            continue;
        }
        for (Curve* s = head; s && s->next;) {
            if (!isDegenerateCurveSegment(s->next)) {
                s = s->next;
                continue;
            }
            Curve* gone = s->next;
            setRecorded(s->next, gone->next);
            setRecorded(gone->next, static_cast<Curve*>(nullptr));
            redirectCurveReferences(gone, nullptr);
            if (!keepRemovedChain(gone, false)) {
                markModelChangeNotUndoable();
                destroyCurveSegment(gone);
            }
            lost = true;
        }
        if (lost) ++invalid;
    }
    return invalid;
}

// The kept line of a line drawn twice takes the conditions the other carried and it
// lacks: field sets, and stage by stage the boundary and field sets. A per-stage array
// the kept line lacks is handed over whole, so no record is allocated while the change
// is recorded and Undo gives each line its own array back.
template <typename T>
void passStageLinks(T**& gone, T**& kept) {
    if (!gone || stageTables.stageCount <= 0) return;
    if (!kept) {
        T** taken = gone;
        setRecorded(gone, static_cast<T**>(nullptr));
        setRecorded(kept, taken);
        return;
    }
    if (isRecordingModelChange()) recordBytesBefore(kept, sizeof(T*) * (size_t)stageTables.stageCount);
    for (int32_t s = 0; s < stageTables.stageCount; ++s)
        if (!kept[s]) kept[s] = gone[s];
}

void passConditionsToKeptLine(Curve* gone, Curve* kept) {
    if (!kept->fieldSetA && gone->fieldSetA) setRecorded(kept->fieldSetA, gone->fieldSetA);
    if (!kept->fieldSetB && gone->fieldSetB) setRecorded(kept->fieldSetB, gone->fieldSetB);
    if (!kept->fieldSetC && gone->fieldSetC) setRecorded(kept->fieldSetC, gone->fieldSetC);
    passStageLinks(gone->stageBoundarySets, kept->stageBoundarySets);
    passStageLinks(gone->stageFieldSetsA, kept->stageFieldSetsA);
    passStageLinks(gone->stageFieldSetsC, kept->stageFieldSetsC);
}

void passConditionsToKeptNode(Node* gone, Node* kept) {
    if (!kept->boundarySet && gone->boundarySet) setRecorded(kept->boundarySet, gone->boundarySet);
    if (!kept->fieldSetA && gone->fieldSetA) setRecorded(kept->fieldSetA, gone->fieldSetA);
    if (!kept->fieldSetB && gone->fieldSetB) setRecorded(kept->fieldSetB, gone->fieldSetB);
    if (!kept->fieldSetC && gone->fieldSetC) setRecorded(kept->fieldSetC, gone->fieldSetC);
    if (!kept->dynamicMotionSet && gone->dynamicMotionSet) setRecorded(kept->dynamicMotionSet, gone->dynamicMotionSet);
    passStageLinks(gone->stageBoundarySets, kept->stageBoundarySets);
    passStageLinks(gone->stageFieldSetsA, kept->stageFieldSetsA);
    passStageLinks(gone->stageFieldSetsC, kept->stageFieldSetsC);
}

int32_t removeOverlappingLines() {
    int32_t overlapping = 0;
    for (int32_t i = modelTables.curveCount - 2; i >= 0; --i)
        for (int32_t j = modelTables.curveCount - 1; j > i && i < modelTables.curveCount; --j) {
            Curve*& kept = modelTables.curveTable[i];
            Curve*& gone = modelTables.curveTable[j];
            if (!areCurvesEquivalent(kept, gone)) continue;
            // The curve that bounds a mesh survives.
            if (!isMeshBoundary(kept) && isMeshBoundary(gone)) std::swap(kept, gone);
            passConditionsToKeptLine(gone, kept);
            redirectCurveReferences(gone, kept);
            destroyCurveInTable(gone);
            ++overlapping;
        }
    return overlapping;
}

// Every node reference of curves, elements and meshes to a node that was merged.
Node* redirected(Node* node) { return node && node->replacedBy ? node->replacedBy : node; }

void redirectNodeReferences() {
    auto elements = [](Element** list, int32_t count) {
        for (int32_t e = 0; e < count; ++e)
            if (list[e])
                for (int32_t k = 0; k < list[e]->nodeCount; ++k) setRecorded(list[e]->nodes[k], redirected(list[e]->nodes[k]));
    };
    forEachLiveSegment([&](Curve* s, Curve*) {
        for (int32_t i = 0; i < s->nodeCount; ++i) setRecorded(s->nodes[i], redirected(s->nodes[i]));
        elements(s->lineElements, s->lineElementCount);
        for (int32_t i = 0; i < s->seedPointCount; ++i)
            if (s->seedPoints[i]) setRecorded(s->seedPoints[i]->node, redirected(s->seedPoints[i]->node));
    });
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t i = 0; i < surface->nodeCount; ++i) setRecorded(surface->nodes[i], redirected(surface->nodes[i]));
        elements(surface->elements, surface->elementCount);
        for (int32_t i = 0; i < surface->edgeCount; ++i)
            for (Node*& n : surface->edges[i]->nodes) setRecorded(n, redirected(n));
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t i = 0; i < volume->nodeCount; ++i) setRecorded(volume->nodes[i], redirected(volume->nodes[i]));
        elements(volume->elements, volume->elementCount);
    }
}

int32_t mergeCoincidentChainEndNodes(double tolerance) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        modelTables.nodeTable[i]->useCount = 0;
        setRecorded(modelTables.nodeTable[i]->replacedBy, static_cast<Node*>(nullptr));
    }
    forEachLiveSegment([](Curve* s, Curve* head) {
        if (s != head || s->nodeCount <= 0) return;
        s->nodes[0]->useCount = 1;
        getCurveChainLastNode(s)->useCount = 1;
    });
    int32_t merged = 0;
    std::vector<Node*> gone;
    for (int32_t i = modelTables.nodeCount - 2; i >= 0; --i) {
        Node* keep = modelTables.nodeTable[i];
        if (keep->useCount != 1 || keep->replacedBy) continue;
        for (int32_t j = modelTables.nodeCount - 1; j > i; --j) {
            Node* other = modelTables.nodeTable[j];
            if (other->useCount != 1 || other->replacedBy) continue;
            if (!isSamePoint(keep->coordinates, other->coordinates, tolerance)) continue;
            setRecorded(other->replacedBy, keep);
            gone.push_back(other);
            ++merged;
        }
    }
    if (merged == 0) return 0;
    redirectNodeReferences();
    int32_t kept = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node->replacedBy) continue;
        modelTables.nodeTable[kept++] = node;
    }
    for (int32_t i = kept; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i] = nullptr;
    modelTables.nodeCount = kept;
    for (Node* node : gone) {
        // A load on a merged node stays on the node kept in its place, and so do the
        // support and conditions the kept node lacks.
        redirectLoadSetTargets(loadObjectNodes, node, node->replacedBy);
        passConditionsToKeptNode(node, node->replacedBy);
        if (!keepRemovedNode(node)) freeNodeRecord(node);
    }
    return merged;
}

void appendPart(std::string& text, int32_t count, const char* what) {
    if (count == 0) return;
    char part[80];
    std::snprintf(part, sizeof part, "%s%d %s", text.empty() ? "" : ", ", (int)count, what);
    text += part;
}

}  // namespace

void markUsedModelPoints() {
    for (int32_t i = 0; i < modelTables.pointCount; ++i) modelTables.pointTable[i]->inUse = 0;
    forEachLiveSegment([](Curve* s, Curve*) {
        markPoint(s->endPoints[0]);
        markPoint(s->endPoints[1]);
    });
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        markPoint(modelTables.surfacePrimitiveTable[p]->firstPoint);
        markPoint(modelTables.surfacePrimitiveTable[p]->secondPoint);
    }
    // The drawing tool's picks, those Redo can take again included, are in use: a shape
    // made from them counts only once it is built, and a purge while its edges are made
    // would free its own points. Only points still in the table are marked.
    const DrawingToolState& tool = DrawingTool;
    const int32_t held = std::min<int32_t>(std::max(tool.pickCount, tool.pickHighWater), tool.pickCapacity);
    for (int32_t i = 0; tool.pickedPoints && held > 0 && i < modelTables.pointCount; ++i)
        for (int32_t k = 0; k < held; ++k)
            if (tool.pickedPoints[k] == modelTables.pointTable[i]) {
                modelTables.pointTable[i]->inUse = 1;
                break;
            }
}

// A damaged file can give an element or a mesh edge a node its mesh does not list:
// such a node counts once while it is named, so a save never writes a freed node. Nodes
// the lists hold keep their counts.
static void keepNamedNode(Node* node) {
    if (node && node->useCount <= 0) node->useCount = 1;
}
static void keepElementNodes(Element* const* elements, int32_t count) {
    for (int32_t e = 0; elements && e < count; ++e)
        for (int32_t k = 0; elements[e] && k < elements[e]->nodeCount; ++k) keepNamedNode(elements[e]->nodes[k]);
}

void countNodeUsers() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->useCount = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        for (int32_t i = 0; i < modelTables.volumeMeshTable[v]->nodeCount; ++i)
            modelTables.volumeMeshTable[v]->nodes[i]->useCount++;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        for (int32_t i = 0; i < modelTables.surfaceMeshTable[m]->nodeCount; ++i)
            modelTables.surfaceMeshTable[m]->nodes[i]->useCount++;
    forEachLiveSegment([](Curve* s, Curve*) {
        for (int32_t i = 0; i < s->nodeCount; ++i) s->nodes[i]->useCount++;
        // A seed point may name a node no curve lists (a file can say so): it is kept
        // while the point names it.
        for (int32_t i = 0; s->seedPoints && i < s->seedPointCount; ++i)
            if (s->seedPoints[i] && s->seedPoints[i]->node) s->seedPoints[i]->node->useCount++;
    });
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        keepElementNodes(modelTables.volumeMeshTable[v]->elements, modelTables.volumeMeshTable[v]->elementCount);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t i = 0; surface->edges && i < surface->edgeCount; ++i)
            for (Node* end : surface->edges[i]->nodes) keepNamedNode(end);
        // So may a facet point of the mesh.
        for (int32_t i = 0; surface->facetPoints && i < surface->facetPointCount; ++i)
            if (surface->facetPoints[i]) keepNamedNode(surface->facetPoints[i]->node);
        keepElementNodes(surface->elements, surface->elementCount);
    }
    forEachLiveSegment([](Curve* s, Curve*) { keepElementNodes(s->lineElements, s->lineElementCount); });
}

void countNodeUsage(bool withCurves) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->useCount = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (!isSurfaceMeshDisplayed(surface)) continue;
        for (int32_t i = 0; i < surface->nodeCount; ++i) surface->nodes[i]->useCount++;
    }
    if (!withCurves) return;
    markCurvesShown();
    forEachLiveSegment([](Curve* s, Curve* head) {
        if (!isCurveDisplayed(head)) return;
        for (int32_t i = 0; i < s->nodeCount; ++i) s->nodes[i]->useCount++;
    });
    if (!modelHasMemberElements()) return;
    forEachLiveSegment([](Curve* s, Curve*) {
        for (int32_t e = 0; e < s->lineElementCount; ++e) {
            Element* element = s->lineElements[e];
            if (!element || !isSlipBarProperty(element, 1)) continue;
            for (int32_t k = 0; k < element->nodeCount; ++k) element->nodes[k]->useCount++;
        }
    });
}

void markVisibleNodes() {
    showWaitCursor();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        projectPointToScreen(node->coordinates, node->screenCoordinates, 3);
    }
    markExteriorVolumeSurfaces();
    countNodeUsage(true);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        node->visibleMark = node->useCount != 0;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount && node->visibleMark; ++m) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            if (!isSurfaceMeshDisplayed(surface)) continue;
            for (int32_t e = 0; e < surface->elementCount; ++e) {
                const Element* element = surface->elements[e];
                bool holds = false;
                for (int32_t k = 0; k < element->nodeCount && !holds; ++k) holds = element->nodes[k] == node;
                if (holds) continue;
                const int32_t pixel[2] = {(int32_t)node->screenCoordinates[0], (int32_t)node->screenCoordinates[1]};
                double depth = node->screenCoordinates[2], hit[3];
                int32_t triangle = 0;
                if (hitTestElementAtScreenPoint(pixel, element, &depth, &triangle, hit)) {
                    node->visibleMark = 0;
                    break;
                }
            }
        }
    }
    showArrowCursor();
}

void markCurvesInUse() {
    forEachLiveSegment([](Curve* s, Curve*) { s->inUse = 0; });
    for (int32_t c = 0; c < modelTables.curveCount; ++c) markPartners(modelTables.curveTable[c]);
    markMeshBoundaries(false);
}

bool isInUseOnlyAsPartner(const Curve* curve) {
    return curve && curve->linkedCurve && !isMeshBoundary(curve) && !isMeshBoundary(curve->linkedCurve);
}

void markPickedCurvesInUse() {
    for (int32_t i = 0; i < selectionState.pickedCurveCount; ++i)
        for (Curve* s = selectionState.pickedCurveList[i]; s; s = s->next) s->inUse = 0;
    for (int32_t i = 0; i < selectionState.pickedCurveCount; ++i) markPartners(selectionState.pickedCurveList[i]);
    markMeshBoundaries(false);
}

void markCurvesInUseForCurrentStage() {
    forEachLiveSegment([](Curve* s, Curve*) { s->inUse = 0; });
    for (int32_t c = 0; c < modelTables.curveCount; ++c) markPartners(modelTables.curveTable[c]);
    markMeshBoundaries(true);
}

void markSurfaceMeshesInVolumes() {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) modelTables.surfaceMeshTable[m]->inVolume = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t i = 0; i < volume->surfaceCount; ++i)
            if (volume->surfaces[i]) volume->surfaces[i]->inVolume = 1;
    }
}

void markCurvesShown() {
    constexpr int shownMark = 0, hideableMark = 3;
    if (showMeshedCurves) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->displayFlags[shownMark] = 1;
        return;
    }
    markCurvesInUse();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        bool assigned = curve->lineElementCount > 0 && getPropertySetInCurrentStage(curve->lineElements[0]);
        curve->displayFlags[shownMark] = assigned || !(curve->inUse && curve->displayFlags[hideableMark]);
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (!isSurfaceMeshDisplayed(surface)) continue;
        for (int16_t c = 0; c < surface->curveCount; ++c)
            if (surface->curves[c]) surface->curves[c]->displayFlags[shownMark] = 1;
    }
}

void markAllCurvesKept() {
    forEachLiveSegment([](Curve* s, Curve*) { s->keepMark = 1; });
}

void replacePointReferences(const ModelPoint* oldPoint, ModelPoint* newPoint) {
    forEachLiveSegment([&](Curve* s, Curve*) {
        for (ModelPoint*& p : s->endPoints)
            if (p == oldPoint) setRecorded(p, newPoint);
    });
    // A primitive must not keep a point that is about to be freed.
    for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[i];
        if (primitive->firstPoint == oldPoint) setRecorded(primitive->firstPoint, newPoint);
        if (primitive->secondPoint == oldPoint) setRecorded(primitive->secondPoint, newPoint);
    }
}

bool areCurvesEquivalent(const Curve* a, const Curve* b) {
    if (!a || !b || a->kind != curveStraightLine || b->kind != curveStraightLine || a->next || b->next) return false;
    if (a->layer != b->layer || a->lineElementCount != b->lineElementCount) return false;
    // Partners lie on each other by design: the pair is not a line drawn twice.
    if (a->linkedCurve == b || b->linkedCurve == a) return false;
    if (a->lineElementCount > 0) {
        const Element* x = a->lineElements[0];
        const Element* y = b->lineElements[0];
        if (x->propertySet != y->propertySet) return false;
        if ((x->stagePropertySets == nullptr) != (y->stagePropertySets == nullptr)) return false;
        for (int32_t s = 0; x->stagePropertySets && s < stageTables.stageCount; ++s)
            if (x->stagePropertySets[s] != y->stagePropertySets[s]) return false;
    }
    // Lines read from nodes have no point records: their end nodes stand for them.
    auto ends = [](const Curve* c, const void* (&e)[2]) {
        if (c->endPoints[0] || c->endPoints[1]) {
            e[0] = c->endPoints[0], e[1] = c->endPoints[1];
            return true;
        }
        if (c->nodeCount < 2 || !c->nodes) return false;
        e[0] = c->nodes[0], e[1] = c->nodes[c->nodeCount - 1];
        return true;
    };
    const void* p[2];
    const void* q[2];
    if (!ends(a, p) || !ends(b, q)) return false;
    return (p[0] == q[0] && p[1] == q[1]) || (p[0] == q[1] && p[1] == q[0]);
}

// A segment without point records (one read from nodes) is closed only when it starts
// and ends on one node; two missing points are not one point.
static bool isClosedSegment(const Curve* s) {
    if (s->endPoints[0] || s->endPoints[1]) return s->endPoints[0] == s->endPoints[1];
    if (s->nodeCount < 2 || !s->nodes) return true;
    return s->nodes[0] == s->nodes[s->nodeCount - 1];
}

bool isDegenerateCurveSegment(const Curve* s) {
    bool closed = isClosedSegment(s);
    if (s->kind == curvePoint) return true;
    if (s->kind == curveStraightLine) return closed;
    if (isArcOrCircleKind(s->kind)) return closed && std::fabs(s->geometryValues[curveSweepAngle]) < 0.01;
    bool splineFamily = (isSplineFamilyKind(s->kind) && s->kind != curveNurbs);
    if (splineFamily) return closed && s->controlPointCount < 3;
    return false;
}

int32_t mergeCoincidentModelPoints() {
    if (modelTables.pointCount < 2) return 0;
    return mergeCoincidentPoints(mergeTolerance());
}

bool checkCurveConsistency(bool reportWhenClean) {
    double tolerance = mergeTolerance();
    int32_t points = mergeCoincidentPoints(tolerance);
    int32_t invalid = removeDegenerateSegments();
    int32_t overlapping = removeOverlappingLines();
    int32_t nodes = mergeCoincidentChainEndNodes(tolerance);
    std::string text;
    appendPart(text, points, "mismatching end point(s)");
    appendPart(text, nodes, "mismatching node(s)");
    appendPart(text, invalid, "invalid curve(s)");
    appendPart(text, overlapping, "overlapping curve(s)");
    if (!text.empty()) {
        text += " were removed.";
        reportNotice(text.c_str());
        // Only what the check removed goes: a curve that bounds no mesh is still the
        // user's drawing, so the unused ones stay.
        compactNodeTable();
        purgeUnusedPoints();
        return true;
    }
    if (reportWhenClean) reportNotice("No mismatching end points, no invalid curves, and no overlapping curves");
    return false;
}

void reserveCurveReferenceRoom(const Curve* curve, int32_t extra) {
    if (extra <= 0) return;
    // A set following the curve's directions gets a copy for each further side.
    int32_t following = 0;
    for (int32_t b = 0; b < attributeSetTables.boundarySetCount; ++b)
        following += attributeSetTables.boundarySetTable[b]->tangentCurve == curve;
    if (following > 0) {
        reservedSetCopies += following * extra;
        reserveBoundarySetRoom(reservedSetCopies);
    }
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (set->objectKind != loadObjectCurves || !listsCurve(set->objects, set->objectCount, curve)) continue;
        int32_t need = set->objectCount + extra;
        if (need <= set->objectCapacity) continue;
        set->objects = reallocateArray(set->objects, need);
        set->objectNumbers = reallocateArray(set->objectNumbers, need);
        set->objectStageStates = reallocateArray(set->objectStageStates, need);
        set->objectAppliedFlags = reallocateArray(set->objectAppliedFlags, need);
        set->objectCapacity = need;
    }
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        if (!listsCurve(primitive->boundaryCurves, primitive->boundaryCurveCount, curve)) continue;
        int32_t room = reservedRoomOf(primitive->boundaryCurves, primitive->boundaryCurveCount) + extra;
        auto& reserved = reservedBoundaryRoom;
        reserved.erase(std::remove_if(reserved.begin(), reserved.end(),
                                      [&](const auto& entry) { return entry.first == primitive->boundaryCurves; }),
                       reserved.end());
        primitive->boundaryCurves = reallocateArray(primitive->boundaryCurves, room);
        reserved.emplace_back(primitive->boundaryCurves, room);
    }
    for (int32_t s = 0; s < stageSlotCount && stageTables.stageTable[s]; ++s) {
        Stage* stage = stageTables.stageTable[s];
        if (!stage->curves || !listsCurve(stage->curves, stageCurveEntriesInUse(stage), curve)) continue;
        ensureStageCurveCapacity(stage, stageCurveEntriesInUse(stage) + extra);
    }
}

void releaseCurveReferenceRoom() {
    reservedBoundaryRoom.clear();
    reservedSetCopies = 0;
}

const char* fullFixedListNamingCurve(const Curve* curve, int32_t extra) {
    auto full = [&](Curve* const* list, int32_t count, int32_t limit) {
        return listsCurve(list, count, curve) && count + extra > limit;
    };
    for (int32_t i = 0; i < waterTable.waterTableData.waterTableCount; ++i) {
        const WaterTableDefinition& table = waterTable.waterTableData.waterTables[i];
        if (full(table.curves, table.curveCount, waterTableListLimit)) return "water table";
    }
    for (int32_t i = 0; i < waterTable.waterTableData.rainfallCount; ++i) {
        const RainfallDefinition& rainfall = waterTable.waterTableData.rainfalls[i];
        if (full(rainfall.curves, rainfall.curveCount, rainfallListLimit)) return "rainfall";
    }
    if (full(waterTableObjects.curves, waterTableObjects.curveCount, waterTableObjectLimit))
        return "water-table object list";
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; ++k) {
        const PropertyLayer* layer = attributeSetTables.propertyLayerTable[k];
        if (full(layer->boundaryCurves, layer->boundaryCount, maxLayerBoundaries)) return "property layer";
    }
    return nullptr;
}

void redirectCurveReferencesToSides(Curve* from, Curve* const* sides, int32_t n) {
    if (n <= 0) return;
    insertFollowingSidesInLoadSets(from, sides, n);
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        int32_t room = reservedRoomOf(primitive->boundaryCurves, primitive->boundaryCurveCount);
        insertFollowingSides(primitive->boundaryCurves, primitive->boundaryCurveCount, room, from, sides, n);
    }
    insertFollowingSides(waterTableObjects.curves, waterTableObjects.curveCount, waterTableObjectLimit, from, sides, n);
    for (int32_t i = 0; i < waterTable.waterTableData.waterTableCount; ++i) {
        WaterTableDefinition& table = waterTable.waterTableData.waterTables[i];
        insertFollowingSides(table.curves, table.curveCount, waterTableListLimit, from, sides, n);
    }
    for (int32_t i = 0; i < waterTable.waterTableData.rainfallCount; ++i) {
        RainfallDefinition& rainfall = waterTable.waterTableData.rainfalls[i];
        insertFollowingSides(rainfall.curves, rainfall.curveCount, rainfallListLimit, from, sides, n);
    }
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; ++k) {
        PropertyLayer* layer = attributeSetTables.propertyLayerTable[k];
        insertFollowingSides(layer->boundaryCurves, layer->boundaryCount, maxLayerBoundaries, from, sides, n);
    }
    for (int32_t s = 0; s < stageSlotCount && stageTables.stageTable[s]; ++s)
        if (stageTables.stageTable[s]->curves) insertFollowingSidesInStage(stageTables.stageTable[s], from, sides, n);
    // Every side keeps the boundary condition of the outline, stage by stage too. The
    // sides are new records, so their own stage arrays need no recording: Undo takes the
    // sides out whole and gives the outline back with its arrays.
    for (int32_t k = 1; k < n; ++k)
        if (!sides[k]->boundarySet && from->boundarySet) setRecorded(sides[k]->boundarySet, from->boundarySet);
    // So do its field conditions: boundary, initial and water-level sets.
    for (int32_t k = 0; k < n; ++k) {
        if (!sides[k]->fieldSetA && from->fieldSetA) setRecorded(sides[k]->fieldSetA, from->fieldSetA);
        if (!sides[k]->fieldSetB && from->fieldSetB) setRecorded(sides[k]->fieldSetB, from->fieldSetB);
        if (!sides[k]->fieldSetC && from->fieldSetC) setRecorded(sides[k]->fieldSetC, from->fieldSetC);
        copyStageLinks(from->stageBoundarySets, sides[k]->stageBoundarySets);
        copyStageLinks(from->stageFieldSetsA, sides[k]->stageFieldSetsA);
        copyStageLinks(from->stageFieldSetsC, sides[k]->stageFieldSetsC);
    }
    // A set whose local directions follow the outline follows each side: a set has one
    // tangent curve, so every side after the first that carries it takes a copy of it with
    // that side as tangent, as assigning it to the side would make. The first side takes
    // the set itself below.
    for (int32_t b = 0, sets = attributeSetTables.boundarySetCount; b < sets; ++b) {
        BoundarySet* set = attributeSetTables.boundarySetTable[b];
        if (set->tangentCurve != from) continue;
        for (int32_t k = 1; k < n; ++k) {
            BoundarySet** stages = sides[k]->stageBoundarySets;
            bool staged = stages && stageTables.stageCount > 0 &&
                          std::find(stages, stages + stageTables.stageCount, set) != stages + stageTables.stageCount;
            if (sides[k]->boundarySet != set && !staged) continue;
            if (isRecordingModelChange())
                recordBytesBefore(&attributeSetTables.boundarySetCount, sizeof attributeSetTables.boundarySetCount);
            BoundarySet* copy = appendBoundarySet();
            copyBoundaryConditions(set, copy);
            for (int32_t d = 0; d < boundaryDofLimit; ++d) copy->deformationDofFlag[d] = set->deformationDofFlag[d];
            copy->unassignedFlag = set->unassignedFlag;
            copy->tangentCurve = sides[k];
            keepAppendedBoundarySet(copy);
            if (sides[k]->boundarySet == set) setRecorded(sides[k]->boundarySet, copy);
            if (staged) std::replace(stages, stages + stageTables.stageCount, set, copy);
        }
    }
    redirectCurveReferences(from, sides[0]);
}
