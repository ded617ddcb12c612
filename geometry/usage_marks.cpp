// Usage marks of curves and nodes.
// LEAST: the shown marks of meshed curves and the slip-bar members of member models
// are not counted yet.
#include "geometry/usage_marks.h"

#include "graphics/display_filters.h"
#include "model/model_records.h"
#include "model/model_tables.h"

void markCurvesInUse() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) segment->inUse = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->linkedCurve) {
            curve->inUse = 1;
            curve->linkedCurve->inUse = 1;
        }
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int16_t i = 0; i < surface->curveCount; ++i)
            for (Curve* segment = surface->curves[i]; segment; segment = segment->next) segment->inUse = 1;
    }
}

void countNodeUsage(bool withCurves) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->useCount = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!isSurfaceMeshDisplayed(surface)) continue;
        for (int32_t n = 0; n < surface->nodeCount; ++n) surface->nodes[n]->useCount++;
    }
    if (!withCurves) return;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            if (!isCurveDisplayed(segment)) continue;
            for (int16_t n = 0; n < segment->nodeCount; ++n) segment->nodes[n]->useCount++;
        }
}

void markUsedModelPoints() {
    for (int32_t i = 0; i < modelTables.pointCount; ++i) modelTables.pointTable[i]->inUse = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (ModelPoint* end : segment->endPoints)
                if (end) end->inUse = 1;
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[i];
        if (primitive->firstPoint) primitive->firstPoint->inUse = 1;
        if (primitive->secondPoint) primitive->secondPoint->inUse = 1;
    }
}
