// A model fixture in the running frame: the program started in the standard edition (or
// the one a fixture's edition() names), its menus enabled for the model, and the options
// dialog of a run answered O.K.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solver_status.h"
#include "platform/product_variants.h"
#include "graphics/views/view_navigation.h"
#include "session/view_requests.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_states.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

template <class Model>
class InRunningFrame : public Model {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", edition(), 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        // As a user with the preferences' automatic assignment on for surface and volume
        // elements: a new mesh takes the current set.
        editPreferences.assignToSurfaces = editPreferences.assignToVolumes = 1;
        const ProductVariant started = productVariant;
        acceptRunOptionsAsTheyOpen(true);
        Model::SetUp();
        // The model fixtures start in the standard edition: the program's own comes back.
        productVariant = started;
        enableMenusForModel(true);
    }
    // The QUADRIVEL_VARIANT code the program starts with.
    virtual const char* edition() const { return "0"; }
    void TearDown() override {
        acceptRunOptionsAsTheyOpen(false);
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        Model::TearDown();
    }
    // Saves the fixture's model and opens it in the view as the user's File > Open would,
    // fitted to the window.
    void openSavedModelInView() {
        this->saveModel();
        prepareShellForOpenedModel(this->path().c_str(), "model.mtr");
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(50);
        fitViewToModel();
    }
    // Solve > Solve by clicks until the run is solved; any box, and with noticesAreFaults
    // any notice, fails the test.
    void solveFromTheSolveMenu(bool noticesAreFaults = true) {
        AnsweredMessageBoxes boxes(answerOk);
        ReportRecorder reports;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        if (noticesAreFaults)
            for (const std::string& notice : reports.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
    }
};
