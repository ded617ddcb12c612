// The family and material lists of the property window by edition: the standard
// edition's lists and the pre- and post-processing edition's, whose outside solver
// decides what a set may be, under names of its own.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_lists.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> listed(WindowRef dialog, int16_t item) {
    std::vector<std::string> all;
    // Reads the entries back from the combo box itself, in display order, so a comparison covers
    // order and count as well as wording.
    WindowRef combo = getDialogItem(dialog, item);
    char text[256];
    for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
        getControlString(combo, i, text, sizeof text);
        all.push_back(text);
    }
    return all;
}

std::vector<std::string> texts(const ListEntry* entries, int32_t count) {
    std::vector<std::string> all;
    // Copies the strings, so the caller may fill the same entry array again afterwards.
    for (int32_t i = 0; i < count; ++i) all.push_back(entries[i].text);
    return all;
}

// Edition, solver and analysis go back as they were after each test.
struct EditionState {
    // The initializers read the globals at construction, so an object has to exist before a test
    // changes them.
    ProductVariant variant = productVariant;
    int16_t solver = outsideSolverKind, modelType = outsideSolverModelType;
    AnalysisSettings settings = analysisSettings;
    // Writing back in the destructor also covers a test that returns early from a failed ASSERT.
    ~EditionState() {
        productVariant = variant;
        outsideSolverKind = solver;
        outsideSolverModelType = modelType;
        analysisSettings = settings;
    }
};

class PropertyEditionLists : public TwoSurfacesInFrame {
protected:
    void TearDown() override {
        // The window closes first, while the edition and solver it was opened under are still in
        // force.
        leaveCurrentCommand(commandNone);
        {
            // Copying carries over the values saved in kept, not the current globals. The inner
            // block ends at once, so the copy's destructor puts them back before the base class
            // tears down.
            EditionState restore = kept;
        }
        TwoSurfacesInFrame::TearDown();
    }
    static WindowRef openWindow() {
        // Without sets from an earlier opening, the window starts on a fresh one whose family and
        // materials come from the edition now in force.
        clearAllPropertySets();
        choose("Assign", "Element Property (Structure)");
        // This is null when the command opened no window, which is why callers assert on it before
        // reading items.
        return elementPropertyWindow;
    }
    // Built with the fixture, before SetUp and the test body run, so it holds the state from
    // before either could change it.
    EditionState kept;
};

// The same plane model in two editions. The pre- and post-processing edition runs it
// through the 2-D consolidation solver: six families under its own names, the solver's
// two materials and an enabled list; the 2-D stress solver greys the list of a plane
// set. Its "Cutoff" stands fifth although the edition offers joints and slip bars
// before it: the choice must still make a cut-off set.
TEST_F(PropertyEditionLists, TheWindowOffersEachEditionsOwnFamiliesAndMaterials) {
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(listed(window, 11),
              (std::vector<std::string>{"Plane / Surface", "Truss", "Frame", "Line Interface", "Surface Interface",
                                        "Joint Interface", "Beam Interface", "Slip Bar", "Slip Frame", "Embedded Bar",
                                        "Anchor Rod", "Cutoff", "Spring", "Property Layer"}));
    EXPECT_EQ(listed(window, 12), (std::vector<std::string>{"Linear", "External Libary"}));
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window, 12)));
    // The window has to be gone before the edition changes; the next opening then builds its lists
    // anew.
    leaveCurrentCommand(commandNone);
    ASSERT_EQ(elementPropertyWindow, nullptr);

    productVariant = variantPreAndPostProcessing;
    outsideSolverKind = outsidePlaneConsolidation;
    outsideSolverAxisymmetric = 0;
    // Derives the active analysis kind from the solver settings, so it runs after they are set and
    // before the window opens.
    resolveAnalysisKind();
    ASSERT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    window = openWindow();
    ASSERT_NE(window, nullptr);
    capture("property-lists-pre-post.png");
    EXPECT_EQ(listed(window, 11),
              (std::vector<std::string>{"Plane", "rod", "Bar", "Curve Joint", "Surface Joint", "Cutoff"}));
    EXPECT_EQ(listed(window, 12), (std::vector<std::string>{"Linear", "Elasto-(visco)plastic"}));
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window, 12)));

    // "Cutoff" is at index 5 here but at index 11 in the standard list, where index 5 is "Joint
    // Interface". Mapping the bare position through the standard order would make the wrong kind
    // of set.
    chooseListEntry(window, 11, "Cutoff");
    EXPECT_EQ(currentPropertySet->elementType, elementCutoff);
    // The material list is rebuilt for each chosen family: one entry for a cut-off, and later one
    // for a bar.
    EXPECT_EQ(listed(window, 12), (std::vector<std::string>{"No flow"}));
    chooseListEntry(window, 11, "Bar");
    EXPECT_EQ(currentPropertySet->elementType, elementFrame2d);
    EXPECT_EQ(listed(window, 12), (std::vector<std::string>{"Linear"}));
    leaveCurrentCommand(commandNone);

    outsideSolverKind = outsidePlaneStress;
    resolveAnalysisKind();
    window = openWindow();
    ASSERT_NE(window, nullptr);
    // The sets were cleared again, so the new window is back on a plane strain set and not on the
    // bar chosen before.
    EXPECT_EQ(currentPropertySet->elementType, elementPlaneStrain);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 12))) << "the 2-D stress solver chooses no plane material";
}

// The lists as the window builds them, per edition, solver and model type.
struct ListCase {
    const char* name;
    ProductVariant variant;
    // The structural kind is applied only in standard cases. Elsewhere the solver and its model
    // type decide, and the column is just 0.
    int16_t solver, modelType, structuralKind;
    int16_t type;  // the set whose material list is read
    std::vector<std::string> families, materials;
    // Has three values: 1 and 0 where the solver settles the state, and -1 for the standard
    // edition and 3-D seepage. The standard window above shows its list enabled, so -1 must not be
    // read as disabled.
    int8_t enabled;
};

TEST(PropertyEditionListTable, FamiliesMaterialsAndTheListsStateFollowTheEditionAndItsSolver) {
    // A solid analysis adds "Solid" and "Volume Interface" to the 14 families of the plane model,
    // giving 16.
    const std::vector<std::string> standardSolid = {
        "Plane / Surface", "Solid", "Truss", "Frame", "Line Interface", "Surface Interface", "Volume Interface",
        "Joint Interface", "Beam Interface", "Slip Bar", "Slip Frame", "Embedded Bar", "Anchor Rod", "Cutoff",
        "Spring", "Property Layer"};
    // Shared by all the 3-D stress cases: the model type changes the materials of a solid but not
    // the families on offer.
    const std::vector<std::string> stressSolid = {"Plate", "3D Solid", "rod", "Bar", "Curve Joint", "Surface Joint",
                                                  "Volume Joint", "Cutoff"};
    // For the 3-D stress solver the state follows the choice there is: type 4 gives a solid two
    // materials and 1, type 2 a single one and 0.
    const ListCase cases[] = {
        {"standard solid", variantStandard, 0, 0, elementSolid, elementSolid, standardSolid,
         {"Linear", "External Libary"}, -1},
        {"standard interface", variantStandard, 0, 0, elementSolid, elementSurfaceInterface, standardSolid,
         {"Linear interface", "No tension slip", "No compression slip", "Gap", "External Library"}, -1},
        {"3-D stress, type 4", variantPreAndPostProcessing, outsideSolidStress, 4, 0, elementSolid, stressSolid,
         {"Mohr-Coulomb(Linear)", "Mohr-Coulomb(Hyperbolic)"}, 1},
        {"3-D stress, type 2", variantPreAndPostProcessing, outsideSolidStress, 2, 0, elementSolid, stressSolid,
         {"Duncan-Chang"}, 0},
        {"3-D stress, type 0", variantPreAndPostProcessing, outsideSolidStress, 0, 0, elementSolid, stressSolid,
         {"Linear"}, 0},
        {"3-D stress, plate", variantPreAndPostProcessing, outsideSolidStress, 4, 0, elementPlate, stressSolid,
         {"Thick or thin"}, 0},
        {"3-D stress, surface joint", variantPreAndPostProcessing, outsideSolidStress, 0, 0, elementSurfaceInterface,
         stressSolid, {"Surface Interface"}, 0},
        {"3-D stress, volume joint", variantPreAndPostProcessing, outsideSolidStress, 0, 0, elementVolumeInterface,
         stressSolid, {"Volume Interface"}, 0},
        {"3-D consolidation", variantPreAndPostProcessing, outsideSolidConsolidation, 0, 0, elementSolid,
         {"3D Solid", "rod", "Cutoff"}, {"Linear", "Elasto-(visco)plastic", "Elasto-plastic"}, 1},
        {"3-D seepage", variantPreAndPostProcessing, outsideVolumeSeepage, 0, 0, elementVolumeSeepage, {"Seepage"},
         {"User Defined"}, -1},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew on each pass and destroyed at its end, so no case inherits the edition, solver
        // or analysis of the one before.
        EditionState restore;
        productVariant = c.variant;
        outsideSolverKind = c.solver;
        outsideSolverModelType = c.modelType;
        if (c.variant == variantStandard) {
            analysisSettings.structuralKind = c.structuralKind;
            analysisSettings.fieldKind = kindNone;
            // With material nonlinearity off, the standard solid is expected to offer only its
            // linear and external entries.
            analysisSettings.materialNonlinear = 0;
        }
        resolveAnalysisKind();
        // One array serves both lists. The families are compared before the second call overwrites
        // them, and n always belongs to the latest call.
        ListEntry entries[40];
        int32_t n = buildElementFamilyList(analysisSettings.activeAnalysisKind, entries, 40);
        EXPECT_EQ(texts(entries, n), c.families);
        n = buildMaterialModelList(c.type, entries, 40);
        EXPECT_EQ(texts(entries, n), c.materials);
        EXPECT_EQ(materialListEnabledState(c.type), c.enabled);
    }
}

}  // namespace
