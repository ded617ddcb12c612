// The pages of the property window that other analyses and editions show: the seepage
// page with its soils and the user-defined soil, and the Wet/Dry page of sets under a
// water table; reached from the Assign menu of the running program on
// tests/data/model-files/two-surfaces.mtr turned into the analysis under test.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_text_file.h"
#include "attributes/records/property_values.h"
#include "attributes/windows/property_library.h"
#include "attributes/windows/property_window.h"
#include "attributes/records/soil_defaults.h"
#include "attributes/records/unit_factors.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "results/unit_system.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "graphics/views/views.h"
#include "tests/graphics/model_builders.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<uint16_t> answeredTemplates;
int16_t modalAnswer = 0;
void answerModal(WindowRef dialog, uint16_t number) {
    answeredTemplates.push_back(number);
    if (WindowRef button = getDialogItem(dialog, modalAnswer)) clickDialogButton(button);
}

class PropertyPages : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        answeredTemplates.clear();
        modalAnswer = 1;
        setModalDialogObserver(answerModal);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        productVariant = variantStandard;
        waterTable.waterTableDefined = 0;
        clearFieldConditionTables();
        TwoSurfacesInFrame::TearDown();
    }

    // The opened model made a steady plane seepage model without sets.
    static void makeSeepageModel() {
        clearAllPropertySets();
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.transient = 0;
        resolveAnalysisKind();
    }
    static std::vector<std::string> entries(WindowRef dialog, int16_t item) {
        std::vector<std::string> all;
        WindowRef combo = getDialogItem(dialog, item);
        char text[256];
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            getControlString(combo, i, text, sizeof text);
            all.push_back(text);
        }
        return all;
    }
    static std::string chosen(WindowRef dialog, int16_t item) {
        WindowRef combo = getDialogItem(dialog, item);
        char text[256] = "";
        int32_t at = getControlSelection(combo);
        if (at >= 0) getControlString(combo, at, text, sizeof text);
        return text;
    }
    static double shownValue(WindowRef dialog, int16_t item) {
        char text[dialogTextCapacity] = "";
        EXPECT_TRUE(getDialogItemText(dialog, item, text));
        return std::atof(text);
    }
    static std::string textOf(WindowRef dialog, int16_t item) {
        char shown[256] = "";
        getItemWindowText(getDialogItem(dialog, item), shown, sizeof shown);
        return shown;
    }
    static std::string text(WindowRef dialog, int16_t item) {
        char shown[dialogTextCapacity] = "";
        EXPECT_TRUE(getDialogItemText(dialog, item, shown));
        return shown;
    }
    static bool isChecked(WindowRef dialog, int16_t item) {
        return getButtonCheckState(getDialogItem(dialog, item)) == 1;
    }
    static Curve* curveStartingAt(double x, double y) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (modelTables.curveTable[c]->nodes[0] == nodeAt(x, y)) return modelTables.curveTable[c];
        return nullptr;
    }
    static std::string folder() {
        std::string f = testSettingsFolder() + "/property-pages";
        std::filesystem::create_directories(f);
        return f;
    }
    static void saveThroughDialog(WindowRef window, const std::string& path) {
        FileDialogTyping typing(path);
        press(window, 20);
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
    }
    static void readThroughDialog(WindowRef window, const std::string& path) {
        FileDialogTyping typing(path);
        press(window, 19);
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
    }
};

// A seepage model opens the seepage page: its families, the seven soils with their
// permeability and functions, an edited soil that becomes "User Defined" and is what a
// new set gets; the two halves given two permeabilities through the window and solved
// from the Solve menu carry the series flow of the closed form.
TEST_F(PropertyPages, SeepagePageGivesSoilsAndTheUserDefinedSoilThatReachTheRun) {
    makeSeepageModel();
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(getDialogTemplateNumber(window), 526);
    EXPECT_EQ(entries(window, 11), (std::vector<std::string>{"Seepage", "Cutoff", "Impermeable", "Property Layer"}));
    const std::vector<std::string> soils{"Uniform Sand", "Sand", "Fine Sand", "Silt", "Silt Loam", "Sandy Clayey",
                                         "Clayey Silt"};
    EXPECT_EQ(entries(window, 12), soils);
    EXPECT_EQ(chosen(window, 12), "Uniform Sand");
    PropertySet* p1 = currentPropertySet;
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->elementType, elementPlaneSeepage);
    EXPECT_EQ(p1->parameters.conductivityX[0], 1e-4);
    ASSERT_NE(p1->conductivityFunction, nullptr);
    EXPECT_EQ(p1->conductivityFunction->pointCount, 10);
    EXPECT_EQ(p1->conductivityFunction->points[9][0], 20.0);
    EXPECT_EQ(p1->conductivityFunction->points[9][1], 0.00011);
    EXPECT_EQ(p1->waterContentFunction->points[0][0], -95.0);
    EXPECT_EQ(p1->waterContentFunction->points[0][1], 0.069206);
    // The conductivity function is on; the water content function counts in runs in time only.
    EXPECT_TRUE(isChecked(window, 17));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 18)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, 101)));
    EXPECT_EQ(getDialogItem(window, 211), nullptr);

    chooseListEntry(window, 12, "Sand");
    pumpFor(150);
    EXPECT_EQ(p1->materialModel, 2);
    EXPECT_EQ(shownValue(window, 31), 5.4e-05);
    EXPECT_EQ(p1->conductivityFunction->pointCount, 13);

    // The user's own permeability: the set becomes "User Defined", which the list now offers.
    const double k1 = 2e-5, k2 = 5.4e-5;
    typeInto(window, 31, "2e-5");
    EXPECT_EQ(p1->parameters.conductivityX[0], k1);
    EXPECT_EQ(p1->materialModel, userDefinedSoil);
    ASSERT_NE(userDefinedSoilSet, nullptr);
    EXPECT_EQ(userDefinedSoilSet->parameters.conductivityX[0], k1);
    std::vector<std::string> withUser = soils;
    withUser.push_back("User Defined");
    EXPECT_EQ(entries(window, 12), withUser);
    EXPECT_EQ(chosen(window, 12), "User Defined");

    clickAt(0.5, 0.5);
    press(window, attributeAssign);
    press(window, attributeNew);
    PropertySet* p2 = currentPropertySet;
    ASSERT_NE(p2, p1);
    EXPECT_EQ(p2->materialModel, userDefinedSoil);
    EXPECT_EQ(p2->parameters.conductivityX[0], k1);
    chooseListEntry(window, 12, "Sand");
    pumpFor(150);
    EXPECT_EQ(p2->parameters.conductivityX[0], k2);
    clickAt(3.5, 0.5);
    press(window, attributeAssign);
    saveScreenshot(window, "property-window-seepage");
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e)
            ASSERT_EQ(modelTables.surfaceMeshTable[s]->elements[e]->propertySet, s == 0 ? p1 : p2);

    // Heads 10 at x = 0 and 4 at x = 4 through the two halves in series.
    Curve* left = curveStartingAt(0, 2);
    if (!left) left = curveStartingAt(0, 0);
    Curve* right = curveStartingAt(4, 0);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    left->fieldSetA = appendFieldConditionSet(0, seepageConfinedHead, 10.0);
    right->fieldSetA = appendFieldConditionSet(0, seepageConfinedHead, 4.0);
    std::string name = "seepage-pages";
    std::string saved = testArtifactPath(name.c_str());
    std::filesystem::create_directories(saved);
    snprintf(modelFileName, sizeof modelFileName, "%s.mtr", name.c_str());
    ASSERT_TRUE(saveModelToPath((saved + "/" + name + ".mtr").c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Solve", "Solve");
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes())
            if (box.text != "Processing completed successfully.") ADD_FAILURE() << "unexpected box: " << box.text;
    }
    acceptRunOptionsAsTheyOpen(false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    int32_t count = 0;
    ASSERT_TRUE(loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count));
    // q = (10 - 4) / (2 / k1 + 2 / k2); the head falls by q L / k along each half.
    double q = 6.0 / (2.0 / k1 + 2.0 / k2);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->firstDof < 0 || n->firstDof >= count) continue;
        double x = n->coordinates[0];
        double expected = x <= 2.0 ? 10.0 - q * x / k1 : 10.0 - q * 2.0 / k1 - q * (x - 2.0) / k2;
        EXPECT_NEAR(getResultValue(n->firstDof), expected, 1e-9) << "x " << x;
    }
}

// A seepage property file ends with the two soil functions; read back into the
// assigned set it goes to a new "User Defined" set, and the user-defined soil the list
// offers is the file's from then on.
// The conductivity table follows the permeability typed in row 1: every value scales by
// the new permeability over the one the table was kept with; a permeability of 0 counts
// as 1e-30, so the table can come back.
TEST_F(PropertyPages, TheConductivityTableFollowsTheTypedPermeability) {
    makeSeepageModel();
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->parameters.conductivityX[0], 1e-4);
    const SoilFunctionRecord* f = set->conductivityFunction;
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->pointCount, 10);
    std::vector<double> kept, pressures;
    for (int16_t i = 0; i < f->pointCount; ++i) kept.push_back(f->points[i][1]), pressures.push_back(f->points[i][0]);
    auto expectScaled = [&](double k, const char* why) {
        for (int16_t i = 0; i < f->pointCount; ++i) {
            double expected = k * kept[(size_t)i] / 1e-4;
            EXPECT_NEAR(f->points[i][1], expected, 1e-13 * expected) << why << " point " << i;
            EXPECT_EQ(f->points[i][0], pressures[(size_t)i]) << why;
        }
    };
    typeInto(window, 31, "2e-4");
    ASSERT_EQ(set->parameters.conductivityX[0], 2e-4);
    expectScaled(2e-4, "doubled");
    typeInto(window, 31, "5e-5");
    expectScaled(5e-5, "halved from the first");
    typeInto(window, 31, "0");
    ASSERT_EQ(set->parameters.conductivityX[0], 0.0);
    expectScaled(1e-30, "zero counts as 1e-30");
    typeInto(window, 31, "1e-4");
    expectScaled(1e-4, "back");
}

TEST_F(PropertyPages, SeepagePropertyFileUpdatesTheUserDefinedSoil) {
    makeSeepageModel();
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    press(window, 23);
    PropertySet* p1 = currentPropertySet;
    std::string sand = folder() + "/sand.txt";
    saveThroughDialog(window, sand);
    std::string written = readWholeFile(sand);
    // Uniform Sand: 1 row, then both functions (10 points each) in 2 + 10 lines.
    ASSERT_EQ(written.substr(0, written.find('\n', written.find("13 1 ") + 1) + 1), "24\nP1\n13 1 1\n");
    EXPECT_NE(written.find("\n0.0001\n1 10 0\n1 2\n-100 1.03129999"), std::string::npos) << written;
    EXPECT_NE(written.find("\n20 0.00011\n0 10 0\n1 2\n-95 0.0692060000"), std::string::npos) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4 + 12 + 12);
    EXPECT_EQ(userDefinedSoilSet, nullptr);

    clickAt(0.5, 0.5);
    press(window, attributeAssign);
    // The file edited: another permeability and a conductivity function of two points.
    std::string own = folder() + "/own-soil.txt";
    std::ofstream(own) << "24\nOwn soil\n13 1 1\n3e-6\n1 2 0\n1 2\n-50 1e-9\n0 3e-6\n0 0 0\n1 2\n";
    answeredTemplates.clear();
    readThroughDialog(window, own);
    EXPECT_FALSE(answeredTemplates.empty());
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    PropertySet* p2 = currentPropertySet;
    EXPECT_STREQ(p2->name, "Own soil");
    EXPECT_EQ(p2->materialModel, userDefinedSoil);
    EXPECT_EQ(p2->parameters.conductivityX[0], 3e-6);
    EXPECT_EQ(p1->materialModel, 1);
    EXPECT_EQ(chosen(window, 12), "User Defined");
    ASSERT_NE(userDefinedSoilSet, nullptr);
    EXPECT_EQ(userDefinedSoilSet->conductivityFunction->pointCount, 2);
    EXPECT_EQ(userDefinedSoilSet->conductivityFunction->points[1][1], 3e-6);

    // A set that chooses "User Defined" takes the file's soil.
    selectPropertySet(0);
    pumpFor(100);
    modalAnswer = 2;   // "New": the assigned P1 stays as it is
    chooseListEntry(window, 12, "User Defined");
    pumpFor(150);
    PropertySet* p3 = currentPropertySet;
    ASSERT_EQ(attributeSetTables.propertySetCount, 3);
    EXPECT_EQ(p3->materialModel, userDefinedSoil);
    EXPECT_EQ(p3->parameters.conductivityX[0], 3e-6);
    EXPECT_EQ(p3->conductivityFunction->pointCount, 2);
    EXPECT_EQ(p1->materialModel, 1);

    // Closing the window lets the user-defined soil go; opening again finds it in the
    // last "User Defined" set of the model.
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    EXPECT_EQ(elementPropertyWindow, nullptr);
    EXPECT_EQ(userDefinedSoilSet, nullptr);
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(userDefinedSoilSet, nullptr);
    EXPECT_EQ(userDefinedSoilSet->parameters.conductivityX[0], 3e-6);
}

// A Save the file system refuses says so, and the chosen file keeps what it had.
TEST_F(PropertyPages, ASaveThatCannotWriteSaysSoAndKeepsTheFile) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    press(window, 23);
    std::string file = folder() + "/kept.txt";
    std::ofstream(file) << "24\nkept\n";
    AnsweredMessageBoxes boxes(answerOk);
    {
        FileSizeLimit limit(4);
        saveThroughDialog(window, file);
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File creation error!");
    EXPECT_EQ(readWholeFile(file), "24\nkept\n");
}

// Under a water table a continuum set has a Wet and a Dry page: "Wet"/"Dry" switches
// the page, a value typed on the Dry page starts the Dry values and leaves the Wet ones,
// and Save and Read use the page shown.
TEST_F(PropertyPages, TheDryPageOfASetUnderAWaterTableKeepsItsOwnValuesInFiles) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, 108)));
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    waterTable.waterTableDefined = 1;
    choose("Assign", "Element Property (Structure)");
    window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(isWindowVisible(getDialogItem(window, 108)));
    EXPECT_EQ(text(window, 108), "Wet");
    PropertySet* p1 = currentPropertySet;
    typeInto(window, 31, "30000");
    press(window, 108);
    EXPECT_EQ(text(window, 108), "Dry");
    EXPECT_EQ(dryValuesShown, 1);
    // No Dry values yet: the page shows the Wet ones, and the first edit copies them.
    EXPECT_EQ(shownValue(window, 31), 30000.0);
    typeInto(window, 32, "0.35");
    EXPECT_EQ(p1->dryValuesPresent, 1);
    EXPECT_EQ(p1->parameters.modulusX[1], 30000.0);
    EXPECT_EQ(p1->parameters.poissonXY[1], 0.35);
    EXPECT_EQ(p1->parameters.poissonXY[0], 0.25);
    typeInto(window, 31, "20000");
    EXPECT_EQ(p1->parameters.modulusX[1], 20000.0);
    EXPECT_EQ(p1->parameters.modulusX[0], 30000.0);

    press(window, 23);
    std::string dry = folder() + "/dry.txt";
    saveThroughDialog(window, dry);
    EXPECT_NE(readWholeFile(dry).find("\n20000\n0.34999999999999998\n"), std::string::npos);
    press(window, 108);
    EXPECT_EQ(text(window, 108), "Wet");
    EXPECT_EQ(shownValue(window, 31), 30000.0);
    EXPECT_EQ(shownValue(window, 32), 0.25);

    // The Dry page shown, a file read goes to the Dry values of the set.
    press(window, 108);
    std::string other = folder() + "/other-dry.txt";
    {
        std::string t = readWholeFile(dry);
        t.replace(t.find("\n20000\n"), 7, "\n12000\n");
        std::ofstream(other) << t;
    }
    readThroughDialog(window, other);
    EXPECT_EQ(p1->parameters.modulusX[1], 12000.0);
    EXPECT_EQ(p1->parameters.modulusX[0], 30000.0);
    EXPECT_EQ(shownValue(window, 31), 12000.0);
    saveScreenshot(window, "property-window-dry-page");
}

// The geotechnical edition's page: "Undrained material", "Reduced integration" and the
// yield criterion radios set the current set's switches; a new linear soil set starts
// with the outscribing Drucker-Prager criterion.
TEST_F(PropertyPages, GeotechnicalPageSetsTheDrainageIntegrationAndYieldCriterion) {
    productVariant = variantGeotechnical;
    clearAllPropertySets();
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(getDialogTemplateNumber(window), 1200);
    PropertySet* set = currentPropertySet;
    EXPECT_EQ(set->elementType, elementPlaneStrain);
    EXPECT_EQ(text(window, 17), "Undrained material");
    EXPECT_EQ(text(window, 18), "Reduced integration");
    EXPECT_EQ(getDialogItem(window, 13), nullptr);
    EXPECT_TRUE(isChecked(window, 204));
    press(window, 205);
    EXPECT_EQ(set->relationKind, 4);
    EXPECT_TRUE(isChecked(window, 205));
    EXPECT_FALSE(isChecked(window, 204));
    uint8_t drained = set->drainageFlag;
    press(window, 17);
    EXPECT_NE(set->drainageFlag, drained);
    EXPECT_EQ(isChecked(window, 17), set->drainageFlag != 0);
    press(window, 18);
    EXPECT_EQ(set->optionFlagA, 1);
    EXPECT_TRUE(isChecked(window, 18));
    saveScreenshot(window, "property-window-geotechnical");
}

// A reduced-integration set given to surfaces or elements: quadrilaterals take it
// silently; a triangle among the chosen ones brings one notice, and the set still goes on.
TEST_F(PropertyPages, AReducedIntegrationSetWarnsOnceWhenATriangleIsAmongTheChosen) {
    productVariant = variantGeotechnical;
    clearAllPropertySets();
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    PropertySet* set = currentPropertySet;
    press(window, 18);
    ASSERT_EQ(set->optionFlagA, 1);
    SurfaceMesh* left = modelTables.surfaceMeshTable[0];
    SurfaceMesh* right = modelTables.surfaceMeshTable[1];
    // The right mesh's first element cut to a triangle over its first three corners.
    Element* triangle = right->elements[0];
    Element* quad = right->elements[right->elementCount - 1];
    triangle->nodeCount = 3;
    auto centre = [](const Element* e, double at[2]) {
        at[0] = at[1] = 0;
        for (int k = 0; k < e->nodeCount; ++k)
            for (int d = 0; d < 2; ++d) at[d] += e->nodes[k]->coordinates[d] / e->nodeCount;
    };
    auto carries = [&](const SurfaceMesh* mesh) {
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            if (mesh->elements[e]->propertySet != set) return false;
        return true;
    };
    const std::string notice = "Reduced integration option is ignored for triangular elements.";
    struct Case {
        const char* what;
        int16_t tool;
        const Element* picked;          // a click at its centre; null: the mesh at x
        double x;
        bool reduced;
        bool warned;
    } cases[] = {
        {"the quadrilateral mesh", toolSelectSurfaceMesh, nullptr, 0.5, true, false},
        {"the mesh with the triangle", toolSelectSurfaceMesh, nullptr, 3.5, true, true},
        {"a quadrilateral element beside the triangle", toolSelectSurfaceElement, quad, 0, true, false},
        {"the triangle element", toolSelectSurfaceElement, triangle, 0, true, true},
        {"the mesh with the triangle, full integration", toolSelectSurfaceMesh, nullptr, 3.5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((set->optionFlagA != 0) != c.reduced) press(window, 18);
        ASSERT_EQ(set->optionFlagA != 0, c.reduced);
        for (int32_t e = 0; e < right->elementCount; ++e) right->elements[e]->propertySet = nullptr;
        useTool(c.tool);
        if (c.picked) {
            double at[2];
            centre(c.picked, at);
            clickAt(at[0], at[1]);
            static const Element* wanted;
            wanted = c.picked;
            ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
        } else {
            static const SurfaceMesh* wanted;
            wanted = c.x < 2 ? left : right;
            clickAt(c.x, 1.5);
            ASSERT_TRUE(pumpUntil([] { return wanted->selected != 0; }, 3000));
        }
        AnsweredMessageBoxes boxes(answerOk);
        press(window, attributeAssign);
        if (c.warned) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, notice);
            saveScreenshot(mainFrameWindow, "reduced-integration-triangle-notice");
        } else {
            EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
        }
        if (c.picked) EXPECT_EQ(c.picked->propertySet, set);
        else EXPECT_TRUE(carries(c.x < 2 ? left : right));
    }
}

// The solid case: bricks take a reduced rule; a chosen tetrahedron, as a mesh or as an
// element, brings the notice once; one that is not chosen does not.
TEST_F(PropertyPages, AReducedIntegrationSolidSetWarnsForATetrahedronAmongTheChosen) {
    productVariant = variantGeotechnical;
    clearAllPropertySets();
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    PropertySet* set = currentPropertySet;
    set->elementType = elementSolid;
    set->optionFlagA = 1;
    const double at[3] = {10, 0, 0};
    VolumeMesh* bricks = brickBlock(at, 2, set, nullptr);
    Node* n[4];
    const double corners[4][3] = {{20, 0, 0}, {21, 0, 0}, {20, 1, 0}, {20, 0, 1}};
    for (int k = 0; k < 4; ++k) n[k] = addNodeAt(corners[k]);
    Element* tetrahedron = elementOver({n[0], n[1], n[2], n[3]}, set, 3);
    Element* brick = bricks->elements[0];
    VolumeMesh* mixed = volumeOver({tetrahedron}, {}, {n[0], n[1], n[2], n[3]});
    const std::string notice = "Reduced integration option is ignored for tetrahedral elements.";
    struct Case {
        const char* what;
        int16_t kind;
        VolumeMesh* chosenMesh;
        Element* chosenElement;
        bool reduced;
        bool warned;
    } cases[] = {
        {"the brick mesh", highlightVolumeMeshes, bricks, nullptr, true, false},
        {"the tetrahedron's mesh", highlightVolumeMeshes, mixed, nullptr, true, true},
        {"a brick, the tetrahedron not chosen", highlightSolidElements, nullptr, brick, true, false},
        {"the tetrahedron", highlightSolidElements, nullptr, tetrahedron, true, true},
        {"the tetrahedron chosen as a mesh under element picking", highlightSolidElements, mixed, nullptr, true, false},
        {"the tetrahedron's mesh, full integration", highlightVolumeMeshes, mixed, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set->optionFlagA = c.reduced ? 1 : 0;
        for (VolumeMesh* v : {bricks, mixed}) {
            v->selected = v == c.chosenMesh;
            for (int32_t e = 0; e < v->elementCount; ++e) v->elements[e]->selected = v->elements[e] == c.chosenElement;
        }
        pickState.highlightKind = c.kind;
        AnsweredMessageBoxes boxes(answerOk);
        warnReducedIntegrationIgnored();
        if (c.warned) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, notice);
        } else {
            EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
        }
    }
    for (VolumeMesh* v : {bricks, mixed}) {
        v->selected = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) v->elements[e]->selected = 0;
    }
}

// The flow edition's page: the fluids, whose values come in the model's units, and a
// fluid the user edits becomes "User defined".
TEST_F(PropertyPages, FlowPageGivesTheFluidsAndTheUserDefinedFluid) {
    productVariant = variantFlow;
    clearAllPropertySets();
    analysisSettings.structuralKind = elementPlaneFluid;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(getDialogTemplateNumber(window), 560);
    EXPECT_EQ(entries(window, 11), (std::vector<std::string>{"Plane Fluid"}));
    EXPECT_EQ(entries(window, 12), (std::vector<std::string>{"Water", "Air", "Steel", "Aluminum", "Plastic", "Wood",
                                                             "User defined"}));
    EXPECT_EQ(getDialogItem(window, 13), nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_EQ(set->materialModel, 1);
    // Water given in kN, m and s, in the model's force F and length L (sizes in kN and m).
    double F = getRoundedForceUnitSize(currentUnitSystem.forceUnit), L = getLengthUnitSize(currentUnitSystem.lengthUnit);
    EXPECT_DOUBLE_EQ(set->parameters.viscosity[0], 1.3e-6 / (L * L));
    EXPECT_DOUBLE_EQ(set->parameters.unitWeight[0], 9.8 * L * L * L / F);
    EXPECT_DOUBLE_EQ(set->parameters.specificHeat[0], 4182.0 / (L * L));
    EXPECT_DOUBLE_EQ(set->parameters.conductivityX[0], 0.000591 / F);
    chooseListEntry(window, 12, "Air");
    pumpFor(150);
    EXPECT_EQ(set->materialModel, 2);
    EXPECT_DOUBLE_EQ(set->parameters.unitWeight[0], 0.01268 * L * L * L / F);
    EXPECT_DOUBLE_EQ(shownValue(window, 32), set->parameters.unitWeight[0]);
    typeInto(window, 32, "0.02");
    EXPECT_EQ(set->materialModel, userDefinedFluid);
    EXPECT_EQ(chosen(window, 12), "User defined");
    ASSERT_NE(userDefinedSoilSet, nullptr);
    EXPECT_EQ(userDefinedSoilSet->parameters.unitWeight[0], 0.02);
    saveScreenshot(window, "property-window-flow");
}

// "Make Library" keeps the current set in a library file, a slip bar with its bar set;
// "Read Library" offers the library's sets in the "Import Property Library" dialog,
// where the chosen ones move between the lists in library order, and O.K. appends them
// to the model's sets, the bar set right behind its slip bar.
TEST_F(PropertyPages, TheLibraryKeepsSetsAndBringsTheChosenOnesBack) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    press(window, 23);
    ASSERT_TRUE(isWindowVisible(getDialogItem(window, 21)));
    ASSERT_TRUE(isWindowVisible(getDialogItem(window, 22)));
    std::string library = folder() + "/library.txt";
    auto makeLibrary = [&] {
        FileDialogTyping typing(library);
        press(window, 22);
        pumpProgramUntil([] { return false; }, 200);
        EXPECT_TRUE(typing.typed());
    };
    typeInto(window, attributeName, "Steel plate");
    typeInto(window, 31, "210000");
    makeLibrary();
    std::string written = readWholeFile(library);
    ASSERT_EQ(written.substr(0, 21), "25 1\nSteel plate\n0 1 ");
    EXPECT_NE(written.find("\n1 0 0\n210000\n0.25\n"), std::string::npos) << written;
    press(window, attributeNew);
    typeInto(window, attributeName, "Timber");
    typeInto(window, 31, "11000");
    makeLibrary();
    press(window, attributeNew);
    chooseListEntry(window, 11, "Slip Bar");
    pumpFor(150);
    PropertySet* slip = currentPropertySet;
    ASSERT_EQ(slip->elementType, elementSlipBar);
    ASSERT_NE(slip->annexedSet, nullptr);
    makeLibrary();
    written = readWholeFile(library);
    EXPECT_EQ(written.substr(0, 5), "25 3\n");
    EXPECT_NE(written.find("\nTimber\n0 1 "), std::string::npos);
    EXPECT_NE(written.find(std::string("\n") + slip->name + "\n17 1 "), std::string::npos);
    EXPECT_NE(written.find(std::string("\n") + slip->annexedSet->name + "\n6 1 "), std::string::npos);
    int16_t before = attributeSetTables.propertySetCount;
    ASSERT_EQ(before, 4);
    const int32_t t0Rows = attributeSetTables.propertySetTable[0]->itemCount;

    // The dialog: the third and the first added at once come in library order; the
    // first sent back returns to its place; Add All takes the whole library.
    static std::vector<std::vector<std::string>> seen;
    seen.clear();
    static std::vector<std::string> details;
    static int32_t detailsHeight = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 518) return;
        auto lines = [dialog](int16_t item) {
            std::vector<std::string> all;
            WindowRef list = getDialogItem(dialog, item);
            char text[128];
            for (int32_t i = 0; i < getControlStringCount(list); ++i) {
                getControlString(list, i, text, sizeof text);
                all.push_back(text);
            }
            return all;
        };
        auto click = [dialog](int16_t item) {
            clickDialogButton(getDialogItem(dialog, item));
            pumpOneMessage();
        };
        seen.push_back(lines(11));
        // Nothing shown yet: the dialog fits one parameter row.
        PixelRect client{};
        getClientRect(dialog, &client);
        EXPECT_NEAR(client.bottom - client.top, dialogUnitsToPixelsY(168 + 12 + 10), 2);
        // The first line chosen, as a click chooses it, shows its set: names, rows and
        // values, the dialog fitted to them.
        WindowRef list = getDialogItem(dialog, 11);
        setControlSelection(list, 0);
        sendMessage(dialog, msgCommand, (uintptr_t)11 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)list);
        details.clear();
        for (int16_t item : {9, 10, 31, 51})
            details.push_back(isWindowVisible(getDialogItem(dialog, item)) ? textOf(dialog, item) : "(hidden)");
        getClientRect(dialog, &client);
        detailsHeight = client.bottom - client.top;
        setControlStringSelected(getDialogItem(dialog, 11), 2, true);
        setControlStringSelected(getDialogItem(dialog, 11), 0, true);
        click(3);
        seen.push_back(lines(21));
        seen.push_back(lines(11));
        setControlStringSelected(getDialogItem(dialog, 21), 0, true);
        click(4);
        seen.push_back(lines(11));
        click(5);
        seen.push_back(lines(21));
        seen.push_back(lines(11));
        clickDialogButton(getDialogItem(dialog, 1));
    });
    {
        FileDialogTyping typing(library);
        press(window, 21);
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    }
    setModalDialogObserver(answerModal);
    const std::string s = slip->name;
    ASSERT_EQ(details.size(), 4u);
    EXPECT_EQ(details[2], "Modulus of elasticity");
    EXPECT_EQ(details[3], "210000");
    EXPECT_NE(details[0], "(hidden)");
    EXPECT_NE(details[1], "(hidden)");
    EXPECT_NEAR(detailsHeight, dialogUnitsToPixelsY(168 + 12 * t0Rows + 10), 2);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"Steel plate", "Timber", s}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"Steel plate", s}));
    EXPECT_EQ(seen[2], (std::vector<std::string>{"Timber"}));
    EXPECT_EQ(seen[3], (std::vector<std::string>{"Steel plate", "Timber"}));
    EXPECT_EQ(seen[4], (std::vector<std::string>{"Steel plate", "Timber", s}));
    EXPECT_EQ(seen[5], (std::vector<std::string>{}));
    EXPECT_TRUE(isWindowVisible(window));
    ASSERT_EQ(attributeSetTables.propertySetCount, before + 4);
    PropertySet** t = attributeSetTables.propertySetTable;
    EXPECT_STREQ(t[before]->name, "Steel plate");
    EXPECT_EQ(t[before]->parameters.modulusX[0], 210000.0);
    EXPECT_STREQ(t[before + 1]->name, "Timber");
    EXPECT_EQ(t[before + 1]->parameters.modulusX[0], 11000.0);
    EXPECT_EQ(t[before + 2]->elementType, elementSlipBar);
    EXPECT_EQ(t[before + 3]->elementType, elementTruss2d);
    EXPECT_EQ(t[before + 2]->annexedSet, t[before + 3]);
    EXPECT_EQ(t[before + 3]->annexedSet, t[before + 2]);

    // Cancel brings nothing in.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 518) return;
        clickDialogButton(getDialogItem(dialog, 5));
        pumpOneMessage();
        clickDialogButton(getDialogItem(dialog, 2));
    });
    {
        FileDialogTyping typing(library);
        press(window, 21);
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    }
    setModalDialogObserver(answerModal);
    EXPECT_EQ(attributeSetTables.propertySetCount, before + 4);
    saveScreenshot(window, "property-window-library");
}

// "Export All" writes every set into one file of the library form: the first line
// counts the top-level sets, a slip bar's linked set follows it and is not counted, and
// the library reader reads each set back as it was, values to the last bit. A write
// that fails leaves the chosen file, no temporary file and the model as they were;
// nothing goes into the current folder.
TEST_F(PropertyPages, ExportAllWritesEverySetWithTheLinkedSetBehindItsSlipBar) {
    choose("Assign", "Element Property (Structure)");
    WindowRef window = elementPropertyWindow;
    ASSERT_NE(window, nullptr);
    press(window, 23);
    ASSERT_TRUE(isWindowVisible(getDialogItem(window, 30)));
    clearAllPropertySets();
    press(window, attributeNew);
    typeInto(window, attributeName, "Steel plate");
    typeInto(window, 31, "210000");
    press(window, attributeNew);
    chooseListEntry(window, 11, "Slip Bar");
    pumpFor(150);
    ASSERT_EQ(attributeSetTables.propertySetCount, 3);
    PropertySet** table = attributeSetTables.propertySetTable;
    PropertySet* slip = table[1];
    ASSERT_EQ(slip->elementType, elementSlipBar);
    ASSERT_EQ(slip->annexedSet, table[2]);
    // The linked set ahead of its slip bar in the table still follows it in the file.
    std::swap(table[1], table[2]);
    double values[storedValueListLength] = {};
    extractPropertyValues(table[0], values, 0);
    values[1] = 0.1 + 0.2;
    values[2] = 7.85e-9 / 3.0;
    storePropertyValues(table[0], values, 0, currentPropertyDataVersion);
    table[0]->choiceFlag = 0;

    std::string target = folder() + "/exported.txt";
    std::filesystem::remove(target);
    std::set<std::string> currentBefore;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        currentBefore.insert(entry.path().filename().string());
    {
        FileDialogTyping typing(target);
        press(window, 30);
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
    }
    std::string written = readWholeFile(target);
    std::istringstream in(written);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u + 3 * 3);
    EXPECT_EQ(lines[0], "          25           1           2");
    EXPECT_EQ(lines[1], "Steel plate");
    EXPECT_EQ(lines[4], slip->name);
    EXPECT_EQ(lines[7], slip->annexedSet->name);
    char head[80];
    std::snprintf(head, sizeof head, "%12d%12d%12d%12d%12d%12d", slip->elementType,
                  materialCodeToFile(slip->materialModel), slip->itemCount, slip->optionFlagA, slip->drainageFlag,
                  slip->choiceFlag ? 0 : 1);
    EXPECT_EQ(lines[5], head);
    EXPECT_EQ(lines[3].size(), 25u * table[0]->itemCount);

    std::vector<PropertySet*> read;
    ASSERT_TRUE(parsePropertyLibrary(written, &read));
    ASSERT_EQ(read.size(), 3u);
    const PropertySet* expected[] = {table[0], slip, slip->annexedSet};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i]->name);
        EXPECT_STREQ(read[i]->name, expected[i]->name);
        EXPECT_EQ(read[i]->elementType, expected[i]->elementType);
        EXPECT_EQ(read[i]->materialModel, expected[i]->materialModel);
        EXPECT_EQ(read[i]->itemCount, expected[i]->itemCount);
        EXPECT_EQ(read[i]->choiceFlag, expected[i]->choiceFlag);
        EXPECT_EQ(read[i]->optionFlagA, expected[i]->optionFlagA);
        EXPECT_EQ(read[i]->drainageFlag, expected[i]->drainageFlag);
        double got[storedValueListLength] = {}, want[storedValueListLength] = {};
        extractPropertyValues(read[i], got, 0);
        extractPropertyValues(const_cast<PropertySet*>(expected[i]), want, 0);
        EXPECT_EQ(std::memcmp(got, want, sizeof(double) * expected[i]->itemCount), 0);
    }
    EXPECT_EQ(read[1]->annexedSet, read[2]);
    freeLibrarySets(&read);

    // A write the file system refuses: a notice, the file as it was, nothing left beside it.
    modelFileState.modelModifiedFlag = 0;
    AnsweredMessageBoxes boxes(answerOk);
    {
        FileSizeLimit limit(16);
        FileDialogTyping typing(target);
        press(window, 30);
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File creation error!");
    EXPECT_EQ(readWholeFile(target), written);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        if (entry.path().filename().string().rfind("exported", 0) == 0) beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"exported.txt"});
    EXPECT_EQ(attributeSetTables.propertySetCount, 3);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    std::set<std::string> currentAfter;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        currentAfter.insert(entry.path().filename().string());
    EXPECT_EQ(currentAfter, currentBefore);
    saveScreenshot(window, "property-window-export-all");
}

}  // namespace
