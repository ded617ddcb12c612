// The analysis kind of the project: the settings record, the kind settled from the
// structural and field kinds, degrees of freedom and component counts per element type,
// the numbering of node degrees of freedom and the analysis predicates.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct PropertySet;

// The kinds are element type codes (model/element_type_codes.h); kindNone when not chosen.
constexpr int16_t kindNone = -1;

// Families of analysis kinds, as getAnalysisFamilyOfKind gives them.
constexpr int16_t analysisFamilyNone = -1, analysisStructural = 0, analysisHeat = 2, analysisSeepage = 3,
    analysisFluid = 4;

// Model classes: what the elements of a kind are made of.
constexpr int16_t modelPlane = 0, modelLineElements = 1, modelSurface = 2, modelVolume = 3;

// Modes of the "Geotechnical" switch.
constexpr int16_t geotechnicalNormal = 0, geotechnicalDrainedUndrained = 1, geotechnicalConsolidation = 2,
    geotechnicalSlopeStability = 3;

// The two passes of a coupled analysis.
constexpr int16_t structuralPass = 0, fieldPass = 1;

struct AnalysisSettings {
    int16_t structuralKind;        // kindNone, plane stress ... 3-D frame, axisymmetric shell, fluids
    int16_t fieldKind;             // kindNone, heat and seepage kinds
    int16_t activeAnalysisKind;    // kind of the pass being run; also line heat
    int16_t analysisFamily;        // analysisStructural, analysisHeat, analysisSeepage, analysisFluid
    int16_t modelClass;            // modelPlane, modelLineElements, modelSurface, modelVolume
    int16_t analysisDimension;     // 2 or 3
    int16_t coupledPass;           // structuralPass, fieldPass
    int16_t materialNonlinear, geometricNonlinear, dynamic, staged;
    int16_t heatNonlinear, transient, destructive, consolidationSettlement;
    int16_t coupled;
    int16_t geotechnical, geotechnicalMode;   // geotechnicalNormal ... geotechnicalSlopeStability
    int16_t gravityDirection;      // 0 X, 1 Y, 2 Z
    uint8_t viscoPlastic;          // 0 elasto-plastic, 1 visco-plastic

    // Run options edited by the analysis options dialogs.
    uint8_t reanalysis{}, adaptiveAnalysis{}, visualizeProcess{}, effectiveStressAnalysis{};
    int16_t loadIncrementCount{};    // 1 to 500
    int16_t iterationsPerStep{};     // 0 to 10000
    double convergenceTolerance{};   // percent
    int16_t stiffnessUpdate{};       // 1 constant, 3 each load step, 2 each iteration
    uint8_t divisionsSpecified{}, keepIntegrationPointStresses{}, keepIntermediateResults{};
    uint8_t failureFactorAnalysis{}, safetyFactorAnalysis{};
    uint8_t factorMethod{};          // 0 strength reduction, 1 load multiplication
    double maximumFactor{};          // -1: no limit
    double factorPrecision{};
    int16_t factorIterationLimit{};
    uint8_t adaptiveByCycles{}, adaptiveByError{};
    int16_t adaptiveCycles{};        // 1 to 10
    // The most load steps, the increments counted, of a run whose load is raised until it
    // fails; 0 for no limit of its own.
    int16_t loadStepLimit{};
    double adaptiveErrorPercent{};
    // Error-reduction cycles after a linear static solve; 0 none.
    int16_t errorReductionCycleCount{};
    uint8_t intermediateModels{};    // 1 keep all, 2 the first and the final
    uint8_t displayUpdatedMesh{}, displayEnergyNormError{};
    uint8_t inSituStressDefined{}, inSituStressApplied{};
    uint8_t camClayModel{};          // a property set uses a Cam-clay material
    int16_t timeSteppingAlgorithm{}; // visco-plastic: 0 explicit, 1 mixed, 2 implicit
    double initialTimeStepLength{}, timeStepIncrementFactor{}, timeStepStabilityFactor{};
    // Plastic hinges of frames: 0 cut the moments at Mp, 1 at (1 - |N|/Ny) Mp / factor.
    uint8_t useInteractionEquation{};
    double interactionFactor{0.85};
};

// The most error-reduction cycles a model file may ask for.
constexpr int16_t maxErrorReductionCycles = 100;

// Translational components are firstTranslation up to (not including) translationEnd,
// 0 x, 1 y, 2 z; rotations likewise.
struct DofLayout {
    int16_t firstTranslation, translationEnd;
    int16_t firstRotation, rotationEnd;
    int16_t dofPerNode;
};

// Solver kinds of analysisSetup.solverKind.
enum SolverKind : int32_t { solverSkyline = 0, solverFrontal = 1, solverSparse = 2 };

enum SequentialOutputMode : int16_t { outputAppend = 1, outputNewFile = 2, outputMultipleFiles = 3 };

// Which stages (steps, combinations) the run processes, counted from 0, where their
// results go, and the start points the "From" list offers.
constexpr int16_t restartPointCapacity = 101;
struct SequentialProcessing {
    uint8_t continuation = 0;   // "Process in multiple sessions"
    int16_t startStage = 0, endStage = 0;
    int16_t outputMode = outputAppend;
    int16_t stagesPerFile = 1;
    int16_t restartPoints[restartPointCapacity] = {};
    int16_t restartPointCount = 1;
};

// The analysis set-up words beside the settings: one unit, set aside with the model.
struct AnalysisSetup {
    int32_t solverKind;                 // SolverKind
    SequentialProcessing sequentialProcessing;
    // "Number of buckling modes" (10 in a new model), kept in the model file's analysis options.
    int16_t bucklingTrialModes;
    DofLayout dofLayout;
    int16_t maxNodeDofCount;
    int16_t fluidPressureDofMode;       // 1: fluid nodes carry a pressure beside the velocities
    int16_t CoordinateCount;            // number of coordinate components the vector routines use
    int16_t solutionState;              // 1 none, 2 and 3 solved
    int16_t coupledSolutionState;       // the same for the field of a coupled run
    // Set while anchors (element type 20) hang on curves: enables the anchor search of deletions.
    uint8_t anchorsPresent;
};

extern AnalysisSettings analysisSettings;
extern AnalysisSetup analysisSetup;
extern int16_t maxElementDofCount;
extern int32_t totalDofCount;
// The fluid runs' method of formulation: 0 penalty function, 1 velocity-pressure, whose
// nodes carry the pressure; the DOFs per node of a fluid analysis follow it.
void setFluidFormulation(int16_t mode);
// Shown with the notice of an unknown element type, once per run; tests reset it.
extern uint8_t invalidElementTypeReported;

// Settling the kind.
void resolveAnalysisKind();
void setAnalysisKindParameters(int16_t kind, int16_t* family, int16_t* modelClass);
void resetAnalysisSettings();
// The words a new model starts with: three coordinates, no node DOFs counted, no fluid
// pressure DOF, no anchors, nothing solved. The solver, the sequential processing and the
// buckling modes are reset with the run options, the DOF layout with the analysis kind.
void resetAnalysisSetup();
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
// Components per element node of the stress block a solve writes (and an import expects).
int16_t getStoredStressComponentCount();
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
// The recovery keeps the stresses at the integration points: the setting, or a staged run,
// whose stage results read them whatever the setting says.
bool keepsIntegrationPointStresses();
// The outside solver chosen in its project setup is the 3-D stress or 3-D consolidation one.
bool isOutsideSolidStressSolver();
bool isOutsideSolidConsolidationSolver();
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
