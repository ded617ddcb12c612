// Answering the modal dialogs a test opens: the script the test sets runs in each dialog
// as it opens, with clicks, typed entries and readings of its items.
#pragma once

#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "shell/main_loop.h"
#include "tests/support/test_support.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline std::function<void(WindowRef, uint16_t)> dialogScript;
inline std::vector<uint16_t> openedDialogs;

// The observer to hand to setModalDialogObserver.
inline void answerDialog(WindowRef dialog, uint16_t number) {
    openedDialogs.push_back(number);
    if (dialogScript) dialogScript(dialog, number);
}

// A click reaches the dialog when the loop gets to it: the test lets it.
inline void click(WindowRef dialog, int16_t item) {
    clickDialogButton(getDialogItem(dialog, item));
    if (item != itemOk && item != itemCancel) pumpOneMessage();
}
inline void type(WindowRef dialog, int16_t item, const char* text) {
    setItemWindowText(getDialogItem(dialog, item), text);
}
inline std::string textOf(WindowRef dialog, int16_t item) {
    char text[80] = {};
    getItemWindowText(getDialogItem(dialog, item), text, sizeof text);
    return text;
}
inline bool isChecked(WindowRef dialog, int16_t item) { return getButtonCheckState(getDialogItem(dialog, item)) == 1; }
inline bool isEnabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }
inline std::vector<std::string> boxTexts(const AnsweredMessageBoxes& boxes) {
    std::vector<std::string> out;
    for (const RecordedBox& box : boxes.boxes()) out.push_back(box.text);
    return out;
}
