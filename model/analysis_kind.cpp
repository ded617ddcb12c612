// The analysis kind: settling it from the structural and field kinds, degrees of freedom
// and component counts per element type, the numbering of node degrees of freedom and
// the analysis predicates.
#include "model/analysis_kind.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_kinds.h"
#include "exchange/outside_solvers.h"
#include "graphics/views/views.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

// Turns the chosen structural and field kinds into the working state of an analysis: family, model
// class, dimension and component layout. resolveAnalysisKind picks the kind that governs now and
// sends it through a fixed table into analysisSettings and analysisSetup, which the count
// functions and predicates read back. Counts per element type then become a number of degrees of
// freedom and a first number for each node. The kind must therefore be settled before the nodes
// are numbered, and in a fluid run the node counts must exist before computeMaxDofCounts reads
// them.
AnalysisSettings analysisSettings = {1, -1, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
// The starting layout is the one kindRow gives for plane stress, plane strain and axisymmetric
// kinds, so it agrees with the kept layout below before any kind is applied.
AnalysisSetup analysisSetup = {.solverKind = solverSkyline, .sequentialProcessing = {}, .bucklingTrialModes = 10,
                               .dofLayout = {0, 2, 2, 3, 2}, .maxNodeDofCount = 0, .fluidPressureDofMode = 0,
                               .CoordinateCount = 3, .solutionState = 1, .coupledSolutionState = 1,
                               .anchorsPresent = 0};
int16_t maxElementDofCount = 0;
int32_t totalDofCount = 0;
// Set at the first unknown type so that the notice appears once and not for each element asked
// about.
uint8_t invalidElementTypeReported = 0;

// The single slot of keepDofLayout. Its starting values are those of a plane model, so a restore
// without an earlier save gives that layout.
static int16_t keptDimension = 2;
static DofLayout keptLayout = {0, 2, 2, 3, 2};

// ---- Settling the kind -------------------------------------------------------------

int16_t getAnalysisFamilyOfKind(int16_t kind) {
    if (isStructuralKindCode(kind)) return analysisStructural;
    if (isHeatType(kind)) return analysisHeat;
    if (isSeepageContinuumType(kind)) return analysisSeepage;
    if (isFluidType(kind)) return analysisFluid;
    return analysisFamilyNone;
}

void syncPickKindToModelClass(int16_t modelClass) {
    pickState.pickKind = modelClass;
    // Follows the model class only while the highlight is already on one of the element kinds;
    // other highlight kinds stay. The range test relies on the line and solid codes enclosing the
    // planar one.
    if (pickState.highlightKind >= highlightLineElements && pickState.highlightKind <= highlightSolidElements) {
        if (modelClass == modelLineElements) pickState.highlightKind = highlightLineElements;
        else if (modelClass == modelVolume) pickState.highlightKind = highlightSolidElements;
        else pickState.highlightKind = highlightPlanarElements;
    }
}

namespace {

// Differs from the -1 of dofPerNode, which asks for a computed value instead of the old one.
constexpr int16_t keep = -2;   // "left as it was" in the kind table

// An end is one past the last component: the plate has translation 2 to 3 and rotations 0 to 2,
// one and two components for its 3 degrees of freedom. The ranges need not add up to dofPerNode,
// as the solid row shows with 0 to 3 twice but 3 per node.
struct KindRow {
    int16_t family, modelClass, dimension;
    int16_t firstTranslation, translationEnd;
    int16_t firstRotation, rotationEnd;   // keep: unchanged
    int16_t dofPerNode;                   // -1: by fluidPressureDofMode
};

// An unknown kind returns false and leaves the row unwritten, so the result must be tested before
// the row is read.
bool kindRow(int16_t kind, KindRow* row) {
    const int16_t structural = analysisStructural, heat = analysisHeat, seepage = analysisSeepage,
                  fluid = analysisFluid;
    const int16_t plane = modelPlane, line = modelLineElements, surface = modelSurface, volume = modelVolume;
    switch (kind) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric:
        *row = {structural, plane, 2, 0, 2, 2, 3, 2}; return true;
    case elementPlate: *row = {structural, plane, 2, 2, 3, 0, 2, 3}; return true;
    case elementShell: *row = {structural, surface, 3, 0, 3, 0, 3, 6}; return true;
    case elementSolid: *row = {structural, volume, 3, 0, 3, 0, 3, 3}; return true;
    case elementTruss2d: *row = {structural, line, 2, 0, 2, 0, 0, 2}; return true;
    case elementTruss3d: *row = {structural, line, 3, 0, 3, 0, 0, 3}; return true;
    case elementFrame2d: case elementAxisymmetricShell: *row = {structural, line, 2, 0, 2, 2, 3, 3}; return true;
    case elementFrame3d: *row = {structural, line, 3, 0, 3, 0, 3, 6}; return true;
    // The rotation range stays as the previous kind left it, whereas the axisymmetric and volume
    // heat rows empty it with 0 to 0.
    case elementPlaneHeat: *row = {heat, plane, 2, 0, 1, keep, keep, 1}; return true;
    case elementAxisymmetricHeat: *row = {heat, plane, 2, 0, 1, 0, 0, 1}; return true;
    case elementVolumeHeat: *row = {heat, volume, 3, 0, 1, 0, 0, 1}; return true;
    case elementPlaneSeepage: case elementAxisymmetricSeepage:
        *row = {seepage, plane, 2, 0, 1, keep, keep, 1}; return true;
    case elementVolumeSeepage: *row = {seepage, volume, 3, 0, 1, 0, 0, 1}; return true;
    case elementLineHeat: *row = {heat, line, 3, 0, 1, keep, keep, 1}; return true;
    case elementPlaneFluid: *row = {fluid, plane, 2, 0, 2, 0, 0, -1}; return true;
    case elementVolumeFluid: *row = {fluid, volume, 3, 0, 3, 0, 0, -1}; return true;
    default: return false;
    }
}

}  // namespace

// For an unknown kind the outputs and the layout stay as they were, but the pick kind and the
// placeholder set are still updated. The model class passed in is read in that case, so it must
// hold a value on entry.
void setAnalysisKindParameters(int16_t kind, int16_t* family, int16_t* modelClass) {
    KindRow row;
    if (kindRow(kind, &row)) {
        *family = row.family;
        *modelClass = row.modelClass;
        analysisSettings.analysisDimension = row.dimension;
        analysisSetup.dofLayout.firstTranslation = row.firstTranslation;
        analysisSetup.dofLayout.translationEnd = row.translationEnd;
        if (row.firstRotation != keep) {
            analysisSetup.dofLayout.firstRotation = row.firstRotation;
            analysisSetup.dofLayout.rotationEnd = row.rotationEnd;
        }
        // Fluid rows carry -1 and take the dimension, plus one for pressure when
        // fluidPressureDofMode is 1: a volume fluid then has 4 per node, otherwise 3.
        if (row.dofPerNode >= 0) analysisSetup.dofLayout.dofPerNode = row.dofPerNode;
        else
            analysisSetup.dofLayout.dofPerNode =
                (int16_t)(row.dimension + (analysisSetup.fluidPressureDofMode == 1 ? 1 : 0));
        // A fluid kind is stored as the structural kind, which is where resolveAnalysisKind looks
        // first the next time.
        if (isFluidType(kind)) analysisSettings.structuralKind = kind;
    }
    syncPickKindToModelClass(*modelClass);
    // The placeholder set loses its element type, so a type chosen for the former kind does not
    // carry over.
    if (placeholderPropertySet) {
        placeholderPropertySet->elementType = elementNone;
        placeholderPropertySet->materialModel = 1;
    }
}

// The settings' own fields are passed as the outputs, so an unknown kind keeps the old family and
// model class while the active kind still changes.
static void applyKind(int16_t kind) {
    setAnalysisKindParameters(kind, &analysisSettings.analysisFamily, &analysisSettings.modelClass);
    analysisSettings.activeAnalysisKind = kind;
}

// Writes the settings directly and not through the kind table, so the model class and the layout
// of degrees of freedom are not touched here.
static void resolveOutsideSolverKind() {
    AnalysisSettings& s = analysisSettings;
    auto structural = [&s](int16_t kind, int16_t dimension) {
        s.analysisFamily = analysisStructural;
        s.structuralKind = s.activeAnalysisKind = kind;
        s.fieldKind = kindNone;
        s.staged = 1;
        s.transient = 0;
        s.analysisDimension = dimension;
    };
    // Unlike the structural case this leaves the transient flag alone, so a seepage run keeps the
    // choice already made.
    auto seepage = [&s](int16_t kind, int16_t dimension) {
        s.analysisFamily = analysisSeepage;
        s.structuralKind = kindNone;
        s.activeAnalysisKind = s.fieldKind = kind;
        s.staged = 0;
        s.analysisDimension = dimension;
    };
    switch (outsideSolverKind) {
    case outsidePlaneStress: structural(elementPlaneStrain, 2); break;
    case outsideSolidStress: case outsideSolidConsolidation: structural(elementSolid, 3); break;
    case outsidePlaneConsolidation:
        // The axisymmetric switch is read for plane consolidation alone; the other outside kinds
        // ignore it.
        structural(outsideSolverAxisymmetric ? elementAxisymmetric : elementPlaneStrain, 2); break;
    case outsidePlaneSeepage: seepage(elementPlaneSeepage, 2); break;
    case outsideVolumeSeepage: seepage(elementVolumeSeepage, 3); break;
    default: break;
    }
}

// Must run again after a change of the structural kind, the field kind or the coupled pass,
// because family, dimension and layout are derived from them here. The two variant branches return
// early and leave the coupled flag as it was.
void resolveAnalysisKind() {
    AnalysisSettings& s = analysisSettings;
    if (isFlowVariant()) {
        applyKind(s.structuralKind != kindNone ? s.structuralKind : s.fieldKind);
        return;
    }
    if (isPreAndPostProcessingVariant()) {
        resolveOutsideSolverKind();
        return;
    }
    s.coupled = s.structuralKind != kindNone && s.fieldKind != kindNone ? 1 : 0;
    if (s.coupled) {
        // In a coupled run the pass decides which of the two kinds is active. A pass code that is
        // neither of these changes nothing.
        if (s.coupledPass == structuralPass) applyKind(s.structuralKind);
        else if (s.coupledPass == fieldPass) applyKind(s.fieldKind);
    } else {
        // At most one of the kinds is set here, so the structural one is taken when present and
        // the field one otherwise.
        applyKind(s.structuralKind != kindNone ? s.structuralKind : s.fieldKind);
    }
}

// Clearing the field kind makes the run uncoupled. Resolving comes last because it reads the kinds
// and the pass set above it.
static void resetSettingsWith(int16_t structuralKind) {
    AnalysisSettings& s = analysisSettings;
    s.structuralKind = structuralKind;
    s.fieldKind = kindNone;
    s.coupledPass = structuralPass;
    s.materialNonlinear = s.geometricNonlinear = s.heatNonlinear = 0;
    s.dynamic = s.staged = s.consolidationSettlement = s.transient = s.destructive = 0;
    s.geotechnical = 0;
    s.geotechnicalMode = geotechnicalNormal;
    resolveAnalysisKind();
}

void resetAnalysisSettings() {
    resetSettingsWith(elementPlaneStrain);
}

// Solver kind, buckling trial modes and layout are not reset; the layout follows from the kind
// when that is resolved.
void resetAnalysisSetup() {
    AnalysisSetup& a = analysisSetup;
    a.CoordinateCount = 3;
    a.maxNodeDofCount = a.fluidPressureDofMode = 0;
    a.anchorsPresent = 0;
    a.solutionState = a.coupledSolutionState = 1;
}

void resetFlowAnalysisSettings() {
    resetSettingsWith(elementVolumeFluid);
}

// 1 saves and 0 restores; any other value does nothing. There is one slot, so a second save before
// the restore overwrites the first.
void keepDofLayout(int16_t save) {
    if (save == 1) {
        keptDimension = analysisSettings.analysisDimension;
        keptLayout = analysisSetup.dofLayout;
    } else if (save == 0) {
        analysisSettings.analysisDimension = keptDimension;
        analysisSetup.dofLayout = keptLayout;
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

// Types not listed get the model dimension without a notice, so an unknown type is not reported
// here as it is in the general table.
static int16_t geotechnicalDofPerNode(int16_t type) {
    switch (type) {
    case elementShell: return 6;
    case elementFrame3d: return planeThreeSpatialSix();
    case elementCutoff: case elementCutoff3d: return 0;
    default: return dimensionD();
    }
}

// The geotechnical variant goes by the stored element type, the general table by the effective
// type. A missing set counts as 0, so its element asks for no degrees of freedom.
int16_t getDofPerNodeOfType(const PropertySet* set) {
    if (!set) return 0;
    int16_t type = set->elementType;
    if (isGeotechnicalVariant()) return geotechnicalDofPerNode(type);
    type = getEffectiveElementType(set);
    switch (type) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementTruss2d: case elementSpring:
    case elementHertzSpring: case elementPlaneFluid:
        return 2;
    case elementPlate: case elementSolid: case elementTruss3d: case elementFrame2d: case elementAxisymmetricShell:
    case elementVolumeInterface: case elementSurfaceInterface3d: case elementVolumeFluid:
        return 3;
    case elementShell: case elementFrame3d: return 6;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementVolumeHeat: case elementPlaneSeepage:
    case elementAxisymmetricSeepage: case elementVolumeSeepage: case elementEmbeddedBar: case elementLineHeat:
        return 1;
    case elementSeepageInterface: case elementSeepageLineInterface: case elementSeepage3dInterface:
    case elementSeepageSurfaceInterface:
        return 1;
    // These follow the model they lie in: 2 in a plane model, 3 in a spatial one.
    case elementSurfaceInterface: case elementSlipBar: case elementAnchor: case elementLineInterface:
        return dimensionD();
    case elementEmbeddedFrame: case elementSlipFrame: case elementJoint: case elementBeamInterface:
        return planeThreeSpatialSix();
    // With 0 these elements do not raise the count of their nodes; what the nodes get comes from
    // the elements around them.
    case elementCutoff: case elementCutoff3d: case elementImpermeable: return 0;
    default:
        // The notice is shown once, but each call with an unknown type still returns 1.
        if (!invalidElementTypeReported) {
            invalidElementTypeReported = 1;
            showNotice("Invalid element type");
        }
        return 1;
    }
}

// Used in place of getDofPerNodeOfType for elements that an embedded frame runs through. Plane
// hosts rise from 2 to 3 and solids from 3 to 6, the same numbers the embedded frame has itself.
// Other types cannot act as hosts and give 0.
int16_t getHostDofPerNodeOfType(const PropertySet* set) {
    if (!set) return 0;
    switch (getEffectiveElementType(set)) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: return 3;
    case elementSolid: return 6;
    default: return 0;
    }
}

int16_t getStressComponentCount(const PropertySet* set) {
    if (!set) return 0;
    int16_t type = set->elementType;
    // This variant has its own shorter table by stored type. An axisymmetric or plate set, for
    // instance, gives 0 here but 4, or 3 or 5, in the general one.
    if (isGeotechnicalVariant()) {
        switch (type) {
        case elementPlaneStrain: case elementSurfaceInterface: case elementVolumeInterface: return 3;
        case elementShell: case elementSolid: return 6;
        case elementTruss3d: return 1;
        case elementFrame3d: return planeThreeSpatialSix();
        default: return 0;
        }
    }
    switch (getEffectiveElementType(set)) {
    case elementPlaneStress: case elementPlaneStrain: return 3;
    case elementAxisymmetric: return 4;
    // The one entry that depends on more than the element type.
    case elementPlate: return isPlateShellOddMaterialVariant(set) ? 3 : 5;
    case elementShell: return 8;
    case elementSolid: return 6;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementPlaneSeepage: case elementAxisymmetricSeepage:
    case elementSurfaceInterface: case elementLineInterface: case elementPlaneFluid:
        return 2;
    case elementVolumeHeat: case elementVolumeSeepage: case elementVolumeInterface: case elementSurfaceInterface3d:
    case elementVolumeFluid:
        return 3;
    case elementSlipBar: case elementLineHeat: case elementSlipFrame: return 1;
    case elementJoint: case elementBeamInterface: return planeThreeSpatialSix();
    default: return 0;
    }
}

// A set that is missing or of a type not listed gives 0, so a caller can use the result directly
// as a loop bound.
int16_t getNodalComponentCount(const PropertySet* set) {
    if (!set) return 0;
    switch (getEffectiveElementType(set)) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementPlate: return 2;
    case elementShell: return 5;
    case elementSolid: return 3;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementVolumeHeat: case elementPlaneSeepage:
    case elementAxisymmetricSeepage: case elementVolumeSeepage: case elementSlipBar: case elementLineHeat:
    case elementAxisymmetricShell: case elementSlipFrame:
        return 1;
    default: return 0;
    }
}

// The material code matters for plates and shells alone. A plate gives 3 for code 17 and 5 for
// code 18, but 0 for code 12, because 11 to 16 are in neither list.
int16_t getConstitutiveComponentCount(int16_t typeCode, int16_t materialCode) {
    bool oddList = false, evenList = false;
    switch (materialCode) {
    case 1: case 3: case 5: case 7: case 9: case 17: case 19: case 21: case 23: oddList = true; break;
    case 2: case 4: case 6: case 8: case 10: case 18: case 20: case 22: case 24: evenList = true; break;
    default: break;
    }
    switch (typeCode) {
    case elementPlaneStress: case elementPlaneStrain: return 3;
    case elementAxisymmetric: return 4;
    case elementPlate: return oddList ? 3 : evenList ? 5 : 0;
    case elementShell: return oddList ? 6 : evenList ? 5 : 0;
    case elementSolid: return 6;
    case elementPlaneHeat: case elementAxisymmetricHeat: case elementVolumeHeat: case elementPlaneSeepage:
    case elementAxisymmetricSeepage: case elementVolumeSeepage: case elementSurfaceInterface: case elementLineHeat:
    case elementLineInterface:
        return 2;
    case elementVolumeInterface: case elementSurfaceInterface3d: return 3;
    case elementJoint: case elementBeamInterface: return planeThreeSpatialSix();
    default: return 0;
    }
}

// Relies on the host flags, so markEmbeddedFrameHosts must have run for the present stage; a stale
// flag would give the wrong table.
int16_t getElementDofPerNode(const Element* element) {
    const PropertySet* set = getPropertySetOfObject(element);
    if (!set) return 0;
    return element->embeddedFrameHost ? getHostDofPerNodeOfType(set) : getDofPerNodeOfType(set);
}

// Returns the count without pore pressure and writes the one with it. A drained-flagged solid in a
// consolidation run gives 3 and 4, and as a frame host 6 and 7. Without a property set the output
// is not written, so callers start it at 0.
int16_t getElementDofPerNodeExtra(const Element* element, int16_t* withPorePressure) {
    const PropertySet* set = getPropertySetOfObject(element);
    if (!set) return 0;
    int16_t count = element->embeddedFrameHost ? getHostDofPerNodeOfType(set) : getDofPerNodeOfType(set);
    *withPorePressure = (int16_t)(count + (hasPorePressureDof(set) ? 1 : 0));
    return count;
}

// Goes by the property set of the current stage, so the answer can change from stage to stage.
int16_t getTranslationDofCount(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    switch (getEffectiveElementType(set)) {
    case elementPlaneStress: case elementPlaneStrain: case elementAxisymmetric: case elementTruss2d:
    case elementFrame2d: case elementAxisymmetricShell: case elementSpring: case elementHertzSpring:
        return 2;
    // A plate has one translation, in line with its range 2 to 3 in the kind table; its other two
    // degrees of freedom are rotations.
    case elementPlate: return 1;
    case elementShell: case elementSolid: case elementTruss3d: case elementFrame3d: return 3;
    case elementSurfaceInterface: case elementSlipBar: case elementVolumeInterface: case elementLineInterface:
    case elementSurfaceInterface3d: case elementSlipFrame: case elementJoint: case elementBeamInterface:
        return dimensionD();
    default: return 0;
    }
}

// Goes by the stored element type, not the effective one as getTranslationDofCount does. Types
// that are not listed, among them the plane and solid ones, give 0.
int16_t getLineElementDofCount(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    switch (set->elementType) {
    case elementTruss2d: case elementTruss3d: case elementAnchor: case elementSpring: case elementHertzSpring: return 1;
    case elementFrame2d: return 3;
    case elementFrame3d: return 6;
    case elementEmbeddedFrame: case elementJoint: case elementBeamInterface: return planeThreeSpatialSix();
    default: return 0;
    }
}

// Differs from the count above in both directions: a plane truss has 2 here against 1, a spatial
// frame 3 against 6. Anchors are not listed and give 0.
int16_t getMemberEndComponentCount(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    switch (set->elementType) {
    case elementTruss2d: case elementSpring: case elementHertzSpring: return 2;
    case elementTruss3d: case elementFrame2d: case elementFrame3d: case elementEmbeddedFrame: case elementJoint:
    case elementBeamInterface:
        return 3;
    default: return 0;
    }
}

// Plane and spatial frames both give 3, so this count does not depend on the model dimension,
// unlike the line element count for embedded frames and joints.
int16_t getMemberAxisCount(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    if (!set) return 0;
    switch (set->elementType) {
    case elementTruss2d: case elementTruss3d: case elementAnchor: case elementSpring: case elementHertzSpring: return 1;
    case elementFrame2d: case elementFrame3d: case elementEmbeddedFrame: case elementJoint: case elementBeamInterface:
        return 3;
    default: return 0;
    }
}

void getDefaultComponentCounts(int16_t* stressCount, int16_t* nodalCount) {
    // A solid model that also holds shells takes the shell's 8 and 5. They exceed the solid's 6
    // and 3, so arrays sized by them have room for either.
    if (analysisSettings.structuralKind == elementSolid && shellsInSolidModel) {
        *stressCount = 8;
        *nodalCount = 5;
        return;
    }
    // A temporary set with just a type and a material model is sent through the same tables, so
    // the counts for the whole model cannot drift from those of single elements.
    PropertySet probe = {};
    probe.elementType = analysisSettings.analysisFamily == analysisStructural ? analysisSettings.structuralKind
                                                                               : analysisSettings.fieldKind;
    probe.materialModel = 2;
    *stressCount = getStressComponentCount(&probe);
    *nodalCount = getNodalComponentCount(&probe);
}

// Raises a count of 3 to 4 in the plastic plane-strain case. A larger count is never reduced.
int16_t getStoredStressComponentCount() {
    int16_t stress = 0, nodal = 0;
    getDefaultComponentCounts(&stress, &nodal);
    // A plastic plane-strain run keeps the out-of-plane stress beside the in-plane three.
    if (analysisSettings.activeAnalysisKind == elementPlaneStrain && isMaterialNonlinearStatic() && stress < 4) return 4;
    return stress;
}

// Needs all of these at once: the geotechnical switch, consolidation mode, the set's drainage flag
// and a continuum type. When true, each node of the element gets one more degree of freedom.
bool hasPorePressureDof(const PropertySet* set) {
    if (!set || !analysisSettings.geotechnical || analysisSettings.geotechnicalMode != geotechnicalConsolidation ||
        !set->drainageFlag)
        return false;
    return isContinuumType(set->elementType);
}

// Leaves out the pressure. A node with 4 degrees of freedom and the pore pressure flag gives 3,
// while a fluid node gives the dimension whatever its own count is. The result never falls below
// 0.
int16_t getNodeDofCount(const Node* node) {
    if (analysisSettings.analysisFamily == analysisFluid) return analysisSettings.analysisDimension;
    int16_t count = (int16_t)(node->dofCount - (node->porePressureDof ? 1 : 0));
    return count > 0 ? count : 0;
}

// A component past the displacements is the pressure, held as the node's last degree of freedom.
// With 3 displacements, component 3 maps to 3 at a node with 4 but to 6 at a node with 7, where
// frame rotations lie between. The nodes must have their counts already.
int16_t mapElementDofIndex(int32_t elementIndex, int16_t nodeIndex, int16_t component, int16_t displacementCount) {
    if (component < displacementCount) return component;
    return (int16_t)(modelTables.elementTable[elementIndex]->nodes[nodeIndex]->dofCount - 1);
}

// ---- Numbering ---------------------------------------------------------------------

static bool isCountedElement(const Element* element) {
    // Destroyed elements and those with a barrier or no property take no part, so a node held by
    // such elements alone keeps a count of 0.
    return !isElementDestroyed(element) && !isBarrierOrUnassignedProperty(element, true);
}

static void markEmbeddedFrameHosts() {
    // The flags are cleared first, even when there are no embedded members, so that marks of an
    // earlier stage or model state do not remain.
    for (int32_t i = 0; i < modelTables.elementCount; i++) modelTables.elementTable[i]->embeddedFrameHost = 0;
    if (!embeddedMembersPresent) return;
    for (int32_t m = 0; m < embeddedMemberCount; m++) {
        const EmbeddedMemberRecord* record = embeddedMemberTable[m];
        if (!record->propertySet || record->propertySet->elementType != elementEmbeddedFrame) continue;
        for (int32_t h = 0; h < record->hostCount; h++) {
            Element* host = record->hosts[h];
            // A host that is skipped or has no property set in the current stage is not marked, so
            // the marks hold for that stage only.
            if (host && !host->skip && getPropertySetInCurrentStage(host)) host->embeddedFrameHost = 1;
        }
    }
}

// Gives each node a consecutive block in table order. Counts of 2, 0 and 3 give first numbers 0,
// none and 2, and a total of 5. A node without degrees of freedom keeps the 0 it was reset to, so
// its count must be checked before firstDof is used.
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

// Resets the nodes, lets each element raise the count of its nodes, then numbers them. The
// argument matters in a fluid run alone, where the function returns before the later marking;
// otherwise the hosts are marked either way before counting.
static void countNodeDofs(bool hostsMarkedFirst) {
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        // The count must start at 0 because the loop below only raises it; an old larger value
        // would survive.
        modelTables.nodeTable[i]->dofCount = 0;
        modelTables.nodeTable[i]->firstDof = 0;
    }
    clearNodePorePressureFlags();
    if (hostsMarkedFirst) markEmbeddedFrameHosts();
    if (analysisSettings.analysisFamily == analysisFluid) {
        int16_t d = analysisSettings.analysisDimension;
        for (int32_t e = 0; e < modelTables.elementCount; e++) {
            Element* element = modelTables.elementTable[e];
            for (int32_t k = 0; k < element->nodeCount; k++) {
                // Pressure goes to the even node positions. A 6-node plane element gets 3, 2, 3,
                // 2, 3, 2 in mode 1 and 2 throughout in the other modes.
                bool pressureNode = analysisSetup.fluidPressureDofMode == 1 && k % 2 == 0;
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
            // The flag marks the node's last degree of freedom as pressure; getNodeDofCount
            // subtracts it again.
            if (withPorePressure != plain) setNodePorePressureFlag(node, 1);
            // A node takes the largest count among its elements, not their sum: one shared by a
            // plane strain element with 2 and a plane frame with 3 gets 3.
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
    Stage* kept = stageTables.currentStage;
    // Without stages there is nothing to set aside. The pointer is put back afterwards because
    // other lookups depend on it.
    if (analysisSettings.staged) stageTables.currentStage = nullptr;
    countNodeDofs(true);
    stageTables.currentStage = kept;
}

// Finds the largest count per node and per element. The general branch works from the element
// types and needs no numbered nodes; the fluid branch reads the counts stored in the nodes and so
// must follow the numbering.
static void computeMaxima(bool withFluidBranch) {
    // Starts from the layout of the kind, so the maximum is never below it, even in a model
    // without elements.
    analysisSetup.maxNodeDofCount = analysisSetup.dofLayout.dofPerNode;
    maxElementDofCount = 0;
    if (withFluidBranch && analysisSettings.analysisFamily == analysisFluid) {
        for (int32_t e = 0; e < modelTables.elementCount; e++) {
            Element* element = modelTables.elementTable[e];
            int16_t sum = 0;
            for (int32_t k = 0; k < element->nodeCount; k++) {
                int16_t count = element->nodes[k]->dofCount;
                if (count > analysisSetup.maxNodeDofCount) analysisSetup.maxNodeDofCount = count;
                // Fluid nodes of one element can differ, so the counts are added one by one: 3, 2,
                // 3, 2, 3, 2 make 15, not 6 x 3.
                sum = (int16_t)(sum + count);
            }
            if (sum > maxElementDofCount) maxElementDofCount = sum;
        }
        return;
    }
    // The counts of hosts depend on these flags, which may date from another stage.
    markEmbeddedFrameHosts();
    for (int32_t e = 0; e < modelTables.elementCount; e++) {
        Element* element = modelTables.elementTable[e];
        if (!isCountedElement(element)) continue;
        int16_t withPorePressure = 0;
        getElementDofPerNodeExtra(element, &withPorePressure);
        if (withPorePressure > analysisSetup.maxNodeDofCount) analysisSetup.maxNodeDofCount = withPorePressure;
        // Takes the pore pressure at each node: 10 nodes with 3 displacements and a pressure give
        // 40.
        int16_t product = (int16_t)(element->nodeCount * withPorePressure);
        if (product > maxElementDofCount) maxElementDofCount = product;
    }
}

void computeMaxDofCounts() {
    computeMaxima(true);
}

void computeMaxDofCountsAllStages() {
    Stage* kept = stageTables.currentStage;
    // The host marks made inside then do not depend on the stage that happens to be current.
    if (analysisSettings.staged) stageTables.currentStage = nullptr;
    computeMaxima(false);
    stageTables.currentStage = kept;
}

// ---- Predicates --------------------------------------------------------------------

static bool structural() {
    // In a coupled run the family is that of the present pass, so predicates built on this one
    // turn false during the field pass. Those that test structuralKind or fieldKind instead tell
    // what was chosen and hold through both passes.
    return analysisSettings.analysisFamily == analysisStructural;
}

bool isStructuralAnalysis() { return structural(); }
bool isFluidAnalysis() { return analysisSettings.analysisFamily == analysisFluid; }

// The mode is stored in any case, but the count per node is updated at once in a fluid run alone;
// otherwise it takes effect when a fluid kind is applied. Nodes numbered before the change keep
// their old counts until they are numbered again.
void setFluidFormulation(int16_t mode) {
    analysisSetup.fluidPressureDofMode = mode;
    if (isFluidAnalysis())
        analysisSetup.dofLayout.dofPerNode = (int16_t)(analysisSettings.analysisDimension + (mode == 1));
}
bool isCoupledStructuralAnalysis() { return structural() && analysisSettings.coupled; }
// True in both passes of a coupled run, whereas the static form below needs the structural pass
// and no dynamics.
bool isMaterialNonlinear() { return analysisSettings.structuralKind != kindNone && analysisSettings.materialNonlinear; }
bool isMaterialNonlinearStatic() {
    return structural() && analysisSettings.materialNonlinear && !analysisSettings.dynamic;
}
// A staged run keeps the stresses even when the option itself is off.
bool keepsIntegrationPointStresses() {
    return analysisSettings.keepIntegrationPointStresses || analysisSettings.staged;
}
bool isGeometricNonlinear() { return structural() && analysisSettings.geometricNonlinear; }
bool isGeometricNonlinearSelected() {
    return analysisSettings.structuralKind != kindNone && analysisSettings.geometricNonlinear;
}
bool isDynamicStructural() { return structural() && analysisSettings.dynamic; }
bool isDynamicSelected() { return analysisSettings.structuralKind != kindNone && analysisSettings.dynamic; }
bool isNonlinearDynamic() { return structural() && analysisSettings.dynamic && analysisSettings.materialNonlinear; }
// The switch alone is not enough: at least one combination must exist, and material or geometric
// nonlinearity must be on.
bool isNonlinearLoadCombination() {
    return structural() && attributeSetTables.loadCombinationsOn && attributeSetTables.loadCombinationCount > 0 &&
           (analysisSettings.materialNonlinear || analysisSettings.geometricNonlinear);
}
bool isLineElementKind() { return isLineElementKindCode(analysisSettings.structuralKind); }
// Goes by the chosen field kind, so it stays true during the structural pass of a coupled run.
bool isTransientFieldAnalysis() { return analysisSettings.fieldKind != kindNone && analysisSettings.transient; }
// Follows the active kind and so the present pass; isHeatFieldKind follows the choice. The seepage
// pair below works the same way.
bool isHeatKind() { return isHeatType(analysisSettings.activeAnalysisKind); }
bool isHeatFieldKind() { return isHeatType(analysisSettings.fieldKind); }
bool isNonlinearHeat() { return isHeatKind() && analysisSettings.heatNonlinear; }
bool isSeepageKind() { return isSeepageContinuumType(analysisSettings.activeAnalysisKind); }
bool isSeepageFieldKind() { return isSeepageContinuumType(analysisSettings.fieldKind); }
// True while the structural half of a coupled seepage run is being solved, and false again in its
// seepage half.
bool isCoupledSeepageStructuralPass() {
    return analysisSettings.coupled && analysisSettings.coupledPass == structuralPass && isSeepageFieldKind();
}
bool isCoupledHeatStructuralPass() {
    return analysisSettings.coupled && analysisSettings.coupledPass == structuralPass && isHeatFieldKind();
}
// Pore pressures can come from a coupled seepage field or from a defined water table; the water
// table counts in the structural family alone.
bool hasPorePressureCoupling() {
    return isCoupledSeepageStructuralPass() || (structural() && waterTable.waterTableDefined);
}
// Asks for one property set and needs its drainage flag. Unlike the function above it accepts a
// water table without looking at the family.
bool propertySetCarriesPorePressure(const PropertySet* set) {
    return (isCoupledSeepageStructuralPass() || waterTable.waterTableDefined) && set && set->drainageFlag;
}
// The mode counts only while the geotechnical switch is on, so a mode left over from an earlier
// choice has no effect once it is off.
static bool isGeotechnicalMode(int16_t mode) {
    return analysisSettings.geotechnical && analysisSettings.geotechnicalMode == mode;
}
bool isGeotechnicalDrainedUndrained() { return isGeotechnicalMode(geotechnicalDrainedUndrained); }
bool isGeotechnicalConsolidation() { return isGeotechnicalMode(geotechnicalConsolidation); }
bool isGeotechnicalPorePressureMode() { return isGeotechnicalDrainedUndrained() || isGeotechnicalConsolidation(); }
bool isGeotechnicalSlopeStability() { return isGeotechnicalMode(geotechnicalSlopeStability); }
// False for a missing set and for material models 5 and 9, and false for any set outside slope
// stability mode.
bool isSlopeStabilityOtherMaterial(const PropertySet* set) {
    return isGeotechnicalSlopeStability() && set && set->materialModel != 5 && set->materialModel != 9;
}

// Tests the chosen outside solver alone, without asking whether the program runs as the pre- and
// post-processing variant.
bool isOutsideSolidStressSolver() { return outsideSolverKind == outsideSolidStress; }
bool isOutsideSolidConsolidationSolver() { return outsideSolverKind == outsideSolidConsolidation; }
