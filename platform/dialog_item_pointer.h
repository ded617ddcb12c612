// The pointer coming onto a dialog control or moving over it, told to its owner: the
// control takes the events itself, so its dialog's own pointer messages never see them.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Called with the dialog and the control's number; the event goes on to the control.
typedef void (*DialogItemPointerHook)(WindowRef dialog, int16_t item);
// Watches the control for the hook; watching it again only changes the hook, and a null
// hook stops the watch. False when the dialog has no such control.
bool watchDialogItemPointer(WindowRef dialog, int16_t item, DialogItemPointerHook hook);
