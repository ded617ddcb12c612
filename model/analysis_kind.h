// The analysis kind of the project: the settings record, the kind settled from the
// structural and field kinds, degrees of freedom and component counts per element type,
// the numbering of node degrees of freedom and the analysis predicates.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct PropertySet;

struct AnalysisSettings {
    int16_t structuralKind;        // -1 none, 0 plane stress ... 9 3-D frame, 22 axisymmetric shell, 51/52 fluid
    int16_t fieldKind;             // -1 none, 10..15 heat and seepage
    int16_t activeAnalysisKind;    // kind of the pass being run; 21 line heat
    int16_t analysisFamily;        // 0 structural, 2 heat, 3 seepage, 4 fluid
    int16_t modelClass;            // 0 plane, 1 line elements, 2 surface, 3 volume
    int16_t analysisDimension;     // 2 or 3
    int16_t coupledPass;           // 0 structural pass, 1 field pass
    int16_t materialNonlinear, geometricNonlinear, dynamic, staged;
    int16_t heatNonlinear, transient, destructive, consolidationSettlement;
    int16_t coupled;
    int16_t geotechnical, geotechnicalMode;   // mode 0 Normal, 1 Drained / Undrained, 2 Consolidation, 3 Slope Stability
    int16_t gravityDirection;      // 0 X, 1 Y, 2 Z
    uint8_t viscoPlastic;          // 0 elasto-plastic, 1 visco-plastic
};

// Translational components are firstTranslation up to (not including) translationEnd,
// 0 x, 1 y, 2 z; rotations likewise.
struct DofLayout {
    int16_t firstTranslation, translationEnd;
    int16_t firstRotation, rotationEnd;
    int16_t dofPerNode;
};

extern AnalysisSettings analysisSettings;
extern DofLayout dofLayout;
extern int16_t maxNodeDofCount;
extern int16_t maxElementDofCount;
extern int32_t totalDofCount;
extern int16_t fluidPressureDofMode;   // 1: fluid nodes carry a pressure beside the velocities
// Shown with the notice of an unknown element type, once per run; tests reset it.
extern uint8_t invalidElementTypeReported;

// Settling the kind.
void resolveAnalysisKind();
void setAnalysisKindParameters(int16_t kind, int16_t* family, int16_t* modelClass);
void resetAnalysisSettings();
void resetFlowAnalysisSettings();
// 1 sets analysisDimension and dofLayout aside, 0 puts them back.
void keepDofLayout(int16_t save);
int16_t getAnalysisFamilyOfKind(int16_t kind);
void syncPickKindToModelClass(int16_t modelClass);

// Degrees of freedom and component counts. A missing property set gives 0.
int16_t getElementDofPerNode(const Element* element);
// Returns the plain count; withPorePressure receives it plus one when the element's set
// carries a pore-pressure DOF (untouched without a property set).
int16_t getElementDofPerNodeExtra(const Element* element, int16_t* withPorePressure);
int16_t getDofPerNodeOfType(const PropertySet* set);
int16_t getHostDofPerNodeOfType(const PropertySet* set);
int16_t getStressComponentCount(const PropertySet* set);
int16_t getNodalComponentCount(const PropertySet* set);
int16_t getConstitutiveComponentCount(int16_t typeCode, int16_t materialCode);
int16_t getTranslationDofCount(const Element* element);
int16_t getLineElementDofCount(const Element* element);
int16_t getMemberEndComponentCount(const Element* element);
int16_t getMemberAxisCount(const Element* element);
void getDefaultComponentCounts(int16_t* stressCount, int16_t* nodalCount);
bool hasPorePressureDof(const PropertySet* set);
int16_t getNodeDofCount(const Node* node);
int16_t mapElementDofIndex(int32_t elementIndex, int16_t nodeIndex, int16_t component, int16_t displacementCount);

// Numbering over the element table: counts per node, then numbers without gaps.
void assignNodeDofCounts();
void assignNodeDofCountsAllStages();
void computeMaxDofCounts();
void computeMaxDofCountsAllStages();

// Predicates.
bool isStructuralAnalysis();
bool isFluidAnalysis();
bool isCoupledStructuralAnalysis();
bool isMaterialNonlinear();
bool isMaterialNonlinearStatic();
bool isGeometricNonlinear();
bool isGeometricNonlinearSelected();
bool isDynamicStructural();
bool isDynamicSelected();
bool isNonlinearDynamic();
bool isNonlinearLoadCombination();
bool isLineElementKind();
bool isTransientFieldAnalysis();
bool isHeatKind();
bool isHeatFieldKind();
bool isNonlinearHeat();
bool isSeepageKind();
bool isSeepageFieldKind();
bool isCoupledSeepageStructuralPass();
bool isCoupledHeatStructuralPass();
bool hasPorePressureCoupling();
bool propertySetCarriesPorePressure(const PropertySet* set);
bool isGeotechnicalDrainedUndrained();
bool isGeotechnicalConsolidation();
bool isGeotechnicalPorePressureMode();
bool isGeotechnicalSlopeStability();
bool isSlopeStabilityOtherMaterial(const PropertySet* set);
