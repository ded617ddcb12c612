// The main view's image on the screen and its snapshot: ViewCanvas presented in
// the main view window, and rebuilt from the snapshot after a pan or zoom. The
// entry points are the view requests of session/view_requests.h.
#pragma once

#include "platform/drawing_targets.h"

extern OffscreenImage viewSnapshotImage;     // a copy of ViewCanvas with the view state below
extern PixelPoint snapshotOriginPoint;       // window position of the model origin at the snapshot
extern double snapshotViewScale;             // zoom scale at the snapshot

void refreshHoverIfDrawable();
// Installs the shell's answers to the view requests of session/view_requests.h: the
// main view image above and the graphic view's redraws.
void installMainViewHandlers();
