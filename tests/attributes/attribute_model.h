// A fresh empty model for the attribute set tests, with the analysis chosen by kind.
#pragma once

#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "results/unit_system.h"
#include "tests/model/model_fixture.h"

#include <vector>

class AttributeModel : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        currentUnitSystem = UnitSystem{0, 1, 0, 0, 0};
        currentPropertySet = savedCurrentPropertySet = nullptr;
        analysisSettings.viscoPlastic = 0;
    }
    void TearDown() override {
        currentUnitSystem = UnitSystem{0, 1, 0, 0, 0};
        EmptyModel::TearDown();
    }
    // Structural kind and field kind (-1 none), as Project Setup chooses them.
    static void useAnalysis(int16_t structuralKind, int16_t fieldKind = kindNone) {
        analysisSettings.structuralKind = structuralKind;
        analysisSettings.fieldKind = fieldKind;
        resolveAnalysisKind();
    }
    // A load set of one condition on one object (none: null).
    static LoadSet* loadOn(int16_t kind, int16_t direction, std::vector<double> values, int16_t objectKind,
                           void* object) {
        LoadSet* set = appendLoadSet();
        set->loadKind = kind;
        set->direction = direction;
        for (int k = 0; k < 4; ++k) set->values[k] = k < (int)values.size() ? values[k] : 0.0;
        set->objectKind = objectKind;
        set->dynamicState = loadStatic;
        if (object) appendLoadSetObject(set, object);
        return set;
    }
    // One slot of the nodes after a conversion of every load set.
    static std::vector<double> converted(const std::vector<Node*>& nodes, int slot) {
        clearNodalLoads();
        computeNodalLoads(0);
        std::vector<double> out;
        for (const Node* n : nodes) out.push_back(n->loadSlots[slot]);
        return out;
    }
    // A staged model with n stages; stage 0 is current afterwards.
    static void makeStages(int n) {
        analysisSettings.staged = 1;
        for (int i = 0; i < n; ++i) EXPECT_TRUE(createStage());
        stageTables.currentStage = stageTables.stageTable[0];
        stageTables.currentStageIndex = 0;
    }
};
