// Project set-up: the analysis settings of the model and the variant's project defaults.
#pragma once

#include <cstdint>

struct AnalysisSettings {
    int16_t structuralKind;        // -1 none, 0 plane stress ... 9 3-D frame, 22 axisymmetric shell, 51/52 fluid
    int16_t fieldKind;             // -1 none, 10..15 heat and seepage
    int16_t activeAnalysisKind;
    int16_t analysisFamily;        // 0 structural, 2 heat, 3 seepage, 4 fluid
    int16_t modelClass;            // 0 plane, 1 line elements, 2 surface, 3 volume
    int16_t analysisDimension;     // 2 or 3
    int16_t coupledPass;
    int16_t materialNonlinear, geometricNonlinear, dynamic, staged;
    int16_t heatNonlinear, transient, destructive, consolidationSettlement;
    int16_t coupled;
    int16_t geotechnical, geotechnicalMode;
    int16_t gravityDirection;      // 0 X, 1 Y, 2 Z
    uint8_t viscoPlastic;
};

extern AnalysisSettings analysisSettings;

void setStructuralProjectDefaults();
void setFluidProjectDefaults();
void initStageWindow();
void resetStageSelection();
// Family, model class and dimension of an analysis kind.
void setAnalysisKindParameters(int16_t kind, int16_t* family, int16_t* modelClass);
int16_t getAnalysisFamilyOfKind(int16_t kind);
bool isLineElementModel();
bool isDynamicStructural();
bool isMaterialNonlinearStatic();
bool isGeometricNonlinear();
bool isStagedAnalysis();
