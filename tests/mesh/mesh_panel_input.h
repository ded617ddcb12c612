// Input to the Mesh menu's panels as a user gives it, shared by the panel window tests.
#pragma once

#include "mesh/mesh_menus.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <gtest/gtest.h>
#include <string>

// Replaces the text of a panel's edit as a person types it.
inline void typeInto(WindowRef dialog, int16_t item, const char* text) {
    replaceDialogFieldText(dialog, item, text);
    pumpFor(30);
}

inline bool isItemEnabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }

inline std::string itemText(WindowRef dialog, int16_t item) {
    char text[128] = "";
    getDialogItemText(dialog, item, text);
    return text;
}

// The panel of the mesh command, opened from the Mesh menu.
inline WindowRef openPanel(const char* item) {
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", item)) << item;
    pumpFor(80);
    return activeMeshPanel;
}

// File > Save As under file (named name in the title), then File > Open of it: true when the
// model's one volume came back as a new record.
inline bool saveAsAndReopenOneVolume(const std::string& file, const char* name) {
    static std::string savedName;
    savedName = name;
    {
        FileDialogTyping typing(file);
        if (!chooseMenuItemByClicks(mainFrameWindow, "File", "Save As...")) return false;
        if (!pumpProgramUntil(
                [] { return modelFileState.modelModifiedFlag == 0 && std::string(currentModelName) == savedName; },
                5000))
            return false;
        if (!typing.typed()) return false;
    }
    // The open is over when the model has its name again: a new mesh may stand where the
    // freed one stood, so its address tells nothing.
    currentModelName[0] = 0;
    FileDialogTyping typing(file);
    if (!chooseMenuItemByClicks(mainFrameWindow, "File", "Open...")) return false;
    if (!pumpProgramUntil([] { return modelTables.volumeMeshCount == 1 && std::string(currentModelName) == savedName; },
                          5000))
        return false;
    return typing.typed();
}
