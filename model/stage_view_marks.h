// The shown marks of curves, surface meshes and volume meshes while the stage window is
// open: what the "Model Display" choice (stageViewMode 12 to 18) asks the views to draw.
#pragma once

#include <cstdint>

struct Stage;
struct Curve;
struct SurfaceMesh;
struct VolumeMesh;

constexpr int16_t stageViewCurrent = 12, stageViewReverse = 13, stageViewAll = 14, stageViewPrevious = 15,
                  stageViewNext = 16, stageViewIncluded = 17, stageViewExcluded = 18;

bool isCurveShownInStageView(const Curve* curve);
void setCurveShown(Curve* curve, bool on);
void markObjectsShownForStageView();
// One stage's objects, each through its highest included parent; null does nothing.
void markStageObjectsShown(const Stage* stage, bool on);
void setSurfaceMeshShown(SurfaceMesh* surface, bool on);
void setVolumeMeshShown(VolumeMesh* volume, bool on);
// Surface meshes of shown volume meshes and curves of shown surface meshes become shown.
void propagateShownMarks();
void markAllObjectsShown();
// For load building: mode 12 the current stage, 17 what it adds to the previous one.
void markStageObjectsForLoads(int16_t mode);
