// A model fixture in the running frame: the program started in the standard edition,
// its menus enabled for the model, and the options dialog of a run answered O.K.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

template <class Model>
class InRunningFrame : public Model {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        acceptRunOptionsAsTheyOpen(true);
        Model::SetUp();
        enableMenusForModel(true);
    }
    void TearDown() override {
        acceptRunOptionsAsTheyOpen(false);
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        Model::TearDown();
    }
};
