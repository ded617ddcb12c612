// A fresh empty model for the attribute set tests, with the analysis chosen by kind.
#pragma once

#include "attributes/load_combinations.h"
#include "attributes/loads.h"
#include "results/unit_system.h"
#include "tests/model/model_fixture.h"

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
    // A staged model with n stages; stage 0 is current afterwards.
    static void makeStages(int n) {
        analysisSettings.staged = 1;
        for (int i = 0; i < n; ++i) EXPECT_TRUE(createStage());
        currentStage = stageTable[0];
        currentStageIndex = 0;
    }
};
