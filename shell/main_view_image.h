// The main view's image on the screen and its snapshot: ViewCanvas presented in
// the main view window, and rebuilt from the snapshot after a pan or zoom.
#pragma once

#include "platform/drawing_targets.h"

extern OffscreenImage viewSnapshotImage;     // a copy of ViewCanvas with the view state below
extern PixelPoint snapshotOriginPoint;       // window position of the model origin at the snapshot
extern double snapshotViewScale;             // zoom scale at the snapshot

// Copies ViewCanvas into the main view; false when there is no canvas.
bool presentMainViewImage();
void refreshMainView();
void copyDcToMainViewWindow(DcRef source);
void refreshHoverIfDrawable();
bool snapshotMainViewImage(bool discard);
void drawMainViewFromSnapshot();
void discardViewSnapshot();
