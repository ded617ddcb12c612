// A strip 0 <= x <= 8, 0 <= y <= 2 of 3-node triangles meshed from its four sides (bottom,
// right, top, left), a fire of 1000 on its left end and 0 on its right; top and bottom take
// the set given (none: insulated). Held until steady, it has T = 1000 (1 - x / 8): the
// isotherm of Tc is the line x = 8 (1 - Tc / 1000), which ends on the top and bottom sides.
#pragma once

#include "mesh/auto_meshing.h"
#include "mesh/curve_division.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/analysis/field_models.h"

struct BurntSlab {
    Curve* sides[4] = {};
    SurfaceMesh* mesh = nullptr;
    FieldConditionSet *fire = nullptr, *rim = nullptr;
    static constexpr double length = 8.0, height = 2.0;
};

inline BurntSlab buildBurntSlab(PropertySet* set, FieldConditionSet* along = nullptr) {
    BurntSlab s;
    s.fire = appendFieldConditionSet(0, heatTemperature, 1000.0);
    s.rim = appendFieldConditionSet(0, heatTemperature, 0.0);
    const double corners[4][3] = {{0, 0, 0}, {BurntSlab::length, 0, 0}, {BurntSlab::length, BurntSlab::height, 0}, {0, BurntSlab::height, 0}};
    const int divisions[4] = {8, 2, 8, 2};
    for (int k = 0; k < 4; ++k) {
        s.sides[k] = appendStraightLine(corners[k], corners[(k + 1) % 4]);
        divideCurveChain(s.sides[k], divisions[k], 1);
    }
    s.sides[0]->fieldSetA = s.sides[2]->fieldSetA = along;
    s.sides[1]->fieldSetA = s.rim;
    s.sides[3]->fieldSetA = s.fire;
    int16_t shape = autoMeshElementShape;
    autoMeshElementShape = 1;
    if (autoMeshCurves(s.sides, 4, true)) s.mesh = lastAutoMeshedSurface;
    autoMeshElementShape = shape;
    if (!s.mesh) return s;
    for (int32_t e = 0; e < s.mesh->elementCount; ++e) s.mesh->elements[e]->propertySet = set;
    s.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    return s;
}
