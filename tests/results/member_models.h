// Truss and frame models written straight into the tables, for the member result tests.
#pragma once

#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <string>

// A fresh model of line elements of the given type with one elastic section set: modulus,
// Poisson's ratio, area and the moment of inertia about z (both ends of the set).
inline PropertySet* startMemberModel(int16_t type, double modulus, double poisson, double area, double inertia) {
    startFreshModel();
    analysisSettings.structuralKind = type;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    PropertySet* set = createPropertySet(type, 1);
    set->materialModel = 1;
    set->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) {
        PropertyParameters& p = set->parameters;
        p.modulusX[s] = modulus, p.poissonXY[s] = poisson, p.sectionArea[s] = area, p.inertiaZ[s] = inertia;
    }
    return set;
}

// A member from a to b whose elements take the set, kept as a curve of the model.
inline Curve* addMember(Node* a, Node* b, PropertySet* set) {
    Curve* curve = createLineCurveBetween(a, b);
    for (int16_t k = 0; k < curve->lineElementCount; ++k) curve->lineElements[k]->propertySet = set;
    appendCurve(curve);
    return curve;
}

// A simply supported plane member model's supports: a pin (x and y held) at the first
// node and a roller (y held) at the second.
inline void pinAndRoller(Node* pinned, Node* rolling) {
    BoundarySet* pin = appendBoundarySet();
    BoundarySet* roller = appendBoundarySet();
    for (int k = 0; k < boundaryDofLimit; ++k) {
        pin->dofFree[k] = k < 2 ? 0 : 1, roller->dofFree[k] = k == 1 ? 0 : 1;
        pin->dofValue[k] = roller->dofValue[k] = 0.0;
    }
    pinned->boundarySet = pin;
    rolling->boundarySet = roller;
}

// A simply supported plane frame beam of the length along x (pinned at x = 0, on a roller
// at the other end) saved in the test's settings folder under the name: the file's path,
// empty when it cannot be saved.
inline std::string saveSimpleBeamFile(const char* name, double modulus, double area, double inertia, double length) {
    PropertySet* set = startMemberModel(elementFrame2d, modulus, 0.3, area, inertia);
    double at[2][3] = {{0, 0, 0}, {length, 0, 0}};
    Node* left = addNodeAt(at[0]);
    Node* right = addNodeAt(at[1]);
    addMember(left, right, set);
    pinAndRoller(left, right);
    std::snprintf(modelFileName, sizeof modelFileName, "%s", name);
    const std::string path = testSettingsFolder() + "/" + name;
    return saveModelToPath(path.c_str()) ? path : std::string();
}
