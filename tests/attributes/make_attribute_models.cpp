// Writes the fixtures of the attribute window tests into tests/data/model-files:
// two-surfaces.mtr, a plane-stress model of two surface meshes of 2 x 2 four-node
// elements, the left over 0..2 x 0..2 and the right over 2..4 x 0..2, sharing the edge
// x = 2, and three straight curves along its left (x = 0), bottom (y = 0) and right
// (x = 4) edges through the mesh nodes, without property or boundary sets; and
// two-surfaces-staged.mtr, the same model with four construction stages, each with a
// water level along the bottom curve and a rainfall record on the left surface.
// Run: make_attribute_models <folder>
#include "analysis/drivers/seepage_slope.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"
#include "tests/graphics/model_builders.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

Node* node(double x, double y) {
    double at[3] = {x, y, 0};
    return addNodeAt(at);
}

// A straight curve through the nodes, one edge element between neighbours.
void edgeCurve(const std::vector<Node*>& nodes) {
    Curve* curve = createLineCurveBetween(nodes.front(), nodes.back());
    freeBlock(curve->nodes);
    curve->nodeCount = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
    for (int16_t i = 0; i < curve->lineElementCount; ++i) destroyElementRecord(curve->lineElements[i]);
    freeBlock(curve->lineElements);
    curve->lineElementCount = (int16_t)(nodes.size() - 1);
    curve->lineElements = allocateArray<Element*>(nodes.size() - 1);
    for (size_t i = 0; i + 1 < nodes.size(); ++i) curve->lineElements[i] = elementOver({nodes[i], nodes[i + 1]}, nullptr, 1);
    appendCurve(curve);
}

void buildTwoSurfaces() {
    startFreshModel();
    analysisSettings.structuralKind = elementPlaneStress;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    // A 5 x 3 grid of nodes, one apart; the column x = 2 is shared.
    std::vector<Node*> grid;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 4; ++i) grid.push_back(node(i, j));
    auto at = [&](int i, int j) { return grid[(size_t)j * 5 + i]; };
    for (int first : {0, 2}) {
        std::vector<Element*> elements;
        for (int j = 0; j < 2; ++j)
            for (int i = first; i < first + 2; ++i)
                elements.push_back(elementOver({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, nullptr, 2));
        surfaceOver(elements);
    }
    edgeCurve({at(0, 0), at(0, 1), at(0, 2)});
    edgeCurve({at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(4, 0)});
    edgeCurve({at(4, 0), at(4, 1), at(4, 2)});
}

bool save(const std::string& folder, const char* name) {
    std::string path = folder + "/" + name;
    snprintf(modelFileName, sizeof modelFileName, "%s", name);
    if (saveModelToPath(path.c_str())) return true;
    fprintf(stderr, "make_attribute_models: %s could not be written\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_attribute_models <folder>\n");
        return 2;
    }
    installProgramHooks();
    buildTwoSurfaces();
    if (!save(argv[1], "two-surfaces.mtr")) return 1;
    buildTwoSurfaces();
    analysisSettings.staged = 1;
    for (int k = 0; k < 4; ++k) createStage();
    if (!sizeWaterTableData(4, 4)) return 1;
    waterTable.waterTableDefined = 1;
    waterTable.waterTableData.rainfallOn = 1;
    for (int k = 0; k < 4; ++k) {
        WaterTableDefinition& level = waterTable.waterTableData.waterTables[k];
        level.kind = waterLevelCurves;
        level.level = 0.5 * k;
        level.curveCount = 1;
        level.curves[0] = modelTables.curveTable[1];
        RainfallDefinition& rain = waterTable.waterTableData.rainfalls[k];
        rain.defined = 1;
        rain.values[0] = 0.001 * (k + 1);
        rain.surfaceCount = 1;
        rain.surfaces[0] = modelTables.surfaceMeshTable[0];
    }
    if (!save(argv[1], "two-surfaces-staged.mtr")) return 1;
    return 0;
}
