/*
 * Keeps lists of curve pointers free of repeats and extends a surface mesh's boundary list. One
 * helper compacts a list in place and returns its new count; another routine runs it over the
 * curve table, the surface meshes and, in a staged model, the stages, and stores the new counts. A
 * separate routine matches table curves to a mesh by node identity, not by coordinates.
 */
#include "mesh/curve_list_upkeep.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <unordered_set>
#include <vector>

int32_t removeRepeatedCurves(Curve** list, int32_t count, int32_t capacity) {
    if (!list || count < 2) return count;
    std::unordered_set<const Curve*> later;
    for (int32_t i = count - 1; i >= 0; --i) {
        // The walk runs downward, so a removal moves only entries already visited and the next
        // index stays right: A B A C becomes B A C with count 3.
        if (later.insert(list[i]).second) continue;
        // Entries past the count (a stage's parked ones) move up with the rest.
        for (int32_t k = i; k + 1 < capacity; ++k) list[k] = list[k + 1];
        if (capacity > 0) list[capacity - 1] = nullptr;
        --count;
    }
    return count;
}

void removeDuplicateCurveReferences() {
    modelTables.curveCount = removeRepeatedCurves(modelTables.curveTable, modelTables.curveCount, modelTables.curveCapacity);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        // The count also serves as the capacity here, so nothing past the last entry is touched.
        if (surface) surface->curveCount = (int16_t)removeRepeatedCurves(surface->curves, surface->curveCount, surface->curveCount);
    }
    if (!analysisSettings.staged) return;
    for (int16_t t = 0; t < stageTables.stageCount; ++t) {
        Stage* stage = stageTables.stageTable[t];
        if (stage) stage->curveCount = removeRepeatedCurves(stage->curves, stage->curveCount, stage->curveCapacity);
    }
}

namespace {

const Element* firstLineElement(const Curve* curve) {
    for (const Curve* s = curve; s; s = s->next)
        if (s->lineElementCount > 0 && s->lineElements && s->lineElements[0]) return s->lineElements[0];
    return nullptr;
}

}  // namespace

int32_t attachCurvesLyingOnSurface(SurfaceMesh* surface) {
    if (!surface) return 0;
    std::unordered_set<const Curve*> listed(surface->curves, surface->curves + surface->curveCount);
    std::unordered_set<const Node*> onMesh(surface->nodes, surface->nodes + surface->nodeCount);
    std::vector<Curve*> lying;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve || listed.count(curve)) continue;
        const Element* first = firstLineElement(curve);
        if (first && first->nodeCount >= 2 && onMesh.count(first->nodes[0]) && onMesh.count(first->nodes[1])) {
            lying.push_back(curve);
            // Marked as listed at once, so a curve standing twice in the table is appended a
            // single time.
            listed.insert(curve);
        }
    }
    if (lying.empty()) return 0;
    surface->curves = reallocateArray(surface->curves, surface->curveCount + (int32_t)lying.size());
    for (Curve* curve : lying) surface->curves[surface->curveCount++] = curve;
    return (int32_t)lying.size();
}
