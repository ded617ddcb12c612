// Stage object lists kept in step with curve creation and deletion.
// LEAST: the curve lists only; surface and volume meshes, the inclusion and exclusion
// commands and the safety-factor window's exception arrive with the stage issue.
#include "model/stage_object_lists.h"

#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <utility>

namespace {

constexpr int32_t stageListStep = 200;

template <typename Visit>
void forEachStage(Visit visit) {
    if (!analysisSettings.staged) return;
    for (int32_t s = 0; s < stageCount; s++)
        if (stageTable[s]) visit(stageTable[s]);
}

bool isLiveCurve(const Curve* curve) {
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        if (modelTables.curveTable[c] == curve) return true;
    return false;
}

bool holdsCurve(const Stage* stage, const Curve* curve) {
    for (int32_t i = 0; i < stage->curveCount; i++)
        if (stage->curves[i] == curve) return true;
    return false;
}

void appendCurveToStage(Stage* stage, Curve* curve) {
    if (stage->curveCount + 1 > stage->curveCapacity) {
        int32_t grown = stage->curveCapacity + stageListStep;
        stage->curves = reallocateArray(stage->curves, grown);
        for (int32_t i = stage->curveCapacity; i < grown; i++) stage->curves[i] = nullptr;
        stage->curveCapacity = grown;
    }
    stage->curves[stage->curveCount++] = curve;
}

}  // namespace

void saveStageListCounts() {
    forEachStage([](Stage* stage) {
        stage->savedCurveCount = stage->curveCount;
        stage->savedSurfaceMeshCount = stage->surfaceMeshCount;
        stage->savedVolumeMeshCount = stage->volumeMeshCount;
    });
}

void swapStageListBackups() {
    forEachStage([](Stage* stage) {
        std::swap(stage->curveCount, stage->savedCurveCount);
        std::swap(stage->surfaceMeshCount, stage->savedSurfaceMeshCount);
        std::swap(stage->volumeMeshCount, stage->savedVolumeMeshCount);
    });
}

void addNewCurvesToStages(int32_t firstNew) {
    if (firstNew >= modelTables.curveCount) return;
    saveStageListCounts();
    auto add = [&](Stage* stage) {
        for (int32_t c = firstNew; c < modelTables.curveCount; c++)
            if (!holdsCurve(stage, modelTables.curveTable[c])) appendCurveToStage(stage, modelTables.curveTable[c]);
    };
    if (stageWindowPresent && currentStage) add(currentStage);
    else forEachStage(add);
}

void purgeDeletedCurvesFromStages() {
    saveStageListCounts();
    forEachStage([](Stage* stage) {
        for (int32_t i = stage->curveCount - 1; i >= 0; i--) {
            Curve* curve = stage->curves[i];
            if (isLiveCurve(curve)) continue;
            for (int32_t k = i; k < stage->curveCount - 1; k++) stage->curves[k] = stage->curves[k + 1];
            stage->curves[--stage->curveCount] = curve;
        }
    });
}
