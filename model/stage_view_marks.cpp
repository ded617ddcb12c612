// Stage view marks. A curve's shown mark is its second display flag, the one the curve
// drawing of staged models reads.
#include "model/stage_view_marks.h"

#include "graphics/views/display_filters.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"

namespace {

constexpr int stageShownFlag = 1;

// Writes the flag straight into each bounding curve and skips null entries. A curve shared by two
// surface meshes keeps the last value written, so callers that turn some meshes on and others off
// depend on the order.
void setCurvesOf(SurfaceMesh* surface, bool on) {
    for (int16_t i = 0; i < surface->curveCount; i++)
        if (surface->curves[i]) setCurveShown(surface->curves[i], on);
}

// Curves and volume meshes off, surface meshes off where they follow their parent.
void clearShownMarks() {
    for (int32_t c = 0; c < modelTables.curveCount; c++) setCurveShown(modelTables.curveTable[c], false);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++)
        if (modelTables.surfaceMeshTable[m]->followsParent) modelTables.surfaceMeshTable[m]->shown = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) modelTables.volumeMeshTable[v]->shown = 0;
}

bool boundsAnySurface(const Curve* curve) {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int16_t i = 0; i < surface->curveCount; i++)
            if (surface->curves[i] == curve) return true;
    }
    return false;
}

bool boundsAnyVolume(const SurfaceMesh* surface) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t i = 0; i < volume->surfaceCount; i++)
            if (volume->surfaces[i] == surface) return true;
    }
    return false;
}

// Marks the top-level objects and lets them carry their parts along: a curve that bounds a surface
// mesh gets no mark of its own here, only through a parent that accepts one. Nothing is cleared
// first.
void showEverything() {
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        if (!boundsAnySurface(modelTables.curveTable[c])) setCurveShown(modelTables.curveTable[c], true);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++)
        if (!boundsAnyVolume(modelTables.surfaceMeshTable[m])) setSurfaceMeshShown(modelTables.surfaceMeshTable[m], true);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) setVolumeMeshShown(modelTables.volumeMeshTable[v], true);
}

// Past either end of the table the current stage itself comes back: at index 0 a step of -1 gives
// -1, so "Previous" on the first stage shows the current one.
const Stage* neighbourStage(int16_t step) {
    int32_t index = stageTables.currentStageIndex + step;
    if (index < 0 || index >= stageTables.stageCount) return stageTables.currentStage;
    return stageTables.stageTable[index];
}

}  // namespace

bool isCurveShownInStageView(const Curve* curve) {
    return curve->displayFlags[stageShownFlag] != 0;
}

void setCurveShown(Curve* curve, bool on) {
    curve->displayFlags[stageShownFlag] = on ? 1 : 0;
}

// The two directions have different conditions: turning on needs visible, turning off needs
// followsParent. When the condition fails the curves are left alone too, so this call never
// changes curves without their mesh.
void setSurfaceMeshShown(SurfaceMesh* surface, bool on) {
    if (surfacesHiddenGlobally) return;
    if ((on && surface->visible) || (!on && surface->followsParent)) {
        surface->shown = on ? 1 : 0;
        setCurvesOf(surface, on);
    }
}

void setVolumeMeshShown(VolumeMesh* volume, bool on) {
    // With curves or surfaces hidden globally the volume's own mark is frozen and its visible flag
    // is not consulted, yet the marks of its surfaces and their curves are still updated.
    bool hidden = curvesHiddenGlobally || surfacesHiddenGlobally;
    if (!hidden && on && !volume->visible) return;
    for (int16_t i = 0; i < volume->surfaceCount; i++) {
        SurfaceMesh* surface = volume->surfaces[i];
        if (!surface || (!on && !surface->followsParent)) continue;
        surface->shown = on ? 1 : 0;
        setCurvesOf(surface, on);
    }
    if (!hidden) volume->shown = on ? 1 : 0;
}

// Work marks single out the objects with no included parent. Example: the stage holds surface mesh
// S with curves a and b, and also a loose curve c. All three curves get 1, S puts a and b back to
// 0, and c alone is set directly. Curves a and b then follow S, so an S that is not visible does
// not turn them on.
void markStageObjectsShown(const Stage* stage, bool on) {
    if (!stage) return;
    for (int32_t c = 0; c < modelTables.curveCount; c++) modelTables.curveTable[c]->stageWorkMark = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) modelTables.surfaceMeshTable[m]->workMark = 0;
    for (int32_t i = 0; i < stage->curveCount; i++) stage->curves[i]->stageWorkMark = 1;
    for (int32_t i = 0; i < stage->surfaceMeshCount; i++) {
        SurfaceMesh* surface = stage->surfaceMeshes[i];
        surface->workMark = 1;
        for (int16_t k = 0; k < surface->curveCount; k++)
            if (surface->curves[k]) surface->curves[k]->stageWorkMark = 0;
    }
    for (int32_t i = 0; i < stage->volumeMeshCount; i++) {
        const VolumeMesh* volume = stage->volumeMeshes[i];
        for (int16_t k = 0; k < volume->surfaceCount; k++)
            if (volume->surfaces[k]) volume->surfaces[k]->workMark = 0;
    }
    for (int32_t i = 0; i < stage->curveCount; i++)
        if (stage->curves[i]->stageWorkMark) setCurveShown(stage->curves[i], on);
    for (int32_t i = 0; i < stage->surfaceMeshCount; i++)
        if (stage->surfaceMeshes[i]->workMark) setSurfaceMeshShown(stage->surfaceMeshes[i], on);
    for (int32_t i = 0; i < stage->volumeMeshCount; i++) setVolumeMeshShown(stage->volumeMeshes[i], on);
}

// Volumes go first, so a surface mesh turned on by its volume passes the mark on to its curves in
// the second loop. Marks are added here, none removed.
void propagateShownMarks() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->shown) continue;
        for (int16_t i = 0; i < volume->surfaceCount; i++)
            if (volume->surfaces[i]) volume->surfaces[i]->shown = 1;
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (surface->shown) setCurvesOf(surface, true);
    }
}

void markAllObjectsShown() {
    for (int32_t c = 0; c < modelTables.curveCount; c++) setCurveShown(modelTables.curveTable[c], true);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) modelTables.surfaceMeshTable[m]->shown = 1;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) modelTables.volumeMeshTable[v]->shown = 1;
}

void markObjectsShownForStageView() {
    if (!stageTables.currentStage) {
        markAllObjectsShown();
        return;
    }
    bool first = stageTables.currentStageIndex <= 0;
    switch (stageViewMode) {
    case stageViewAll:
        markAllObjectsShown();
        break;
    case stageViewCurrent:
    case stageViewPrevious:
    case stageViewNext:
        clearShownMarks();
        markStageObjectsShown(stageViewMode == stageViewCurrent ? stageTables.currentStage
                              : stageViewMode == stageViewPrevious ? neighbourStage(-1)
                                                                    : neighbourStage(1),
                              true);
        break;
    case stageViewIncluded:
        clearShownMarks();
        markStageObjectsShown(stageTables.currentStage, true);
        // Taking away the previous stage also turns off curves it shares with newly added meshes;
        // propagateShownMarks gives them back. If stage 1 holds A and stage 2 holds A and B with a
        // common edge e, removing A (where it follows its parent) clears e, and B restores it.
        if (!first) markStageObjectsShown(neighbourStage(-1), false);
        propagateShownMarks();
        break;
    case stageViewReverse:
    case stageViewExcluded:
        // On the first stage the excluded set is taken against the whole model; later stages show
        // what the previous stage held and the current one does not.
        if (stageViewMode == stageViewReverse || first) {
            showEverything();
            markStageObjectsShown(stageTables.currentStage, false);
        } else {
            clearShownMarks();
            markStageObjectsShown(neighbourStage(-1), true);
            markStageObjectsShown(stageTables.currentStage, false);
        }
        propagateShownMarks();
        break;
    default:
        break;
    }
}

// Modes other than these two leave the marks cleared. No propagation follows, so a curve shared
// with the previous stage's meshes can end off in mode 17.
void markStageObjectsForLoads(int16_t mode) {
    clearShownMarks();
    if (mode == stageViewCurrent) {
        markStageObjectsShown(stageTables.currentStage, true);
    } else if (mode == stageViewIncluded) {
        markStageObjectsShown(stageTables.currentStage, true);
        if (stageTables.currentStageIndex > 0)
            markStageObjectsShown(stageTables.stageTable[stageTables.currentStageIndex - 1], false);
    }
}
