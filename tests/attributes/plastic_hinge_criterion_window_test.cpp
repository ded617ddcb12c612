// The plastic-hinge criterion of material-nonlinear frames, reached in the running
// program from the "Equat." button of a frame set's property page: the dialog's
// choices take effect as made, Cancel puts back both, O.K. keeps them.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "attributes/windows/plastic_hinge_dialog.h"
#include "attributes/windows/property_window.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "session/running_command.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/support/user_input.h"

#include <string>

namespace {

struct CriterionAnswer {
    bool cancel = false, seen = false;
    uint8_t flagWhileOpen = 0;
    double factorWhileOpen = 0.0;
};
CriterionAnswer answer;

// Picks the interaction equation, types a factor of 0.6, then ends the dialog.
void answerCriterionDialog(WindowRef dialog, uint16_t number) {
    if (number != plasticHingeCriterionDialog) {
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    answer.seen = true;
    clickDialogItem(dialog, hingeInteractionRadio);
    typeIntoDialogItem(dialog, hingeFactorItem, "0.6");
    pumpFor(100);
    answer.flagWhileOpen = analysisSettings.useInteractionEquation;
    answer.factorWhileOpen = analysisSettings.interactionFactor;
    saveScreenshot(dialog, answer.cancel ? "plastic-hinge-criterion-cancel" : "plastic-hinge-criterion-ok");
    clickDialogButton(getDialogItem(dialog, answer.cancel ? itemCancel : itemOk));
}

class PlasticHingeCriterionWindow : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        if (HasFatalFailure()) return;
        analysisSettings.materialNonlinear = 1;
        analysisSettings.useInteractionEquation = 0;
        analysisSettings.interactionFactor = 0.85;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        analysisSettings.materialNonlinear = 0;
        analysisSettings.useInteractionEquation = 0;
        analysisSettings.interactionFactor = 0.85;
        TwoSurfacesInFrame::TearDown();
    }
    // Opens the dialog from the frame page's button, answered as asked.
    void openFromButton(bool cancel) {
        answer = CriterionAnswer();
        answer.cancel = cancel;
        setModalDialogObserver(answerCriterionDialog);
        ASSERT_TRUE(clickDialogItem(elementPropertyWindow, 109));
        pumpProgramUntil([] { return answer.seen; }, 5000);
        pumpFor(150);
        setModalDialogObserver(nullptr);
        ASSERT_TRUE(answer.seen);
    }
};

TEST_F(PlasticHingeCriterionWindow, TheFramePageOpensTheCriterionAndCancelKeepsBothSettings) {
    choose("Assign", "Element Property (Structure)");
    ASSERT_NE(elementPropertyWindow, nullptr);
    chooseListEntry(elementPropertyWindow, 11, "Frame");
    ASSERT_NE(currentPropertySet, nullptr);
    ASSERT_EQ(currentPropertySet->elementType, elementFrame2d);
    ASSERT_TRUE(isWindowVisible(getDialogItem(elementPropertyWindow, 109)));
    char caption[dialogTextCapacity] = "";
    ASSERT_TRUE(getDialogItemText(elementPropertyWindow, 109, caption));
    EXPECT_EQ(std::string(caption), "Equat.");
    saveScreenshot(elementPropertyWindow, "plastic-hinge-frame-page");

    ASSERT_NO_FATAL_FAILURE(openFromButton(true));
    // The choices took effect while the dialog was open; Cancel put both back.
    EXPECT_EQ(answer.flagWhileOpen, 1);
    EXPECT_EQ(answer.factorWhileOpen, 0.6);
    EXPECT_EQ(analysisSettings.useInteractionEquation, 0);
    EXPECT_EQ(analysisSettings.interactionFactor, 0.85);

    ASSERT_NO_FATAL_FAILURE(openFromButton(false));
    EXPECT_EQ(analysisSettings.useInteractionEquation, 1);
    EXPECT_EQ(analysisSettings.interactionFactor, 0.6);

    // A truss set has no hinges: the button is not offered.
    chooseListEntry(elementPropertyWindow, 11, "Truss");
    EXPECT_FALSE(isWindowVisible(getDialogItem(elementPropertyWindow, 109)));
    leaveCurrentCommand(commandNone);
}

}  // namespace
