/*
 * Checks how the chosen analysis kind fixes the family, the dimension and the layout of degrees of
 * freedom, and how element types turn into counts per node, per element and for the whole model.
 * The kind tests write the global analysisSettings, call setAnalysisKindParameters or
 * resolveAnalysisKind, and read the outcome from analysisSettings, analysisSetup and pickState.
 * The table tests need little more than a property set with an element type and the global
 * dimension. The model tests build nodes and elements, register them with surfaceWith and analyse,
 * and call assignNodeDofCounts before they read node counts or call computeMaxDofCounts.
 */
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"

#include "analysis/drivers/analysis_control.h"
#include "exchange/outside_solvers.h"
#include "graphics/views/views.h"
#include "tests/support/test_support.h"

namespace {

// Adds nothing to EmptyModel, but the tests lean on the state it starts from:
// KeptDofLayoutComesBack expects 2 dofs per node in 2-D without having set either.
class AnalysisKind : public EmptyModel {};

TEST_F(AnalysisKind, EveryKindSetsFamilyClassDimensionAndDofLayout) {
    struct Case {
        // Each first/end pair is a half-open range of dof positions. The plate row has translation
        // 2 to 3, one dof, and rotations 0 to 2, two dofs, which make its 3 per node. The ranges
        // need not add up to dofPerNode: the solid row has rotations 0 to 3 as well as
        // translations 0 to 3, yet 3 dofs per node.
        int16_t kind, family, modelClass, dimension, firstTranslation, translationEnd, firstRotation, rotationEnd,
            dofPerNode;
    };
    const int16_t kept = 99;   // rotations left as they were
    const Case cases[] = {
        {elementPlaneStress, analysisStructural, modelPlane, 2, 0, 2, 2, 3, 2},
        {elementPlaneStrain, analysisStructural, modelPlane, 2, 0, 2, 2, 3, 2},
        {elementAxisymmetric, analysisStructural, modelPlane, 2, 0, 2, 2, 3, 2},
        {elementPlate, analysisStructural, modelPlane, 2, 2, 3, 0, 2, 3},
        {elementShell, analysisStructural, modelSurface, 3, 0, 3, 0, 3, 6},
        {elementSolid, analysisStructural, modelVolume, 3, 0, 3, 0, 3, 3},
        {elementTruss2d, analysisStructural, modelLineElements, 2, 0, 2, 0, 0, 2},
        {elementTruss3d, analysisStructural, modelLineElements, 3, 0, 3, 0, 0, 3},
        {elementFrame2d, analysisStructural, modelLineElements, 2, 0, 2, 2, 3, 3},
        {elementAxisymmetricShell, analysisStructural, modelLineElements, 2, 0, 2, 2, 3, 3},
        {elementFrame3d, analysisStructural, modelLineElements, 3, 0, 3, 0, 3, 6},
        {elementPlaneHeat, analysisHeat, modelPlane, 2, 0, 1, kept, kept, 1},
        {elementAxisymmetricHeat, analysisHeat, modelPlane, 2, 0, 1, 0, 0, 1},
        {elementVolumeHeat, analysisHeat, modelVolume, 3, 0, 1, 0, 0, 1},
        {elementPlaneSeepage, analysisSeepage, modelPlane, 2, 0, 1, kept, kept, 1},
        {elementAxisymmetricSeepage, analysisSeepage, modelPlane, 2, 0, 1, kept, kept, 1},
        {elementVolumeSeepage, analysisSeepage, modelVolume, 3, 0, 1, 0, 0, 1},
        {elementLineHeat, analysisHeat, modelLineElements, 3, 0, 1, kept, kept, 1},
        {elementPlaneFluid, analysisFluid, modelPlane, 2, 0, 2, 0, 0, 2},
        {elementVolumeFluid, analysisFluid, modelVolume, 3, 0, 3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Plants rotation values that no row expects, so a kind that leaves the range alone can be
        // told from one that writes it. Plane heat must still show 7 and 8 after the call, while
        // axisymmetric heat must have replaced them with 0 and 0.
        analysisSetup.dofLayout.firstRotation = 7;
        analysisSetup.dofLayout.rotationEnd = 8;
        int16_t family = -9, modelClass = -9;
        setAnalysisKindParameters(c.kind, &family, &modelClass);
        EXPECT_EQ(family, c.family);
        // The direct lookup must agree with the family handed back through the pointer, as callers
        // may use either route.
        EXPECT_EQ(family, getAnalysisFamilyOfKind(c.kind));
        EXPECT_EQ(modelClass, c.modelClass);
        EXPECT_EQ(analysisSettings.analysisDimension, c.dimension);
        EXPECT_EQ(analysisSetup.dofLayout.firstTranslation, c.firstTranslation);
        EXPECT_EQ(analysisSetup.dofLayout.translationEnd, c.translationEnd);
        EXPECT_EQ(analysisSetup.dofLayout.firstRotation, c.firstRotation == kept ? 7 : c.firstRotation);
        EXPECT_EQ(analysisSetup.dofLayout.rotationEnd, c.rotationEnd == kept ? 8 : c.rotationEnd);
        EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, c.dofPerNode);
        // The pick kind takes the same number as the model class, so choosing a kind also changes
        // what can be picked.
        EXPECT_EQ(pickState.pickKind, c.modelClass);
        // The placeholder set has no element type after the call, whichever kind was chosen, so
        // elements that carry it count no dofs; DestroyedAndUnassignedElementsCountNothing relies
        // on that.
        EXPECT_EQ(placeholderPropertySet->elementType, elementNone);
        EXPECT_EQ(placeholderPropertySet->materialModel, 1);
    }
    // The pressure mode adds one dof per node to the fluid kinds: 3 + 1 = 4 in the volume and 2 +
    // 1 = 3 in the plane. It is read while the kind is being set, so it has to be switched on
    // before the call.
    analysisSetup.fluidPressureDofMode = 1;
    int16_t family, modelClass;
    setAnalysisKindParameters(elementVolumeFluid, &family, &modelClass);
    EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 4);
    EXPECT_EQ(analysisSettings.structuralKind, elementVolumeFluid);
    setAnalysisKindParameters(elementPlaneFluid, &family, &modelClass);
    EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 3);
    // An unknown code changes nothing in the table's fields.
    const int16_t unknownKind = 40;
    setAnalysisKindParameters(unknownKind, &family, &modelClass);
    // The output still holds the family from the plane fluid call before it. A caller that passes
    // an unknown kind with uninitialised outputs gets no usable family, whereas the direct lookup
    // answers analysisFamilyNone.
    EXPECT_EQ(family, analysisFluid);
    EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 3);
    EXPECT_EQ(getAnalysisFamilyOfKind(unknownKind), analysisFamilyNone);
}

// A highlight on elements moves to the element highlight that fits the new model class, and the
// plane and surface classes both lead to planar elements. A highlight on something else, here
// surface meshes, is kept even when the class is a volume.
TEST_F(AnalysisKind, HighlightKindFollowsTheModelClass) {
    struct Case {
        int16_t kind, highlightBefore, highlightAfter;
    };
    const Case cases[] = {
        {elementFrame2d, highlightPlanarElements, highlightLineElements},
        {elementSolid, highlightLineElements, highlightSolidElements},
        {elementPlaneStrain, highlightSolidElements, highlightPlanarElements},
        {elementShell, highlightLineElements, highlightPlanarElements},
        {elementSolid, highlightSurfaceMeshes, highlightSurfaceMeshes},
    };
    for (const Case& c : cases) {
        // The highlight is both input and result, so it is set anew for each row instead of being
        // carried over from the row before.
        pickState.highlightKind = c.highlightBefore;
        int16_t family, modelClass;
        setAnalysisKindParameters(c.kind, &family, &modelClass);
        EXPECT_EQ(pickState.highlightKind, c.highlightAfter) << c.kind;
    }
}

// A structural and a field kind set together make the model coupled, and coupledPass then selects
// which of them becomes the active kind and gives the family. Resolving does not consume the two
// stored kinds, so a caller can alternate passes by changing coupledPass and resolving again.
TEST_F(AnalysisKind, CoupledModelResolvesEachPassToItsOwnKind) {
    analysisSettings.structuralKind = elementPlaneStrain;
    analysisSettings.fieldKind = elementPlaneSeepage;
    analysisSettings.coupledPass = structuralPass;
    resolveAnalysisKind();
    EXPECT_EQ(analysisSettings.coupled, 1);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.analysisFamily, analysisStructural);
    EXPECT_TRUE(isCoupledSeepageStructuralPass());
    analysisSettings.coupledPass = fieldPass;
    resolveAnalysisKind();
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneSeepage);
    EXPECT_EQ(analysisSettings.analysisFamily, analysisSeepage);
    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.fieldKind, elementPlaneSeepage);
    EXPECT_TRUE(isSeepageKind());
    EXPECT_FALSE(isCoupledSeepageStructuralPass());

    // Clearing one of the two kinds is enough to drop the coupled flag at the next resolve. The
    // field kind that remains becomes the active one.
    analysisSettings.structuralKind = kindNone;
    resolveAnalysisKind();
    EXPECT_EQ(analysisSettings.coupled, 0);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneSeepage);

    // Both resets leave the active kind up to date by themselves; no resolveAnalysisKind call is
    // needed after them.
    resetAnalysisSettings();
    EXPECT_EQ(analysisSettings.structuralKind, elementPlaneStrain);
    EXPECT_EQ(analysisSettings.fieldKind, kindNone);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    resetFlowAnalysisSettings();
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementVolumeFluid);
    EXPECT_EQ(analysisSettings.analysisFamily, analysisFluid);
}

// In the pre- and post-processing variant the outside solver decides the model.
// resolveAnalysisKind derives the structural and field kinds from outsideSolverKind and overwrites
// what the previous row left: the seepage rows must end with no structural kind although
// structural rows ran just before them.
TEST_F(AnalysisKind, OutsideSolverKindsSettleThePreAndPostProcessorModel) {
    productVariant = variantPreAndPostProcessing;
    struct Case {
        int16_t solverKind;
        // Separates models that share a solver kind: outsidePlaneConsolidation gives
        // elementAxisymmetric with 1 and elementPlaneStrain with 0.
        uint8_t axisymmetric;
        int16_t family, structural, active, field, staged, dimension;
    };
    const Case cases[] = {
        {outsidePlaneStress, 0, analysisStructural, elementPlaneStrain, elementPlaneStrain, kindNone, 1, 2},
        {outsideSolidStress, 0, analysisStructural, elementSolid, elementSolid, kindNone, 1, 3},
        {outsideSolidConsolidation, 0, analysisStructural, elementSolid, elementSolid, kindNone, 1, 3},
        {outsidePlaneConsolidation, 1, analysisStructural, elementAxisymmetric, elementAxisymmetric, kindNone, 1, 2},
        {outsidePlaneConsolidation, 0, analysisStructural, elementPlaneStrain, elementPlaneStrain, kindNone, 1, 2},
        {outsidePlaneSeepage, 0, analysisSeepage, kindNone, elementPlaneSeepage, elementPlaneSeepage, 0, 2},
        {outsideVolumeSeepage, 0, analysisSeepage, kindNone, elementVolumeSeepage, elementVolumeSeepage, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solverKind);
        // Set again for each row because a structural outcome clears it. The seepage rows must
        // leave it at 1, which could not be seen if an earlier row's 0 were still there.
        analysisSettings.transient = 1;
        outsideSolverKind = c.solverKind;
        outsideSolverAxisymmetric = c.axisymmetric;
        resolveAnalysisKind();
        EXPECT_EQ(analysisSettings.analysisFamily, c.family);
        EXPECT_EQ(analysisSettings.structuralKind, c.structural);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, c.active);
        EXPECT_EQ(analysisSettings.fieldKind, c.field);
        EXPECT_EQ(analysisSettings.staged, c.staged);
        EXPECT_EQ(analysisSettings.analysisDimension, c.dimension);
        EXPECT_EQ(analysisSettings.transient, c.family == analysisStructural ? 0 : 1);
    }
    // resolveAnalysisKind reads both globals in this variant, so a value left here could steer a
    // later call.
    outsideSolverKind = outsideSolverNone;
    outsideSolverAxisymmetric = 0;
}

// The element type table: DOF per node, stress, nodal, translation and
// constitutive counts; -1 where a count depends on D (D), -3 for D3/6.
struct TypeRow {
    // Types listed together share all the counts of their row, and each is checked separately.
    std::vector<int16_t> types;
    int16_t dof, stress, nodal, translation, constitutive;
};
// The markers are negative so that they cannot be mistaken for a count. A count of none is skipped
// by the test, which is not the same as 0: a 0 is compared like other numbers.
constexpr int16_t D = -1, D36 = -3, none = -99;

// Turns a table entry into the count for one dimension: D becomes 2 or 3, and D36 becomes 3 in 2-D
// and 6 in 3-D. Other values pass through, including none, so the caller has to rule out none
// first.
int16_t resolve(int16_t value, int16_t dimension) {
    if (value == D) return dimension;
    if (value == D36) return dimension == 2 ? 3 : 6;
    return value;
}

// Runs each type in both dimensions, even where the pairing is unusual, because a fixed count must
// not follow the dimension. A solid keeps 3 dofs per node with the dimension at 2, while a surface
// interface goes from 2 to 3.
TEST_F(AnalysisKind, ElementTypeTablesInBothDimensions) {
    const TypeRow rows[] = {
        {{elementPlaneStress, elementPlaneStrain}, 2, 3, 2, 2, 3},
        {{elementAxisymmetric}, 2, 4, 2, 2, 4},
        {{elementPlate}, 3, none, 2, 1, none},
        {{elementShell}, 6, 8, 5, 3, none},
        {{elementSolid}, 3, 6, 3, 3, 6},
        {{elementTruss2d}, 2, 0, 0, 2, 0},
        {{elementTruss3d}, 3, 0, 0, 3, 0},
        {{elementFrame2d}, 3, 0, 0, 2, 0},
        {{elementFrame3d}, 6, 0, 0, 3, 0},
        {{elementPlaneHeat, elementAxisymmetricHeat, elementPlaneSeepage, elementAxisymmetricSeepage},
         1,
         2,
         1,
         none,
         2},
        {{elementVolumeHeat, elementVolumeSeepage}, 1, 3, 1, none, 2},
        {{elementSurfaceInterface}, D, 2, 0, D, 2},
        {{elementSlipBar}, D, 1, 1, D, 0},
        {{elementEmbeddedBar}, 1, 0, 0, 0, 0},
        {{elementEmbeddedFrame}, D36, 0, 0, 0, 0},
        {{elementAnchor}, D, 0, 0, 0, 0},
        {{elementLineHeat}, 1, 1, 1, none, 2},
        {{elementAxisymmetricShell}, 3, 0, 1, 2, none},
        {{elementVolumeInterface, elementSurfaceInterface3d}, 3, 3, 0, D, 3},
        {{elementCutoff, elementCutoff3d, elementImpermeable}, 0, 0, 0, 0, 0},
        {{elementLineInterface}, D, 2, 0, D, 2},
        {{elementSpring, elementHertzSpring}, 2, 0, 0, 2, 0},
        {{elementSeepageInterface, elementSeepageLineInterface, elementSeepage3dInterface,
          elementSeepageSurfaceInterface},
         1,
         none,
         none,
         none,
         none},
        {{elementSlipFrame}, D36, 1, 1, D, 0},
        {{elementJoint, elementBeamInterface}, D36, D36, 0, D, D36},
        {{elementPlaneFluid}, 2, 2, none, none, none},
        {{elementVolumeFluid}, 3, 3, none, none, none},
    };
    // Collects message boxes for the whole run and therefore has to exist before the first count
    // is asked for. An element type that the tables do not know would raise one, and the check
    // after the loops would fail.
    AnsweredMessageBoxes boxes;
    for (int16_t dimension : {2, 3}) {
        // The count functions take no dimension argument; they read this global, so it must be set
        // before they are called.
        analysisSettings.analysisDimension = dimension;
        for (const TypeRow& row : rows) {
            for (int16_t type : row.types) {
                SCOPED_TRACE(testing::Message() << "type " << type << " D " << dimension);
                PropertySet set = {};
                set.elementType = type;
                // Fixed at 1 because some counts vary with the material, as the plate and shell
                // test below shows. The constitutive count is asked for with the same material.
                set.materialModel = 1;
                EXPECT_EQ(getDofPerNodeOfType(&set), resolve(row.dof, dimension));
                if (row.stress != none) {
                    EXPECT_EQ(getStressComponentCount(&set), resolve(row.stress, dimension));
                }
                if (row.nodal != none) {
                    // No row writes a nodal count as D or D36, so it is compared without resolve.
                    // A new row that does so would need it here.
                    EXPECT_EQ(getNodalComponentCount(&set), row.nodal);
                }
                if (row.constitutive != none) {
                    EXPECT_EQ(getConstitutiveComponentCount(type, 1), resolve(row.constitutive, dimension));
                }
                if (row.translation != none) {
                    // The translation count is asked of an element, not of a property set. An
                    // otherwise zeroed element is enough, since the type is found through its
                    // property set.
                    Element e = {};
                    e.propertySet = &set;
                    EXPECT_EQ(getTranslationDofCount(&e), resolve(row.translation, dimension));
                }
            }
        }
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// Among the materials listed, odd numbers give 3 constitutive components for a plate and 6 for a
// shell, and even numbers give 5 for both. Materials 11 to 16 are not covered here.
TEST_F(AnalysisKind, PlateAndShellCountsDependOnTheMaterial) {
    for (int16_t material : {1, 3, 5, 7, 9, 17, 19, 21, 23}) {
        EXPECT_EQ(getConstitutiveComponentCount(elementPlate, material), 3) << material;
        EXPECT_EQ(getConstitutiveComponentCount(elementShell, material), 6) << material;
    }
    for (int16_t material : {2, 4, 6, 8, 10, 18, 20, 22, 24}) {
        EXPECT_EQ(getConstitutiveComponentCount(elementPlate, material), 5) << material;
        EXPECT_EQ(getConstitutiveComponentCount(elementShell, material), 5) << material;
    }
    PropertySet plate = {};
    plate.elementType = elementPlate;
    // The stress count of a plate has to split by material in the same way as the constitutive
    // count: 5 for material 2, 3 for material 3. If the two disagreed, stress and constitutive
    // arrays would differ in size.
    plate.materialModel = 2;
    EXPECT_EQ(getStressComponentCount(&plate), 5);
    plate.materialModel = 3;
    EXPECT_EQ(getStressComponentCount(&plate), 3);
    plate.materialModel = 24;   // "Nonlinear:Thick" is thick here as in the constitutive count
    EXPECT_EQ(getStressComponentCount(&plate), 5);
}

TEST_F(AnalysisKind, LineElementAndHostTables) {
    struct Case {
        // The columns are the results of getLineElementDofCount, getMemberEndComponentCount and
        // getMemberAxisCount. The first is not the dof count per node from the type table: a 2-D
        // truss has 2 dofs per node there but 1 here, while a 2-D frame has 3 in both.
        int16_t type, dofs, ends, axes;
    };
    for (int16_t dimension : {2, 3}) {
        analysisSettings.analysisDimension = dimension;
        // The case table is built inside the loop because this value changes with the dimension.
        // The embedded frame, joint and beam interface rows follow it; the 2-D and 3-D frames keep
        // 3 and 6 in both dimensions.
        int16_t d36 = dimension == 2 ? 3 : 6;
        const Case cases[] = {
            {elementTruss2d, 1, 2, 1},
            {elementTruss3d, 1, 3, 1},
            {elementFrame2d, 3, 3, 3},
            {elementFrame3d, 6, 3, 3},
            {elementEmbeddedFrame, d36, 3, 3},
            {elementJoint, d36, 3, 3},
            {elementBeamInterface, d36, 3, 3},
            {elementAnchor, 1, 0, 1},
            {elementSpring, 1, 2, 1},
            {elementHertzSpring, 1, 2, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " D " << dimension);
            PropertySet set = {};
            set.elementType = c.type;
            Element e = {};
            e.propertySet = &set;
            EXPECT_EQ(getLineElementDofCount(&e), c.dofs);
            // The 0 in the ends column of the anchor row only fills the place and is not an
            // expected result.
            if (c.type != elementAnchor) {
                EXPECT_EQ(getMemberEndComponentCount(&e), c.ends);
            }
            EXPECT_EQ(getMemberAxisCount(&e), c.axes);
        }
    }
    // As hosts of an embedded frame, plane types count 3 dofs per node instead of 2 and solids 6
    // instead of 3. The dimension is still 3 from the loop above, yet the plane types answer 3, so
    // the host count follows the type.
    const int16_t hosts[][2] = {
        {elementPlaneStress, 3}, {elementPlaneStrain, 3}, {elementAxisymmetric, 3}, {elementSolid, 6}};
    for (const auto& h : hosts) {
        PropertySet set = {};
        set.elementType = h[0];
        EXPECT_EQ(getHostDofPerNodeOfType(&set), h[1]);
    }
    // An element without a property set has no type to look up. Both counts must answer 0 and not
    // follow the null pointer.
    Element bare = {};
    EXPECT_EQ(getElementDofPerNode(&bare), 0);
    EXPECT_EQ(getLineElementDofCount(&bare), 0);
}

// An unknown type still yields 1 dof, so a caller gets a usable count along with the message. Two
// different unknown numbers produce a single box, which shows that the report is not repeated for
// each new type.
TEST_F(AnalysisKind, UnknownElementTypeIsReportedOnceAndCountsOneDof) {
    AnsweredMessageBoxes boxes;
    PropertySet set = {};
    set.elementType = 44;
    EXPECT_EQ(getDofPerNodeOfType(&set), 1);
    set.elementType = 50;
    EXPECT_EQ(getDofPerNodeOfType(&set), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid element type");
}

// This variant has its own answers for the same types. A solid has 2 dofs per node in 2-D, where
// the general table gives 3; a shell has 6 stress components in place of 8, and a 3-D truss has 1
// in place of 0.
TEST_F(AnalysisKind, GeotechnicalVariantUsesItsOwnTypeColumns) {
    productVariant = variantGeotechnical;
    AnsweredMessageBoxes boxes;
    for (int16_t dimension : {2, 3}) {
        analysisSettings.analysisDimension = dimension;
        int16_t d36 = dimension == 2 ? 3 : 6;
        struct Case {
            int16_t type, dofs, stress;
        };
        // The same number is reported as invalid in the test above. Under this variant it falls
        // back to as many dofs as there are dimensions and no stress components, without a
        // message.
        const int16_t unnamedType = 44;
        const Case cases[] = {
            {elementShell, 6, 6},
            {elementFrame3d, d36, d36},
            {elementCutoff, 0, 0},
            {elementCutoff3d, 0, 0},
            {elementPlaneStrain, dimension, 3},
            {elementSurfaceInterface, dimension, 3},
            {elementVolumeInterface, dimension, 3},
            {elementSolid, dimension, 6},
            {elementTruss3d, dimension, 1},
            {unnamedType, dimension, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " D " << dimension);
            PropertySet set = {};
            set.elementType = c.type;
            EXPECT_EQ(getDofPerNodeOfType(&set), c.dofs);
            EXPECT_EQ(getStressComponentCount(&set), c.stress);
        }
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(AnalysisKind, MixedModelNumbersItsDofsWithoutGaps) {
    // A 2-D frame member n0-n1 on the corner of a plane-stress quadrilateral n1-n2-n3-n4;
    // n5 is used by nothing counted.
    Node* n0 = node(-1, 0);
    Node* n1 = node(0, 0);
    Node* n2 = node(1, 0);
    Node* n3 = node(1, 1);
    Node* n4 = node(0, 1);
    Node* n5 = node(5, 5);
    Element* frame = element({n0, n1}, propertySet(elementFrame2d), 1);
    Element* quad = element({n1, n2, n3, n4}, propertySet(elementPlaneStress));
    Element* cutoff = element({n4, n5}, propertySet(elementCutoff), 1);
    surfaceWith({frame, quad, cutoff});
    analyse({frame, quad, cutoff});
    assignNodeDofCounts();
    // A node takes the largest count among its elements: n1 gets 3 from the frame, not 2 from the
    // quadrilateral and not their sum. The cutoff element counts 0, so n4 keeps 2 and n5, which
    // lies on nothing else, gets 0.
    const int16_t counts[6] = {3, 3, 2, 2, 2, 0};
    // Running sums of the counts: 0, then 3, 3 + 3 = 6, 8 and 10, with 12 as the total. n5 also
    // shows 0, the same as n0, so firstDof means something only where dofCount is above 0.
    const int32_t first[6] = {0, 3, 6, 8, 10, 0};
    Node* nodes[6] = {n0, n1, n2, n3, n4, n5};
    int32_t sum = 0;
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(nodes[i]->dofCount, counts[i]) << i;
        EXPECT_EQ(nodes[i]->firstDof, first[i]) << i;
        sum += nodes[i]->dofCount;
    }
    EXPECT_EQ(totalDofCount, 12);
    EXPECT_EQ(totalDofCount, sum);
    computeMaxDofCounts();
    EXPECT_EQ(analysisSetup.maxNodeDofCount, 3);
    // The quadrilateral counts its own 2 dofs at each node, although n1 holds 3 because of the
    // frame. The frame has 2 nodes x 3 = 6, so the quadrilateral sets the maximum.
    EXPECT_EQ(maxElementDofCount, 8);   // 4 nodes x 2
}

// A pore-pressure dof comes on top of the displacements, and just for nodes that lie on an element
// whose property set carries pore pressure.
TEST_F(AnalysisKind, ConsolidationAddsAPorePressureDof) {
    analysisSettings.geotechnical = 1;
    analysisSettings.geotechnicalMode = geotechnicalConsolidation;
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(0, 1);
    Node* d = node(2, 0);
    // The two property sets differ in the last argument alone, which is what gives the first
    // element its pressure dof. The elements share b and c, so those nodes get the pressure from
    // the first even though the second has none.
    Element* drained = element({a, b, c}, propertySet(elementPlaneStrain, 2, 1));
    Element* dry = element({b, d, c}, propertySet(elementPlaneStrain, 2, 0));
    surfaceWith({drained, dry});
    analyse({drained, dry});
    assignNodeDofCounts();
    EXPECT_EQ(a->dofCount, 3);
    EXPECT_EQ(a->porePressureDof, 1);
    // getNodeDofCount leaves the pressure out: dofCount is 2 + 1 = 3, while this gives the 2
    // displacements. Code that sizes arrays must choose the one it means.
    EXPECT_EQ(getNodeDofCount(a), 2);
    EXPECT_EQ(d->dofCount, 2);
    EXPECT_EQ(d->porePressureDof, 0);
    EXPECT_EQ(totalDofCount, 3 + 3 + 3 + 2);
    EXPECT_TRUE(hasPorePressureDof(drained->propertySet));
    // The answer follows the current mode at once. In drained/undrained mode pore pressure plays a
    // part, as isGeotechnicalPorePressureMode shows in Predicates, but it is not an unknown, so
    // there is no dof for it.
    analysisSettings.geotechnicalMode = geotechnicalDrainedUndrained;
    EXPECT_FALSE(hasPorePressureDof(drained->propertySet));
}

// A host of an embedded frame needs rotations at its nodes: 2 + 1 = 3 dofs in the plane and 3 + 3
// = 6 in a solid.
TEST_F(AnalysisKind, EmbeddedFrameHostsGainRotations) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(0, 1);
    Element* plane = element({a, b, c}, propertySet(elementPlaneStrain));
    // The solid stands apart from the triangle and shares no node with it; otherwise the larger
    // count of the solid would hide that of the plane host.
    Node* s[4] = {node(5, 0, 0), node(6, 0, 0), node(5, 1, 0), node(5, 0, 1)};
    Element* solid = element({s[0], s[1], s[2], s[3]}, propertySet(elementSolid), 3);
    surfaceWith({plane, solid});
    analyse({plane, solid});
    PropertySet* embeddedFrame = propertySet(elementEmbeddedFrame);
    Element* hosts[2] = {plane, solid};
    // Must come before the counting, because the rotations depend on the elements being known as
    // hosts.
    addEmbeddedMember(embeddedFrame, hosts, 2, nullptr, 0);
    assignNodeDofCounts();
    EXPECT_EQ(plane->embeddedFrameHost, 1);
    EXPECT_EQ(a->dofCount, 3);
    EXPECT_EQ(s[0]->dofCount, 6);
    discardAllEmbeddedMembers();
    // Node counts are stored results, so they have to be assigned again after the members are
    // gone. The hosts then fall back to 2 and 3.
    assignNodeDofCounts();
    EXPECT_EQ(a->dofCount, 2);
    EXPECT_EQ(s[0]->dofCount, 3);
}

TEST_F(AnalysisKind, FluidPressureNodesAtEvenPositions) {
    // The kind and the pressure mode are both set before resolving, since the layout is worked out
    // from them at that point.
    analysisSettings.structuralKind = elementVolumeFluid;
    analysisSetup.fluidPressureDofMode = 1;
    resolveAnalysisKind();
    Node* n[4] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0, 0, 1)};
    Element* tet = element({n[0], n[1], n[2], n[3]}, propertySet(elementVolumeFluid), 3);
    surfaceWith({tet});
    analyse({tet});
    assignNodeDofCounts();
    // Whether a node carries pressure depends on its place in the element's node list: places 0
    // and 2 get 3 + 1 = 4, places 1 and 3 stay at 3. Reordering the nodes of an element would move
    // the pressure dofs.
    const int16_t expected[4] = {4, 3, 4, 3};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(n[i]->dofCount, expected[i]);
        EXPECT_EQ(getNodeDofCount(n[i]), 3);
    }
    EXPECT_EQ(totalDofCount, 14);
    computeMaxDofCounts();
    EXPECT_EQ(analysisSetup.maxNodeDofCount, 4);
    // The sum 4 + 3 + 4 + 3, not 4 nodes times the node maximum of 4, which would be 16.
    EXPECT_EQ(maxElementDofCount, 14);
}

// Three elements on the same nodes each fail to count for a different reason: one is destroyed,
// one has no property set and one carries the placeholder. Should any of them count, a would have
// 2 dofs.
TEST_F(AnalysisKind, DestroyedAndUnassignedElementsCountNothing) {
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(0, 1);
    Element* destroyed = element({a, b, c}, propertySet(elementPlaneStrain));
    Element* unassigned = element({a, b, c}, nullptr);
    Element* placeholder = element({a, b, c}, placeholderPropertySet);
    surfaceWith({destroyed, unassigned, placeholder});
    analyse({destroyed, unassigned, placeholder});
    analysisSettings.destructive = 1;
    destroyed->destroyed = 1;
    assignNodeDofCounts();
    EXPECT_EQ(a->dofCount, 0);
    EXPECT_EQ(totalDofCount, 0);
    // The destroyed mark is heeded only while destructive analysis is on. With the switch off the
    // same element counts again, although its mark is still set.
    analysisSettings.destructive = 0;
    assignNodeDofCounts();
    EXPECT_EQ(a->dofCount, 2);
}

// In a staged model the property set of an element belongs to the stage. The ordinary count looks
// at the current stage, while the all-stages count gives a node its dofs if an element on it is
// present in some stage.
TEST_F(AnalysisKind, AllStagesCountsEveryStagesPropertySet) {
    analysisSettings.staged = 1;
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(0, 1);
    Element* e = element({a, b, c}, nullptr);
    surfaceWith({e});
    analyse({e});
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    ASSERT_NE(e->stagePropertySets, nullptr);
    e->stagePropertySets[0] = propertySet(elementPlaneStrain);   // present in the first stage only
    // The current stage is held both as an index and as a pointer into the stage table, and the
    // two are changed together so that they name the same stage.
    stageTables.currentStageIndex = 1;
    stageTables.currentStage = stageTables.stageTable[1];
    assignNodeDofCounts();
    EXPECT_EQ(a->dofCount, 0);
    assignNodeDofCountsAllStages();
    EXPECT_EQ(a->dofCount, 2);
    // Counting over all stages must leave the caller's current stage as it was.
    EXPECT_EQ(stageTables.currentStage, stageTables.stageTable[1]);
}

// One settings object is changed step by step, so values carry over from block to block: dynamic
// stays 1 from the first block on. The kinds take effect through resolveAnalysisKind, which is why
// each change of kind is followed by a call to it.
TEST_F(AnalysisKind, Predicates) {
    AnalysisSettings& s = analysisSettings;
    s.structuralKind = elementFrame2d;
    s.fieldKind = kindNone;
    s.dynamic = 1;
    s.materialNonlinear = 1;
    resolveAnalysisKind();
    EXPECT_TRUE(isStructuralAnalysis());
    EXPECT_TRUE(isLineElementKind());
    EXPECT_TRUE(isDynamicStructural());
    EXPECT_TRUE(isNonlinearDynamic());
    // The static form is false because dynamic is on; isMaterialNonlinear does not look at that.
    EXPECT_FALSE(isMaterialNonlinearStatic());
    EXPECT_TRUE(isMaterialNonlinear());
    EXPECT_FALSE(isNonlinearLoadCombination());
    // Nonlinearity alone is not enough for the combination case; it becomes true once combinations
    // are switched on and some exist.
    attributeSetTables.loadCombinationsOn = 1;
    attributeSetTables.loadCombinationCount = 2;
    EXPECT_TRUE(isNonlinearLoadCombination());
    attributeSetTables.loadCombinationsOn = 0;
    attributeSetTables.loadCombinationCount = 0;

    s.structuralKind = kindNone;
    s.fieldKind = elementAxisymmetricHeat;
    s.heatNonlinear = 1;
    s.transient = 1;
    resolveAnalysisKind();
    EXPECT_FALSE(isStructuralAnalysis());
    EXPECT_FALSE(isDynamicSelected());   // the switch stays, the kind is gone
    EXPECT_TRUE(isHeatKind());
    EXPECT_TRUE(isHeatFieldKind());
    EXPECT_TRUE(isNonlinearHeat());
    EXPECT_TRUE(isTransientFieldAnalysis());
    EXPECT_FALSE(isSeepageFieldKind());

    s.structuralKind = elementPlaneStrain;
    s.fieldKind = elementAxisymmetricHeat;
    s.coupledPass = structuralPass;
    resolveAnalysisKind();
    EXPECT_TRUE(isCoupledHeatStructuralPass());
    EXPECT_TRUE(isCoupledStructuralAnalysis());
    EXPECT_FALSE(hasPorePressureCoupling());
    // With heat as the field, pore pressure can come from a defined water table only. The property
    // set needs its own drainage flag as well, and losing the water table is enough to make it
    // false again.
    waterTable.waterTableDefined = 1;
    EXPECT_TRUE(hasPorePressureCoupling());
    PropertySet wet = {};
    wet.drainageFlag = 1;
    EXPECT_TRUE(propertySetCarriesPorePressure(&wet));
    waterTable.waterTableDefined = 0;
    EXPECT_FALSE(propertySetCarriesPorePressure(&wet));

    s.geotechnical = 1;
    struct ModeCase {
        int16_t mode;
        bool drained, consolidation, porePressure, slope;
    };
    const ModeCase modes[] = {{geotechnicalNormal, false, false, false, false},
                              {geotechnicalDrainedUndrained, true, false, true, false},
                              {geotechnicalConsolidation, false, true, true, false},
                              {geotechnicalSlopeStability, false, false, false, true}};
    for (const ModeCase& m : modes) {
        // The mode predicates read the setting directly, so no resolve is needed between rows.
        // Pore pressure is true for exactly the two modes that are drained/undrained or
        // consolidation.
        s.geotechnicalMode = m.mode;
        EXPECT_EQ(isGeotechnicalDrainedUndrained(), m.drained) << m.mode;
        EXPECT_EQ(isGeotechnicalConsolidation(), m.consolidation) << m.mode;
        EXPECT_EQ(isGeotechnicalPorePressureMode(), m.porePressure) << m.mode;
        EXPECT_EQ(isGeotechnicalSlopeStability(), m.slope) << m.mode;
    }
    PropertySet mohr = {};
    mohr.materialModel = 5;
    EXPECT_FALSE(isSlopeStabilityOtherMaterial(&mohr));
    mohr.materialModel = 4;
    EXPECT_TRUE(isSlopeStabilityOtherMaterial(&mohr));
}

// keepDofLayout(1) stores the current layout and keepDofLayout(0) puts it back, the analysis
// dimension included. In between the 3-D frame kind raises the layout to 6 dofs per node;
// afterwards it is 2 again, in 2-D.
TEST_F(AnalysisKind, KeptDofLayoutComesBack) {
    keepDofLayout(1);
    int16_t family, modelClass;
    setAnalysisKindParameters(elementFrame3d, &family, &modelClass);
    EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 6);
    keepDofLayout(0);
    EXPECT_EQ(analysisSetup.dofLayout.dofPerNode, 2);
    EXPECT_EQ(analysisSettings.analysisDimension, 2);
    int16_t stress = 0, nodal = 0;
    getDefaultComponentCounts(&stress, &nodal);
    EXPECT_EQ(stress, 3);
    EXPECT_EQ(nodal, 2);
    analysisSettings.structuralKind = elementSolid;
    // Shells in a solid model raise the default counts to the larger shell values, 8 stress and 5
    // nodal components as in the type table, where a solid has 6 and 3.
    shellsInSolidModel = 1;
    getDefaultComponentCounts(&stress, &nodal);
    EXPECT_EQ(stress, 8);
    EXPECT_EQ(nodal, 5);
    shellsInSolidModel = 0;
}

}  // namespace
