// Dialog procedures shared by the whole program: the shared text dialog behind
// the program's questions and status dialogs, and the procedure of the
// modeless tool windows.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Four text lines of 255 bytes: line 1 is dialogTextLines[0]. Callers fill lines
// 2 to 4 before showing a dialog; the text of runTextDialog goes into line 1.
extern char dialogTextLines[4][255];

// Copies the text into line 1 (cut to 254 characters) and runs the template
// modally over the frame with sharedTextDialogProc, with messageSuppressionFlag
// set around it; the number of the button that ended it (1, 2 or 3).
intptr_t runTextDialog(uint16_t templateNumber, const char* text);
// Items 4 to 7 show lines 1 to 4, item 9999 the headline; buttons 1, 2 and 3 end it.
intptr_t sharedTextDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);
// The procedure of the modeless panels made from templates.
intptr_t toolWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
