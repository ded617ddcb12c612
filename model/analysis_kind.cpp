// The analysis kind: settling it from the structural and field kinds, degrees of freedom
// and component counts per element type, the numbering of node degrees of freedom and
// the analysis predicates.
#include "model/analysis_kind.h"

#include "analysis/analysis_control.h"
#include "analysis/destroyed_elements.h"
#include "analysis/seepage_slope.h"
#include "attributes/boundary_conditions.h"
#include "attributes/property_set_records.h"
#include "attributes/property_kinds.h"
#include "exchange/outside_solvers.h"
#include "graphics/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

AnalysisSettings analysisSettings = {1, -1, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
DofLayout dofLayout = {0, 2, 2, 3, 2};
int16_t maxNodeDofCount = 0;
int16_t maxElementDofCount = 0;
int32_t totalDofCount = 0;
int16_t fluidPressureDofMode = 0;
uint8_t invalidElementTypeReported = 0;

static int16_t keptDimension = 2;
static DofLayout keptLayout = {0, 2, 2, 3, 2};

// ---- Settling the kind -------------------------------------------------------------

int16_t getAnalysisFamilyOfKind(int16_t kind) {
    if ((kind >= 0 && kind <= 9) || kind == 22) return 0;
    if ((kind >= 10 && kind <= 12) || kind == 21) return 2;
    if (kind >= 13 && kind <= 15) return 3;
    if (kind == 51 || kind == 52) return 4;
    return -1;
}

void syncPickKindToModelClass(int16_t modelClass) {
    pickState.pickKind = modelClass;
    if (pickState.highlightKind >= 11 && pickState.highlightKind <= 13) {
        if (modelClass == 1) pickState.highlightKind = 11;
        else if (modelClass == 3) pickState.highlightKind = 13;
        else pickState.highlightKind = 12;
    }
}

namespace {

constexpr int16_t keep = -2;   // "left as it was" in the kind table

struct KindRow {
    int16_t family, modelClass, dimension;
    int16_t firstTranslation, translationEnd;
    int16_t firstRotation, rotationEnd;   // keep: unchanged
    int16_t dofPerNode;                   // -1: by fluidPressureDofMode
};

bool kindRow(int16_t kind, KindRow* row) {
    switch (kind) {
    case 0: case 1: case 2: *row = {0, 0, 2, 0, 2, 2, 3, 2}; return true;
    case 3: *row = {0, 0, 2, 2, 3, 0, 2, 3}; return true;
    case 4: *row = {0, 2, 3, 0, 3, 0, 3, 6}; return true;
    case 5: *row = {0, 3, 3, 0, 3, 0, 3, 3}; return true;
    case 6: *row = {0, 1, 2, 0, 2, 0, 0, 2}; return true;
    case 7: *row = {0, 1, 3, 0, 3, 0, 0, 3}; return true;
    case 8: case 22: *row = {0, 1, 2, 0, 2, 2, 3, 3}; return true;
    case 9: *row = {0, 1, 3, 0, 3, 0, 3, 6}; return true;
    case 10: *row = {2, 0, 2, 0, 1, keep, keep, 1}; return true;
    case 11: *row = {2, 0, 2, 0, 1, 0, 0, 1}; return true;
    case 12: *row = {2, 3, 3, 0, 1, 0, 0, 1}; return true;
    case 13: case 14: *row = {3, 0, 2, 0, 1, keep, keep, 1}; return true;
    case 15: *row = {3, 3, 3, 0, 1, 0, 0, 1}; return true;
    case 21: *row = {2, 1, 3, 0, 1, keep, keep, 1}; return true;
    case 51: *row = {4, 0, 2, 0, 2, 0, 0, -1}; return true;
    case 52: *row = {4, 3, 3, 0, 3, 0, 0, -1}; return true;
    default: return false;
    }
}

}  // namespace

void setAnalysisKindParameters(int16_t kind, int16_t* family, int16_t* modelClass) {
    KindRow row;
    if (kindRow(kind, &row)) {
        *family = row.family;
        *modelClass = row.modelClass;
        analysisSettings.analysisDimension = row.dimension;
        dofLayout.firstTranslation = row.firstTranslation;
        dofLayout.translationEnd = row.translationEnd;
        if (row.firstRotation != keep) {
            dofLayout.firstRotation = row.firstRotation;
            dofLayout.rotationEnd = row.rotationEnd;
        }
        if (row.dofPerNode >= 0) dofLayout.dofPerNode = row.dofPerNode;
        else dofLayout.dofPerNode = (int16_t)(row.dimension + (fluidPressureDofMode == 1 ? 1 : 0));
        if (kind == 51 || kind == 52) analysisSettings.structuralKind = kind;
    }
    syncPickKindToModelClass(*modelClass);
    if (placeholderPropertySet) {
        placeholderPropertySet->elementType = -1;
        placeholderPropertySet->materialModel = 1;
    }
}

static void applyKind(int16_t kind) {
    setAnalysisKindParameters(kind, &analysisSettings.analysisFamily, &analysisSettings.modelClass);
    analysisSettings.activeAnalysisKind = kind;
}

static void resolveOutsideSolverKind() {
    AnalysisSettings& s = analysisSettings;
    auto structural = [&s](int16_t kind, int16_t dimension) {
        s.analysisFamily = 0;
        s.structuralKind = s.activeAnalysisKind = kind;
        s.fieldKind = -1;
        s.staged = 1;
        s.transient = 0;
        s.analysisDimension = dimension;
    };
    auto seepage = [&s](int16_t kind, int16_t dimension) {
        s.analysisFamily = 3;
        s.structuralKind = -1;
        s.activeAnalysisKind = s.fieldKind = kind;
        s.staged = 0;
        s.analysisDimension = dimension;
    };
    switch (outsideSolverKind) {
    case 1: structural(1, 2); break;
    case 2: case 4: structural(5, 3); break;
    case 3: structural(outsideSolverAxisymmetric ? 2 : 1, 2); break;
    case 5: seepage(13, 2); break;
    case 6: seepage(15, 3); break;
    default: break;
    }
}

void resolveAnalysisKind() {
    AnalysisSettings& s = analysisSettings;
    if (isFlowVariant()) {
        applyKind(s.structuralKind != -1 ? s.structuralKind : s.fieldKind);
        return;
    }
    if (isPreAndPostProcessingVariant()) {
        resolveOutsideSolverKind();
        return;
    }
    s.coupled = s.structuralKind != -1 && s.fieldKind != -1 ? 1 : 0;
    if (s.coupled) {
        if (s.coupledPass == 0) applyKind(s.structuralKind);
        else if (s.coupledPass == 1) applyKind(s.fieldKind);
    } else {
        applyKind(s.structuralKind != -1 ? s.structuralKind : s.fieldKind);
    }
}

static void resetSettingsWith(int16_t structuralKind) {
    AnalysisSettings& s = analysisSettings;
    s.structuralKind = structuralKind;
    s.fieldKind = -1;
    s.coupledPass = 0;
    s.materialNonlinear = s.geometricNonlinear = s.heatNonlinear = 0;
    s.dynamic = s.staged = s.consolidationSettlement = s.transient = s.destructive = 0;
    s.geotechnical = s.geotechnicalMode = 0;
    resolveAnalysisKind();
}

void resetAnalysisSettings() {
    resetSettingsWith(1);
}

void resetFlowAnalysisSettings() {
    resetSettingsWith(52);
}

void keepDofLayout(int16_t save) {
    if (save == 1) {
        keptDimension = analysisSettings.analysisDimension;
        keptLayout = dofLayout;
    } else if (save == 0) {
        analysisSettings.analysisDimension = keptDimension;
        dofLayout = keptLayout;
    }
}

// ---- Element type tables -----------------------------------------------------------

static int16_t dimensionD() {
    return analysisSettings.analysisDimension;
}

// 3 in plane models, 6 in spatial ones.
static int16_t planeThreeSpatialSix() {
    return analysisSettings.analysisDimension == 2 ? 3 : 6;
}

static int16_t geotechnicalDofPerNode(int16_t type) {
    switch (type) {
    case 4: return 6;
    case 9: return planeThreeSpatialSix();
    case 24: case 28: return 0;
    default: return dimensionD();
    }
}

int16_t getDofPerNodeOfType(const PropertySet* set) {
    if (!set) return 0;
    int16_t type = set->elementType;
    if (isGeotechnicalVariant()) return geotechnicalDofPerNode(type);
    switch (type) {
    case 0: case 1: case 2: case 6: case 27: case 37: case 51: return 2;
    case 3: case 5: case 7: case 8: case 22: case 23: case 26: case 52: return 3;
    case 4: case 9: return 6;
    case 10: case 11: case 12: case 13: case 14: case 15: case 18: case 21: return 1;
    case 30: case 31: case 32: case 33: return 1;
    case 16: case 17: case 20: case 25: return dimensionD();
    case 19: case 34: case 35: case 36: return planeThreeSpatialSix();
    case 24: case 28: case 29: return 0;
    default:
        if (!invalidElementTypeReported) {
            invalidElementTypeReported = 1;
            showNotice("Invalid element type");
        }
        return 1;
    }
}

int16_t getHostDofPerNodeOfType(const PropertySet* set) {
    if (!set) return 0;
    switch (set->elementType) {
    case 0: case 1: case 2: return 3;
    case 5: return 6;
    default: return 0;
    }
}

int16_t getStressComponentCount(const PropertySet* set) {
    if (!set) return 0;
    int16_t type = set->elementType;
    if (isGeotechnicalVariant()) {
        switch (type) {
        case 1: case 16: case 23: return 3;
        case 4: case 5: return 6;
        case 7: return 1;
        case 9: return planeThreeSpatialSix();
        default: return 0;
        }
    }
    switch (type) {
    case 0: case 1: return 3;
    case 2: return 4;
    case 3: return isPlateShellOddMaterialVariant(set) ? 3 : 5;
    case 4: return 8;
    case 5: return 6;
    case 10: case 11: case 13: case 14: case 16: case 25: case 51: return 2;
    case 12: case 15: case 23: case 26: case 52: return 3;
    case 17: case 21: case 34: return 1;
    case 35: case 36: return planeThreeSpatialSix();
    default: return 0;
    }
}

int16_t getNodalComponentCount(const PropertySet* set) {
    if (!set) return 0;
    switch (set->elementType) {
    case 0: case 1: case 2: case 3: return 2;
    case 4: return 5;
    case 5: return 3;
    case 10: case 11: case 12: case 13: case 14: case 15: case 17: case 21: case 22: case 34: return 1;
    default: return 0;
    }
}

int16_t getConstitutiveComponentCount(int16_t typeCode, int16_t materialCode) {
    bool oddList = false, evenList = false;
    switch (materialCode) {
    case 1: case 3: case 5: case 7: case 9: case 17: case 19: case 21: case 23: oddList = true; break;
    case 2: case 4: case 6: case 8: case 10: case 18: case 20: case 22: case 24: evenList = true; break;
    default: break;
    }
    switch (typeCode) {
    case 0: case 1: return 3;
    case 2: return 4;
    case 3: return oddList ? 3 : evenList ? 5 : 0;
    case 4: return oddList ? 6 : evenList ? 5 : 0;
    case 5: return 6;
    case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 21: case 25: return 2;
    case 23: case 26: return 3;
    case 35: case 36: return planeThreeSpatialSix();
    default: return 0;
    }
}

int16_t getElementDofPerNode(const Element* element) {
    const PropertySet* set = getPropertySetOfObject(element);
    if (!set) return 0;
    return element->embeddedFrameHost ? getHostDofPerNodeOfType(set) : getDofPerNodeOfType(set);
}

int16_t getElementDofPerNodeExtra(const Element* element, int16_t* withPorePressure) {
    const PropertySet* set = getPropertySetOfObject(element);
    if (!set) return 0;
    int16_t count = element->embeddedFrameHost ? getHostDofPerNodeOfType(set) : getDofPerNodeOfType(set);
    *withPorePressure = (int16_t)(count + (hasPorePressureDof(set) ? 1 : 0));
    return count;
}

int16_t getTranslationDofCount(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    switch (set->elementType) {
    case 0: case 1: case 2: case 6: case 8: case 22: case 27: case 37: return 2;
    case 3: return 1;
    case 4: case 5: case 7: case 9: return 3;
    case 16: case 17: case 23: case 25: case 26: case 34: case 35: case 36: return dimensionD();
    default: return 0;
    }
}

int16_t getLineElementDofCount(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    switch (set->elementType) {
    case 6: case 7: case 20: case 27: case 37: return 1;
    case 8: return 3;
    case 9: return 6;
    case 19: case 35: case 36: return planeThreeSpatialSix();
    default: return 0;
    }
}

int16_t getMemberEndComponentCount(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    switch (set->elementType) {
    case 6: case 27: case 37: return 2;
    case 7: case 8: case 9: case 19: case 35: case 36: return 3;
    default: return 0;
    }
}

int16_t getMemberAxisCount(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    switch (set->elementType) {
    case 6: case 7: case 20: case 27: case 37: return 1;
    case 8: case 9: case 19: case 35: case 36: return 3;
    default: return 0;
    }
}

void getDefaultComponentCounts(int16_t* stressCount, int16_t* nodalCount) {
    if (analysisSettings.structuralKind == 5 && shellsInSolidModel) {
        *stressCount = 8;
        *nodalCount = 5;
        return;
    }
    PropertySet probe = {};
    probe.elementType = analysisSettings.analysisFamily == 0 ? analysisSettings.structuralKind : analysisSettings.fieldKind;
    probe.materialModel = 2;
    *stressCount = getStressComponentCount(&probe);
    *nodalCount = getNodalComponentCount(&probe);
}

bool hasPorePressureDof(const PropertySet* set) {
    if (!set || !analysisSettings.geotechnical || analysisSettings.geotechnicalMode != 2 || !set->porePressure)
        return false;
    int16_t type = set->elementType;
    return type == 0 || type == 1 || type == 2 || type == 5;
}

int16_t getNodeDofCount(const Node* node) {
    if (analysisSettings.analysisFamily == 4) return analysisSettings.analysisDimension;
    int16_t count = (int16_t)(node->dofCount - (node->porePressureDof ? 1 : 0));
    return count > 0 ? count : 0;
}

int16_t mapElementDofIndex(int32_t elementIndex, int16_t nodeIndex, int16_t component, int16_t displacementCount) {
    if (component < displacementCount) return component;
    return (int16_t)(modelTables.elementTable[elementIndex]->nodes[nodeIndex]->dofCount - 1);
}

// ---- Numbering ---------------------------------------------------------------------

static bool isCountedElement(const Element* element) {
    return !isElementDestroyed(element) && !isBarrierOrUnassignedProperty(element, true);
}

static void markEmbeddedFrameHosts() {
    for (int32_t i = 0; i < modelTables.elementCount; i++) modelTables.elementTable[i]->embeddedFrameHost = 0;
    if (!embeddedMembersPresent) return;
    for (int32_t m = 0; m < embeddedMemberCount; m++) {
        const EmbeddedMemberRecord* record = embeddedMemberTable[m];
        if (!record->propertySet || record->propertySet->elementType != 19) continue;
        for (int32_t h = 0; h < record->hostCount; h++) {
            Element* host = record->hosts[h];
            if (host && !host->skip && getPropertySetInCurrentStage(host)) host->embeddedFrameHost = 1;
        }
    }
}

static void numberNodeDofs() {
    int32_t total = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        Node* node = modelTables.nodeTable[i];
        if (node->dofCount == 0) continue;
        node->firstDof = total;
        total += node->dofCount;
    }
    totalDofCount = total;
}

static void countNodeDofs(bool hostsMarkedFirst) {
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        modelTables.nodeTable[i]->dofCount = 0;
        modelTables.nodeTable[i]->firstDof = 0;
    }
    clearNodePorePressureFlags();
    if (hostsMarkedFirst) markEmbeddedFrameHosts();
    if (analysisSettings.analysisFamily == 4) {
        int16_t d = analysisSettings.analysisDimension;
        for (int32_t e = 0; e < modelTables.elementCount; e++) {
            Element* element = modelTables.elementTable[e];
            for (int32_t k = 0; k < element->nodeCount; k++) {
                bool pressureNode = fluidPressureDofMode == 1 && k % 2 == 0;
                element->nodes[k]->dofCount = (int16_t)(pressureNode ? d + 1 : d);
            }
        }
        numberNodeDofs();
        return;
    }
    if (!hostsMarkedFirst) markEmbeddedFrameHosts();
    for (int32_t e = 0; e < modelTables.elementCount; e++) {
        Element* element = modelTables.elementTable[e];
        if (!isCountedElement(element)) continue;
        int16_t withPorePressure = 0;
        int16_t plain = getElementDofPerNodeExtra(element, &withPorePressure);
        for (int32_t k = 0; k < element->nodeCount; k++) {
            Node* node = element->nodes[k];
            if (withPorePressure != plain) setNodePorePressureFlag(node, 1);
            if (node->dofCount < withPorePressure) node->dofCount = withPorePressure;
        }
    }
    numberNodeDofs();
}

void assignNodeDofCounts() {
    countNodeDofs(false);
}

// Every stage's property sets count: the current stage is set aside meanwhile.
void assignNodeDofCountsAllStages() {
    Stage* kept = currentStage;
    if (analysisSettings.staged) currentStage = nullptr;
    countNodeDofs(true);
    currentStage = kept;
}

static void computeMaxima(bool withFluidBranch) {
    maxNodeDofCount = dofLayout.dofPerNode;
    maxElementDofCount = 0;
    if (withFluidBranch && analysisSettings.analysisFamily == 4) {
        for (int32_t e = 0; e < modelTables.elementCount; e++) {
            Element* element = modelTables.elementTable[e];
            int16_t sum = 0;
            for (int32_t k = 0; k < element->nodeCount; k++) {
                int16_t count = element->nodes[k]->dofCount;
                if (count > maxNodeDofCount) maxNodeDofCount = count;
                sum = (int16_t)(sum + count);
            }
            if (sum > maxElementDofCount) maxElementDofCount = sum;
        }
        return;
    }
    markEmbeddedFrameHosts();
    for (int32_t e = 0; e < modelTables.elementCount; e++) {
        Element* element = modelTables.elementTable[e];
        if (!isCountedElement(element)) continue;
        int16_t withPorePressure = 0;
        getElementDofPerNodeExtra(element, &withPorePressure);
        if (withPorePressure > maxNodeDofCount) maxNodeDofCount = withPorePressure;
        int16_t product = (int16_t)(element->nodeCount * withPorePressure);
        if (product > maxElementDofCount) maxElementDofCount = product;
    }
}

void computeMaxDofCounts() {
    computeMaxima(true);
}

void computeMaxDofCountsAllStages() {
    Stage* kept = currentStage;
    if (analysisSettings.staged) currentStage = nullptr;
    computeMaxima(false);
    currentStage = kept;
}

// ---- Predicates --------------------------------------------------------------------

static bool structural() {
    return analysisSettings.analysisFamily == 0;
}
static bool isHeatCode(int16_t kind) {
    return kind == 10 || kind == 11 || kind == 12 || kind == 21;
}
static bool isSeepageCode(int16_t kind) {
    return kind == 13 || kind == 14 || kind == 15;
}

bool isStructuralAnalysis() { return structural(); }
bool isFluidAnalysis() { return analysisSettings.analysisFamily == 4; }
bool isCoupledStructuralAnalysis() { return structural() && analysisSettings.coupled; }
bool isMaterialNonlinear() { return analysisSettings.structuralKind != -1 && analysisSettings.materialNonlinear; }
bool isMaterialNonlinearStatic() {
    return structural() && analysisSettings.materialNonlinear && !analysisSettings.dynamic;
}
bool isGeometricNonlinear() { return structural() && analysisSettings.geometricNonlinear; }
bool isGeometricNonlinearSelected() {
    return analysisSettings.structuralKind != -1 && analysisSettings.geometricNonlinear;
}
bool isDynamicStructural() { return structural() && analysisSettings.dynamic; }
bool isDynamicSelected() { return analysisSettings.structuralKind != -1 && analysisSettings.dynamic; }
bool isNonlinearDynamic() { return structural() && analysisSettings.dynamic && analysisSettings.materialNonlinear; }
bool isNonlinearLoadCombination() {
    return structural() && loadCombinationsOn && loadCombinationCount > 0 &&
           (analysisSettings.materialNonlinear || analysisSettings.geometricNonlinear);
}
bool isLineElementKind() {
    int16_t k = analysisSettings.structuralKind;
    return k == 6 || k == 7 || k == 8 || k == 9 || k == 22;
}
bool isTransientFieldAnalysis() { return analysisSettings.fieldKind != -1 && analysisSettings.transient; }
bool isHeatKind() { return isHeatCode(analysisSettings.activeAnalysisKind); }
bool isHeatFieldKind() { return isHeatCode(analysisSettings.fieldKind); }
bool isNonlinearHeat() { return isHeatKind() && analysisSettings.heatNonlinear; }
bool isSeepageKind() { return isSeepageCode(analysisSettings.activeAnalysisKind); }
bool isSeepageFieldKind() { return isSeepageCode(analysisSettings.fieldKind); }
bool isCoupledSeepageStructuralPass() {
    return analysisSettings.coupled && analysisSettings.coupledPass == 0 && isSeepageFieldKind();
}
bool isCoupledHeatStructuralPass() {
    return analysisSettings.coupled && analysisSettings.coupledPass == 0 && isHeatFieldKind();
}
bool hasPorePressureCoupling() { return isCoupledSeepageStructuralPass() || (structural() && waterTableDefined); }
bool propertySetCarriesPorePressure(const PropertySet* set) {
    return (isCoupledSeepageStructuralPass() || waterTableDefined) && set && set->porePressure;
}
bool isGeotechnicalDrainedUndrained() { return analysisSettings.geotechnical && analysisSettings.geotechnicalMode == 1; }
bool isGeotechnicalConsolidation() { return analysisSettings.geotechnical && analysisSettings.geotechnicalMode == 2; }
bool isGeotechnicalPorePressureMode() {
    return analysisSettings.geotechnical && (analysisSettings.geotechnicalMode == 1 || analysisSettings.geotechnicalMode == 2);
}
bool isGeotechnicalSlopeStability() { return analysisSettings.geotechnical && analysisSettings.geotechnicalMode == 3; }
bool isSlopeStabilityOtherMaterial(const PropertySet* set) {
    return isGeotechnicalSlopeStability() && set && set->materialModel != 5 && set->materialModel != 9;
}
