// A modal dialog of the running program keeps the main loop's idle step going.
#include <gtest/gtest.h>

#include "platform/dialog_templates.h"
#include "results/contours_animation.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"

namespace {

WindowRef waitingDialog = nullptr;
int idleTurns = 0;

// The live display's turns end the dialog: only a running idle step can end it.
void countTurnAndEndAtThird(const char*) {
    if (++idleTurns == 3) endDialog(waitingDialog, 5);
}

intptr_t waitingProc(WindowRef dialog, uint32_t message, uintptr_t, intptr_t) {
    if (message == msgInitDialog) waitingDialog = dialog;
    return message == msgInitDialog ? 1 : 0;
}
const DialogItemTemplate okItem[] = {{1, itemDefaultButton, "O.K.", 10, 10, 40, 14, 0}};
const DialogTemplate waitingTemplates[] = {{60030, "Waiting", 60, 34, okItem, 1, waitingProc}};
DialogTemplateTable waitingTemplateTable(waitingTemplates, 1);

TEST(ModalDialogsInTheProgram, TheIdleStepKeepsRunning) {
    REQUIRE_WINDOW_SYSTEM();
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    framePlayerRunning = 1;   // a live display that wants its turns
    idleTurns = 0;
    idleTurnObserver = countTurnAndEndAtThird;
    EXPECT_EQ(runModalDialog(60030, mainFrameWindow, nullptr), 5);
    idleTurnObserver = nullptr;
    framePlayerRunning = 0;
    EXPECT_EQ(idleTurns, 3);
    shutDownProgram();
}

}  // namespace
