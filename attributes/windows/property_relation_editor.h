// The property relation editor (dialog 533): the temperature relations of the current
// property set, edited in a working copy that reaches the set only on O.K.
#pragma once

#include <cstdint>

constexpr uint16_t propertyRelationDialog = 533;
enum : int16_t {
    relationAddButton = 3, relationDeleteButton = 4, relationExportButton = 5, relationImportButton = 6,
    relationPointList = 8, relationPointNumber = 9,
    relationXEdit = 41, relationFactorEdit = 42, relationItemBox = 43, relationMaterialBox = 44,
    relationGraphButton = 7, relationGraphCanvas = 51, relationZoomOutButton = 53, relationZoomInButton = 54
};

// Opens the editor on the current property set, in the conductivity variant in heat
// analyses and the elasticity variant in the structural pass of a coupled heat run; true
// when it closed with O.K.: the relations are stored and the set's option flag B is set.
bool editPropertyRelations();
