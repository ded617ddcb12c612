// Curve lifecycle: live curves below the count, parked ones right behind it up to the
// first null slot, destroyed ones gone. Removals park; the next purge makes them final.
#include "geometry/curve_lifecycle.h"

#include "analysis/options/results_discard.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "model/model_change_record.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "results/member_diagrams.h"
#include "session/view_requests.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

int32_t firstNewCurveIndex = 0;
int32_t curvesAddedByLastAction = 0, curvesParkedByLastAction = 0;
double rememberedSegmentLength = 1.0;

namespace {

Curve** table() { return modelTables.curveTable; }
int32_t& liveCount() { return modelTables.curveCount; }

// The first null slot at or after the count: the end of the parked tail.
int32_t parkedEnd() {
    int32_t end = liveCount();
    while (end < modelTables.curveCapacity && table()[end]) ++end;
    return end;
}

// Removes the live curve of the slot and closes the gap; the freed last slot is nulled.
void closeLiveSlot(int32_t slot) {
    for (int32_t k = slot; k + 1 < liveCount(); ++k) table()[k] = table()[k + 1];
    table()[--liveCount()] = nullptr;
}

bool isPrimitiveEdge(const Curve* curve) { return curve->attachedElementCount == -1; }

void redrawModel() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true); }

// Removes the curve from every primitive boundary list; true when any held it.
bool removeFromPrimitiveBoundaries(const Curve* curve) {
    bool held = false;
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        int32_t kept = 0;
        for (int32_t b = 0; b < primitive->boundaryCurveCount; ++b) {
            if (primitive->boundaryCurves[b] == curve) held = true;
            else primitive->boundaryCurves[kept++] = primitive->boundaryCurves[b];
        }
        primitive->boundaryCurveCount = (int16_t)kept;
    }
    return held;
}

bool segmentNodesMatch(const Curve* a, const Curve* b) {
    if (a->nodeCount <= 0 || a->nodeCount != b->nodeCount) return false;
    int32_t n = a->nodeCount;
    bool forwards = true, backwards = true;
    for (int32_t i = 0; i < n; ++i) {
        if (a->nodes[i] != b->nodes[i]) forwards = false;
        if (a->nodes[i] != b->nodes[n - 1 - i]) backwards = false;
    }
    return forwards || backwards;
}

// Entries of the duplicate in the stage lists go to its survivor (once per list).
void redirectStageEntries(const Curve* duplicate, Curve* survivor) {
    if (!analysisSettings.staged) return;
    for (int32_t s = 0; s < stageTables.stageCount; ++s) {
        Stage* stage = stageTables.stageTable[s];
        if (!stage || !stage->curves) continue;
        bool holdsSurvivor = false;
        for (int32_t i = 0; i < stage->curveCount; ++i) holdsSurvivor |= stage->curves[i] == survivor;
        for (int32_t i = stage->curveCount - 1; i >= 0; --i) {
            if (stage->curves[i] != duplicate) continue;
            if (!holdsSurvivor) {
                stage->curves[i] = survivor;
                holdsSurvivor = true;
                continue;
            }
            for (int32_t k = i; k + 1 < stage->curveCount; ++k) stage->curves[k] = stage->curves[k + 1];
            stage->curves[--stage->curveCount] = nullptr;
        }
    }
}


bool carriesEmbeddedBar(const Curve* curve) {
    if (!embeddedMembersPresent) return false;
    for (const Curve* s = curve; s; s = s->next)
        for (int32_t e = 0; e < s->lineElementCount; ++e)
            for (int32_t r = 0; r < embeddedMemberCount; ++r)
                for (int32_t b = 0; b < embeddedMemberTable[r]->barElementCount; ++b)
                    if (embeddedMemberTable[r]->barElements[b] == s->lineElements[e]) return true;
    return false;
}

}  // namespace

Curve* parkCurveAt(int32_t slot) {
    if (slot < 0 || slot >= liveCount()) return nullptr;
    Curve* curve = table()[slot];
    for (int32_t k = slot; k + 1 < liveCount(); ++k) table()[k] = table()[k + 1];
    table()[--liveCount()] = curve;
    return curve;
}

void parkUnusedCurves() {
    markCurvesInUse();
    for (int32_t c = liveCount() - 1; c >= 0; --c) {
        const Curve* curve = table()[c];
        if (!curve->inUse && !curve->standalone) parkCurveAt(c);
    }
}

void restoreParkedCurves() {
    int32_t end = parkedEnd();
    liveCount() = end;
    ensureCurveTableCapacity(end);
}

void restoreParkedCurvesAndRedraw() {
    restoreParkedCurves();
    redrawModel();
    swapStageListBackups();
}

void cancelNewCurves() {
    purgeDiscardedCurves();
    if (firstNewCurveIndex >= 0 && firstNewCurveIndex < liveCount()) liveCount() = firstNewCurveIndex;
    redrawModel();
}

void swapCurveVersionBlocks() {
    int32_t added = curvesAddedByLastAction, parked = curvesParkedByLastAction;
    if (added > liveCount()) added = liveCount();
    for (int32_t i = 0; i < added; ++i) {
        int32_t from = liveCount() - 1 - i;
        int32_t to = liveCount() + parked - 1;
        Curve* curve = table()[from];
        for (int32_t k = from; k < to; ++k) table()[k] = table()[k + 1];
        table()[to] = curve;
    }
    liveCount() = liveCount() + parked - added;
    curvesAddedByLastAction = parked;
    curvesParkedByLastAction = added;
}

void clearCurveContents(Curve* curve) {
    for (Curve* s = curve; s; s = s->next) {
        s->controlPoints = static_cast<double(*)[3]>(releaseBlock(s->controlPoints));
        s->controlPointCount = 0;
        s->nodes = static_cast<Node**>(releaseBlock(s->nodes));
        s->nodeCount = 0;
        for (int32_t i = 0; s->seedPoints && i < s->seedPointCount; ++i) freeBlock(s->seedPoints[i]);
        s->seedPoints = static_cast<SeedPoint**>(releaseBlock(s->seedPoints));
        s->seedPointCount = 0;
        if (s->lineElementCount > 0) {
            Element** list = s->lineElements;
            s->lineElements = nullptr;
            deleteElementList(list, s->lineElementCount, false);
        }
        s->lineElements = static_cast<Element**>(releaseBlock(s->lineElements));
        s->lineElementCount = 0;
    }
}

void discardCurveRecord(Curve* curve) {
    if (!curve) return;
    Curve* next = curve->next;
    curve->next = nullptr;
    destroyCurveRecord(curve);
    destroyCurve(next);
}

int32_t destroyCurveInTable(Curve* curve) {
    for (int32_t c = 0; c < liveCount(); ++c) {
        if (table()[c] != curve) continue;
        closeLiveSlot(c);
        // A recorded change keeps a chain nothing else names, for Undo; its line elements
        // leave the element table with it.
        if (isRecordingModelChange() && !isCurveHeldOutsideTables(curve)) {
            takeLineElementsOutOfTable(curve, true);
            if (keepRemovedCurve(curve)) return c;
        }
        markModelChangeNotUndoable();
        destroyCurve(curve);
        return c;
    }
    return -1;
}

void destroyUnusedCurves() {
    markCurvesInUse();
    for (int32_t c = liveCount() - 1; c >= 0; --c) {
        Curve* curve = table()[c];
        if (curve->inUse || curve->standalone) continue;
        closeLiveSlot(c);
        destroyCurve(curve);
    }
}

void destroyAllCurves() {
    purgeDiscardedCurves();
    while (liveCount() > 0) {
        Curve* curve = table()[liveCount() - 1];
        table()[--liveCount()] = nullptr;
        destroyCurve(curve);
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        surface->curves = static_cast<Curve**>(releaseBlock(surface->curves));
        surface->curveCount = 0;
    }
    shrinkCurveTable(0);
    if (!analysisSettings.staged) return;
    for (int32_t s = 0; s < stageSlotCount; ++s) {
        Stage* stage = stageTables.stageTable[s];
        if (!stage) continue;
        stage->curves = static_cast<Curve**>(releaseBlock(stage->curves));
        stage->curveCount = stage->savedCurveCount = stage->curveCapacity = 0;
    }
}

void resetCurveTableMarks() {
    firstNewCurveIndex = liveCount();
    rememberedSegmentLength = 1.0;
    for (int32_t c = liveCount(); c < modelTables.curveCapacity; ++c) table()[c] = nullptr;
}

void absorbNextSegment(Curve* head) {
    if (Curve* next = detachAbsorbedSegment(head)) destroyCurveSegment(next);
}

Curve* detachAbsorbedSegment(Curve* head) {
    Curve* next = head ? head->next : nullptr;
    if (!next) return nullptr;
    // The head's record keeps its place in every list; the shapes change records and
    // the successor's record goes with the head's former shape.
    std::swap(head->kind, next->kind);
    std::swap(head->degree, next->degree);
    std::swap(head->endPoints, next->endPoints);
    std::swap(head->nodeCount, next->nodeCount);
    std::swap(head->nodes, next->nodes);
    std::swap(head->lineElementCount, next->lineElementCount);
    std::swap(head->lineElements, next->lineElements);
    std::swap(head->controlPointCount, next->controlPointCount);
    std::swap(head->controlPoints, next->controlPoints);
    std::swap(head->seedPointCount, next->seedPointCount);
    std::swap(head->seedPoints, next->seedPoints);
    std::swap(head->geometry, next->geometry);
    std::swap(head->geometryValues, next->geometryValues);
    head->next = next->next;
    next->next = nullptr;
    return next;
}

bool isSameCurveNodes(const Curve* a, const Curve* b) {
    if (!a && !b) return true;
    if (!a || !b) return false;
    for (; a && b; a = a->next, b = b->next)
        if (!segmentNodesMatch(a, b)) return false;
    return !a && !b;
}

void mergeDuplicateCurves() {
    purgeDiscardedCurves();
    for (int32_t c = 0; c < liveCount(); ++c)
        for (Curve* s = table()[c]; s; s = s->next) s->inUse = 0;
    for (int32_t c = 0; c < liveCount(); ++c)
        if (carriesEmbeddedBar(table()[c])) table()[c]->inUse = 1;
    for (int32_t i = liveCount() - 1; i >= 0; --i) {
        Curve* duplicate = table()[i];
        if (duplicate->inUse) continue;
        for (int32_t j = 0; j < liveCount(); ++j) {
            Curve* survivor = table()[j];
            if (j == i || !isSameCurveNodes(duplicate, survivor)) continue;
            for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
                SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
                for (int16_t k = 0; k < surface->curveCount; ++k)
                    if (surface->curves[k] == duplicate) surface->curves[k] = survivor;
            }
            redirectStageEntries(duplicate, survivor);
            parkCurveAt(i);
            break;
        }
    }
    purgeDiscardedCurves();
}

void flattenCurveChain(Curve* curve) {
    if (!curve || !curve->next) return;
    std::vector<Node*> nodes;
    std::vector<Element*> elements;
    for (Curve* s = curve; s; s = s->next) {
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (nodes.empty() || nodes.back() != s->nodes[i]) nodes.push_back(s->nodes[i]);
        for (int32_t e = 0; e < s->lineElementCount; ++e) elements.push_back(s->lineElements[e]);
    }
    if (nodes.empty()) return;
    ModelPoint* end = getCurveChainEndPoint(curve);
    // The following segments give up their elements to the head and are freed.
    for (Curve* s = curve->next; s;) {
        Curve* next = s->next;
        s->lineElements = static_cast<Element**>(releaseBlock(s->lineElements));
        s->lineElementCount = 0;
        s->next = nullptr;
        destroyCurveRecord(s);
        s = next;
    }
    curve->next = nullptr;
    curve->kind = curveSegmented;
    curve->endPoints[1] = end;
    int32_t n = (int32_t)nodes.size();
    freeBlock(curve->nodes);
    curve->nodes = allocateArray<Node*>(n);
    curve->nodeCount = (int16_t)n;
    resizeCurveControlPoints(curve, n);
    for (int32_t i = 0; i < n; ++i) {
        curve->nodes[i] = nodes[(size_t)i];
        copyCoordinates(nodes[(size_t)i]->coordinates, curve->controlPoints[i]);
    }
    freeBlock(curve->lineElements);
    curve->lineElementCount = (int16_t)elements.size();
    curve->lineElements = allocateArray<Element*>((int32_t)elements.size());
    for (size_t e = 0; e < elements.size(); ++e) curve->lineElements[e] = elements[e];
}

namespace {

// The sides of the rectangles split so far, for a partner split later to pair with side by
// side. An entry counts only while its four sides are live and still close a ring.
std::vector<std::array<Curve*, 4>> splitRectangleSides;

bool isLiveCurve(const Curve* curve) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] == curve) return true;
    return false;
}

const std::array<Curve*, 4>* sidesBeginningWith(const Curve* first) {
    for (const auto& sides : splitRectangleSides) {
        if (sides[0] != first) continue;
        bool ring = true;
        for (int32_t k = 0; k < 4 && ring; ++k)
            ring = isLiveCurve(sides[k]) && sides[k]->kind == curveStraightLine && !sides[k]->next &&
                   sides[k]->endPoints[1] == sides[(k + 1) % 4]->endPoints[0];
        if (ring) return &sides;
    }
    return nullptr;
}

// A side's mate is the partner's side on the same two points, else the one in its place.
void pairSidesWithPartnerSides(Curve* const* sides, const std::array<Curve*, 4>& partners) {
    for (int32_t k = 0; k < 4; ++k) {
        Curve* mate = partners[(size_t)k];
        for (Curve* other : partners)
            if ((other->endPoints[0] == sides[k]->endPoints[0] && other->endPoints[1] == sides[k]->endPoints[1]) ||
                (other->endPoints[0] == sides[k]->endPoints[1] && other->endPoints[1] == sides[k]->endPoints[0]))
                mate = other;
        setRecorded(sides[k]->linkedCurve, mate);
        setRecorded(mate->linkedCurve, sides[k]);
    }
}

}  // namespace

bool explodeRectangleCurve(Curve* rectangle) {
    if (!rectangle || rectangle->kind != curveRectangle || rectangle->controlPointCount < 5) return false;
    // A list the file stores at a fixed length cannot take the sides: splitting would
    // drop the entry of the outline, so the rectangle stays whole.
    if (fullFixedListNamingCurve(rectangle, 3)) return false;
    purgeDiscardedCurves();
    ensurePickCapacity(2);
    Curve* sides[4];
    for (int32_t side = 1; side <= 4; ++side) {
        Curve* line = createCurveRecord();
        line->kind = curveStraightLine;
        DrawingTool.pickedPoints[0] = findOrAddPoint(rectangle->controlPoints[side - 1]);
        DrawingTool.pickedPoints[1] = findOrAddPoint(rectangle->controlPoints[side]);
        evaluateCurveByKind(line, 2);
        line->selected = 1;
        appendCurve(line);
        sides[side - 1] = line;
    }
    // What named the outline (a load, a boundary set, a water table, a primitive's
    // boundary) names its four sides; a recorded change made its room before it began.
    bool recording = isRecordingModelChange();
    if (!recording) reserveCurveReferenceRoom(rectangle, 3);
    Curve* partner = rectangle->linkedCurve;
    redirectCurveReferencesToSides(rectangle, sides, 4);
    if (!recording) releaseCurveReferenceRoom();
    // A partner split before hands over its first side only: each side pairs with its own.
    if (const std::array<Curve*, 4>* partnerSides = partner ? sidesBeginningWith(partner) : nullptr)
        pairSidesWithPartnerSides(sides, *partnerSides);
    destroyCurveInTable(rectangle);
    splitRectangleSides.push_back({sides[0], sides[1], sides[2], sides[3]});
    return true;
}

void reportRectangleLeftWhole(const char* fullList, const char* consequence) {
    std::string text = std::string("A rectangle named by a full ") + fullList +
                       " cannot be split into its four sides: it was left whole";
    text += consequence ? std::string(" and ") + consequence + "." : std::string(".");
    reportNotice(text.c_str());
}

Curve** replaceRectangleCurvesInList(Curve** list, int32_t* count) {
    for (int32_t i = *count - 1; i >= 0; --i) {
        Curve* curve = list[i];
        if (!curve || curve->kind != curveRectangle || curve->nodeCount > 0) continue;
        int32_t before = liveCount();
        if (!explodeRectangleCurve(curve)) continue;
        for (int32_t k = i; k + 1 < *count; ++k) list[k] = list[k + 1];
        --*count;
        // The rectangle left the table: the four new curves now end it.
        int32_t made = liveCount() - (before - 1);
        list = reallocateArray(list, *count + made);
        for (int32_t c = liveCount() - made; c < liveCount(); ++c) list[(*count)++] = table()[c];
    }
    return list;
}

bool deleteSelectedCurvesCommand() {
    if (!confirmDiscardResults(1, "Deleting a curve", 1)) return false;
    if (isLineElementModel()) clearShownDiagrams();
    purgeDiscardedCurves();
    bool deleted = deleteSelectedCurves();
    redrawModel();
    return deleted;
}

bool deleteSelectedCurves() {
    markCurvesInUse();
    markWaterTableCurves();
    for (int32_t c = 0; c < liveCount(); ++c)
        if (carriesEmbeddedBar(table()[c])) table()[c]->inUse = 1;
    // A joint curve follows the selection of a curve through its first node.
    for (int32_t c = 0; c < liveCount(); ++c) {
        Curve* joint = table()[c];
        if (joint->lineElementCount != 1 || joint->nodeCount <= 0) continue;
        const PropertySet* set = getPropertySetInCurrentStage(joint->lineElements[0]);
        if (!set || set->elementType != elementJoint) continue;
        for (int32_t o = 0; o < liveCount() && !joint->selected; ++o) {
            const Curve* other = table()[o];
            if (other == joint || !other->selected) continue;
            for (const Curve* s = other; s && !joint->selected; s = s->next)
                for (int32_t i = 0; i < s->nodeCount; ++i)
                    if (s->nodes[i] == joint->nodes[0]) joint->selected = 1;
        }
    }
    for (int32_t c = 0; c < liveCount(); ++c) table()[c]->onPrimitive = 0;
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        for (int32_t b = 0; b < primitive->boundaryCurveCount; ++b)
            if (primitive->boundaryCurves[b] && !isPrimitiveEdge(primitive->boundaryCurves[b]))
                primitive->boundaryCurves[b]->onPrimitive = 1;
    }
    bool meshedRefused = false, waterTableRefused = false, primitiveRefused = false;
    int32_t before = liveCount();
    for (int32_t c = liveCount() - 1; c >= 0; --c) {
        Curve* curve = table()[c];
        if (!curve->selected) continue;
        if (curve->inUse) meshedRefused = true;
        else if (curve->waterTableMark) waterTableRefused = true;
        else if (isPrimitiveEdge(curve)) primitiveRefused = true;
        else if (curve->onPrimitive) {
            if (removeFromPrimitiveBoundaries(curve)) parkCurveAt(c);
        } else {
            parkCurveAt(c);
        }
    }
    if (meshedRefused && waterTableRefused) reportNotice("Water table curve(s) and meshed curve(s) could not be deleted.");
    if (meshedRefused && primitiveRefused) reportNotice("Curve(s) on meshes or primitives could not be deleted.");
    else if (meshedRefused) reportNotice("Meshed curve(s) could not be deleted.");
    else if (waterTableRefused) reportNotice("Water table curve(s) could not be deleted.");
    else if (primitiveRefused) reportNotice("Curve(s) on primitives could not be deleted.");
    if (liveCount() == before) return false;
    purgeDeletedCurvesFromStages();
    return true;
}

void markWaterTableCurves() {
    for (int32_t c = 0; c < liveCount(); ++c)
        for (Curve* s = table()[c]; s; s = s->next) s->waterTableMark = 0;
    if (!waterTable.waterTableDefined) return;
    for (int32_t i = 0; i < waterTableObjects.curveCount; ++i)
        for (Curve* s = waterTableObjects.curves[i]; s; s = s->next) s->waterTableMark = 1;
}

void syncPairedCurveSelection() {
    const PropertySet* current = currentPropertySet;
    if (!current) return;
    auto typeOf = [](const Curve* curve) -> int16_t {
        if (curve->lineElementCount <= 0) return -1;
        const PropertySet* set = getPropertySetInCurrentStage(curve->lineElements[0]);
        return set ? set->elementType : -1;
    };
    if (current->elementType != elementLineInterface) {
        for (int32_t c = 0; c < liveCount(); ++c) {
            Curve* curve = table()[c];
            if (!curve->selected || !curve->linkedCurve || typeOf(curve) != current->elementType) continue;
            curve->linkedCurve->selected = 1;
            curve->selected = 0;
        }
        return;
    }
    for (int32_t c = 0; c < liveCount(); ++c) {
        Curve* curve = table()[c];
        if (curve->selected && curve->linkedCurve && typeOf(curve) == elementLineInterface)
            curve->linkedCurve->selected = 1;
    }
    for (int32_t c = 0; c < liveCount(); ++c) {
        Curve* curve = table()[c];
        if (typeOf(curve) == elementLineInterface && curve->linkedCurve && curve->linkedCurve->selected)
            curve->selected = 1;
    }
    for (int32_t c = 0; c < liveCount(); ++c) {
        Curve* partner = table()[c]->linkedCurve;
        if (partner && partner->selected && typeOf(partner) >= 0 && typeOf(partner) != elementLineInterface)
            partner->selected = 0;
    }
}
