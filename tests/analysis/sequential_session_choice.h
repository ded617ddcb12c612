// Answering the sequential analysis options of a staged run: one session ending at stage "to",
// started at "from" when given (both counted from 1), then O.K.
#pragma once

#include "analysis/options/sequential_analysis_options.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/main_loop.h"
#include "tests/support/user_input.h"

#include <gtest/gtest.h>

inline void chooseSequentialSession(WindowRef dialog, const char* to, const char* from) {
    if (to) {
        clickDialogButton(getDialogItem(dialog, sequentialMultipleSessions));
        pumpOneMessage();
        if (from) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, from));
        }
        setItemWindowText(getDialogItem(dialog, sequentialEndStage), to);
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}
