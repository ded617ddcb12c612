// Stage object lists. The three lists of a stage share one shape (array, live count,
// capacity, saved count), so the list steps are written once over a view of one list.
#include "model/stage_object_lists.h"

#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/interface_volumes.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "model/stage_list_window.h"
#include "model/stage_view_marks.h"
#include "model/stage_window.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Keeps, for each stage, the lists of curves, surface meshes and volume meshes present in it.
// append puts an object behind the live entries, and park moves one out of the live part without
// erasing it, so a change can be taken back by exchanging the live and saved counts; the counts
// must therefore be saved before the change. Membership is passed down from volumes to their
// surfaces and from surfaces to their curves, so volume lists are changed before surface lists,
// and those before curve lists.
constexpr int32_t stageListMargin = 20;

// Holds references into the stage, so a StageList passed by value still changes the stage's own
// array pointer, count and capacity. It must not outlive the stage.
template <typename T>
struct StageList {
    T**& items;
    int32_t& count;
    int32_t& capacity;
};

StageList<Curve> curvesOf(Stage* s) { return {s->curves, s->curveCount, s->curveCapacity}; }
StageList<SurfaceMesh> surfacesOf(Stage* s) { return {s->surfaceMeshes, s->surfaceMeshCount, s->surfaceMeshCapacity}; }
StageList<VolumeMesh> volumesOf(Stage* s) { return {s->volumeMeshes, s->volumeMeshCount, s->volumeMeshCapacity}; }

// Compares addresses and does not read the objects, so an entry whose object has left the model
// tables can still be looked up.
template <typename T>
bool holds(const T* const* items, int32_t count, const T* object) {
    for (int32_t i = 0; i < count; i++)
        if (items[i] == object) return true;
    return false;
}

template <typename T>
void ensureCapacity(StageList<T> list, int32_t needed) {
    if (needed <= list.capacity) return;
    // Grows beyond the need so that the next appends find room: asking for 21 entries at capacity
    // 20 gives 41.
    int32_t grown = needed + stageListMargin;
    list.items = reallocateArray(list.items, grown);
    // The new slots are nulled because replaceSurfaceMeshInStages reads the array up to its
    // capacity, beyond the live entries.
    for (int32_t i = list.capacity; i < grown; i++) list.items[i] = nullptr;
    list.capacity = grown;
}

template <typename T>
void append(StageList<T> list, T* object) {
    // The object goes into the slot right behind the live part. An entry parked in that slot is
    // overwritten, so appending after parking gives up part of what the saved count could bring
    // back.
    ensureCapacity(list, list.count + 1);
    list.items[list.count++] = object;
}

// Takes the entry out of the live part and writes it right behind it.
template <typename T>
void park(StageList<T> list, int32_t index) {
    // With A B C D live and index 1, the array becomes A C D B with a count of 3. Restoring the
    // count of 4 makes B live again, at the end and not in its old place.
    T* taken = list.items[index];
    for (int32_t k = index; k < list.count - 1; k++) list.items[k] = list.items[k + 1];
    list.items[--list.count] = taken;
}

template <typename Visit>
void forEachStage(Visit visit) {
    // Outside a staged analysis nothing is visited, so functions built on this leave the lists and
    // the saved counts alone.
    if (!analysisSettings.staged) return;
    for (int32_t s = 0; s < stageTables.stageCount; s++)
        if (stageTables.stageTable[s]) visit(stageTables.stageTable[s]);
}

// Live here means still listed in the model table, not live in the stage's own list.
template <typename T>
bool isLive(T* const* table, int32_t count, const T* object) {
    return holds(table, count, object);
}

// Answers two questions depending on the array passed: with the model table, whether the surface
// has a parent volume at all, and with a stage's list, whether such a parent is in the stage.
bool inAnyVolumeOf(const SurfaceMesh* surface, VolumeMesh* const* volumes, int32_t count) {
    for (int32_t v = 0; v < count; v++)
        if (holds(volumes[v]->surfaces, volumes[v]->surfaceCount, surface)) return true;
    return false;
}

// The same for curves and surface meshes. It looks for the curve itself and does not follow its
// chain.
bool inAnySurfaceOf(const Curve* curve, SurfaceMesh* const* surfaces, int32_t count) {
    for (int32_t m = 0; m < count; m++)
        if (holds(surfaces[m]->curves, surfaces[m]->curveCount, curve)) return true;
    return false;
}

bool isStageOpenForNewObjects() {
    // If this holds, new curves and surface meshes go to the current stage alone; otherwise they
    // go to each stage.
    return stageWindowPresent && stageTables.currentStage;
}

void followUpListChange(int16_t action) {
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, false, false);
    refreshStageWindow();
    // Reloads the Stage List window from the model, so edits not yet applied there are lost.
    refreshStageList();
    selectionState.undoAvailable = 1;
    toolState[wordLastAction] = action;
}

// The interface rule of Include: an interface volume not in the stage is selected
// exactly when its host, or each of its neighbours, is selected or already in the stage.
void selectInterfaceVolumesForInclude(const Stage* stage) {
    // Tells what the stage will hold once the include is done: the volumes already present plus
    // the selected ones.
    auto chosen = [stage](const VolumeMesh* v) { return v->selected || stageHoldsVolumeMesh(stage, v); };
    for (int32_t i = 0; i < modelTables.volumeMeshCount; i++) {
        VolumeMesh* volume = modelTables.volumeMeshTable[i];
        if (stageHoldsVolumeMesh(stage, volume)) continue;
        VolumeMesh* pair[2];
        if (isSurfaceInterfaceVolume(volume)) {
            VolumeMesh* host = findInterfaceHostVolume(volume);
            // Sets the flag both ways: an interface volume picked by the user is deselected if its
            // host is not chosen or cannot be found.
            volume->selected = host && chosen(host);
        } else if (isTwoSidedInterfaceVolume(volume) && findInterfaceNeighbourVolumes(volume, pair)) {
            // Both sides are needed: with one neighbour in the stage and the other neither
            // selected nor present, the interface stays out. If the neighbours are not found, the
            // flag keeps its value.
            volume->selected = chosen(pair[0]) && chosen(pair[1]);
        }
    }
}

// The interface rule of Exclude: an interface volume of the stage goes when its host,
// or either neighbour, is selected or outside the stage.
void selectInterfaceVolumesForExclude(const Stage* stage) {
    // The counterpart of the include test: what will be absent from the stage afterwards.
    auto leaving = [stage](const VolumeMesh* v) { return v->selected || !stageHoldsVolumeMesh(stage, v); };
    for (int32_t i = 0; i < stage->volumeMeshCount; i++) {
        VolumeMesh* volume = stage->volumeMeshes[i];
        VolumeMesh* pair[2];
        if (isSurfaceInterfaceVolume(volume)) {
            VolumeMesh* host = findInterfaceHostVolume(volume);
            volume->selected = host && leaving(host);
        } else if (isTwoSidedInterfaceVolume(volume) && findInterfaceNeighbourVolumes(volume, pair)) {
            // One departing side is enough, as the interface would otherwise border on a volume
            // that the stage no longer holds.
            volume->selected = leaving(pair[0]) || leaving(pair[1]);
        }
    }
}

}  // namespace

void forEachStageElement(const Stage* stage, void (*visit)(Element* element, void* context), void* context) {
    if (!stage || !visit) return;
    // Volumes come first, then surfaces, then curves. Null meshes are passed over, but element
    // pointers are handed on untested, so visit has to cope with null.
    for (int32_t v = 0; v < stage->volumeMeshCount; ++v)
        for (int32_t i = 0; stage->volumeMeshes[v] && i < stage->volumeMeshes[v]->elementCount; ++i)
            visit(stage->volumeMeshes[v]->elements[i], context);
    for (int32_t m = 0; m < stage->surfaceMeshCount; ++m)
        for (int32_t i = 0; stage->surfaceMeshes[m] && i < stage->surfaceMeshes[m]->elementCount; ++i)
            visit(stage->surfaceMeshes[m]->elements[i], context);
    // The chain is followed, so one list entry also reaches the elements of its later segments.
    for (int32_t c = 0; c < stage->curveCount; ++c)
        for (Curve* segment = stage->curves[c]; segment; segment = segment->next)
            for (int32_t i = 0; i < segment->lineElementCount; ++i) visit(segment->lineElements[i], context);
}

// Looks at the live entries alone; a parked object counts as not held.
bool stageHoldsCurve(const Stage* stage, const Curve* curve) {
    return holds(stage->curves, stage->curveCount, curve);
}
bool stageHoldsSurfaceMesh(const Stage* stage, const SurfaceMesh* surface) {
    return holds(stage->surfaceMeshes, stage->surfaceMeshCount, surface);
}
bool stageHoldsVolumeMesh(const Stage* stage, const VolumeMesh* volume) {
    return holds(stage->volumeMeshes, stage->volumeMeshCount, volume);
}

// Makes room without changing the live count, so a caller can fill the slots itself.
void ensureStageCurveCapacity(Stage* stage, int32_t needed) { ensureCapacity(curvesOf(stage), needed); }
void ensureStageSurfaceMeshCapacity(Stage* stage, int32_t needed) { ensureCapacity(surfacesOf(stage), needed); }
void ensureStageVolumeMeshCapacity(Stage* stage, int32_t needed) { ensureCapacity(volumesOf(stage), needed); }

void saveStageListCounts() {
    // The counts are the whole backup, as long as entries are parked and not erased. A further
    // save replaces this one, so it belongs before the first change of a step.
    forEachStage([](Stage* stage) {
        stage->savedCurveCount = stage->curveCount;
        stage->savedSurfaceMeshCount = stage->surfaceMeshCount;
        stage->savedVolumeMeshCount = stage->volumeMeshCount;
    });
}

void swapStageListBackups() {
    // Exchanging instead of copying lets a second call redo the change. After one of 4 entries was
    // parked, 3 live and 4 saved become 4 and 3; after an append, 5 live and 4 saved become 4 and
    // 5, which leaves the added object parked.
    forEachStage([](Stage* stage) {
        std::swap(stage->curveCount, stage->savedCurveCount);
        std::swap(stage->surfaceMeshCount, stage->savedSurfaceMeshCount);
        std::swap(stage->volumeMeshCount, stage->savedVolumeMeshCount);
    });
}

void replaceStageVolumeFace(SurfaceMesh* old, SurfaceMesh* copy) {
    forEachStage([&](Stage* stage) {
        // The copy is appended before the old face is parked; the other way round it would be
        // written over the parked entry.
        if (inAnyVolumeOf(copy, stage->volumeMeshes, stage->volumeMeshCount) && !stageHoldsSurfaceMesh(stage, copy))
            append(surfacesOf(stage), copy);
        // The old face stays live while a volume of the stage still refers to it.
        if (inAnyVolumeOf(old, stage->volumeMeshes, stage->volumeMeshCount)) return;
        for (int32_t i = stage->surfaceMeshCount - 1; i >= 0; i--)
            if (stage->surfaceMeshes[i] == old) park(surfacesOf(stage), i);
    });
}

void addSplitVolumeMeshToStages(const VolumeMesh* old, VolumeMesh* added) {
    forEachStage([&](Stage* stage) {
        // Stages without the old volume are left alone, and the second test keeps a repeated call
        // from listing the new part twice.
        if (!holds(stage->volumeMeshes, stage->volumeMeshCount, old) ||
            holds(stage->volumeMeshes, stage->volumeMeshCount, added))
            return;
        append(volumesOf(stage), added);
        // Surfaces first, then curves: the second call goes by the surface list that the first has
        // just extended.
        includeSurfaceMeshesOfStageVolumes(stage);
        includeCurvesOfStageSurfaceMeshes(stage);
    });
}

void addSplitSurfaceMeshToStages(const SurfaceMesh* old, SurfaceMesh* added) {
    forEachStage([&](Stage* stage) {
        // The new part follows the old one: a stage that does not hold the split surface does not
        // get the piece either.
        if (!holds(stage->surfaceMeshes, stage->surfaceMeshCount, old) ||
            holds(stage->surfaceMeshes, stage->surfaceMeshCount, added))
            return;
        append(surfacesOf(stage), added);
        includeCurvesOfStageSurfaceMeshes(stage);
    });
}

void includeSurfaceMeshesOfStageVolumes(Stage* stage) {
    for (int32_t v = 0; v < stage->volumeMeshCount; v++) {
        const VolumeMesh* volume = stage->volumeMeshes[v];
        // A face shared by two volumes is added once, since the second test finds it already
        // listed.
        for (int16_t i = 0; i < volume->surfaceCount; i++)
            if (volume->surfaces[i] && !stageHoldsSurfaceMesh(stage, volume->surfaces[i]))
                append(surfacesOf(stage), volume->surfaces[i]);
    }
}

void includeCurvesOfStageSurfaceMeshes(Stage* stage) {
    // The stage's surface list has to be complete by now; curves of surfaces appended later are
    // not picked up.
    for (int32_t m = 0; m < stage->surfaceMeshCount; m++) {
        const SurfaceMesh* surface = stage->surfaceMeshes[m];
        for (int16_t i = 0; i < surface->curveCount; i++)
            if (surface->curves[i] && !stageHoldsCurve(stage, surface->curves[i]))
                append(curvesOf(stage), surface->curves[i]);
    }
}

void dropOrphanSurfaceMeshesFromStage(Stage* stage) {
    // Runs backwards because park shifts the later entries down, and those have been checked
    // already.
    for (int32_t i = stage->surfaceMeshCount - 1; i >= 0; i--) {
        const SurfaceMesh* surface = stage->surfaceMeshes[i];
        // A surface goes if three things hold: it follows its parent, the model has a parent
        // volume for it, and no volume of the stage uses it. A free-standing surface therefore
        // stays, although the stage has no volume for it.
        if (!surface->followsParent) continue;
        if (!inAnyVolumeOf(surface, modelTables.volumeMeshTable, modelTables.volumeMeshCount)) continue;
        if (inAnyVolumeOf(surface, stage->volumeMeshes, stage->volumeMeshCount)) continue;
        park(surfacesOf(stage), i);
    }
}

void dropOrphanCurvesFromStage(Stage* stage) {
    // The same three conditions one level down, with surface meshes as parents. It reads the
    // stage's surface list, so orphaned surfaces have to be dropped before this runs.
    for (int32_t i = stage->curveCount - 1; i >= 0; i--) {
        const Curve* curve = stage->curves[i];
        if (!curve->followsParent) continue;
        if (!inAnySurfaceOf(curve, modelTables.surfaceMeshTable, modelTables.surfaceMeshCount)) continue;
        if (inAnySurfaceOf(curve, stage->surfaceMeshes, stage->surfaceMeshCount)) continue;
        park(curvesOf(stage), i);
    }
}

int32_t includeSelectedCurves(Stage* stage, bool deselect) {
    int32_t added = 0;
    for (int32_t c = 0; c < modelTables.curveCount; c++) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve->selected || stageHoldsCurve(stage, curve)) continue;
        append(curvesOf(stage), curve);
        // Just the newly added curves are deselected; a selected curve that was in the stage
        // before stays selected.
        if (deselect) curve->selected = 0;
        added++;
    }
    return added;
}

int32_t includeSelectedSurfaceMeshes(Stage* stage, bool deselect) {
    int32_t added = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (!surface->selected || stageHoldsSurfaceMesh(stage, surface)) continue;
        append(surfacesOf(stage), surface);
        if (deselect) surface->selected = 0;
        added++;
    }
    // The curves are completed only if a surface was added; otherwise the curve list is left as it
    // is.
    if (added) includeCurvesOfStageSurfaceMeshes(stage);
    return added;
}

int32_t includeSelectedVolumeMeshes(Stage* stage, bool deselect) {
    // Settles the interface volumes for this stage first, because the loop below goes by the
    // selected flags. Without deselect the altered flags remain set after the call.
    selectInterfaceVolumesForInclude(stage);
    int32_t added = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->selected || stageHoldsVolumeMesh(stage, volume)) continue;
        append(volumesOf(stage), volume);
        if (deselect) volume->selected = 0;
        added++;
    }
    // Runs even if no volume was added, so surfaces and curves missing for volumes already held
    // are filled in.
    includeSurfaceMeshesOfStageVolumes(stage);
    includeCurvesOfStageSurfaceMeshes(stage);
    return added;
}

int32_t excludeSelectedCurves(Stage* stage, bool deselect) {
    std::unordered_set<const Curve*> kept;
    for (int32_t c = 0; c < modelTables.curveCount; c++) {
        const Curve* curve = modelTables.curveTable[c];
        // Both curves of a linked pair are kept from exclusion, whether or not a surface of the
        // stage uses them.
        if (curve->linkedCurve) {
            kept.insert(curve);
            kept.insert(curve->linkedCurve);
        }
    }
    for (int32_t m = 0; m < stage->surfaceMeshCount; m++) {
        const SurfaceMesh* surface = stage->surfaceMeshes[m];
        // The later segments of a bounding curve are protected too, so one that is listed on its
        // own is refused like the first.
        for (int16_t i = 0; i < surface->curveCount; i++)
            for (const Curve* segment = surface->curves[i]; segment; segment = segment->next) kept.insert(segment);
    }
    int32_t parked = 0;
    bool refused = false;
    for (int32_t i = stage->curveCount - 1; i >= 0; i--) {
        Curve* curve = stage->curves[i];
        if (!curve->selected) continue;
        // A refused curve stays in the stage and stays selected. The notice comes once after the
        // loop, however many were refused.
        if (kept.count(curve)) {
            refused = true;
            continue;
        }
        if (deselect) curve->selected = 0;
        park(curvesOf(stage), i);
        parked++;
    }
    if (refused) showNotice("Curve(s) in a included surface mesh could not be excluded.");
    return parked;
}

int32_t excludeSelectedSurfaceMeshes(Stage* stage, bool deselect) {
    int32_t parked = 0;
    bool refused = false;
    for (int32_t i = stage->surfaceMeshCount - 1; i >= 0; i--) {
        SurfaceMesh* surface = stage->surfaceMeshes[i];
        if (!surface->selected) continue;
        // A face cannot leave while a volume of the stage uses it; the volume has to be excluded
        // before.
        if (inAnyVolumeOf(surface, stage->volumeMeshes, stage->volumeMeshCount)) {
            refused = true;
            continue;
        }
        if (deselect) surface->selected = 0;
        park(surfacesOf(stage), i);
        parked++;
    }
    // Curves that have lost their last surface in this stage go too, even if they were not
    // selected.
    dropOrphanCurvesFromStage(stage);
    if (refused) showNotice("Surface mesh(s) in a included volume mesh could not be excluded.");
    return parked;
}

int32_t excludeSelectedVolumeMeshes(Stage* stage, bool deselect) {
    // Marks the interface volumes that lose a side, so the loop below takes them out together with
    // the volumes the user selected.
    selectInterfaceVolumesForExclude(stage);
    int32_t parked = 0;
    for (int32_t i = stage->volumeMeshCount - 1; i >= 0; i--) {
        VolumeMesh* volume = stage->volumeMeshes[i];
        if (!volume->selected) continue;
        if (deselect) volume->selected = 0;
        park(volumesOf(stage), i);
        parked++;
    }
    // Surfaces before curves: a curve becomes an orphan only once its surface has left the stage's
    // list.
    dropOrphanSurfaceMeshesFromStage(stage);
    dropOrphanCurvesFromStage(stage);
    return parked;
}

int32_t setFollowsParentOfSelection(bool follows) {
    int32_t changed = 0;
    auto set = [&](uint8_t& flag) {
        // A flag that already has the wanted value is not counted, so a face shared by two
        // selected volumes counts once and the model is marked as modified only after a real
        // change.
        if (flag == (follows ? 1 : 0)) return;
        flag = follows ? 1 : 0;
        ++changed;
    };
    const int16_t kind = pickState.highlightKind;
    // The kind is tested in the loop condition, so at most one of the three loops runs.
    for (int32_t c = 0; kind == highlightCurves && c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) set(modelTables.curveTable[c]->followsParent);
    for (int32_t m = 0; kind == highlightSurfaceMeshes && m < modelTables.surfaceMeshCount; ++m)
        if (modelTables.surfaceMeshTable[m]->selected) set(modelTables.surfaceMeshTable[m]->followsParent);
    for (int32_t v = 0; kind == highlightVolumeMeshes && v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        // A volume mesh passes the setting on to its faces; nothing is written to the volume
        // itself.
        for (int16_t i = 0; volume->selected && i < volume->surfaceCount; ++i)
            if (volume->surfaces[i]) set(volume->surfaces[i]->followsParent);
    }
    if (changed) modelFileState.modelModifiedFlag = 1;
    return changed;
}

bool anyObjectUnhooked() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (!modelTables.curveTable[c]->followsParent) return true;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        if (!modelTables.surfaceMeshTable[m]->followsParent) return true;
    return false;
}

// Two lists, curves then surface meshes: a count and the table positions.
bool writeUnhookedObjectsSection() {
    // The positions are collected first because the count is written ahead of them. With curves 2
    // and 5 unhooked and no surfaces, the numbers written are 2, 2, 5, 0.
    std::vector<int32_t> curves, surfaces;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (!modelTables.curveTable[c]->followsParent) curves.push_back(c);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        if (!modelTables.surfaceMeshTable[m]->followsParent) surfaces.push_back(m);
    bool sound = true;
    for (const std::vector<int32_t>* list : {&curves, &surfaces}) {
        // After a failed write the short-circuit skips the remaining ones, and the function
        // returns false.
        sound = sound && writeLong((int32_t)list->size());
        for (int32_t position : *list) sound = sound && writeLong(position);
    }
    return sound;
}

bool readUnhookedObjectsSection() {
    // Reads the lists in the order in which they are written. The curve and surface tables have to
    // be loaded before, because their counts limit what is accepted.
    for (int32_t table = 0; table < 2; ++table) {
        int32_t count = 0;
        const int32_t limit = table == 0 ? modelTables.curveCount : modelTables.surfaceMeshCount;
        if (!readLongs(&count, 1) || count < 0 || count > limit || !fitsInModelData(count, 4)) return false;
        for (int32_t k = 0; k < count; ++k) {
            int32_t position = -1;
            if (!readLongs(&position, 1) || position < 0 || position >= limit) return false;
            // The flag is cleared at once, so entries read before a failure stay cleared. Objects
            // that are not listed keep the flag they had.
            if (table == 0) modelTables.curveTable[position]->followsParent = 0;
            else modelTables.surfaceMeshTable[position]->followsParent = 0;
        }
    }
    return true;
}

void includeSelectedObjects(Stage* stage, bool followUp) {
    if (!stage) return;
    saveStageListCounts();
    switch (pickState.highlightKind) {
    // followUp doubles as deselect: with it the added objects lose their selection, and
    // followUpListChange below makes Undo available.
    case 1: includeSelectedCurves(stage, followUp); break;
    case 2: includeSelectedSurfaceMeshes(stage, followUp); break;
    case 3: includeSelectedVolumeMeshes(stage, followUp); break;
    default: break;
    }
    markObjectsShownForStageView();
    modelFileState.modelModifiedFlag = 1;
    if (followUp) followUpListChange(objectsIncludedAction);
}

void excludeSelectedObjects(Stage* stage, bool followUp) {
    if (!stage) return;
    saveStageListCounts();
    switch (pickState.highlightKind) {
    case 1: excludeSelectedCurves(stage, followUp); break;
    case 2: excludeSelectedSurfaceMeshes(stage, followUp); break;
    case 3: excludeSelectedVolumeMeshes(stage, followUp); break;
    default: break;
    }
    markObjectsShownForStageView();
    modelFileState.modelModifiedFlag = 1;
    if (followUp) followUpListChange(objectsExcludedAction);
}

void addNewCurvesToStages(int32_t firstNew) {
    // The new curves are those from firstNew to the end of the table, so they must have been
    // appended there. Leaving early also keeps the saved counts of the previous step.
    if (safetyFactorWindow || firstNew < 0 || firstNew >= modelTables.curveCount) return;
    saveStageListCounts();
    auto add = [firstNew](Stage* stage) {
        for (int32_t c = firstNew; c < modelTables.curveCount; c++)
            if (!stageHoldsCurve(stage, modelTables.curveTable[c])) append(curvesOf(stage), modelTables.curveTable[c]);
    };
    if (isStageOpenForNewObjects()) add(stageTables.currentStage);
    else forEachStage(add);
}

void addNewSurfaceMeshesToStages(int32_t firstNew) {
    if (firstNew < 0 || firstNew >= modelTables.surfaceMeshCount) return;
    saveStageListCounts();
    auto add = [firstNew](Stage* stage) {
        for (int32_t m = firstNew; m < modelTables.surfaceMeshCount; m++)
            if (!stageHoldsSurfaceMesh(stage, modelTables.surfaceMeshTable[m]))
                append(surfacesOf(stage), modelTables.surfaceMeshTable[m]);
        // The surfaces bring their curves along, including curves that were in the model before.
        includeCurvesOfStageSurfaceMeshes(stage);
    };
    if (isStageOpenForNewObjects()) add(stageTables.currentStage);
    else forEachStage(add);
}

void addNewVolumeMeshesToStages(int32_t firstNew) {
    if (!analysisSettings.staged || firstNew < 0 || firstNew >= modelTables.volumeMeshCount) return;
    // A second call for the same volumes keeps the saved counts of the first, so Undo still works.
    bool anyMissing = false;
    // This pass only looks. Nothing is saved or changed unless it finds a stage without one of the
    // volumes.
    forEachStage([&anyMissing, firstNew](Stage* stage) {
        for (int32_t v = firstNew; v < modelTables.volumeMeshCount; v++)
            anyMissing = anyMissing || !stageHoldsVolumeMesh(stage, modelTables.volumeMeshTable[v]);
    });
    if (!anyMissing) return;
    saveStageListCounts();
    // Unlike curves and surface meshes, new volumes are considered for each stage, even while one
    // stage is open.
    forEachStage([firstNew](Stage* stage) {
        for (int32_t v = firstNew; v < modelTables.volumeMeshCount; v++) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (stageHoldsVolumeMesh(stage, volume)) continue;
            VolumeMesh* pair[2];
            // An interface volume joins a stage that already holds its host, or both of its
            // neighbours. Without a host it is left out; a two-sided one whose neighbours are not
            // found is added like an ordinary volume.
            if (isSurfaceInterfaceVolume(volume)) {
                VolumeMesh* host = findInterfaceHostVolume(volume);
                if (!host || !stageHoldsVolumeMesh(stage, host)) continue;
            } else if (isTwoSidedInterfaceVolume(volume) && findInterfaceNeighbourVolumes(volume, pair)) {
                if (!stageHoldsVolumeMesh(stage, pair[0]) || !stageHoldsVolumeMesh(stage, pair[1])) continue;
            }
            append(volumesOf(stage), volume);
        }
        includeSurfaceMeshesOfStageVolumes(stage);
        includeCurvesOfStageSurfaceMeshes(stage);
    });
}

void purgeDeletedCurvesFromStages() {
    if (safetyFactorWindow) return;
    saveStageListCounts();
    forEachStage([](Stage* stage) {
        // A deleted curve is recognised by its absence from the model table. It is parked and not
        // erased, so exchanging the counts makes the entry live again.
        for (int32_t i = stage->curveCount - 1; i >= 0; i--)
            if (!isLive(modelTables.curveTable, modelTables.curveCount, stage->curves[i])) park(curvesOf(stage), i);
    });
}

void purgeDeletedSurfaceMeshesFromStages() {
    saveStageListCounts();
    forEachStage([](Stage* stage) {
        for (int32_t i = stage->surfaceMeshCount - 1; i >= 0; i--)
            if (!isLive(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, stage->surfaceMeshes[i]))
                park(surfacesOf(stage), i);
        dropOrphanCurvesFromStage(stage);
    });
}

void purgeDeletedVolumeMeshesFromStages() {
    saveStageListCounts();
    forEachStage([](Stage* stage) {
        for (int32_t i = stage->volumeMeshCount - 1; i >= 0; i--)
            if (!isLive(modelTables.volumeMeshTable, modelTables.volumeMeshCount, stage->volumeMeshes[i]))
                park(volumesOf(stage), i);
        // Drops surfaces that are still used by a volume outside this stage. A face whose volumes
        // are all gone has no parent left in the model and stays as a free-standing surface.
        dropOrphanSurfaceMeshesFromStage(stage);
        dropOrphanCurvesFromStage(stage);
    });
}

void replaceSurfaceMeshInStages(const SurfaceMesh* from, SurfaceMesh* to) {
    if (!from || from == to) return;
    forEachStage([from, to](Stage* stage) {
        if (!stage->surfaceMeshes) return;
        // Goes down from the capacity and so covers the parked entries too; otherwise exchanging
        // the counts could bring the old pointer back.
        for (int32_t i = stage->surfaceMeshCapacity - 1; i >= 0; i--) {
            if (stage->surfaceMeshes[i] != from) continue;
            bool live = i < stage->surfaceMeshCount;
            // The live and the parked part are searched separately, so a parked entry for the new
            // mesh does not keep it from taking over a live slot.
            int32_t begin = live ? 0 : stage->surfaceMeshCount;
            int32_t end = live ? stage->surfaceMeshCount : stage->surfaceMeshCapacity;
            bool named = false;
            for (int32_t k = begin; k < end && !named; k++) named = stage->surfaceMeshes[k] == to;
            if (!named) {
                stage->surfaceMeshes[i] = to;
                continue;
            }
            // The new mesh is already listed in this part, so the slot is closed up to avoid a
            // duplicate. With A F T live and 3 saved, replacing F by T gives A T and both counts
            // 2.
            for (int32_t k = i; k < stage->surfaceMeshCapacity - 1; k++)
                stage->surfaceMeshes[k] = stage->surfaceMeshes[k + 1];
            stage->surfaceMeshes[stage->surfaceMeshCapacity - 1] = nullptr;
            if (live) stage->surfaceMeshCount--;
            // The saved count shrinks as well if the slot lay within it; otherwise it would reach
            // one entry too far after the shift.
            if (i < stage->savedSurfaceMeshCount) stage->savedSurfaceMeshCount--;
        }
    });
}

void rebuildStageCurveLists() {
    if (!analysisSettings.staged || stageTables.stageCount <= 0) return;
    for (int16_t j = 0; j < stageTables.stageCount; j++) {
        Stage* stage = stageTables.stageTable[j];
        // Starts from the curves the stage already holds; the surface loop adds to this set and
        // takes nothing out.
        std::unordered_set<const Curve*> marked(stage->curves, stage->curves + stage->curveCount);
        // One element of the chain with a set in this stage is enough.
        auto hasPropertyInStage = [j](const Curve* curve) {
            for (const Curve* segment = curve; segment; segment = segment->next)
                for (int32_t i = 0; i < segment->lineElementCount; i++) {
                    const Element* e = segment->lineElements[i];
                    if (e && e->stagePropertySets && e->stagePropertySets[j]) return true;
                }
            return false;
        };
        for (int32_t m = 0; m < stage->surfaceMeshCount; m++) {
            const SurfaceMesh* surface = stage->surfaceMeshes[m];
            for (int16_t i = 0; i < surface->curveCount; i++) {
                const Curve* curve = surface->curves[i];
                if (!curve) continue;
                // A curve already marked brings its linked partner along; one not yet marked joins
                // if its chain carries a set in this stage.
                if (marked.count(curve)) {
                    if (curve->linkedCurve) marked.insert(curve->linkedCurve);
                } else if (hasPropertyInStage(curve)) {
                    marked.insert(curve);
                }
            }
        }
        std::vector<Curve*> list;
        // Going through the model table gives the list in table order, without duplicates and
        // without curves that have left the model.
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            if (marked.count(modelTables.curveTable[c])) list.push_back(modelTables.curveTable[c]);
        stage->curves = reallocateArray(stage->curves, (int32_t)list.size());
        for (size_t i = 0; i < list.size(); i++) stage->curves[i] = list[i];
        // Capacity equals the count, so parked entries are given up, and with the saved count
        // equal too, exchanging the counts leaves the curve list unchanged.
        stage->curveCount = stage->savedCurveCount = stage->curveCapacity = (int32_t)list.size();
    }
}
