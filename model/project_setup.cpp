// Project set-up: the analysis settings record and the project defaults of the variants.
#include "model/project_setup.h"

AnalysisSettings analysisSettings = {1, -1, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};

static void resetSettingsTo(int16_t structuralKind) {
    analysisSettings = AnalysisSettings{};
    analysisSettings.structuralKind = structuralKind;
    analysisSettings.fieldKind = -1;
    analysisSettings.gravityDirection = 1;
    analysisSettings.activeAnalysisKind = structuralKind;
    setAnalysisKindParameters(structuralKind, &analysisSettings.analysisFamily, &analysisSettings.modelClass);
}

// A new model of the standard variant is a plane-strain model.
void setStructuralProjectDefaults() { resetSettingsTo(1); }
void setFluidProjectDefaults() { resetSettingsTo(52); }
void initStageWindow() {}
void resetStageSelection() {}

int16_t getAnalysisFamilyOfKind(int16_t kind) {
    if ((kind >= 0 && kind <= 9) || kind == 22) return 0;
    if ((kind >= 10 && kind <= 12) || kind == 21) return 2;
    if (kind >= 13 && kind <= 15) return 3;
    if (kind == 51 || kind == 52) return 4;
    return -1;
}

void setAnalysisKindParameters(int16_t kind, int16_t* family, int16_t* modelClass) {
    *family = getAnalysisFamilyOfKind(kind);
    if (kind >= 6 && kind <= 9) *modelClass = 1;
    else if (kind == 3 || kind == 4) *modelClass = 2;
    else if (kind == 5 || kind == 12 || kind == 15 || kind == 52) *modelClass = 3;
    else *modelClass = 0;
    bool solid = kind == 4 || kind == 5 || kind == 7 || kind == 9 || kind == 12 || kind == 15 || kind == 52;
    analysisSettings.analysisDimension = solid ? 3 : 2;
}

bool isLineElementModel() { return analysisSettings.modelClass == 1; }
bool isDynamicStructural() { return analysisSettings.analysisFamily == 0 && analysisSettings.dynamic; }
bool isMaterialNonlinearStatic() {
    return analysisSettings.analysisFamily == 0 && analysisSettings.materialNonlinear && !analysisSettings.dynamic;
}
bool isGeometricNonlinear() { return analysisSettings.analysisFamily == 0 && analysisSettings.geometricNonlinear; }
bool isStagedAnalysis() { return analysisSettings.staged != 0; }
