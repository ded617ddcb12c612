// The main view window and the view requests, handed to the handlers the owner of
// the views installed.
#include "session/view_requests.h"

WindowRef currentViewWindow = nullptr;

namespace {

ViewRequestHandlers handlers = {};

}  // namespace

void installViewRequestHandlers(const ViewRequestHandlers& installed) { handlers = installed; }

void requestRedraw(ViewRedraw what, int16_t kind, bool updateScrollRange, bool rebuild) {
    if (handlers.redraw) handlers.redraw(what, kind, updateScrollRange, rebuild);
}

bool presentMainViewImage() { return handlers.presentMainViewImage && handlers.presentMainViewImage(); }

void refreshMainView() {
    if (handlers.refreshMainView) handlers.refreshMainView();
}

void copyDcToMainViewWindow(DcRef source) {
    if (handlers.copyDcToMainViewWindow) handlers.copyDcToMainViewWindow(source);
}

// Without views there is nothing to keep: the snapshot counts as taken.
bool snapshotMainViewImage(bool discard) {
    return !handlers.snapshotMainViewImage || handlers.snapshotMainViewImage(discard);
}

void drawMainViewFromSnapshot() {
    if (handlers.drawMainViewFromSnapshot) handlers.drawMainViewFromSnapshot();
}

void discardViewSnapshot() {
    if (handlers.discardViewSnapshot) handlers.discardViewSnapshot();
}

void markSurfaceMeshEdges(SurfaceMesh* const* surfaces, int32_t count, ViewMarking colour) {
    if (handlers.markSurfaceMeshEdges) handlers.markSurfaceMeshEdges(surfaces, count, colour);
}

void markViewPoints(const double* xyz, int32_t count, ViewMarking colour) {
    if (handlers.markViewPoints) handlers.markViewPoints(xyz, count, colour);
}

bool isViewSnapshotHeld() { return handlers.isViewSnapshotHeld && handlers.isViewSnapshotHeld(); }
