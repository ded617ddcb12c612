// The material local coordinate dialog of the pre- and post-processing edition, reached
// from the property window's second "Edit" of an orthotropic plate set in the running
// program on two-surfaces.mtr: what it shows, what O.K. and Cancel store, and that the
// values go through File > Save As and Open.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/material_local_axes.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Typing {
    std::vector<std::pair<int16_t, const char*>> boxes;
    bool ok = true;
};
Typing typing;
uint16_t openedNumber = 0;
std::vector<std::string> shownBoxes;
bool hasFourthBox = false;

void answerLocalAxes(WindowRef dialog, uint16_t number) {
    if (number != solidLocalAxesDialog && number != plateLocalAxesDialog) return;
    openedNumber = number;
    shownBoxes.clear();
    for (int16_t item = 3; item <= 5; ++item) {
        char text[dialogTextCapacity + 1] = {};
        getDialogItemText(dialog, item, text);
        shownBoxes.push_back(text);
    }
    hasFourthBox = getDialogItem(dialog, 6) != nullptr;
    for (const auto& [item, text] : typing.boxes) {
        replaceDialogFieldText(dialog, item, text);
        pumpFor(100);
    }
    clickDialogButton(getDialogItem(dialog, typing.ok ? itemOk : itemCancel));
}

class MaterialLocalAxes : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        clearAllPropertySets();
        analysisSettings.structuralKind = elementPlate;
        resolveAnalysisKind();
        // The edition's own kind resolution asks for an outside solver: the plate kind is
        // taken first.
        kept = productVariant;
        productVariant = variantPreAndPostProcessing;
        setModalDialogObserver(answerLocalAxes);
        openedNumber = 0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        productVariant = kept;
        TwoSurfacesInFrame::TearDown();
    }
    // The radio's short label leaves its middle empty: it is chosen from the keyboard.
    static void chooseOrthotropic() {
        activateWindowForInput(elementPropertyWindow);
        focusDialogItem(elementPropertyWindow, 14);
        pumpFor(50);
        simulateKey(vkSpace);
        for (int waited = 0; waited < 3000 && currentPropertySet->choiceFlag; waited += 50) pumpFor(50);
    }
    ProductVariant kept = 0;
};

// A plate set opens dialog 492 with three boxes, the no-value marker as an empty box.
// O.K. takes the typed values; an emptied box keeps its value; XA goes back unchanged.
// Cancel after typing stores nothing.
TEST_F(MaterialLocalAxes, APlateSetTakesItsThreeValuesOnOkOnly) {
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    PropertySet* set = currentPropertySet;
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->elementType, elementPlate);
    const double before[6] = {noValueMarker, 2.0, 3.0, 4.0, 5.0, 6.0};
    for (int i = 0; i < 6; ++i) set->materialLocalAxes[i] = before[i];
    chooseOrthotropic();
    ASSERT_EQ(set->choiceFlag, 0);
    ASSERT_TRUE(isWindowVisible(getDialogItem(elementPropertyWindow, 16)));

    typing = Typing{{{3, "0.6"}, {4, ""}, {5, "0.8"}}, true};
    press(elementPropertyWindow, 16);
    EXPECT_EQ(openedNumber, plateLocalAxesDialog);
    EXPECT_FALSE(hasFourthBox);
    EXPECT_EQ(shownBoxes, (std::vector<std::string>{"", "2", "3"}));
    const double afterOk[6] = {0.6, 2.0, 0.8, 4.0, 5.0, 6.0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(set->materialLocalAxes[i], afterOk[i]) << i;

    typing = Typing{{{3, "9"}, {5, "9"}}, false};
    openedNumber = 0;
    press(elementPropertyWindow, 16);
    EXPECT_EQ(openedNumber, plateLocalAxesDialog);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(set->materialLocalAxes[i], afterOk[i]) << i;
}

// Values typed into the dialog of one set go through File > Save As, Close and Open with
// that set only; the other set, never given any, comes back without them. A file saved
// before the program kept the values still opens.
TEST_F(MaterialLocalAxes, TypedValuesComeBackFromTheSavedFileWithTheirSetOnly) {
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    ASSERT_TRUE(clickDialogItem(elementPropertyWindow, attributeNew));
    pumpFor(150);
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    PropertySet* set = attributeSetTables.propertySetTable[1];
    ASSERT_EQ(currentPropertySet, set);
    ASSERT_EQ(set->elementType, elementPlate);
    chooseOrthotropic();
    ASSERT_EQ(set->choiceFlag, 0);
    typing = Typing{{{3, "0.6"}, {4, "-0.8"}, {5, "1e-3"}}, true};
    press(elementPropertyWindow, 16);
    ASSERT_EQ(openedNumber, plateLocalAxesDialog);
    const double typed[6] = {0.6, -0.8, 1e-3, 0, 0, 0};
    for (int i = 0; i < 6; ++i) ASSERT_EQ(set->materialLocalAxes[i], typed[i]) << i;
    // The solid dialog's half, kept by the plate dialog, goes to the file too.
    set->materialLocalAxes[3] = noValueMarker;
    set->materialLocalAxes[5] = 2.5;
    const double stored[6] = {0.6, -0.8, 1e-3, noValueMarker, 0, 2.5};
    leaveCurrentCommand(commandNone);

    static std::string file;
    const std::string folder = testArtifactPath("material-local-axes");
    std::filesystem::create_directories(folder);
    file = folder + "/plate-axes.mtr";
    std::remove(file.c_str());
    {
        FileDialogTyping typed(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        pumpProgramUntil([] { return std::filesystem::exists(file); }, 20000);
        ASSERT_TRUE(typed.typed());
    }
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    ASSERT_EQ(currentViewWindow, nullptr);
    auto openFromMenu = [](const std::string& path) {
        static std::string name;
        name = std::filesystem::path(path).filename().string();
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typed(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        EXPECT_TRUE(pumpProgramUntil(
            [] { return currentViewWindow != nullptr && std::string(currentModelName) == name; }, 20000))
            << currentModelName;
        EXPECT_TRUE(typed.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    };
    openFromMenu(file);
    ASSERT_EQ(attributeSetTables.propertySetCount, 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(attributeSetTables.propertySetTable[1]->materialLocalAxes[i], stored[i]) << i;
        EXPECT_EQ(attributeSetTables.propertySetTable[0]->materialLocalAxes[i], 0.0) << i;
    }

    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    // The started file, saved before the program kept the values, still opens without a
    // word (it is of the standard edition, which the other edition does not open).
    productVariant = kept;
    openFromMenu(modelPath("two-surfaces.mtr"));
}

}  // namespace
