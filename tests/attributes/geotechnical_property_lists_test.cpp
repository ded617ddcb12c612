// The geotechnical module's property window: its six element types, the material
// models of each, and the rows of a set, whose order and count follow the soil model,
// the undrained box and the analysis type of the Project Setting; a new set starts
// from the module's defaults or from the last set of its type.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/property_lists.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "exchange/geotechnical_project_setting.h"
#include "exchange/geotechnical_property_lists.h"
#include "geometry/drawing_tool_modes.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "model/project_queries.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

Texts listed(WindowRef dialog, int16_t item) {
    Texts all;
    WindowRef combo = getDialogItem(dialog, item);
    char text[256];
    for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
        getControlString(combo, i, text, sizeof text);
        all.push_back(text);
    }
    return all;
}

// The labels of the shown rows, top down; the first hidden row ends them.
Texts rowLabels(WindowRef dialog) {
    Texts all;
    for (int16_t r = 0; r < 20; ++r) {
        WindowRef label = getDialogItem(dialog, 71 + r);
        if (!label || !isWindowVisible(label) || !isWindowVisible(getDialogItem(dialog, 31 + r))) break;
        char text[128] = {};
        getDialogItemText(dialog, 71 + r, text);
        all.push_back(text);
    }
    return all;
}

std::vector<double> rowValues(WindowRef dialog, int32_t count) {
    std::vector<double> all;
    for (int16_t r = 0; r < count; ++r) {
        double value = -1.0;
        getDialogItemReal(dialog, 31 + r, &value);
        all.push_back(value);
    }
    return all;
}

double valueAt(const PropertySet* set, int16_t position) {
    double values[30] = {};
    extractGeotechnicalPropertyValues(set, values, 0);
    return values[position];
}

struct ModuleState {
    ProductVariant variant = productVariant;
    AnalysisSettings settings = analysisSettings;
    GeotechnicalProjectSettingRecord setting = GeotechnicalProjectSetting;
    ~ModuleState() {
        productVariant = variant;
        analysisSettings = settings;
        GeotechnicalProjectSetting = setting;
        resolveAnalysisKind();
    }
};

void enterModule(int16_t structuralKind, int16_t analysisType) {
    productVariant = variantGeotechnical;
    analysisSettings.analysisFamily = analysisStructural;
    analysisSettings.structuralKind = structuralKind;
    analysisSettings.fieldKind = kindNone;
    GeotechnicalProjectSetting.analysisType = analysisType;
    resolveAnalysisKind();
}

class GeotechnicalPropertyWindow : public TwoSurfacesInFrame {
protected:
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        clearAllPropertySets();
        {
            ModuleState restore = kept;
        }
        TwoSurfacesInFrame::TearDown();
    }
    static WindowRef openWindow() {
        clearAllPropertySets();
        choose("Assign", "Element Property (Structure)");
        return elementPropertyWindow;
    }
    ModuleState kept;
};

const Texts soilModels = {"Linear Elastic",
                          "Linear Variation with Depth",
                          "Modified Cam-Clay",
                          "Original Cam-Clay",
                          "Elastic Perfectly Plastic(AF)",
                          "Schofield",
                          "Elastic Perfectly Plastic(NAF)",
                          "Hyperbolic Cam-Clay",
                          "User Defined"};

// A plane strain consolidation model: the module's six types and nine soil models; a
// drained linear set shows its six defaults; the NAF model with the undrained box
// puts the water's weight and the permeabilities around the unit weight; a bar takes
// the 2-D bar rows, an interface and a cut-off their single models. Once a bar set
// is assigned, a second bar set takes its values over.
TEST_F(GeotechnicalPropertyWindow, TheWindowOffersTheModulesTypesModelsAndRows) {
    enterModule(elementPlaneStrain, consolidationType);
    ASSERT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(getDialogTemplateNumber(window), 1200);
    EXPECT_EQ(listed(window, 11), (Texts{"Plane Strain", "Bar", "Beam", "Shell", "Interface", "Cutoff"}));
    EXPECT_EQ(listed(window, 12), soilModels);
    ASSERT_NE(currentPropertySet, nullptr);
    EXPECT_EQ(currentPropertySet->elementType, elementPlaneStrain);
    EXPECT_EQ(currentPropertySet->materialModel, 1);
    EXPECT_EQ(getControlSelection(getDialogItem(window, 11)), 0);
    EXPECT_EQ(getControlSelection(getDialogItem(window, 12)), 0);
    // A new set starts drained in this program's own geotechnical switch, which is off.
    ASSERT_EQ(currentPropertySet->drainageFlag, 0);
    EXPECT_EQ(rowLabels(window),
              (Texts{"Horizonal elastic modulus", "Vertical elastic modulus", "Poisson's ratio",
                     "Poisson's ratio in vh plane", "Shear modulus in hv plane", "Bulk unit weight of soil"}));
    EXPECT_EQ(rowValues(window, 6), (std::vector<double>{10000, 10000, 0.3, 0.3, 3846, 18}));
    EXPECT_EQ(currentPropertySet->itemCount, 6);

    chooseListEntry(window, 12, "Elastic Perfectly Plastic(NAF)");
    EXPECT_EQ(currentPropertySet->materialModel, 7);
    EXPECT_EQ(getControlSelection(getDialogItem(window, 12)), 6);
    EXPECT_EQ(rowLabels(window).size(), 9u);
    EXPECT_EQ(rowValues(window, 9), (std::vector<double>{10000, 0.3, 10, 30, 1, 18, 0.5, 0.5, 0}));
    EXPECT_EQ(currentPropertySet->relationKind, 3) << "Drucker-Prager (Outscribing)";
    char caption[64] = {};
    getDialogItemText(window, 17, caption);
    EXPECT_STREQ(caption, "Undrained material");
    typeInto(window, 36, "17.5");
    ASSERT_TRUE(pumpProgramUntil([] { return valueAt(currentPropertySet, 5) == 17.5; }, 3000));
    ASSERT_TRUE(clickDialogItem(window, 17));
    ASSERT_TRUE(pumpProgramUntil([] { return currentPropertySet->drainageFlag == 1; }, 3000));
    // Each value stays with its item; the water's weight and the permeabilities come
    // with their defaults.
    EXPECT_EQ(rowValues(window, 12), (std::vector<double>{10000, 0.3, 10, 30, 1, 10, 17.5, 1e-9, 1e-9, 0.5, 0.5, 0}));
    Texts undrained = rowLabels(window);
    ASSERT_EQ(undrained.size(), 12u);
    EXPECT_EQ(undrained[5], "Unit weight of water");
    EXPECT_EQ(undrained[6], "Bulk unit weight of soil");
    EXPECT_EQ(undrained[7], "Permeability in x dir.");
    EXPECT_EQ(undrained[8], "Permeability in y dir.");
    EXPECT_EQ(undrained[9], "Increment rate of E with depth");
    EXPECT_EQ(undrained[11], "Angle of dilation");
    EXPECT_EQ(currentPropertySet->itemCount, 12);
    saveScreenshot(window, "geotechnical-property-window");

    chooseListEntry(window, 11, "Bar");
    EXPECT_EQ(currentPropertySet->elementType, elementTruss3d);
    EXPECT_EQ(listed(window, 12), (Texts{"Linear Elastic"}));
    EXPECT_EQ(getControlSelection(getDialogItem(window, 11)), 1);
    EXPECT_EQ(rowLabels(window), (Texts{"Modulus of elasticity", "Spacing", "Modulus of elasticity",
                                        "Poisson's ratio", "Cross sectional area"}));
    EXPECT_EQ(rowValues(window, 5), (std::vector<double>{10000, 1, 10000, 0.3, 1}));
    chooseListEntry(window, 11, "Beam");
    EXPECT_EQ(currentPropertySet->elementType, elementFrame3d);
    EXPECT_EQ(rowLabels(window).back(), "Second moment of area");
    chooseListEntry(window, 11, "Interface");
    EXPECT_EQ(currentPropertySet->elementType, elementSurfaceInterface);
    EXPECT_EQ(listed(window, 12), (Texts{"Mohr Coulomb"}));
    EXPECT_EQ(rowLabels(window), (Texts{"Cohesion", "Angle of internal friction", "Modulus in normal dir",
                                        "Shear modulus", "Residual shear modulus", "Thickness or height"}));
    EXPECT_EQ(intraSurfacesOnly, 0);
    chooseListEntry(window, 11, "Cutoff");
    EXPECT_EQ(currentPropertySet->elementType, elementCutoff);
    EXPECT_EQ(listed(window, 12), (Texts{"No Property"}));
    EXPECT_TRUE(rowLabels(window).empty());
    EXPECT_EQ(currentPropertySet->itemCount, 0);

    // A bar set with its own modulus: the next bar set starts from it.
    chooseListEntry(window, 11, "Bar");
    double barValues[30] = {};
    extractGeotechnicalPropertyValues(currentPropertySet, barValues, 0);
    barValues[0] = 250.0;
    storeGeotechnicalPropertyValues(currentPropertySet, barValues, 0);
    PropertySet* first = currentPropertySet;
    PropertySet* second = createPropertySet(elementTruss3d, 1);
    ASSERT_NE(second, first);
    EXPECT_EQ(valueAt(second, 0), 250.0);
    EXPECT_EQ(valueAt(second, 2), 10000.0);
}

// In a 3-D model the continuum is the solid, and the interface and cut-off go on the
// surfaces between volumes: choosing them turns that pick on, a bar turns it off.
TEST_F(GeotechnicalPropertyWindow, TheSolidModelsInterfaceAndCutoffPickTheSurfacesBetweenVolumes) {
    enterModule(elementSolid, drainedUndrainedType);
    ASSERT_EQ(analysisSettings.activeAnalysisKind, elementSolid);
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(listed(window, 11), (Texts{"3D Solid", "Bar", "Beam", "Shell", "Interface", "Cutoff"}));
    EXPECT_EQ(currentPropertySet->elementType, elementSolid);
    chooseListEntry(window, 11, "Interface");
    EXPECT_EQ(currentPropertySet->elementType, elementVolumeInterface);
    EXPECT_EQ(intraSurfacesOnly, 1);
    chooseListEntry(window, 11, "Cutoff");
    EXPECT_EQ(currentPropertySet->elementType, elementCutoff3d);
    EXPECT_EQ(intraSurfacesOnly, 1);
    chooseListEntry(window, 11, "Bar");
    EXPECT_EQ(currentPropertySet->elementType, elementTruss3d);
    EXPECT_EQ(intraSurfacesOnly, 0);
}

// Retyping a set some element carries asks first: No keeps the set and its type, Yes
// makes a new bar set the current one and leaves the assigned set as it was.
TEST_F(GeotechnicalPropertyWindow, RetypingAnAssignedSetAsksForANewSet) {
    enterModule(elementPlaneStrain, consolidationType);
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    PropertySet* assigned = currentPropertySet;
    ASSERT_NE(assigned, nullptr);
    ASSERT_GT(modelTables.surfaceMeshCount, 0);
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    ASSERT_GT(mesh->elementCount, 0);
    mesh->elements[0]->propertySet = assigned;

    static std::vector<std::string> questions;
    static int16_t reply = 2;
    questions.clear();
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        char text[256] = {};
        getDialogItemText(dialog, 4, text);
        questions.push_back(std::to_string(number) + ": " + text);
        if (reply == 1) saveScreenshot(dialog, "geotechnical-retype-question");
        pressDialogItem(dialog, reply);
    });
    // No: the list goes back to the set's own type, so the key is pressed once here.
    reply = 2;
    activateWindowForInput(window);
    focusDialogItem(window, 11);
    pumpFor(30);
    simulateKey(vkDown);
    ASSERT_TRUE(pumpProgramUntil([] { return questions.size() == 1; }, 3000));
    pumpFor(100);
    EXPECT_EQ(getControlSelection(getDialogItem(window, 11)), 0) << "the list shows the set's type again";
    EXPECT_EQ(currentPropertySet, assigned);
    EXPECT_EQ(assigned->elementType, elementPlaneStrain);
    EXPECT_EQ(attributeSetTables.propertySetCount, 1);
    reply = 1;
    chooseListEntry(window, 11, "Bar");
    setModalDialogObserver(nullptr);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "392: The element type of an assigned set cannot be altered!");
    EXPECT_EQ(attributeSetTables.propertySetCount, 2);
    ASSERT_NE(currentPropertySet, assigned);
    EXPECT_EQ(currentPropertySet->elementType, elementTruss3d);
    EXPECT_EQ(assigned->elementType, elementPlaneStrain);
    EXPECT_EQ(rowLabels(window).size(), 5u);
    mesh->elements[0]->propertySet = nullptr;
}

// The value lists by type, model, undrained flag and analysis type: their lengths and
// where the water group puts the items behind it.
struct ListCase {
    const char* name;
    int16_t type, model;
    uint8_t undrained;
    int16_t analysisType;
    int16_t length;
    int16_t position;           // of the item below, -1 for none
    PropertyItemCode item;
};

TEST(GeotechnicalValueLists, LengthsAndPositionsFollowTheModelTheFlagAndTheAnalysis) {
    ModuleState restore;
    enterModule(elementPlaneStrain, consolidationType);
    ASSERT_EQ(getModelDimension(), 2);
    const ListCase cases[] = {
        {"model 1 drained", elementPlaneStrain, 1, 0, consolidationType, 6, 5, 4006},
        {"model 1 undrained, drained/undrained", elementPlaneStrain, 1, 1, drainedUndrainedType, 7, 5, 4026},
        {"model 1 undrained, consolidation", elementPlaneStrain, 1, 1, consolidationType, 9, 8, 4028},
        {"model 5 drained", elementPlaneStrain, 5, 0, drainedUndrainedType, 8, 6, 4011},
        {"model 5 undrained, drained/undrained", elementPlaneStrain, 5, 1, drainedUndrainedType, 9, 7, 4011},
        {"model 5 undrained, consolidation", elementPlaneStrain, 5, 1, consolidationType, 11, 9, 4011},
        {"model 6", elementPlaneStrain, 6, 0, consolidationType, 10, 9, 4030},
        {"model 8", elementPlaneStrain, 8, 0, consolidationType, 10, 9, 4009},
        {"model 9", elementPlaneStrain, 9, 0, consolidationType, 13, 6, 4006},
        {"analysis type in a plane model", elementAnalysisType, 1, 0, consolidationType, 6, 4, 4017},
        {"model 0", elementPlaneStrain, 0, 0, consolidationType, -1, -1, 0},
        {"model 10", elementPlaneStrain, 10, 0, consolidationType, -1, -1, 0},
        {"shell", elementShell, 1, 0, consolidationType, 3, 2, 4044},
        {"bar in two dimensions", elementTruss3d, 1, 0, consolidationType, 5, 1, 4046},
        {"beam in two dimensions", elementFrame3d, 1, 0, consolidationType, 6, 5, 4034},
        {"3-D interface", elementVolumeInterface, 1, 0, consolidationType, 6, 2, 4038},
        {"cut-off", elementCutoff3d, 1, 0, consolidationType, 0, -1, 0},
        {"plane stress, not the module's", elementPlaneStress, 1, 0, consolidationType, -1, -1, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        PropertySet set{};
        set.elementType = c.type;
        set.materialModel = c.model;
        set.drainageFlag = c.undrained;
        set.itemCount = 17;
        GeotechnicalProjectSetting.analysisType = c.analysisType;
        PropertyItemCode codes[32] = {};
        EXPECT_EQ(listGeotechnicalPropertyItems(&set, codes, 32), c.length);
        if (c.position >= 0) {
            EXPECT_EQ(codes[c.position], c.item);
        }
        countGeotechnicalPropertyValues(&set);
        EXPECT_EQ(set.itemCount, c.length < 0 ? 17 : c.length) << "a set without a list keeps its count";
    }

    // In three dimensions: the bar and beam lists of the solid model, and a set of the
    // analysis type is a solid one.
    analysisSettings.analysisDimension = 3;
    const ListCase solidCases[] = {
        {"bar in three dimensions", elementTruss3d, 1, 0, consolidationType, 3, 2, 4043},
        {"beam in three dimensions", elementFrame3d, 1, 0, consolidationType, 7, 6, 4022},
        {"analysis type in a solid model", elementAnalysisType, 3, 0, consolidationType, 6, 0, 4041},
    };
    for (const ListCase& c : solidCases) {
        SCOPED_TRACE(c.name);
        PropertySet set{};
        set.elementType = c.type;
        set.materialModel = c.model;
        PropertyItemCode codes[32] = {};
        EXPECT_EQ(listGeotechnicalPropertyItems(&set, codes, 32), c.length);
        EXPECT_EQ(codes[c.position], c.item);
    }
}

// Every list, under every drainage and analysis type and for both value sets, comes back
// as it was stored: no two items of a list share a place, and positions behind the list
// are left alone.
TEST(GeotechnicalValueLists, ExtractingWhatWasStoredGivesItBack) {
    ModuleState restore;
    enterModule(elementPlaneStrain, consolidationType);
    struct TypeCase {
        int16_t type, dimension;
    };
    const TypeCase types[] = {{elementPlaneStrain, 2}, {elementSolid, 3}, {elementAnalysisType, 2},
                              {elementAnalysisType, 3}, {elementShell, 3}, {elementTruss3d, 2},
                              {elementTruss3d, 3}, {elementFrame3d, 2}, {elementFrame3d, 3},
                              {elementSurfaceInterface, 2}, {elementVolumeInterface, 3}, {elementCutoff, 2},
                              {elementCutoff3d, 3}};
    for (const TypeCase& t : types)
        for (int16_t model = 1; model <= 9; ++model)
            for (uint8_t undrained : {0, 1})
                for (int16_t analysis : {drainedUndrainedType, consolidationType})
                    for (int16_t valueSet : {0, 1}) {
                        SCOPED_TRACE(testing::Message() << "type " << t.type << " in " << t.dimension << "-D, model "
                                                        << model << ", undrained " << int(undrained) << ", analysis "
                                                        << analysis << ", value set " << valueSet);
                        analysisSettings.analysisDimension = t.dimension;
                        GeotechnicalProjectSetting.analysisType = analysis;
                        PropertySet set{};
                        set.elementType = t.type;
                        set.materialModel = model;
                        set.drainageFlag = undrained;
                        const int16_t count = listGeotechnicalPropertyItems(&set, nullptr, 0);
                        ASSERT_GE(count, 0);
                        double stored[30], back[30];
                        for (int k = 0; k < 30; ++k) {
                            stored[k] = 100.0 + k + 0.25 * valueSet;
                            back[k] = -7.0;
                        }
                        EXPECT_EQ(storeGeotechnicalPropertyValues(&set, stored, valueSet), &set);
                        extractGeotechnicalPropertyValues(&set, back, valueSet);
                        for (int k = 0; k < 30; ++k) EXPECT_EQ(back[k], k < count ? stored[k] : -7.0) << "position " << k;
                    }
}

// The drained model-1 set has 6 values, undrained 7 in a drained/undrained analysis and 9
// in a consolidation one; turning the undrained box leaves every item its value, the
// water items bringing their defaults. Two value sets are independent but for the user
// values of model 9. Sets without a list take nothing.
TEST(GeotechnicalValueLists, ValuesStayWithTheirItemsAndValueSets) {
    ModuleState restore;
    enterModule(elementPlaneStrain, consolidationType);
    PropertySet set{};
    set.elementType = elementPlaneStrain;
    set.materialModel = 1;
    initGeotechnicalPropertyValues(nullptr, &set);
    const struct {
        uint8_t undrained;
        int16_t analysis, count;
    } counts[] = {{0, drainedUndrainedType, 6}, {0, consolidationType, 6}, {1, drainedUndrainedType, 7},
                  {1, consolidationType, 9}};
    for (const auto& c : counts) {
        set.drainageFlag = c.undrained;
        GeotechnicalProjectSetting.analysisType = c.analysis;
        countGeotechnicalPropertyValues(&set);
        EXPECT_EQ(set.itemCount, c.count) << int(c.undrained) << " " << c.analysis;
    }

    // Model 5 drained: E_o, nu, c, phi, y_o, gamma, m_E, m_c; then undrained in a
    // consolidation analysis, where m_E stands at position 9.
    set.materialModel = 5;
    set.drainageFlag = 0;
    GeotechnicalProjectSetting.analysisType = consolidationType;
    initGeotechnicalPropertyValues(nullptr, &set);
    const double drained[8] = {2e4, 0.25, 12, 33, 2, 19, 0.7, 0.6};
    storeGeotechnicalPropertyValues(&set, drained, 0);
    toggleGeotechnicalUndrained(&set);
    double undrained[30] = {};
    extractGeotechnicalPropertyValues(&set, undrained, 0);
    const double expected[11] = {2e4, 0.25, 12, 33, 2, 10, 19, 1e-9, 1e-9, 0.7, 0.6};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(undrained[k], expected[k]) << "position " << k;
    GeotechnicalProjectSetting.analysisType = drainedUndrainedType;
    extractGeotechnicalPropertyValues(&set, undrained, 0);
    EXPECT_EQ(undrained[5], 500000.0) << "the water's bulk modulus before the unit weight";
    EXPECT_EQ(undrained[7], 0.7) << "m_E at position 7";

    // The second value set apart from the first.
    const double second[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    set.drainageFlag = 0;
    storeGeotechnicalPropertyValues(&set, second, 1);
    double first[30] = {};
    extractGeotechnicalPropertyValues(&set, first, 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(first[k], drained[k]) << "position " << k;

    // Model 9: the user values have one place for both value sets, the unit weight two.
    PropertySet user{};
    user.elementType = elementPlaneStrain;
    user.materialModel = 9;
    double zeroSet[13], oneSet[13];
    for (int k = 0; k < 13; ++k) {
        zeroSet[k] = k + 1.0;
        oneSet[k] = -(k + 1.0);
    }
    storeGeotechnicalPropertyValues(&user, zeroSet, 0);
    storeGeotechnicalPropertyValues(&user, oneSet, 1);
    double back[13] = {};
    extractGeotechnicalPropertyValues(&user, back, 0);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(back[k], k == 6 ? zeroSet[k] : oneSet[k]) << "position " << k;

    // Shared places: a model-1 set's E_h and E_v are a 2-D bar's E and E(actual), and
    // its thickness its spacing.
    PropertySet shared{};
    shared.elementType = elementPlaneStrain;
    shared.materialModel = 1;
    const double moduli[6] = {111, 222, 0.2, 0.2, 50, 18};
    storeGeotechnicalPropertyValues(&shared, moduli, 0);
    shared.elementType = elementTruss3d;
    double bar[5] = {};
    extractGeotechnicalPropertyValues(&shared, bar, 0);
    EXPECT_EQ(bar[0], 222.0);
    EXPECT_EQ(bar[2], 111.0);
    EXPECT_EQ(bar[3], 0.2);

    // No list: nothing is stored.
    for (const auto& none : {std::pair<int16_t, int16_t>{elementPlaneStrain, 0}, {elementPlaneStrain, 10},
                             {elementPlaneStress, 1}}) {
        PropertySet untouched{};
        untouched.elementType = none.first;
        untouched.materialModel = none.second;
        const double values[30] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
        storeGeotechnicalPropertyValues(&untouched, values, 0);
        PropertySet blank{};
        blank.elementType = none.first;
        blank.materialModel = none.second;
        EXPECT_EQ(std::memcmp(&untouched.parameters, &blank.parameters, sizeof blank.parameters), 0)
            << none.first << " " << none.second;
    }
}

}  // namespace
