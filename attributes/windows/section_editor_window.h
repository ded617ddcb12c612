// The freeform section editor's dialog and the rectangle of its drawing item.
#pragma once

#include "platform/window_system.h"

extern WindowRef sectionEditorDialog;     // null while closed
extern PixelRect sectionEditorDrawingRect; // its drawing item, recorded by the editor
