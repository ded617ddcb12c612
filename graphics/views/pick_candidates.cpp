/*
 * Collects the nodes, curves, surface meshes or volume meshes under a point of the view, offers
 * them in a popup menu or a modal list, and also drags a point force along its carrier. Gathering
 * fills the shared PickCandidates for the current tool, and the menu and the list then refer to an
 * object by its row, so the tool must not change between gathering and choosing. A choice sets the
 * object's own selected flag and updates its info window; a popup choice is then offered to the
 * active attribute window. The force drag stores each new position in the load set and may solve
 * the model again on the way.
 */
#include "graphics/views/pick_candidates.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/loads.h"
#include "geometry/curve_chains.h"
#include "geometry/geometry_kinds.h"
#include "geometry/screen_picking.h"
#include "graphics/rendering/model_drawing.h"
#include "model/model_file_layout.h"
#include "model/project_setup.h"
#include "platform/notices.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_value_checks.h"
#include "attributes/windows/property_window.h"
#include "attributes/windows/triad_panel.h"

#include "geometry/usage_marks.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/element_picking.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/views.h"
#include "graphics/rendering/model_drawing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/pointer_polling.h"
#include "shell/view_menu.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <utility>
#include <vector>

PickCandidateLists PickCandidates = {};

namespace {

// The texts take the ids 2 to 21 and the markers 22 to 41. The dialog procedure gets a row by
// subtracting the first id, so the two ranges must not overlap when rowCount changes.
constexpr int16_t selectButton = 1, firstRowText = 2, firstRowMarker = 22, rowCount = 20;
// Measured in dialog units, as are the item rectangles; row i lies at y = 25 + 10 * i, the last
// one at 215.
constexpr int16_t markerWidth = 8, rowStep = 10, firstRowY = 25;

// The object goes behind every one at least as near the viewer (greater depth is
// nearer), so the list runs front to back.
template <typename T>
void insertFrontToBack(T** objects, double* depths, int16_t& count, T* object, double depth) {
    // There must be room for one more entry, since only the callers check it. Into depths 9, 5 a
    // new 7 goes to place 1, and a new 5 goes to place 2, behind its equal, so ties keep the order
    // in which they were met.
    int16_t at = 0;
    while (at < count && depths[at] >= depth) ++at;
    for (int16_t k = count; k > at; --k) {
        objects[k] = objects[k - 1];
        depths[k] = depths[k - 1];
    }
    objects[at] = object;
    depths[at] = depth;
    ++count;
}

// Button 1, then 20 rows of a text and a marker beside it.
const DialogItemTemplate* candidateItems() {
    // Static storage, because the dialog template holds a pointer to these items for as long as
    // the program runs.
    static DialogItemTemplate items[1 + 2 * rowCount];
    static bool made = false;
    if (made) return items;
    items[0] = {selectButton, itemDefaultButton, "Select", 5, 5, 50, 14, 0};
    for (int16_t i = 0; i < rowCount; ++i) {
        int16_t y = (int16_t)(firstRowY + rowStep * i);
        items[1 + i] = {(int16_t)(firstRowText + i), itemStaticText, "", 16, y, 110, 9, 0};
        items[1 + rowCount + i] = {(int16_t)(firstRowMarker + i), itemPicture, "", 5, y, markerWidth, 9, 0};
    }
    made = true;
    return items;
}

intptr_t candidateDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate candidateTemplates[] = {
    {candidateDialogTemplate, "", 130, firstRowY + rowStep * rowCount + 5, candidateItems(), 1 + 2 * rowCount,
     candidateDialogProc},
};
DialogTemplateTable candidateTemplateTable(candidateTemplates, 1);

// The markers of the current row (a black wedge) and of the others (blank).
BitmapRef currentMarker = nullptr, otherMarker = nullptr;
void loadMarkers() {
    // Each bitmap is made only while its handle is null and serves every later opening of the
    // list.
    int32_t w = dialogUnitsToPixelsX(markerWidth), h = dialogUnitsToPixelsY(9);
    if (!currentMarker)
        currentMarker = drawSketchBitmap(w, h, [](int32_t width, int32_t height) {
            const PixelPoint wedge[3] = {{1, 1}, {width - 2, height / 2}, {1, height - 2}};
            fillPolygon(wedge, 3);
        });
    if (!otherMarker) otherMarker = drawSketchBitmap(w, h, [](int32_t, int32_t) {});
}

// The list of Up and Down; the popup also serves the node tool.
bool isCandidateTool(int16_t tool) {
    return tool == toolSelectCurve || tool == toolSelectSurfaceMesh || tool == toolSelectVolumeMesh;
}
bool isPopupTool(int16_t tool) {
    // While the boundary condition panel is open the node tool gets no popup.
    return isCandidateTool(tool) || (tool == toolSelectNode && !boundaryConditionPanel);
}

void redrawHighlightOf(void (*highlight)(uint8_t)) {
    // In OpenGL mode the view is redrawn before the highlight is applied, so the new highlight is
    // not lost under the new picture.
    if (isOpenGlRenderedMode()) {
        redrawGraphicView(-1, false, true);
        highlight(0);
    } else {
        highlight(1);
    }
}

// The candidate's selected flag of the current tool's kind; null when the row is beyond the list.
uint8_t* candidateFlag(int16_t row) {
    // The pointer leads into the listed object, so writing through it changes the model's own
    // flag. The row is checked against the count only; which list is read follows the tool that is
    // current now, not the one the list was gathered for.
    if (row < 0 || row >= PickCandidates.count) return nullptr;
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode: return &PickCandidates.nodes[row]->selected;
    case toolSelectCurve: return &PickCandidates.curves[row]->selected;
    case toolSelectSurfaceMesh: return &PickCandidates.surfaces[row]->selected;
    case toolSelectVolumeMesh: return &PickCandidates.volumes[row]->selected;
    default: return nullptr;
    }
}

// The candidate becomes selected and numbered (its kind's other flags are left to the caller).
void markCandidateSelected(int16_t row) {
    uint8_t* flag = candidateFlag(row);
    if (!flag) return;
    *flag = 1;
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode:
        // Table positions count from 0 and the selected number from 1, so the node at index 6 is
        // selected as 7.
        selectionState.selectedNumber = PickCandidates.nodes[row]->index + 1;
        if (nodeInfoWindow) infoWindowState.currentNode = PickCandidates.nodes[row];
        showNodeInInfoWindow(PickCandidates.nodes[row], false);
        break;
    case toolSelectCurve: {
        Curve* curve = PickCandidates.curves[row];
        // Curves alone also record the order of their selection: each choice takes the next value
        // of the counter, even when the same curve is chosen again.
        curve->selectionOrder = selectionState.selectionOrderCounter++;
        selectionState.selectedNumber = curve->index + 1;
        // An open window takes the chosen object, so that its edits go to what it shows.
        if (curveInfoWindow) infoWindowState.currentCurve = curve;
        showCurveInInfoWindow(curve, false);
        break;
    }
    case toolSelectSurfaceMesh:
        selectionState.selectedNumber = PickCandidates.surfaces[row]->index + 1;
        if (surfaceInfoWindow) infoWindowState.currentSurface = PickCandidates.surfaces[row];
        showSurfaceInInfoWindow(PickCandidates.surfaces[row], false);
        break;
    case toolSelectVolumeMesh:
        selectionState.selectedNumber = PickCandidates.volumes[row]->index + 1;
        if (volumeInfoWindow) infoWindowState.currentVolume = PickCandidates.volumes[row];
        showVolumeInInfoWindow(PickCandidates.volumes[row], false);
        break;
    default: break;
    }
}

void redrawCandidateHighlight() {
    switch (toolState[wordCurrentTool]) {
    // Nodes are highlighted by a direct call in both drawing modes; the other kinds go through
    // redrawHighlightOf.
    case toolSelectNode: redrawSelectedNodesHighlight(1); break;
    case toolSelectCurve: redrawHighlightOf(redrawSelectedCurvesHighlight); break;
    case toolSelectSurfaceMesh: redrawHighlightOf(redrawSelectedSurfacesHighlight); break;
    case toolSelectVolumeMesh: redrawHighlightOf(redrawSelectedVolumesHighlight); break;
    default: break;
    }
}

void initCandidateDialog(WindowRef dialog) {
    loadMarkers();
    // The list is gathered at the stored click point, not at the pointer's present place.
    gatherPickCandidates(pickState.clickPoint.x, pickState.clickPoint.y);
    // At most 20 candidates get a row, even if more were gathered; the unused rows are hidden.
    int16_t count = std::min<int16_t>(PickCandidates.count, rowCount);
    for (int16_t i = count; i < rowCount; ++i) {
        hideDialogItem(dialog, firstRowText + i);
        hideDialogItem(dialog, firstRowMarker + i);
    }
    PickCandidates.current = 0;
    char label[256];
    for (int16_t i = 0; i < count; ++i) {
        formatCandidateLabel(i, label);
        setDialogItemText(dialog, firstRowText + i, label);
        // The loop does not stop at a match, so the last row already selected becomes the current
        // one, and row 0 does if none is. The flag is not null here, because the list opens only
        // for the three candidate tools and i stays below the count.
        if (*candidateFlag(i)) PickCandidates.current = i;
    }
    for (int16_t i = 0; i < count; ++i)
        setStaticItemBitmap(dialog, firstRowMarker + i, i == PickCandidates.current ? currentMarker : otherMarker);
    // The dialog ends 15 pixels below its last row and sits at the main window's lower right.
    PixelRect outer, client, frame;
    readWindowRect(&outer, dialog);
    getClientRect(dialog, &client);
    // The height of the title bar and borders is added because resizeWindow is given the size of
    // the whole window, while the rows need room in the client area.
    int32_t chrome = (outer.bottom - outer.top) - (client.bottom - client.top);
    int32_t height = dialogUnitsToPixelsY(firstRowY + rowStep * count) + 15 + chrome;
    resizeWindow(dialog, (int16_t)(outer.right - outer.left), (int16_t)height, 1);
    WindowRef main = programFrameWindow();
    if (main) {
        getClientRect(main, &frame);
        PixelRect onScreen;
        getClientRectOnScreen(main, &onScreen);
        // The dialog's right edge comes 10 pixels inside the client area of the main window and
        // its bottom edge 10 pixels below it. The outer rectangle was read before the resize, so
        // it serves only for the unchanged width; the height is the new one.
        moveWindowTo(dialog, (int16_t)(onScreen.left + frame.right - (outer.right - outer.left) - 10),
                     (int16_t)(onScreen.top + frame.bottom - height + 10), 0);
    }
}

intptr_t candidateDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    // Messages that arrive while suppression is on are left unhandled, the initialisation
    // included.
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        // The handle is stored so that openCandidateDialog can step through the rows while the
        // list is open.
        PickCandidates.dialog = dialog;
        initCandidateDialog(dialog);
        applyHeadlineFont(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t id = (int16_t)lowWord(word);
    if (id == selectButton) {
        // Ends the modal run started in openCandidateDialog, which then clears the open state. The
        // selection was already made as the rows were chosen, so there is nothing left to apply
        // here.
        endDialog(dialog, 1);
        return 1;
    }
    // Escape sends item 2: the first row, and the list stays open.
    if (id >= firstRowText && id < firstRowText + rowCount) makeCandidateCurrent(dialog, (int16_t)(id - firstRowText), false);
    else if (id >= firstRowMarker && id < firstRowMarker + rowCount)
        makeCandidateCurrent(dialog, (int16_t)(id - firstRowMarker), false);
    return 0;
}

}  // namespace

void gatherCurveCandidates(PixelPoint point) {
    int16_t tolerance = pickState.pickTolerance;
    pickState.lastCursorPoint = point;
    PickCandidates.count = 0;
    markCurvesInUse();
    // The scan ends when the list is full and the sort comes afterwards, so with more curves in
    // reach than room those earliest in the table are kept.
    for (int32_t c = 0; c < modelTables.curveCount && PickCandidates.count < pickCandidateRoom; ++c) {
        // The limit is set anew for each curve, so that each is measured against the full
        // tolerance and not against the closest curve before it.
        pickState.bestPickDistance = tolerance;
        Curve* curve = modelTables.curveTable[c];
        if (!measureCurveDistanceToPoint(curve, point)) continue;
        PickCandidates.curves[PickCandidates.count] = curve;
        PickCandidates.curveDepths[PickCandidates.count++] = pickState.pickedCurveDepth;
    }
    // Greatest depth first: the front-most curve leads.
    for (int16_t i = 0; i < PickCandidates.count; ++i)
        for (int16_t j = (int16_t)(i + 1); j < PickCandidates.count; ++j)
            if (PickCandidates.curveDepths[i] < PickCandidates.curveDepths[j]) {
                std::swap(PickCandidates.curveDepths[i], PickCandidates.curveDepths[j]);
                std::swap(PickCandidates.curves[i], PickCandidates.curves[j]);
            }
}

void gatherNodeCandidates(PixelPoint point) {
    const int16_t tolerance = pickState.pickTolerance;
    pickState.bestPickDistance = tolerance;
    pickState.lastCursorPoint = point;
    PickCandidates.count = 0;
    // A first pass over the nodes only finds the smallest distance, which the tests leave in
    // bestPickDistance. A second pass then lists the nodes at that distance, such as several that
    // fall on one pixel. With a tolerance of 8 and nodes at 5, 3 and 3 pixels, the two at 3 are
    // listed.
    for (int32_t i = modelTables.nodeCount - 1; i >= 0; --i) testNodeNearCursor(modelTables.nodeTable[i], point);
    const int32_t nearest = pickState.bestPickDistance;
    // No node came closer than the tolerance; the count is still 0, so the list is empty.
    if (nearest >= tolerance) return;
    int16_t& count = PickCandidates.count;
    for (int32_t i = modelTables.nodeCount - 1; i >= 0 && count < pickCandidateRoom; --i) {
        // Reset before each test, or the nearest node found so far would shut out others at the
        // same distance.
        pickState.bestPickDistance = tolerance;
        Node* node = modelTables.nodeTable[i];
        if (!testNodeNearCursor(node, point) || pickState.bestPickDistance > nearest) continue;
        insertFrontToBack(PickCandidates.nodes, PickCandidates.nodeDepths, count, node, pickState.pickedNodeDepth);
    }
    for (int16_t k = 0; k < count; ++k) PickCandidates.nodeTags[k] = 0;
    // A single candidate needs no kind to tell it apart, which also saves the walk over the whole
    // model below.
    if (count < 2) return;
    // Which kind of object holds each candidate, the later kinds overriding.
    auto tagNode = [](const Node* node, uint8_t tag) {
        for (int16_t k = 0; k < PickCandidates.count; ++k)
            if (PickCandidates.nodes[k] == node) PickCandidates.nodeTags[k] = tag;
    };
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t n = 0; n < segment->nodeCount; ++n) tagNode(segment->nodes[n], 1);
    auto tagElements = [&](Element* const* elements, int32_t elementCount, uint8_t tag) {
        for (int32_t e = 0; e < elementCount; ++e)
            for (int n = 0; n < elements[e]->nodeCount; ++n) tagNode(elements[e]->nodes[n], tag);
    };
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        tagElements(modelTables.surfaceMeshTable[m]->elements, modelTables.surfaceMeshTable[m]->elementCount, 2);
    for (int32_t m = 0; m < modelTables.volumeMeshCount; ++m)
        tagElements(modelTables.volumeMeshTable[m]->elements, modelTables.volumeMeshTable[m]->elementCount, 3);
    // The kinds name the nodes apart only when they differ.
    uint8_t reference = 0;
    // Tags 1 and 2 are kept and the labels show " (Line)" and " (Surf)"; with 2 and 2 the tags are
    // cleared and the labels show the numbers alone.
    for (int16_t k = 0; k < count; ++k) {
        uint8_t tag = PickCandidates.nodeTags[k];
        if (!reference) reference = tag;
        else if (tag != reference) return;
    }
    for (int16_t k = 0; k < count; ++k) PickCandidates.nodeTags[k] = 0;
}

void gatherSurfaceCandidates(PixelPoint point) {
    int16_t& count = PickCandidates.count;
    count = 0;
    const int32_t pixel[2] = {point.x, point.y};
    const bool farthest = isKeyDown(keyAlt);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount && count < pickCandidateRoom; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!isSurfaceMeshDisplayed(surface)) continue;
        // The depth starts far beyond any real one on the side that loses: very far from the
        // viewer normally, very near while Alt is held.
        double depth = farthest ? 1e29 : -1e29, hit[3];
        int32_t triangle;
        bool met = false;
        // The search ends at the first element hit, so the surface is sorted by the depth found
        // there.
        for (int32_t e = 0; e < surface->elementCount && !met; ++e)
            met = hitTestElementAtScreenPoint(pixel, surface->elements[e], &depth, &triangle, hit);
        if (!met) continue;
        insertFrontToBack(PickCandidates.surfaces, PickCandidates.surfaceDepths, count, surface, depth);
    }
}

void gatherVolumeCandidates(PixelPoint point) {
    // Volumes are found through their surfaces: the surfaces under the point are gathered front to
    // back, and each volume is entered when the first of its surfaces comes up. If A, B and C are
    // hit, with A and C in volume 1 and B in volume 2, the list is 1, 2.
    gatherSurfaceCandidates(point);
    const int16_t surfaceCount = PickCandidates.count;
    int16_t volumeCount = 0;
    for (int16_t k = 0; k < surfaceCount; ++k)
        for (int32_t v = 0; v < modelTables.volumeMeshCount && volumeCount < pickCandidateRoom; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (!isVolumeMeshDisplayed(volume)) continue;
            bool holds = false;
            for (int16_t s = 0; s < volume->surfaceCount && !holds; ++s)
                holds = volume->surfaces[s] == PickCandidates.surfaces[k];
            bool listed = false;
            // The point usually meets a volume on more than one of its surfaces, so a volume
            // already entered is not entered again.
            for (int16_t i = 0; i < volumeCount && !listed; ++i) listed = PickCandidates.volumes[i] == volume;
            if (holds && !listed) PickCandidates.volumes[volumeCount++] = volume;
        }
    // Until here the count was that of the surfaces; the shared list now stands for volumes.
    PickCandidates.count = volumeCount;
}

void gatherPickCandidates(int32_t x, int32_t y) {
    // Cleared first, so that a tool without candidates leaves an empty list. For surface and
    // volume meshes the whole table is numbered again after gathering, because the labels and the
    // selected number are taken from the index.
    PickCandidates.count = 0;
    int16_t tool = toolState[wordCurrentTool];
    if (tool == toolSelectNode) gatherNodeCandidates(PixelPoint{x, y});
    else if (tool == toolSelectCurve) gatherCurveCandidates(PixelPoint{x, y});
    else if (tool == toolSelectSurfaceMesh) gatherSurfaceCandidates(PixelPoint{x, y});
    else if (tool == toolSelectVolumeMesh) gatherVolumeCandidates(PixelPoint{x, y});
    // The labels show the table positions.
    if (tool == toolSelectSurfaceMesh)
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->index = (int16_t)s;
    else if (tool == toolSelectVolumeMesh)
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->index = (int16_t)v;
}

void formatCandidateLabel(int16_t index, char text[256]) {
    // The text is made empty before the checks, so a row beyond the list or another tool gives an
    // empty string.
    text[0] = 0;
    if (index < 0 || index >= PickCandidates.count) return;
    if (toolState[wordCurrentTool] == toolSelectNode) {
        static const char* const kinds[4] = {"", " (Line)", " (Surf)", " (Vol)"};
        uint8_t tag = PickCandidates.nodeTags[index];
        // The check of the tag keeps the look-up inside the four kinds. Index 6 with tag 2 reads
        // "N 7 (Surf)".
        if (tag <= 3) snprintf(text, 256, "N %d%s", PickCandidates.nodes[index]->index + 1, kinds[tag]);
        return;
    }
    char letter;
    int32_t number;
    const char* name;
    switch (toolState[wordCurrentTool]) {
    case toolSelectCurve:
        letter = 'C', number = PickCandidates.curves[index]->index, name = PickCandidates.curves[index]->name;
        break;
    case toolSelectSurfaceMesh:
        letter = 'S', number = PickCandidates.surfaces[index]->index, name = PickCandidates.surfaces[index]->name;
        break;
    case toolSelectVolumeMesh:
        letter = 'V', number = PickCandidates.volumes[index]->index, name = PickCandidates.volumes[index]->name;
        break;
    default: return;
    }
    // Curve index 2 named "rim" reads "C 3:rim", and "C 3" without a name. A long name is cut to
    // fit the 256 characters, terminator included.
    if (name[0]) snprintf(text, 256, "%c %d:%s", letter, number + 1, name);
    else snprintf(text, 256, "%c %d", letter, number + 1);
}

namespace {

// The menu last shown is kept and destroyed only when the next one is built, so there is at most
// one.
MenuRef pickPopupMenu = nullptr;

// The windows registered from above, and the wait after a double click.
struct PickHandOffs {
    std::vector<PickHandOffHook> windows;
    uint8_t waitingForPointer;
};
PickHandOffs& pickHandOffs() {
    // Created on the first call, so a window may register even while other static objects are
    // still being set up.
    static PickHandOffs handOffs{};
    return handOffs;
}

const PickHandOffHook* handOffOfActiveWindow() {
    // Without this test, a hook whose window function returns null would match when no attribute
    // window is active.
    if (!activeAttributeWindow) return nullptr;
    for (const PickHandOffHook& hook : pickHandOffs().windows)
        if (hook.window() == activeAttributeWindow) return &hook;
    return nullptr;
}

void clearFlagsOfCurrentKind() {
    // The flags of the whole table are cleared, not just those of the candidates, since earlier
    // selections may lie anywhere in the model.
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode:
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 0;
        break;
    case toolSelectCurve:
        for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
        break;
    case toolSelectSurfaceMesh:
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->selected = 0;
        break;
    case toolSelectVolumeMesh:
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->selected = 0;
        break;
    default: break;
    }
}

// The open attribute window's current set given to the selection; false when no such
// window is in front, its set cannot be given, or the results-discard question was refused.
bool assignPickToActiveWindow() {
    // This must come first: the handles below are null while their windows are closed and would
    // match a null active window.
    if (!activeAttributeWindow) return false;
    if (activeAttributeWindow == boundaryConditionPanel) {
        // In the branches that ask, the question comes before anything is assigned, so a refusal
        // leaves the attributes as they were. The false result lets the popup's handler draw the
        // highlight of the new selection instead.
        if (!confirmDiscardResults(0, "Assigning a boundary condition", 0)) return false;
        assignBoundarySetToSelection(false);
        return true;
    }
    if (activeAttributeWindow == elementPropertyWindow) {
        if (!confirmDiscardResults(0, "Assigning an element property", 0)) return false;
        // The set is validated only after the question has been accepted; with no current set, or
        // one that fails the check, nothing is assigned.
        if (!currentPropertySet || !validatePropertySet(currentPropertySet)) return false;
        assignPropertyToSelection();
        toolState[wordLastAction] = actionAttributeAssigned;
        return true;
    }
    if (activeAttributeWindow == loadConditionPanel) {
        if (!confirmDiscardResults(0, "Assigning a load condition set", 0)) return false;
        assignLoadSetToSelection();
        return true;
    }
    if (activeAttributeWindow == dynamicMotionPanel) return assignPickToMotionPanel();
    if (activeAttributeWindow == memberJointWindow()) {
        if (!confirmDiscardResults(0, "Assigning an element connectivity", 0)) return false;
        applyMemberJointToSelection();
        toolState[wordLastAction] = actionAttributeAssigned;
        return true;
    }
    if (activeAttributeWindow == fieldWindow) {
        if (!confirmDiscardResults(0, "Assigning a field boundary condition", 1)) return false;
        assignFieldSetToSelection();
        return true;
    }
    if (activeAttributeWindow == localAxisPanel) {
        if (!confirmDiscardResults(0, "Assigning a local axis", 1)) return false;
        assignLocalAxisSetToSelection();
        toolState[wordLastAction] = actionAttributeAssigned;
        return true;
    }
    // Registered windows are tried after the built-in ones, and the hook's own answer is passed
    // on. No discard question is asked here for them.
    if (const PickHandOffHook* hook = handOffOfActiveWindow()) return hook->assign();
    return false;
}

int16_t doubleClickAnswerOfActiveWindow() {
    WindowRef active = activeAttributeWindow;
    // 0 means that no window took the double click. The load and member joint windows and the
    // registered ones are not asked, so they give 0 too.
    if (!active) return 0;
    if (active == boundaryConditionPanel) return handleBoundaryDoubleClick();
    if (active == dynamicMotionPanel) return routeDoubleClickToMotionPanel();
    if (active == localAxisPanel) return handleLocalAxisDoubleClick();
    if (active == elementPropertyWindow) return handlePropertyDoubleClick();
    if (active == fieldWindow) return pickFieldSetUnderCursor();
    return 0;
}

// A nested poll sees no pointer move, so the wait is left out inside one.
void waitForPointerToMoveOff() {
    if (pollingActive) return;
    PickHandOffs& handOffs = pickHandOffs();
    // Where the double click left the pointer, taken before any poll can move it on.
    const PixelPoint from = pointerState.position;
    // Set for the length of the wait, so that code running inside the polls can ask
    // isWaitingForPointerAfterDoubleClick.
    handOffs.waitingForPointer = 1;
    while (programMainView()) {
        const PixelPoint p = pollPointerInView();
        // From (100, 80) the point (102, 81) keeps the wait going, while (103, 80) or (100, 82)
        // ends it. The loop also ends when the main view is gone.
        if (std::abs(p.x - from.x) >= 3 || std::abs(p.y - from.y) >= 2) break;
    }
    handOffs.waitingForPointer = 0;
}

}  // namespace

void registerPickHandOff(const PickHandOffHook& hook) {
    // Both functions are called later without a check, so a hook lacking either one is ignored.
    if (!hook.window || !hook.assign) return;
    // The window functions themselves are compared, not the windows they return. Registering the
    // same one again replaces its entry, which keeps one hook for each window.
    for (PickHandOffHook& kept : pickHandOffs().windows)
        if (kept.window == hook.window) {
            kept = hook;
            return;
        }
    pickHandOffs().windows.push_back(hook);
}

int16_t dispatchDoubleClickToAttributeWindow(bool doubleClick) {
    if (!doubleClick) return 0;
    const int16_t answer = doubleClickAnswerOfActiveWindow();
    // The wait follows only the answer 1 in bucket mode; other answers are returned at once.
    if (answer == 1 && bucketMode) waitForPointerToMoveOff();
    return answer;
}

bool isWaitingForPointerAfterDoubleClick() { return pickHandOffs().waitingForPointer != 0; }

bool showPickPopupMenu() {
    WindowRef view = programMainView();
    if (!isPopupTool(toolState[wordCurrentTool]) || !view) return false;
    PixelPoint p = pointerState.position;
    gatherPickCandidates(p.x, p.y);
    // With nothing under the pointer no menu is built, and false tells the caller so.
    if (PickCandidates.count == 0) return false;
    if (pickPopupMenu) destroyMenu(pickPopupMenu);
    pickPopupMenu = createPopupMenu();
    char label[256];
    for (int16_t i = 0; i < PickCandidates.count; ++i) {
        formatCandidateLabel(i, label);
        // The row is coded into the command number; hoverPickPopupItem and handlePickPopupCommand
        // subtract the base again, so the list must not be gathered anew while the menu is up.
        appendMenuEntry(pickPopupMenu, 0, pickPopupFirstCommand + i, label);
    }
    PixelRect onScreen;
    getClientRectOnScreen(view, &onScreen);
    // The pointer position is in pixels of the view and the menu wants screen pixels, so the
    // view's corner is added.
    return showPopupMenuAt(pickPopupMenu, onScreen.left + p.x, onScreen.top + p.y, view);
}

void hoverPickPopupItem(int32_t command) {
    if (!markObjectUnderCursor) return;
    if (command < pickPopupFirstCommand || command >= pickPopupFirstCommand + pickCandidateRoom) return;
    int16_t row = (int16_t)(command - pickPopupFirstCommand);
    // A command in the popup's range but beyond the present list is ignored.
    if (row >= PickCandidates.count) return;
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode:
        updateNodeHoverHighlight(PickCandidates.nodes[row]);
        showNodeInInfoWindow(PickCandidates.nodes[row], true);
        break;
    // The hovered row's object shows in its open window, read-only unless selected.
    case toolSelectCurve:
        updateCurveHoverHighlight(PickCandidates.curves[row]);
        showCurveInInfoWindow(PickCandidates.curves[row], true);
        break;
    case toolSelectSurfaceMesh:
        updateSurfaceHoverHighlight(PickCandidates.surfaces[row]);
        showSurfaceInInfoWindow(PickCandidates.surfaces[row], true);
        break;
    case toolSelectVolumeMesh:
        updateVolumeHoverHighlight(PickCandidates.volumes[row]);
        showVolumeInInfoWindow(PickCandidates.volumes[row], true);
        break;
    default: break;
    }
}

bool handlePickPopupCommand(int32_t command) {
    int16_t tool = toolState[wordCurrentTool];
    if (tool != toolSelectNode && !isCandidateTool(tool)) return false;
    // False means the command is not one of the popup's; a command within the range is reported as
    // handled even when nothing is done with it.
    if (command < pickPopupFirstCommand || command >= pickPopupFirstCommand + pickCandidateRoom) return false;
    int16_t row = (int16_t)(command - pickPopupFirstCommand);
    if (row >= PickCandidates.count) return true;
    // In symbol mode the boundary window owns the node tool's right clicks.
    if (tool == toolSelectNode && boundaryConditionPanel && markingMode == 3) return true;
    // The hover highlight would be drawn off over the new picture.
    clearHoverHighlights();
    // Clearing comes before marking, so that the chosen object ends as the only selected one of
    // its kind; the assignment that follows works on that selection.
    clearFlagsOfCurrentKind();
    markCandidateSelected(row);
    if (assignPickToActiveWindow()) return true;
    redrawCandidateHighlight();
    return true;
}

void makeCandidateCurrent(WindowRef dialog, int16_t index, bool previous) {
    int16_t count = std::min<int16_t>(PickCandidates.count, rowCount);
    if (count <= 0) return;
    int16_t old = PickCandidates.current;
    // -1 asks for a step that wraps round: with 4 rows, going on from row 3 gives 0 and going back
    // from row 0 gives 3.
    if (index == -1) index = previous ? (int16_t)(old > 0 ? old - 1 : count - 1) : (int16_t)(old + 1 < count ? old + 1 : 0);
    if (index < 0 || index >= count) return;
    if (old >= 0 && old < count) setStaticItemBitmap(dialog, firstRowMarker + old, otherMarker);
    setStaticItemBitmap(dialog, firstRowMarker + index, currentMarker);
    PickCandidates.current = index;
    // The old flag must be cleared before the new one is set: when the current row is chosen again
    // both are the same flag, and the other order would leave it unselected. Objects outside these
    // two rows keep their flags.
    if (uint8_t* flag = candidateFlag(old)) *flag = 0;
    markCandidateSelected(index);
    redrawCandidateHighlight();
    refreshCoordinateValues();
}

void openCandidateDialog(bool previous) {
    // The modal list runs its own message loop, so this can be called again while it is open; it
    // then moves the current row instead of opening a second list.
    if (PickCandidates.dialogOpen) {
        makeCandidateCurrent(PickCandidates.dialog, -1, previous);
        return;
    }
    if (!isCandidateTool(toolState[wordCurrentTool])) return;
    // No click point has been stored yet, so there is no place to gather at.
    if (pickState.clickPoint.x == noPointCoordinate && pickState.clickPoint.y == noPointCoordinate) return;
    PickCandidates.dialogOpen = 1;
    runModalDialog(candidateDialogTemplate, programFrameWindow(), candidateDialogProc);
    // Reached only when the modal run is over, whichever way it ended; from then on a call opens a
    // new list.
    PickCandidates.dialogOpen = 0;
    PickCandidates.dialog = nullptr;
}

// ---------------------------------------------------------------------------
// A point force dragged along its carrier

namespace {

// Pixels from a point force's arrow within which a press takes the load.
constexpr int32_t loadArrowPickPixels = 5;
// Models this small are solved again while the load moves; larger ones once, after release.
constexpr int32_t resolveWhileDraggingBelowNodes = 50;

double carrierLengthOf(const LoadSet* set) {
    // Needs a set that passed isDraggableCarrier: the first object is used unchecked, and any kind
    // other than curves is taken to be an element.
    if (set->objectKind == loadObjectCurves) return computeCurveChainNodeLength(static_cast<const Curve*>(set->objects[0]));
    return computeElementPolylineLength(static_cast<const Element*>(set->objects[0]));
}

double positionRatioOf(const LoadSet* set, double length) {
    // In location mode 1 the stored value is the ratio itself, otherwise a length along the
    // carrier: 2 on a carrier of length 8 gives 0.25. storePosition is the inverse and must keep
    // to the same rule.
    if (set->locationMode == 1) return set->values[1];
    return length > 0 ? set->values[1] / length : 0.0;
}

void storePosition(LoadSet* set, double ratio, double length) {
    set->values[1] = set->locationMode == 1 ? ratio : ratio * length;
}

void noteLoadMoved(bool resolve) {
    modelFileState.modelModifiedFlag = 1;
    redrawLoadSymbols();
    // While a larger model is being dragged only the symbols are redrawn; the solution is left
    // until the release.
    if (!resolve) return;
    resetSolutionState(0);
    // With automatic solving off the old solution has still been reset, but no new one is
    // computed.
    if (!solveState.autoSolveSwitch) return;
    if (isLineElementModel()) {
        // The load window stays open through the run.
        solveState.keepRunningCommand = 1;
        solveLineElementModel();
        solveState.keepRunningCommand = 0;
    }
    redrawAfterAttributeChange(true);
}

bool isDraggableCarrier(const LoadSet* set) {
    return set && set->loadKind == loadPointForce && set->objectCount >= 1 && set->objects && set->objects[0] &&
           (set->objectKind == loadObjectCurves || set->objectKind == loadObjectLineElements);
}

// The ratio nearest the pointer within 0.1 of the current one, by halving.
double searchRatioNearPointer(const LoadSet* set, double current, PixelPoint p) {
    // The interval is at most 0.2 wide, so about 8 halvings bring it below 0.001; the limit of 100
    // is only a stop. From 0.5 the search runs between 0.4 and 0.6, and near an end of the carrier
    // it is cut at 0 or 1.
    double lo = std::max(current - 0.1, 0.0), hi = std::min(current + 0.1, 1.0);
    for (int k = 0; k < 100 && std::fabs(lo - hi) >= 0.001; ++k) {
        int32_t near = measurePointerToLoadArrow(set, lo, p), far = measurePointerToLoadArrow(set, hi, p);
        // Outside an arrow's box counts as far away.
        if (near < 0) near = INT32_MAX;
        if (far < 0) far = INT32_MAX;
        // The end farther from the pointer moves to the middle; on a tie it is the lower end.
        if (near >= far) lo = (lo + hi) * 0.5;
        else hi = (lo + hi) * 0.5;
    }
    return lo;
}

}  // namespace

LoadSet* pickPointForceAt(PixelPoint p) {
    LoadSet* best = nullptr;
    // One more than the reach, so that the strict comparison accepts distances of 0 to 5 pixels.
    // It also leaves the earlier set in the table chosen when two are equally near.
    int32_t nearest = loadArrowPickPixels + 1;
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (!isDraggableCarrier(set)) continue;
        int32_t d = measurePointerToLoadArrow(set, positionRatioOf(set, carrierLengthOf(set)), p);
        if (d >= 0 && d < nearest) nearest = d, best = set;
    }
    return best;
}

void dragPointLoadAlongCarrier(LoadSet* set, PixelPoint start) {
    if (!isDraggableCarrier(set)) return;
    const double length = carrierLengthOf(set);
    const Curve* chain = set->objectKind == loadObjectCurves ? static_cast<const Curve*>(set->objects[0]) : nullptr;
    // A line element counts as straight, a curve only when it is a single straight line; a chain
    // of several takes the search even if its parts are in line.
    const bool straight = !chain || (chain->kind == curveStraightLine && !chain->next);
    PixelPoint h0, h1, tail;
    // The arrow must be computable at both ends of the carrier, or the drag does not start.
    if (!computeLoadArrowOnScreen(set, 0.0, &h0, &tail) || !computeLoadArrowOnScreen(set, 1.0, &h1, &tail)) return;
    // A straight carrier measures the pointer's way against its whole screen segment.
    const double dx = h1.x - h0.x, dy = h1.y - h0.y, span = dx * dx + dy * dy;
    const double t0 = positionRatioOf(set, length);
    const bool resolveWhileMoving = modelTables.nodeCount < resolveWhileDraggingBelowNodes;
    double t = t0;
    bool moved = false;
    PixelPoint previous = start;
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        // Without a move there is no new position, and a small model is not solved again for
        // nothing.
        if (p.x == previous.x && p.y == previous.y) continue;
        // Tested only after the pointer has moved, so a mere press on a shared load brings no
        // notice, and the return comes before anything is stored.
        if (set->objectCount >= 2) {
            // The stored text's spelling mended.
            showNotice("Loads with multiple assignment should be ungrouped before moving!");
            return;
        }
        if (straight) {
            // The carrier is seen end on and has no length on the screen, so the pointer's way
            // gives no position.
            if (span <= 0) continue;
            // The way from the press is projected on the carrier and added to the starting ratio,
            // so the force keeps its offset from the pointer and rounding does not build up. For a
            // carrier from (100, 200) to (300, 200), 50 pixels to the right add 200 * 50 / 40000 =
            // 0.25.
            t = t0 + (dx * (p.x - start.x) + dy * (p.y - start.y)) / span;
            t = std::clamp(t, 0.0, 1.0);
        } else {
            // The search starts from the ratio just stored, so on a curved carrier the force moves
            // by at most 0.1 for each new pointer position.
            t = searchRatioNearPointer(set, positionRatioOf(set, length), p);
        }
        storePosition(set, t, length);
        previous = p;
        moved = true;
        noteLoadMoved(resolveWhileMoving);
    }
    // A press without a move leaves the load, the modified flag and the solution untouched.
    if (!moved) return;
    // On release the position takes the step the carrier's screen length allows.
    computeLoadArrowOnScreen(set, 0.0, &h0, &tail);
    computeLoadArrowOnScreen(set, 1.0, &h1, &tail);
    // The straight distance between the arrow's places at the two ends, for curved carriers too.
    double pixels = std::sqrt((double)(h1.x - h0.x) * (h1.x - h0.x) + (double)(h1.y - h0.y) * (h1.y - h0.y));
    storePosition(set, truncateRatioToScreenSteps(t, pixels), length);
    // The release always resets the solution, whatever the model's size, because the truncated
    // position can differ from the last one dragged.
    noteLoadMoved(true);
}

bool dragPointForceAtPress() {
    // Forces can be dragged only while the load window is the active attribute window; otherwise
    // the press is left to the caller.
    if (!loadConditionPanel || activeAttributeWindow != loadConditionPanel || !currentViewWindow) return false;
    PixelPoint at = lastPointerInWindow(currentViewWindow);
    LoadSet* force = pickPointForceAt(at);

    if (!force) return false;
    // The force becomes the current set before the drag starts, so that the set selected is the
    // one being moved.
    if (force != attributeSetTables.currentLoadSet) selectLoadSetByIndex(findLoadSetIndex(force));
    dragPointLoadAlongCarrier(force, at);
    // The press counts as used once a force was hit, even if the drag moved nothing.
    return true;
}
